#pragma once
#include "core/TextInput.h"

#include <QDialog>
#include <QList>

class QLabel;
class QLineEdit;
class QPushButton;

namespace qor {

struct TillContext;

// The touch text entry: a prompt, the line being typed and an on-screen keyboard
// (AZERTY letters, digits, French accents, capitals). "OK" validates, "Annuler" and
// the close key give nothing. Installed as the program's text entry.
class Tclaviertextefmx : public QDialog, public TextInput {
    Q_OBJECT
  public:
    Tclaviertextefmx(TillContext& ctx, QWidget* parent = nullptr);

    std::optional<QString> ask(const TextRequest& request) override;
    // Sets up the entry without running it (tests and ask()).
    void prepare(const TextRequest& request);

    QLabel* LabelTitre = nullptr;
    QLineEdit* Edittexte = nullptr;
    bool valide = false;

  protected:
    void showEvent(QShowEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

  private:
    QPushButton* key(const QString& text, const QString& name, const QString& accessible);
    void type(const QString& text);
    void setCapitals(bool on);
    void fitScreen();

    TillContext& m_ctx;
    bool m_capitals = false;
    QList<QPushButton*> m_keys;
    QList<QPushButton*> m_letters;
};

} // namespace qor
