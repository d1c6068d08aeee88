/*
 * Keeps a hash chain of sales in T_CHAIN. Each ticket, correction or closing adds a link whose
 * digest covers the link before it, so each link depends on every earlier one. Rows become
 * length-prefixed text (rowText) and are hashed with SHA-256. For a ticket, TicketDigest combines
 * its header, journal lines and payments. append reads the last link under a table lock and writes
 * the next one, first adding an origin link that sums up the older history when the chain is
 * empty. It must run inside the transaction that wrote the rows it records.
 */
#include "closing/SalesChain.h"

#include "closing/ChainRows.h"
#include "closing/Sha256.h"
#include "core/Database.h"

#include <QLocale>

namespace qor {

namespace {

QByteArray sha256(QByteArrayView bytes) {
    return Sha256::hash(bytes);
}

} // namespace

// A value as text, whatever the engine hands back for it: dates as YYYY-MM-DD,
// numbers in their shortest exact form, a missing value apart from an empty text.
QByteArray SalesChain::valueText(const QVariant& v) {
    // "~" marks null, so a null value differs from an empty text, which gives zero bytes.
    if (v.isNull()) return QByteArrayLiteral("~");
    switch (v.metaType().id()) {
    case QMetaType::QDate:
        return v.toDate().toString(Qt::ISODate).toUtf8();
    case QMetaType::QDateTime:
        return v.toDateTime().toString(Qt::ISODate).toUtf8();
    case QMetaType::Double:
    case QMetaType::Float:
        // This is the shortest text that reads back to the same double, so 2.5 gives "2.5".
        return QByteArray::number(v.toDouble(), 'g', QLocale::FloatingPointShortest);
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
        // All integer types share one path, so a number gives the same text whichever integer type
        // the driver returns.
        return QByteArray::number(v.toLongLong());
    default:
        return v.toString().toUtf8();
    }
}

namespace {

QString dateText(const QVariant& v) {
    const QDate d = v.toDate();
    return d.isValid() ? d.toString(Qt::ISODate) : v.toString();
}

} // namespace

QString SalesChain::headerColumns() {
    return QStringLiteral("HI_NOSAISIE, HI_NOTICKET, DATEHISTO, HEURE, HI_TIMECTRL, IDCLIENT, COUVERTS, "
                          "HI_SALLE, HI_TABLE, HI_TOTALTTC, RG");
}

QString SalesChain::journalColumns() {
    return QStringLiteral("NOSAISIE_JNL, DATEJNL_JNL, HEUREJNL_JNL, NOSALLE_JNL, NOTABLE_JNL, NOMTABLE_JNL, "
                          "DESARTICLE_JNL, QTEARTICLE_JNL, PRIXARTICLETTC_JNL, JN_PURCHASEPRICE, "
                          "TOTALLIGNETTC_JNL, JN_RG, JN_TOTALLIGNETTCRG, CODETVAARTICLE_JNL, JN_TAXRATE, "
                          "FAMARTICLE_JNL, JN_ARTICLE_ID, JN_USER_ID, JN_PRINTTICKET, JN_LOYALTY, JN_CTRL, "
                          "JN_TIMECTRL");
}

QString SalesChain::paymentColumns() {
    return QStringLiteral("PA_NOSAISIE, PA_PAYMENT_LIST_ID, PA_VALUE, PA_FLAG, PA_CTRL, PA_TIMECTRL");
}

QString SalesChain::closingColumns() {
    return QStringLiteral("CD_DATE, CD_NOC, CD_USER, CD_TIMECTRL, CD_SUMPERIOD, CD_SUMGLOBAL, CD_CTRL");
}

// Each value with its length in front: no value can pass for two.
namespace {

// Writes length:value; for each column. The values "ab" and "" give "2:ab;0:;", while a single
// value "ab;0:" gives "5:ab;0:;".
template <class Row> QByteArray joinValues(const Row& r, int count) {
    QByteArray text;
    for (int i = 0; i < count; ++i) {
        const QByteArray v = SalesChain::valueText(r.value(i));
        text += QByteArray::number(v.size()) + ':' + v + ';';
    }
    return text;
}

} // namespace

QByteArray SalesChain::rowText(const QSqlRecord& r) {
    return joinValues(r, r.count());
}

QByteArray SalesChain::rowText(const QSqlQuery& q, int columns) {
    return joinValues(q, columns);
}

QByteArray SalesChain::rowTag(QByteArrayView text) {
    return sha256(text);
}

// The number, a colon, then the day as YYYY-MM-DD.
QString SalesChain::closingRef(int noc, const QDate& day) {
    return QString::number(noc) + u':' + day.toString(Qt::ISODate);
}

QByteArray SalesChain::linkDigest(const QByteArray& previous, qint64 id, const QString& kind,
                                  const QString& ref, qint64 ticket, const QString& date,
                                  const QString& stamp, const QString& rows, const QByteArray& data) {
    // Fields are joined with "|" in a fixed order. previous is the hex link of the link before,
    // and is empty for the origin. The result is the hex SHA-256, 64 characters long.
    QByteArray text = previous + '|' + QByteArray::number(id) + '|' + kind.toUtf8() + '|' + ref.toUtf8() +
                      '|' + QByteArray::number(ticket) + '|' + date.toUtf8() + '|' + stamp.toUtf8() + '|' +
                      rows.toUtf8() + '|' + data;
    return sha256(text).toHex();
}

// ---- tickets ----------------------------------------------------------------------

void SalesChain::TicketDigest::header(QByteArrayView text, int number, const QVariant& date, double total) {
    headerTag(rowTag(text), number, date, total);
}

void SalesChain::TicketDigest::headerTag(QByteArrayView tag, int number, const QVariant& date, double total) {
    m_header = tag.toByteArray();
    m_number = number;
    m_date = date;
    m_total = total;
}

void SalesChain::TicketDigest::journal(QByteArrayView text) {
    // Digests are appended raw, Sha256::Size bytes each, in read order, so reordering rows changes
    // the ticket digest.
    char tag[Sha256::Size];
    Sha256::hash(text, tag);
    m_journal.append(tag, Sha256::Size);
}

void SalesChain::TicketDigest::payment(QByteArrayView text) {
    char tag[Sha256::Size];
    Sha256::hash(text, tag);
    m_payments.append(tag, Sha256::Size);
}

// Resets every field so one TicketDigest can serve the next ticket.
void SalesChain::TicketDigest::clear() {
    m_number = 0;
    m_date.clear();
    m_total = 0;
    m_header.resize(0);
    m_journal.resize(0);
    m_payments.resize(0);
}

SalesChain::TicketData SalesChain::TicketDigest::finish(bool withRows) const {
    TicketData d;
    d.found = !m_header.isEmpty();
    d.number = m_number;
    d.total = m_total;
    // The hasher is reused per thread. The markers "H", "J" and "P" keep the three parts apart.
    thread_local Sha256 h;
    char digest[Sha256::Size];
    h.add("H").add(m_header).add("J").add(m_journal).add("P").add(m_payments).result(digest);
    d.digest.resize(2 * Sha256::Size);
    Sha256::hex(digest, d.digest.data());
    if (!withRows) return d;
    d.date = dateText(m_date);
    // For each 32-byte digest (the SHA-256 length), keeps the first 4 bytes as 8 hex characters.
    const auto tags = [](const QByteArray& digests) {
        QStringList list;
        for (qsizetype at = 0; at + 32 <= digests.size(); at += 32)
            list << QString::fromLatin1(digests.mid(at, 4).toHex());
        return list;
    };
    const QStringList journal = tags(m_journal), payments = tags(m_payments);
    // A short summary: one journal line and no payment give "T=12.5;H=<8 hex>;J=<8 hex>;P=".
    d.rows = QStringLiteral("T=%1;H=%2;J=%3;P=%4")
                 .arg(QString::fromLatin1(QByteArray::number(m_total, 'g', QLocale::FloatingPointShortest)),
                      QString::fromLatin1(m_header.toHex().left(8)), journal.join(u','), payments.join(u','));
    return d;
}

SalesChain::TicketData SalesChain::ticketData(Database& db, const QString& order) {
    TicketDigest t;
    int headers = 0;
    {
        ChainRows q(db, ChainRows::Few,
                    QStringLiteral("select %1 from HISTORIQUE where HI_NOSAISIE = ?").arg(headerColumns()),
                    {order});
        // Only the first header is hashed, but every header row is counted.
        while (q.next())
            if (++headers == 1) t.header(q.text(), int(q.integer(1)), q.string(2), q.number(9));
    }
    // Resetting leaves no header, so finish reports the ticket as not found and the record
    // functions throw.
    if (headers > 1) t = TicketDigest(); // an order recorded twice is no ticket of its own
    {
        // Journal lines and payments are read in autoincrement order, so the digest follows
        // insertion order.
        ChainRows q(db, ChainRows::Few,
                    QStringLiteral("select %1 from JNL where NOSAISIE_JNL = ? order by JN_AUTOINC")
                        .arg(journalColumns()),
                    {order});
        while (q.next())
            t.journal(q.text());
    }
    {
        ChainRows q(db, ChainRows::Few,
                    QStringLiteral("select %1 from T_PAYMENT where PA_NOSAISIE = ? order by PA_AUTOINC")
                        .arg(paymentColumns()),
                    {order});
        while (q.next())
            t.payment(q.text());
    }
    return t.finish();
}

void SalesChain::recordTicket(Database& db, const QString& order, const QDateTime& now) {
    const TicketData d = ticketData(db, order);
    // The ticket must already be written in this transaction before it is chained.
    if (!d.found)
        throw DbError(QStringLiteral("Chaîne des ventes : le ticket %1 n'est pas écrit").arg(order));
    append(db, Ticket, order, d.number, d.date, d.rows, d.digest, now);
}

void SalesChain::recordCorrection(Database& db, const QString& order, const QDateTime& now) {
    const TicketData d = ticketData(db, order);
    if (!d.found)
        throw DbError(QStringLiteral("Chaîne des ventes : le ticket %1 n'est pas écrit").arg(order));
    append(db, Correction, order, d.number, d.date, d.rows, d.digest, now);
}

void SalesChain::recordClosing(Database& db, int noc, const QDate& day, const QDateTime& now) {
    const Rows r = db.select(
        QStringLiteral("select %1 from T_CLOSE_DATA where CD_NOC = ? and CD_DATE = ?").arg(closingColumns()),
        {noc, day});
    // Exactly one closing row must exist for this number and day; none or several are refused.
    if (r.size() != 1)
        throw DbError(QStringLiteral("Chaîne des ventes : la clôture du %1 n'est pas écrite")
                          .arg(day.toString(QStringLiteral("dd/MM/yyyy"))));
    const QByteArray tag = rowTag(rowText(r.first()));
    // For a closing, the data field is the digest of the row's digest, and the ticket number is 0.
    append(db, Closing, closingRef(noc, day), 0, day.toString(Qt::ISODate),
           QStringLiteral("H=%1").arg(QString::fromLatin1(tag.toHex().left(8))), sha256(tag).toHex(), now);
}

// Only closing number 1 is looked up, with its links ordered newest first by CH_ID.
QString SalesChain::closingDigest(Database& db, const QDate& day) {
    return db
        .scalar(
            QStringLiteral("select CH_LINK from T_CHAIN where CH_KIND = 'C' and CH_REF = ? order by CH_ID "
                           "desc"),
            {closingRef(1, day)})
        .toString();
}

void SalesChain::append(Database& db, Kind kind, const QString& ref, qint64 ticket, const QString& date,
                        const QString& rows, const QByteArray& data, const QDateTime& now) {
    // The table lock below lasts until commit, so two tills cannot both read the same last link
    // and chain from it.
    if (!db.inTransaction()) throw DbError(QStringLiteral("Chaîne des ventes écrite hors transaction"));
    const QString insert =
        QStringLiteral("insert into T_CHAIN (CH_ID, CH_KIND, CH_REF, CH_NOTICKET, CH_DATE, "
                       "CH_TIMECTRL, CH_ROWS, CH_DATA, CH_LINK) "
                       "values (?, ?, ?, ?, ?, ?, ?, ?, ?)");
    const QString stamp = now.toString(QStringLiteral("yyMMddHHmmss"));
    // The lock on the chain is held until commit: the next till waits, then reads this
    // link. The last link, by its key, gives the next key and the digest to follow.
    const QString lock = db.dialect().lockTable(QStringLiteral("T_CHAIN"));
    if (!lock.isEmpty()) db.exec(lock);
    qint64 id = 1;
    QByteArray previous;
    {
        ChainRows last(db, ChainRows::Few,
                       QStringLiteral("select CH_ID, CH_LINK from T_CHAIN where CH_ID is not null order by "
                                      "CH_ID desc limit 1"));
        // An empty chain leaves id at 1 and no previous digest.
        if (last.next()) {
            id = last.integer(0) + 1;
            previous = last.view(1).toByteArray();
        }
    }
    if (id == 1) {
        // A history older than the chain: the origin says how far it goes (last ticket
        // number, drafts and closings written before), the rows written by this very
        // transaction left out.
        const QString except = kind == Closing ? QString() : ref;
        // The counts leave out this transaction's own order, which is already written, so the
        // origin describes only the older history.
        const qint64 last =
            db.scalar(QStringLiteral("select max(HI_NOTICKET) from HISTORIQUE where HI_NOSAISIE <> ?"),
                      {except})
                .toLongLong();
        const qint64 drafts =
            db.scalar(QStringLiteral("select count(*) from HISTORIQUE where HI_NOTICKET = 0 "
                                     "and HI_NOSAISIE <> ?"),
                      {except})
                .toLongLong();
        // recordClosing requires the closing row to exist already, so one is taken off the count
        // for a closing.
        qint64 closings = db.scalar(QStringLiteral("select count(*) from T_CLOSE_DATA")).toLongLong();
        if (kind == Closing) --closings;
        // A last ticket of 41, 3 drafts and 2 closings give "N=41;D=3;C=2"; the hash of this text
        // is the origin's data.
        const QString origin = QStringLiteral("N=%1;D=%2;C=%3").arg(last).arg(drafts).arg(closings);
        const QByteArray originData = sha256(origin.toUtf8()).toHex();
        const QString originKind(QChar::fromLatin1(Origin));
        const QByteArray link =
            linkDigest({}, id, originKind, QString(), last, QString(), stamp, origin, originData);
        // The origin takes id 1, and this transaction's row follows with id 2, linked to it.
        db.exec(insert, {id, originKind, QString(), last, QString(), stamp, origin,
                         QString::fromLatin1(originData), QString::fromLatin1(link)});
        previous = link;
        ++id;
    }
    const QString k(QChar::fromLatin1(kind));
    const QByteArray link = linkDigest(previous, id, k, ref, ticket, date, stamp, rows, data);
    db.exec(insert,
            {id, k, ref, ticket, date, stamp, rows, QString::fromLatin1(data), QString::fromLatin1(link)});
}

} // namespace qor
