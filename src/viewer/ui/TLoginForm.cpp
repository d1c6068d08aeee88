/*
 * Builds a modal dialog with two fields of at most 50 characters, for a database user and a masked
 * password. OK and Cancel close it through accept and reject, and user() and password() read the
 * fields afterwards.
 */
#include "viewer/ui/TLoginForm.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>

namespace qor {

TLoginForm::TLoginForm(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("TLoginForm"));
    setWindowTitle(QStringLiteral("Connexion"));
    m_user = new QLineEdit;
    m_user->setObjectName(QStringLiteral("edtuser"));
    m_user->setAccessibleName(QStringLiteral("Utilisateur de la base"));
    m_user->setMaxLength(50);
    m_password = new QLineEdit;
    m_password->setObjectName(QStringLiteral("edtpassword"));
    m_password->setAccessibleName(QStringLiteral("Mot de passe de la base"));
    m_password->setMaxLength(50);
    m_password->setEchoMode(QLineEdit::Password);
    auto* form = new QFormLayout(this);
    form->addRow(QStringLiteral("User"), m_user);
    form->addRow(QStringLiteral("Password"), m_password);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    form->addRow(buttons);
}

QString TLoginForm::user() const {
    return m_user->text();
}

QString TLoginForm::password() const {
    return m_password->text();
}

// Focus is set after the base showEvent, so the user field gets it each time the dialog is shown,
// not just on first construction.
void TLoginForm::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    m_user->setFocus();
}

} // namespace qor
