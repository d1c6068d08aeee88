/*
 * Shows a modal, frameless, always-on-top yes/no question on the touch screen and reports which
 * button was pressed. The constructor builds the message label and the two buttons once. ask()
 * sets the text and runs exec(). Each time the dialog appears, showEvent() reformats the text and
 * rescales the dialog to the screen. answer() stores the choice in reponse before closing, and the
 * empty reject() leaves the two buttons as the only way out.
 */
#include "core/ui/Touinonfmx.h"

#include "core/TillContext.h"
#include "core/ui/DesignScale.h"
#include "core/ui/DialogPrompt.h"
#include "core/ui/Skin.h"
#include "core/ui/TouchStyle.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace qor {

Touinonfmx::Touinonfmx(TillContext&, const Skin* skin, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint) {
    setObjectName(QStringLiteral("Touinonfmx"));
    setAccessibleName(QStringLiteral("Question"));
    setModal(true);
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(20, 20, 20, 20);
    LabelMessage = new QLabel(this);
    LabelMessage->setObjectName(QStringLiteral("LabelMessage"));
    LabelMessage->setAccessibleName(QStringLiteral("Question posée"));
    LabelMessage->setAlignment(Qt::AlignCenter);
    LabelMessage->setWordWrap(true);
    root->addWidget(LabelMessage, 1);
    auto* row = new QHBoxLayout;
    btnoui = new QPushButton(QStringLiteral("Oui"), this);
    btnoui->setObjectName(QStringLiteral("btnoui"));
    btnoui->setAccessibleName(QStringLiteral("Oui"));
    btnnon = new QPushButton(QStringLiteral("Non"), this);
    btnnon->setObjectName(QStringLiteral("btnnon"));
    btnnon->setAccessibleName(QStringLiteral("Non"));
    // Neither button takes focus or becomes a default that the Enter key would press, so only a
    // touch gives an answer.
    for (QPushButton* b : {btnoui, btnnon}) {
        b->setFocusPolicy(Qt::NoFocus);
        b->setAutoDefault(false);
    }
    if (skin) {
        TouchStyle::setPicture(btnoui, skin->picture(QStringLiteral("skin/yes.png")));
        TouchStyle::setPicture(btnnon, skin->picture(QStringLiteral("skin/no.png")));
    }
    row->addStretch();
    row->addWidget(btnoui);
    row->addSpacing(40);
    row->addWidget(btnnon);
    row->addStretch();
    root->addLayout(row);
    connect(btnoui, &QPushButton::clicked, this, [this] { answer(true); });
    connect(btnnon, &QPushButton::clicked, this, [this] { answer(false); });
}

bool Touinonfmx::ask(const QString& message) {
    LabelMessage->setText(message);
    exec();
    return reponse;
}

void Touinonfmx::showEvent(QShowEvent* e) {
    // Cleared on every showing, so an answer left over from an earlier question is never read
    // back.
    reponse = false;
    LabelMessage->setText(DialogPrompt::display(LabelMessage->text()));
    // Sizes follow the screen; a long question makes the dialog wider, then taller.
    const qreal s = DesignScale::factor(this);
    setStyleSheet(TouchStyle::questionDialog(s));
    layout()->setContentsMargins(QMargins(1, 1, 1, 1) * DesignScale::px(20, s));
    for (QPushButton* b : {btnoui, btnnon}) {
        b->setFixedSize(DesignScale::px(150, s), DesignScale::px(72, s));
        // Only a skinned button has an icon, which is sized to fill the button but for a 2-pixel
        // border on each side.
        if (!b->icon().isNull()) b->setIconSize(b->size() - QSize(4, 4));
    }
    DesignScale::fitText(this, LabelMessage, {500, 300});
    DesignScale::centre(this);
    QDialog::showEvent(e);
}

// Calls QDialog::reject() directly because this class's reject() is empty. reponse is set first,
// so exec()'s caller reads the answer once the dialog closes.
void Touinonfmx::answer(bool yes) {
    reponse = yes;
    if (yes)
        accept();
    else
        QDialog::reject();
}

void Touinonfmx::reject() {}

} // namespace qor
