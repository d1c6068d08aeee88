/*
 * Builds the modal barcode dialog and feeds it through a BarcodeReader event filter set on the
 * dialog and on its read-only line edit. The reader's onText shows the keys typed so far, and
 * onCode hands each finished code to codeRead. readCode runs with no handler, so the first code,
 * or an empty one, closes the dialog and is returned. scanLoop keeps a handler and stays open,
 * showing each result in the result label until an empty code or the stop button ends it.
 */
#include "order/ui/Teanfmx.h"

#include "core/TillContext.h"
#include "core/ui/DesignScale.h"
#include "core/ui/Skin.h"
#include "core/ui/TouchForm.h"

#include <QClipboard>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace qor {

Teanfmx::Teanfmx(TillContext& ctx, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint), m_ctx(ctx) {
    setObjectName(QStringLiteral("Teanfmx"));
    setAccessibleName(QStringLiteral("Lecture d'un code-barres"));
    setModal(true);
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(16, 12, 16, 12);
    root->setSpacing(10);
    LabelTitre = new QLabel(this);
    LabelTitre->setObjectName(QStringLiteral("LabelTitre"));
    LabelTitre->setAccessibleName(QStringLiteral("Titre"));
    root->addWidget(LabelTitre);
    editean = new QLineEdit(this);
    editean->setObjectName(QStringLiteral("editean"));
    editean->setAccessibleName(QStringLiteral("Code lu"));
    editean->setReadOnly(true);
    root->addWidget(editean);
    LabelResultat = new QLabel(this);
    LabelResultat->setObjectName(QStringLiteral("LabelResultat"));
    LabelResultat->setAccessibleName(QStringLiteral("Résultat de la lecture"));
    LabelResultat->setWordWrap(true);
    root->addWidget(LabelResultat, 1);
    btnstop = TouchForm::button(this, QStringLiteral("Arrêter"), QStringLiteral("btnstop"),
                                QStringLiteral("Arrêter la lecture des codes"));
    // With a stop picture in the skin, the button shows only the picture; otherwise it keeps the
    // text "Arrêter".
    const QString stop = Skin::findFile(m_ctx.DefaultImagesPath, QStringLiteral("SKIN/STOP.PNG"));
    if (!stop.isEmpty()) {
        btnstop->setIcon(QIcon(stop));
        btnstop->setText({});
    }
    root->addWidget(btnstop, 0, Qt::AlignHCenter);
    // Clearing before accept makes a stop look like Enter alone, so readCode returns an empty
    // string.
    connect(btnstop, &QPushButton::clicked, this, [this] {
        m_code.clear();
        accept();
    });
    // Every key of the scanner is read here, whichever control would take it.
    installEventFilter(&m_reader);
    editean->installEventFilter(&m_reader);
    m_reader.onText = [this](const QString& t) { editean->setText(t); };
    m_reader.onCode = [this](const QString& code) { codeRead(code); };
}

void Teanfmx::codeRead(const QString& code) {
    m_code = code;
    // Without a handler, as in readCode, any code ends the dialog and m_code is the answer; an
    // empty code ends either mode.
    if (code.isEmpty() || !m_handle) {
        accept();
        return;
    }
    // The code stays at hand, as the operator may paste it elsewhere.
    if (QClipboard* c = QGuiApplication::clipboard()) c->setText(code);
    const QString result = m_handle(code);
    // For code 123 and result "!x" the label reads "123 : x" on red; a result not starting with
    // "!" is shown whole on green.
    const bool error = result.startsWith(u'!');
    LabelResultat->setText(code + QStringLiteral(" : ") + (error ? result.mid(1) : result));
    LabelResultat->setStyleSheet(error
                                     ? QStringLiteral("color: #ffffff; background: #c62828; padding: 4px;")
                                     : QStringLiteral("color: #ffffff; background: #2e7d32; padding: 4px;"));
}

QString Teanfmx::readCode(const QString& title) {
    // No handler, so codeRead accepts on the first code and the dialog reads exactly one code.
    m_handle = nullptr;
    LabelTitre->setText(title);
    m_reader.clear();
    editean->clear();
    LabelResultat->clear();
    LabelResultat->setStyleSheet({});
    m_code.clear();
    exec();
    return m_code;
}

void Teanfmx::scanLoop(const QString& title, std::function<QString(const QString&)> handle) {
    m_handle = std::move(handle);
    LabelTitre->setText(title);
    m_reader.clear();
    editean->clear();
    LabelResultat->clear();
    LabelResultat->setStyleSheet({});
    exec();
    // The handler is dropped once the loop ends, so no later code reaches it.
    m_handle = nullptr;
}

void Teanfmx::showEvent(QShowEvent* e) {
    // Sizes are recomputed on every show: the title font is 30 and the code font 24 design pixels,
    // both scaled by the screen factor.
    const qreal s = DesignScale::factor(this);
    setStyleSheet(TouchForm::style(m_ctx, objectName(), s) +
                  QStringLiteral("QLabel#LabelTitre { font-family: 'Courier New', monospace; font-size: %1px;"
                                 " color: white; background: black; padding: 4px; }"
                                 "QLineEdit#editean { font-family: Arial; font-size: %2px; }")
                      .arg(DesignScale::px(30, s))
                      .arg(DesignScale::px(24, s)));
    TouchForm::fingerSized(this, s, 64);
    btnstop->setMinimumWidth(DesignScale::px(160, s));
    resize(DesignScale::fit(this, {620, 300}).expandedTo(minimumSizeHint()));
    DesignScale::centre(this);
    // The dialog takes focus so that the scanner's keys reach the reader's filter.
    activateWindow();
    setFocus();
    QDialog::showEvent(e);
}

} // namespace qor
