#include "core/ui/KeypadDialogs.h"

#include "core/ui/TClavierNumForm.h"
#include "core/ui/Tclaviernumfmx.h"

#include <QPushButton>

namespace qor {

KeypadDialogs::KeypadDialogs(TillContext& ctx, const Skin* skin, QWidget* parent)
    : m_touch(new Tclaviernumfmx(ctx, parent)), m_backOffice(new TClavierNumForm(ctx, skin, parent)) {}

KeypadDialogs::~KeypadDialogs() {
    // Without a parent the dialogs are this object's; with one, the parent frees them.
    if (m_touch && !m_touch->parent()) delete m_touch;
    if (m_backOffice && !m_backOffice->parent()) delete m_backOffice;
}

Tclaviernumfmx& KeypadDialogs::touch() {
    return *m_touch;
}
TClavierNumForm& KeypadDialogs::backOffice() {
    return *m_backOffice;
}

QDialog& KeypadDialogs::prepare(const KeypadRequest& r) {
    if (r.pad == KeypadRequest::Pad::Touch) {
        m_touch->prepare(r.title, r.lgmax, r.signVisible, r.masked, r.quickAmounts, r.preset);
        m_touch->setSign(r.negative);
        m_touch->btnneg->setEnabled(r.signEnabled);
        m_touch->valide = false;
        return *m_touch;
    }
    // A touch keypad still up is closed first: one entry at a time.
    if (m_touch->isVisible()) m_touch->reject();
    m_backOffice->prepare(r.title, r.lgmax, r.signVisible, r.masked, r.preset);
    m_backOffice->setSign(r.negative);
    m_backOffice->btnneg->setEnabled(r.signEnabled);
    m_backOffice->egalok = false;
    return *m_backOffice;
}

std::optional<KeypadValue> KeypadDialogs::result(const KeypadRequest& r) const {
    // A keypad closed without validation gives nothing, whatever an earlier entry left.
    if (r.pad == KeypadRequest::Pad::Touch) {
        if (!m_touch->valide) return std::nullopt;
        return KeypadValue{m_touch->nb, m_touch->nbtxt};
    }
    if (!m_backOffice->egalok) return std::nullopt;
    return KeypadValue{m_backOffice->nb, m_backOffice->nbtxt};
}

std::optional<KeypadValue> KeypadDialogs::ask(const KeypadRequest& r) {
    prepare(r).exec();
    return result(r);
}

} // namespace qor
