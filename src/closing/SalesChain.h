#pragma once
#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QString>
#include <QStringList>

namespace qor {

class Database;

// The chained record of the sales: every recorded ticket, every payment correction
// and every closing appends one link to T_CHAIN, in the same transaction as the rows
// it covers. A link holds the SHA-256 digest of a canonical text of those rows
// (CH_DATA) and the digest of the link before it together with its own fields
// (CH_LINK), so that a changed amount, a deleted line or ticket, a forged ticket or
// links put in another order show when the chain is checked again (ChainCheck).
//
// There is one chain per database. Appending takes the chain's lock inside the
// writer's transaction, so tills writing at once still add their links one after
// the other, never two after the same link. A database whose history began before
// the chain starts it at the first link it writes: an origin link records how far
// the older, unchained history goes.
class SalesChain {
  public:
    enum Kind : char { Origin = 'O', Ticket = 'T', Correction = 'P', Closing = 'C' };

    // Each call must run inside the write transaction that wrote the rows it covers.
    // A recorded ticket (draft or numbered) with its journal lines and payments.
    static void recordTicket(Database& db, const QString& order, const QDateTime& now);
    // The payments of a recorded ticket were corrected: the ticket as it now stands.
    static void recordCorrection(Database& db, const QString& order, const QDateTime& now);
    // A closing row of T_CLOSE_DATA (kind 1 daily, 2 monthly).
    static void recordClosing(Database& db, int noc, const QDate& day, const QDateTime& now);

    // CH_LINK of the link of the daily closing of day (empty when it has none): the
    // digest the definitive Z report prints.
    static QString closingDigest(Database& db, const QDate& day);

    // ---- the canonical texts, shared with the check ------------------------------
    // Columns read for each kind of row, in the order they enter the digest.
    static QString headerColumns();
    static QString journalColumns();
    static QString paymentColumns();
    static QString closingColumns();
    // A value as the digests take it (see rowText).
    static QByteArray valueText(const QVariant& v);
    // The row as text: every value in a form that does not depend on the engine.
    static QByteArray rowText(const QSqlRecord& r);
    static QByteArray rowText(const QSqlQuery& q, int columns);
    // The short digest of one row kept in a link, to say which row differs.
    static QByteArray rowTag(QByteArrayView text);
    // Key of a closing link: kind and day, "1:2026-12-10".
    static QString closingRef(int noc, const QDate& day);
    // CH_LINK of a link from the previous link's CH_LINK and the link's own fields.
    static QByteArray linkDigest(const QByteArray& previous, qint64 id, const QString& kind,
                                 const QString& ref, qint64 ticket, const QString& date, const QString& stamp,
                                 const QString& rows, const QByteArray& data);

    // What a ticket is made of when its link is written, or checked again.
    struct TicketData {
        bool found = false;
        int number = 0;
        QString date; // business date, YYYY-MM-DD
        double total = 0;
        QByteArray digest; // CH_DATA, hexadecimal
        QString rows;      // CH_ROWS: total, date and one short digest per row
    };
    static TicketData ticketData(Database& db, const QString& order);
    // The same from rows already read (the check reads them for all tickets at once):
    // each row is kept as its digest only.
    class TicketDigest {
      public:
        // The header row's text, with its ticket number, business date and total.
        void header(QByteArrayView text, int number, const QVariant& date, double total);
        void journal(QByteArrayView text);
        void payment(QByteArrayView text);
        // The same from the rows' digests (rowTag), already taken.
        void headerTag(QByteArrayView tag, int number, const QVariant& date, double total);
        void journalTag(QByteArrayView tag) { m_journal += tag; }
        void paymentTag(QByteArrayView tag) { m_payments += tag; }
        bool hasHeader() const { return !m_header.isEmpty(); }
        int payments() const { return int(m_payments.size() / 32); }
        // The digest alone is quick; withRows adds the date and CH_ROWS, to say what differs.
        TicketData finish(bool withRows = true) const;
        // Empty again for the next ticket, keeping its room.
        void clear();

      private:
        int m_number = 0;
        QVariant m_date;
        double m_total = 0;
        QByteArray m_header;
        QByteArray m_journal, m_payments; // the rows' SHA-256 digests one after the other
    };

  private:
    static void append(Database& db, Kind kind, const QString& ref, qint64 ticket, const QString& date,
                       const QString& rows, const QByteArray& data, const QDateTime& now);
};

} // namespace qor
