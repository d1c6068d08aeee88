#pragma once
#include "customers/TechNotes.h"

#include <QList>
#include <optional>

class QLineEdit;
class QPlainTextEdit;
class QWidget;

namespace qor {

struct TillContext;

// What the touch and back-office technical-note screens share: the customer's notes,
// the note shown in the title and text fields, and adding, validating, printing and
// deleting it. Refusals are told through Prompt; the screens show the list their way.
class TechNoteEditor {
  public:
    // Makes the title and text fields as children of the screen, which places them.
    TechNoteEditor(TillContext& ctx, QWidget* screen);

    QLineEdit* edittitre = nullptr;
    QPlainTextEdit* memodescriptif = nullptr;

    void open(int idcli) { m_idcli = idcli; }
    // Reads the customer's notes again; gives the row of the note with this number
    // (the last one when 0 or gone), -1 without notes.
    int reload(qint64 show = 0);
    const QList<TechNote>& notes() const { return m_notes; }
    // Shows the note of this row in the fields. Out of range: no note current and
    // empty fields, so that nothing of another customer is validated or printed under
    // this one's name.
    void display(int row);
    const std::optional<TechNote>& current() const { return m_current; }
    // The note shown with the title and text as typed.
    std::optional<TechNote> typed() const;

    // A new note of the day (a copy when given a title and text); its number.
    qint64 add(const QString& titre = {}, const QString& descriptif = {});
    // Writes the note as typed (touchLimits: the touch screen's title and length
    // limits); false when refused.
    bool validate(bool touchLimits);
    void print(TechNotes::Layout layout);
    // Deletes the note shown after a confirmation; false when the operator said no.
    bool remove();

  private:
    TillContext& m_ctx;
    int m_idcli = 0;
    QList<TechNote> m_notes;
    std::optional<TechNote> m_current;
};

} // namespace qor
