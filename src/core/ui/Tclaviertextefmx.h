#pragma once
#include "core/TextEntry.h"

#include <QDialog>
#include <QList>

class QLabel;
class QLineEdit;
class QPushButton;
class QRegularExpressionValidator;

namespace qor {

struct TillContext;

// The touch text keyboard: a title, a prompt, the line being typed and an on-screen
// keyboard (AZERTY letters, digits, French accents, capitals). The line keeps to the
// request's length and characters. "OK" validates, "Annuler" gives nothing. Built
// once over the main window and installed as the program's text entry.
class Tclaviertextefmx : public QDialog, public TextEntry {
    Q_OBJECT
  public:
    Tclaviertextefmx(TillContext& ctx, QWidget* parent = nullptr);

    std::optional<QString> ask(const TextEntryRequest& request) override;
    // Sets up the entry without running it (tests and ask()).
    void prepare(const TextEntryRequest& request);

    QLabel* LabelTitre = nullptr;
    QLabel* LabelInvite = nullptr; // the request's prompt, hidden when it has none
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
    QRegularExpressionValidator* m_characters = nullptr; // the request's characters
    bool m_capitals = false;
    QList<QPushButton*> m_keys;
    QList<QPushButton*> m_letters;
};

} // namespace qor
