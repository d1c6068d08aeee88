/*
 * A modal, frameless preview of a ticket file. run loads the file's text into a read-only memo
 * with emphasis marks removed, then blocks in exec until Fermer or Imprimer sets retour and closes
 * the dialog. showEvent sizes the font, margins and window from the design scale on each show, so
 * one dialog serves successive previews.
 */
#include "order/ui/Tapercuticketfmx.h"

#include "core/TillContext.h"
#include "core/ui/DesignScale.h"
#include "core/ui/TouchStyle.h"
#include "printing/TicketText.h"

#include <QFontDatabase>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScroller>
#include <QVBoxLayout>

namespace qor {

Tapercuticketfmx::Tapercuticketfmx(TillContext& ctx, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint), m_ctx(ctx) {
    setObjectName(QStringLiteral("Tapercuticketfmx"));
    setAccessibleName(QStringLiteral("Aperçu du ticket"));
    setModal(true);
    auto* root = new QVBoxLayout(this);
    memo = new QPlainTextEdit(this);
    memo->setObjectName(QStringLiteral("memo"));
    memo->setAccessibleName(QStringLiteral("Texte du ticket"));
    memo->setReadOnly(true);
    memo->setLineWrapMode(QPlainTextEdit::NoWrap);
    // No widget of the dialog takes the keyboard focus.
    memo->setFocusPolicy(Qt::NoFocus);
    // Dragging with a finger scrolls the text.
    QScroller::grabGesture(memo->viewport(), QScroller::LeftMouseButtonGesture);
    root->addWidget(memo, 1);
    auto* buttons = new QHBoxLayout;
    btnferme = new QPushButton(QStringLiteral("Fermer"), this);
    btnferme->setObjectName(QStringLiteral("btnferme"));
    btnferme->setAccessibleName(QStringLiteral("Fermer sans imprimer"));
    btnimprime = new QPushButton(QStringLiteral("Imprimer"), this);
    btnimprime->setObjectName(QStringLiteral("btnimprime"));
    btnimprime->setAccessibleName(QStringLiteral("Imprimer le ticket"));
    for (QPushButton* b : {btnferme, btnimprime}) {
        b->setFocusPolicy(Qt::NoFocus);
        buttons->addWidget(b);
    }
    const QString skin = ctx.DefaultImagesPath + QStringLiteral("/skin/");
    TouchStyle::setPicture(btnferme, QPixmap(skin + QStringLiteral("close.png")));
    TouchStyle::setPicture(btnimprime, QPixmap(skin + QStringLiteral("print.png")));
    root->addLayout(buttons);
    connect(btnferme, &QPushButton::clicked, this, [this] {
        // retour records which button closed the dialog; run returns it.
        retour = false;
        reject();
    });
    connect(btnimprime, &QPushButton::clicked, this, [this] {
        retour = true;
        accept();
    });
}

bool Tapercuticketfmx::run(const QString& file) {
    QStringList lines = TicketText::read(file);
    for (QString& l : lines)
        if (TicketText::isEmphasized(l)) l = TicketText::withoutMarks(l);
    memo->setPlainText(lines.join(u'\n'));
    // Reset before exec, so closing by any other way, such as Escape, returns false.
    retour = false;
    exec();
    return retour;
}

void Tapercuticketfmx::showEvent(QShowEvent* e) {
    // As tall as the screen allows, the width of a receipt; every character of a
    // 40-column line visible.
    const qreal s = DesignScale::factor(this);
    // A fixed-pitch font, so the ticket's columns line up as printed.
    QFont f(QStringLiteral("Courier New"));
    f.setStyleHint(QFont::Monospace);
    f.setFixedPitch(true);
    // Never below 10 px, whatever the scale.
    f.setPixelSize(std::max(10, DesignScale::px(15, s)));
    memo->setFont(f);
    // Measured on 42 wide letters, two more than the 40 columns of a ticket line.
    const int textWidth = QFontMetrics(f).horizontalAdvance(QString(42, u'M'));
    setStyleSheet(
        TouchStyle::messageDialog(m_ctx, s) +
        QStringLiteral("QPlainTextEdit { background: white; color: black; } QPushButton { font-size: %1px; }")
            .arg(DesignScale::px(22, s)));
    layout()->setContentsMargins(QMargins(1, 1, 1, 1) * DesignScale::px(8, s));
    for (QPushButton* b : {btnferme, btnimprime}) {
        b->setMinimumSize(DesignScale::px(150, s), DesignScale::px(TouchStyle::fingerSize + 8, s));
        if (!b->icon().isNull()) b->setIconSize(b->minimumSize() - QSize(8, 8));
    }
    const QRect area = DesignScale::area(this);
    const QSize design = DesignScale::fit(this, QSizeF(designWidth, designHeight));
    // The width is at least the design width and the text width plus 40 scaled px, capped by the
    // screen area. The height is at least nine tenths of the area: an area 1080 px high gives 972.
    resize(std::min(area.width(), std::max(design.width(), textWidth + DesignScale::px(40, s))),
           std::min(area.height(), std::max(design.height(), area.height() * 9 / 10)));
    DesignScale::centre(this);
    QDialog::showEvent(e);
}

} // namespace qor
