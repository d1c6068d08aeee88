/*
 * Lets the operator enter a cash movement: a signed amount, filled only from the touch keypad, and
 * a free label limited to CashMovements::maxLabel characters. Validation goes through
 * CashMovements::check. It either throws a French refusal, which is shown while the dialog stays
 * open, or lets the dialog accept with ok set. showEvent() resets ok on every showing while the
 * fields keep their text, so the caller must read ok after each exec().
 */
#include "closing/ui/Teditcashform.h"

#include "closing/CashMovements.h"
#include "closing/ui/BackOfficeFrame.h"
#include "core/DbError.h"
#include "core/Keypad.h"
#include "core/Money.h"
#include "core/Prompt.h"
#include "core/TillContext.h"
#include "core/ui/DesignScale.h"
#include "core/ui/Skin.h"
#include "core/ui/TouchStyle.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>

namespace qor {

Teditcashform::Teditcashform(TillContext& ctx, const Skin* skin, QWidget* parent)
    : QDialog(parent), m_ctx(ctx) {
    setObjectName(QStringLiteral("Teditcashform"));
    setAccessibleName(QStringLiteral("Mouvement de caisse"));
    setWindowTitle(QStringLiteral("Mouvement de caisse"));
    m_frame = std::make_unique<BackOfficeFrame>(this, ctx, skin, QStringLiteral(" Mouvement de caisse"),
                                                QStringLiteral("btnfermer"));

    auto* amount = new QGroupBox(QStringLiteral("Montant"), this);
    amount->setObjectName(QStringLiteral("PanelMontant"));
    auto* al = new QHBoxLayout(amount);
    editmontant = new QLineEdit(amount);
    editmontant->setObjectName(QStringLiteral("editmontant"));
    editmontant->setAccessibleName(QStringLiteral("Montant du mouvement, négatif pour un retrait"));
    // Read-only and unable to take focus, the amount cannot be typed here; btnclavierClick() is
    // its only way in.
    editmontant->setReadOnly(true);
    editmontant->setMaxLength(50);
    editmontant->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    editmontant->setFocusPolicy(Qt::NoFocus);
    al->addWidget(editmontant, 1);
    btnclavier = m_frame->button(QStringLiteral("Clavier"), QStringLiteral("btnclavier"),
                                 QStringLiteral("Saisir le montant au clavier"));
    connect(btnclavier, &QPushButton::clicked, this, &Teditcashform::btnclavierClick);
    al->addWidget(btnclavier);
    m_frame->body()->addWidget(amount);

    auto* label = new QGroupBox(QStringLiteral("Libellé"), this);
    label->setObjectName(QStringLiteral("PanelLibelle"));
    auto* ll = new QHBoxLayout(label);
    editlibelle = new QLineEdit(label);
    editlibelle->setObjectName(QStringLiteral("editlibelle"));
    editlibelle->setAccessibleName(QStringLiteral("Libellé du mouvement"));
    editlibelle->setMaxLength(CashMovements::maxLabel);
    ll->addWidget(editlibelle);
    m_frame->body()->addWidget(label);

    m_frame->body()->addStretch(1);
    btnvalider = m_frame->button(QStringLiteral("Valider"), QStringLiteral("btnvalider"),
                                 QStringLiteral("Enregistrer le mouvement"));
    // Without a skin, the button keeps only its text.
    if (skin) TouchStyle::setPicture(btnvalider, skin->picture(QStringLiteral("SKIN/save.png")));
    connect(btnvalider, &QPushButton::clicked, this, &Teditcashform::btnvaliderClick);
    m_frame->body()->addWidget(btnvalider, 0, Qt::AlignRight);
}

Teditcashform::~Teditcashform() = default;

void Teditcashform::showEvent(QShowEvent* e) {
    // A dialog shown again starts out unvalidated, so an earlier ok cannot carry over into this
    // run.
    ok = false;
    m_frame->fit(520, 360);
    btnvalider->setMinimumWidth(DesignScale::px(180, DesignScale::factor(this)));
    QDialog::showEvent(e);
}

void Teditcashform::btnclavierClick() {
    KeypadRequest r;
    r.title = QStringLiteral(" Prix TTC");
    // The keypad allows at most 7 keys, shows a sign key and offers no ready-made amounts.
    r.lgmax = 7;
    r.signVisible = true;
    r.negative = true; // cash taken out unless the sign is switched to "+"
    r.quickAmounts = false;
    const std::optional<KeypadValue> v = Keypad::current().ask(r);
    // The keypad's number is shown in money format, and check() later reads it back from this
    // text.
    if (v) editmontant->setText(moneyText(v->nb));
    // The label is the next field to fill, and the only one here that can take focus.
    editlibelle->setFocus();
}

void Teditcashform::btnvaliderClick() {
    try {
        CashMovements::check(editmontant->text(), editlibelle->text());
    } catch (const UserError& e) {
        Prompt::current().inform(e.text());
        return;
    }
    // ok is set before accept() so it is already true when exec() returns.
    ok = true;
    accept();
}

} // namespace qor
