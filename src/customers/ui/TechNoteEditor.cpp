/*
 * Keeps what both technical-note screens share: the customer set by open, the note list read by
 * reload, and the current note chosen by display. Calls must follow that order. typed lays the
 * fields' text over the current note. validate, print and remove act on that note through
 * TechNotes and report UserError through Prompt.
 */
#include "customers/ui/TechNoteEditor.h"

#include "core/Clock.h"
#include "core/DbError.h"
#include "core/Prompt.h"
#include "core/TillContext.h"

#include <QLineEdit>
#include <QPlainTextEdit>

namespace qor {

TechNoteEditor::TechNoteEditor(TillContext& ctx, QWidget* screen) : m_ctx(ctx) {
    edittitre = new QLineEdit(screen);
    edittitre->setObjectName(QStringLiteral("edittitre"));
    edittitre->setAccessibleName(QStringLiteral("Titre de la fiche"));
    memodescriptif = new QPlainTextEdit(screen);
    memodescriptif->setObjectName(QStringLiteral("memodescriptif"));
    memodescriptif->setAccessibleName(QStringLiteral("Texte de la fiche"));
}

// Defaults to the last row, and any note whose id equals show replaces it. For example, with 3
// notes where the second matches, the result is 1; with no match it is 2; with no notes it is -1.
int TechNoteEditor::reload(qint64 show) {
    m_notes = TechNotes(*m_ctx.db).list(m_idcli);
    int row = int(m_notes.size()) - 1;
    for (int i = 0; i < m_notes.size(); ++i)
        if (m_notes.at(i).id == show) row = i;
    return row;
}

void TechNoteEditor::display(int row) {
    if (row < 0 || row >= m_notes.size()) {
        m_current.reset();
        edittitre->clear();
        memodescriptif->clear();
        return;
    }
    m_current = m_notes.at(row);
    edittitre->setText(m_current->titre);
    memodescriptif->setPlainText(m_current->descriptif);
}

std::optional<TechNote> TechNoteEditor::typed() const {
    // A copy of the current note, so typing never changes m_current or m_notes; it is empty when
    // no note is current.
    std::optional<TechNote> n = m_current;
    if (n) {
        n->titre = edittitre->text();
        n->descriptif = memodescriptif->toPlainText();
    }
    return n;
}

qint64 TechNoteEditor::add(const QString& titre, const QString& descriptif) {
    // Creates a note dated today and returns its id. The list is not reloaded here; callers reload
    // with that id.
    return TechNotes(*m_ctx.db).add(m_idcli, Clock::today(), titre, descriptif).id;
}

bool TechNoteEditor::validate(bool touchLimits) {
    try {
        const std::optional<TechNote> n = typed();
        // The touch limits are checked only when there is a note. The optional is passed to write
        // as it is.
        if (n && touchLimits) TechNotes::checkTouchInput(n->titre, n->descriptif);
        TechNotes(*m_ctx.db).write(n);
    } catch (const UserError& e) {
        Prompt::current().inform(e.text());
        return false;
    }
    return true;
}

void TechNoteEditor::print(TechNotes::Layout layout) {
    try {
        TechNotes::print(m_ctx, typed(), layout);
    } catch (const UserError& e) {
        Prompt::current().inform(e.text());
    }
}

bool TechNoteEditor::remove() {
    if (!m_current) return false;
    const QString title = m_current->titre.isEmpty() ? QStringLiteral("sans titre") : m_current->titre;
    if (!Prompt::current().ask(QStringLiteral("Supprimer la fiche technique « %1 » du %2 ?")
                                   .arg(title, m_current->date.toString(QStringLiteral("dd/MM/yyyy")))))
        return false;
    // true is returned even when the deletion raised a UserError, once the operator has been told,
    // so callers reload in both cases.
    try {
        TechNotes(*m_ctx.db).remove(m_idcli, m_current->id);
    } catch (const UserError& e) {
        Prompt::current().inform(e.text());
    }
    return true;
}

} // namespace qor
