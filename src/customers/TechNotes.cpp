/*
 * Reads, adds, updates, deletes and prints the notes of T_TECH_NOTE. Every query filters on both
 * the note number IDFT and the customer IDCLI, so a note is only reached through its own customer.
 * Rows become TechNote values through noteOf, which depends on the column order of `columns`.
 * write, remove and print first go through check, which reads the note again so that one deleted
 * elsewhere raises a French UserError before anything is written or printed. document turns a note
 * into printed lines, and print passes them to a TicketWriter, a file and the ticket printer.
 */
#include "customers/TechNotes.h"

#include "core/Clock.h"
#include "core/Database.h"
#include "core/TillContext.h"
#include "printing/DocumentFile.h"
#include "printing/PrintEngine.h"
#include "printing/TicketText.h"


namespace qor {

namespace {

// The date column can come back as a QDate, a QDateTime or text. For text, only the first 10
// characters are parsed as ISO, so "yyyy-MM-dd hh:mm:ss" keeps its date part. Text that does not
// parse gives an invalid QDate.
QDate toDate(const QVariant& v) {
    if (v.typeId() == QMetaType::QDate) return v.toDate();
    if (v.typeId() == QMetaType::QDateTime) return v.toDateTime().date();
    return QDate::fromString(v.toString().left(10), Qt::ISODate);
}

// The indices 0 to 4 follow the order of the select in `columns`: IDFT, IDCLI, TITRE, DESCRIPTIF,
// DATE_CREATION.
TechNote noteOf(const QSqlRecord& r) {
    return {r.value(0).toLongLong(), r.value(1).toInt(), r.value(2).toString(), r.value(3).toString(),
            toDate(r.value(4))};
}

// Ends with "where " so that each query only appends its own condition.
const QString columns =
    QStringLiteral("select IDFT, IDCLI, TITRE, DESCRIPTIF, DATE_CREATION from T_TECH_NOTE where ");

// CRLF is replaced before lone CR; the other order would turn each CRLF into two breaks and print
// an empty line. An empty text gives no line at all instead of one empty line.
QStringList textLines(const QString& text) {
    QString t = text;
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    t.replace(u'\r', u'\n');
    return t.isEmpty() ? QStringList{} : t.split(u'\n');
}

} // namespace

// size() counts UTF-16 units. The length is checked before the characters, and only the first
// character outside the set is reported. The text is checked for length only.
void TechNotes::checkTouchInput(const QString& titre, const QString& descriptif) {
    if (titre.size() > maxTitle)
        throw UserError(
            QStringLiteral("Le titre a %1 caractères : %2 au plus.").arg(titre.size()).arg(maxTitle));
    for (QChar c : titre)
        if (!titleCharacters().contains(c))
            throw UserError(
                QStringLiteral("Le caractère « %1 » n'est pas accepté dans le titre : lettres sans "
                               "accent, chiffres, espace et / * - + . seulement.")
                    .arg(c));
    if (descriptif.size() > maxText)
        throw UserError(
            QStringLiteral("Le texte a %1 caractères : %2 au plus.").arg(descriptif.size()).arg(maxText));
}

QList<TechNote> TechNotes::list(int idcli) {
    QList<TechNote> out;
    for (const QSqlRecord& r : m_db.select(columns + QStringLiteral("IDCLI = ? order by IDFT"), {idcli}))
        out.append(noteOf(r));
    return out;
}

// Matching on IDCLI as well means a number belonging to another customer gives nothing.
std::optional<TechNote> TechNotes::find(int idcli, qint64 id) {
    const Rows rows = m_db.select(columns + QStringLiteral("IDCLI = ? and IDFT = ?"), {idcli, id});
    if (rows.isEmpty()) return std::nullopt;
    return noteOf(rows.first());
}

// The customer's note with the highest number, or nothing when the customer has none.
std::optional<TechNote> TechNotes::latest(int idcli) {
    const Rows rows = m_db.select(columns + QStringLiteral("IDCLI = ? order by IDFT desc limit 1"), {idcli});
    if (rows.isEmpty()) return std::nullopt;
    return noteOf(rows.first());
}

// The insert and the read-back run in one m_db.write. The note returned is the customer's
// highest-numbered note, read inside that same transaction.
TechNote TechNotes::add(int idcli, const QDate& today, const QString& titre, const QString& descriptif) {
    return m_db.write([&] {
        m_db.exec(
            QStringLiteral("insert into T_TECH_NOTE (IDCLI, TITRE, DESCRIPTIF, DATE_CREATION, TC_TIMECTRL) "
                           "values (?, ?, ?, ?, ?)"),
            {idcli, titre, descriptif, today, Clock::stamp()});
        return *latest(idcli);
    });
}

// Fails with noCurrentNote for an empty value or a number of 0 or less. Fails with the "no longer
// exists" message when the stored row is gone. Otherwise it returns the caller's note, not the
// stored one, so write saves the caller's title and text.
TechNote TechNotes::check(const std::optional<TechNote>& note) {
    if (!note || note->id <= 0) throw UserError(noCurrentNote());
    if (!find(note->idcli, note->id))
        throw UserError(
            QStringLiteral("Cette fiche technique n'existe plus pour ce client : elle a peut-être été "
                           "supprimée sur un autre poste."));
    return *note;
}

void TechNotes::write(const std::optional<TechNote>& note) {
    const TechNote n = check(note);
    m_db.exec(
        QStringLiteral("update T_TECH_NOTE set TITRE = ?, DESCRIPTIF = ?, TC_TIMECTRL = ? where IDFT = ? and "
                       "IDCLI = ?"),
        {n.titre, n.descriptif, Clock::stamp(), n.id, n.idcli});
}

// The note passed to check carries only the two numbers; check only needs those to confirm that
// the row still exists.
void TechNotes::remove(int idcli, qint64 id) {
    const TechNote n = check(TechNote{id, idcli, {}, {}, {}});
    m_db.exec(QStringLiteral("delete from T_TECH_NOTE where IDFT = ? and IDCLI = ?"), {n.id, n.idcli});
}

// The name is NOM and PRENOM joined by a space, or empty when CLIENTS has no row with this number.
QStringList TechNotes::document(const TechNote& note, Layout layout) {
    const Rows c =
        m_db.select(QStringLiteral("select NOM, PRENOM from CLIENTS where IDTXT = ?"), {note.idcli});
    const QString name =
        c.isEmpty() ? QString() : c.first().value(0).toString() + u' ' + c.first().value(1).toString();
    QStringList out;
    if (layout == Layout::BackOffice) {
        out << name << note.titre << textLines(note.descriptif);
        return out;
    }
    // Touch layout: the header "FICHE TECHNIQUE <number> DU dd/MM/yyyy", a rule of 36 underscores,
    // a single-space line, "CLIENT : " with the name, a rule, the title, the text lines, and a
    // closing rule.
    const QString rule(36, u'_');
    out << QStringLiteral("FICHE TECHNIQUE %1 DU %2")
               .arg(note.id)
               .arg(note.date.toString(QStringLiteral("dd/MM/yyyy")))
        << rule << QStringLiteral(" ") << QStringLiteral("CLIENT : ") + name << rule << note.titre
        << textLines(note.descriptif) << rule;
    return out;
}

// Static, so it builds its own TechNotes over ctx.db. The check runs before any file is written,
// so a missing or deleted note raises instead of printing.
QString TechNotes::print(TillContext& ctx, const std::optional<TechNote>& note, Layout layout) {
    TechNotes notes(*ctx.db);
    const TechNote n = notes.check(note);
    TicketWriter w;
    w.add(notes.document(n, layout));
    // Several tills may share the data folder: each prints its own file.
    const QString file = DocumentFile::save(w, ctx.dataFile(QStringLiteral("ft.txt")));
    imprimesurticket(ctx, file);
    return file;
}

} // namespace qor
