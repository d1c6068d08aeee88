#pragma once
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace qor {

class Database;
struct TillContext;

// A technical note: a dated, titled free text kept for one customer.
struct TechNote {
    qint64 id = 0; // IDFT
    int idcli = 0;
    QString titre;
    QString descriptif;
    QDate date;
};

// The technical notes of the customers (T_TECH_NOTE): listed by note number, added
// empty or as a copy, written, deleted, and printed on the ticket printer. A note is
// always addressed with its customer: a note of another customer is never written,
// printed or deleted in its place.
class TechNotes {
  public:
    explicit TechNotes(Database& db) : m_db(db) {}

    // The touch screen's title: at most 30 characters from this set; its text at most 500.
    static constexpr int maxTitle = 30;
    static constexpr int maxText = 500;
    static QString titleCharacters() {
        return QStringLiteral("/*-+ ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789.");
    }
    // Raises a French UserError when the title or text does not fit the touch screen.
    static void checkTouchInput(const QString& titre, const QString& descriptif);

    QList<TechNote> list(int idcli);
    // The note with this number when it belongs to this customer.
    std::optional<TechNote> find(int idcli, qint64 id);
    // The note a screen shows first: the customer's last one, or none.
    std::optional<TechNote> latest(int idcli);
    // A new note of the day for the customer; returns it.
    TechNote add(int idcli, const QDate& today, const QString& titre = {}, const QString& descriptif = {});
    // Writes the title and text of the note; refused when no note is current or the
    // note is not the customer's.
    void write(const std::optional<TechNote>& note);
    void remove(int idcli, qint64 id);

    // The printed note: the touch screen's layout, or the back office's shorter one.
    enum class Layout { Touch, BackOffice };
    QStringList document(const TechNote& note, Layout layout);
    // Writes the document into a file of the data folder unique to this till (and
    // "ft.txt" as a copy) and prints it on the ticket printer. Returns the file.
    static QString print(TillContext& ctx, const std::optional<TechNote>& note, Layout layout);

    static QString noCurrentNote() {
        return QStringLiteral("Aucune fiche technique n'est choisie : ajoutez-en une d'abord.");
    }

  private:
    TechNote check(const std::optional<TechNote>& note);
    Database& m_db;
};

} // namespace qor
