#pragma once
#include <QDialog>

class QLineEdit;

namespace qor {

// Asks the database user and password.
class TLoginForm : public QDialog {
    Q_OBJECT
  public:
    explicit TLoginForm(QWidget* parent = nullptr);
    QString user() const;
    QString password() const;

  protected:
    void showEvent(QShowEvent* e) override;

  private:
    QLineEdit* m_user;
    QLineEdit* m_password;
};

} // namespace qor
