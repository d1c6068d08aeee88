/*
 * Shows a modal, frameless, always-on-top message with one OK button on the touch screen. The
 * constructor builds the label and button once, and showMessage() sets the text and blocks in
 * exec() until OK is pressed. Before each appearance, showEvent() reformats the text and rescales
 * the style, margins, button and dialog size to the screen, using the till context kept from
 * construction.
 */
#include "core/ui/Tshowmessagefmx.h"

#include "core/TillContext.h"
#include "core/ui/DesignScale.h"
#include "core/ui/DialogPrompt.h"
#include "core/ui/Skin.h"
#include "core/ui/TouchStyle.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace qor {

Tshowmessagefmx::Tshowmessagefmx(TillContext& ctx, const Skin* skin, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint), m_ctx(ctx) {
    setObjectName(QStringLiteral("Tshowmessagefmx"));
    setAccessibleName(QStringLiteral("Message"));
    setModal(true);
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(20, 20, 20, 20);
    labelmessage = new QLabel(this);
    labelmessage->setObjectName(QStringLiteral("labelmessage"));
    labelmessage->setAccessibleName(QStringLiteral("Texte du message"));
    labelmessage->setAlignment(Qt::AlignCenter);
    labelmessage->setWordWrap(true);
    root->addWidget(labelmessage, 1);
    btnok = new QPushButton(QStringLiteral("OK"), this);
    btnok->setObjectName(QStringLiteral("btnok"));
    btnok->setAccessibleName(QStringLiteral("Fermer le message"));
    btnok->setFocusPolicy(Qt::NoFocus);
    // Without a skin the button keeps its "OK" caption, and showEvent() sizes an icon only when
    // one was set here.
    if (skin) TouchStyle::setPicture(btnok, skin->picture(QStringLiteral("skin/sok.png")));
    root->addWidget(btnok, 0, Qt::AlignHCenter);
    connect(btnok, &QPushButton::clicked, this, &QDialog::accept);
}

void Tshowmessagefmx::showMessage(const QString& message) {
    labelmessage->setText(message);
    exec();
}

void Tshowmessagefmx::showEvent(QShowEvent* e) {
    // Whatever raw text showMessage() or a caller has set is passed through DialogPrompt::display
    // on each showing.
    labelmessage->setText(DialogPrompt::display(labelmessage->text()));
    // Sizes follow the screen; a long message makes the dialog wider, then taller.
    const qreal s = DesignScale::factor(this);
    setStyleSheet(TouchStyle::messageDialog(m_ctx, s));
    layout()->setContentsMargins(QMargins(1, 1, 1, 1) * DesignScale::px(20, s));
    btnok->setFixedSize(DesignScale::px(150, s), DesignScale::px(72, s));
    if (!btnok->icon().isNull()) btnok->setIconSize(btnok->size() - QSize(4, 4));
    DesignScale::fitText(this, labelmessage, {500, 300});
    DesignScale::centre(this);
    QDialog::showEvent(e);
}

} // namespace qor
