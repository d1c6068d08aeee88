/*
 * Runs a modal, frameless text entry: ask() loads the request into the title, prompt, length limit
 * and character validator, then exec() blocks until "Valider" or Enter accepts, or "Annuler", the
 * close button or Escape rejects. The on-screen keyboard types into the same line edit, so its
 * limits hold for both. showEvent() styles and sizes everything for the current screen each time
 * the dialog opens.
 */
#include "core/ui/TouchTextEntry.h"

#include "core/ui/DesignScale.h"
#include "core/ui/TouchForm.h"
#include "core/ui/TouchKeyboard.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

namespace qor {

TouchTextEntry::TouchTextEntry(TillContext& ctx, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint), m_ctx(ctx) {
    setObjectName(QStringLiteral("TouchTextEntry"));
    setAccessibleName(QStringLiteral("Saisie d'un texte"));
    setModal(true);
    // The layout must exist before titleBand(), which inserts the band at index 0 of it.
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 10);
    TouchForm::titleBand(this, {}, QStringLiteral("btnclose"));
    // The caption that titleBand() created, found by its object name.
    m_title = findChild<QLabel*>(QStringLiteral("LabelTitre"));
    auto* body = new QVBoxLayout;
    body->setContentsMargins(12, 8, 12, 0);
    m_label = new QLabel(this);
    m_label->setObjectName(QStringLiteral("LabelInvite"));
    body->addWidget(m_label);
    edit = new QLineEdit(this);
    edit->setObjectName(QStringLiteral("edittexte"));
    edit->setAccessibleName(QStringLiteral("Texte saisi"));
    body->addWidget(edit);
    m_keyboard = new TouchKeyboard(edit, TouchKeyboard::Keys::Text, this);
    body->addWidget(m_keyboard);
    auto* row = new QHBoxLayout;
    auto* cancel = TouchForm::button(this, QStringLiteral("Annuler"), QStringLiteral("btnannuler"),
                                     QStringLiteral("Annuler"));
    auto* ok = TouchForm::button(this, QStringLiteral("Valider"), QStringLiteral("btnvalider"),
                                 QStringLiteral("Valider"));
    row->addStretch();
    row->addWidget(cancel);
    row->addWidget(ok);
    body->addLayout(row);
    root->addLayout(body, 1);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(edit, &QLineEdit::returnPressed, this, &QDialog::accept);
}

std::optional<QString> TouchTextEntry::ask(const TextEntryRequest& r) {
    m_title->setText(r.title);
    m_label->setText(r.label);
    // A limit of zero or less means none: 32767 is QLineEdit's own default maximum.
    edit->setMaxLength(r.maxLength > 0 ? r.maxLength : 32767);
    if (r.characters.isEmpty())
        edit->setValidator(nullptr);
    else
        edit->setValidator(new QRegularExpressionValidator(
            QRegularExpression(QStringLiteral("[") + QRegularExpression::escape(r.characters) +
                               QStringLiteral("]*")),
            edit));
    edit->setText(TextEntry::accepted(r, r.preset));
    edit->selectAll();
    // Anything but accept (cancel, close, Escape) gives no text.
    if (exec() != QDialog::Accepted) return std::nullopt;
    return edit->text();
}

void TouchTextEntry::showEvent(QShowEvent* e) {
    // Recomputed on every show, since the dialog may open on a screen with another factor.
    const qreal s = DesignScale::factor(this);
    setStyleSheet(TouchForm::style(m_ctx, objectName(), s));
    m_keyboard->setKeySize(DesignScale::px(60, s), DesignScale::px(54, s), DesignScale::px(22, s));
    TouchForm::fingerSized(this, s);
    edit->setMinimumHeight(DesignScale::px(48, s));
    // Design size 720 by 470 fitted to the screen, grown to the minimum size hint so no key is
    // cut.
    resize(DesignScale::fit(this, {720, 470}).expandedTo(minimumSizeHint()));
    DesignScale::centre(this);
    // Focus on the line so a hardware keyboard or scanner types into it.
    edit->setFocus();
    QDialog::showEvent(e);
}

} // namespace qor
