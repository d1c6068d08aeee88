#include "closing/ChainCheck.h"

#include "closing/SalesChain.h"
#include "core/Database.h"
#include "core/Money.h"

#include <QCryptographicHash>
#include <QDate>
#include <QHash>
#include <QMultiMap>
#include <QSet>
#include <QSqlDriver>
#include <QVarLengthArray>
#include <algorithm>
#include <charconv>
#include <optional>
#include <sqlite3.h>

namespace qor {

namespace {

struct Link {
    qint64 id = 0;
    QString kind, ref, date, rows;
    int number = 0;
    QByteArray data;
};

// One value of a link's CH_ROWS ("T=12.5;H=…;J=a,b;P=c").
QString part(const QString& rows, const QString& key) {
    for (const QString& p : rows.split(u';'))
        if (p.startsWith(key + u'=')) return p.mid(key.size() + 1);
    return {};
}

QString isoOf(const QVariant& v) {
    const QDate d = v.toDate();
    return d.isValid() ? d.toString(Qt::ISODate) : v.toString();
}

QString dayText(const QString& iso) {
    const QDate d = QDate::fromString(iso, Qt::ISODate);
    return d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy")) : iso;
}

QString ticketName(int number, const QString& date, const QString& order) {
    const QString which = number > 0 ? QStringLiteral("Ticket n°%1").arg(number)
                                     : QStringLiteral("Brouillon (commande %1)").arg(order);
    return which + QStringLiteral(" du ") + dayText(date);
}

// What differs between the ticket as its link recorded it and as it stands now.
QString difference(const Link& l, const SalesChain::TicketData& now) {
    QStringList what;
    const QString was = part(l.rows, QStringLiteral("T")), is = part(now.rows, QStringLiteral("T"));
    if (was != is)
        what << QStringLiteral("montant enregistré %1, trouvé %2")
                    .arg(moneyText(was.toDouble()), moneyText(is.toDouble()));
    if (l.date != now.date)
        what << QStringLiteral("date enregistrée %1, trouvée %2").arg(dayText(l.date), dayText(now.date));
    if (l.number != now.number)
        what << QStringLiteral("numéro enregistré %1, trouvé %2").arg(l.number).arg(now.number);
    if (what.isEmpty() && part(l.rows, QStringLiteral("H")) != part(now.rows, QStringLiteral("H")))
        what << QStringLiteral(
            "l'en-tête du ticket (heure, client, table, couverts ou remise) a été modifié");
    const struct {
        const char* key;
        QString one, many, e; // e: the feminine ending
    } lists[] = {{"J", QStringLiteral("la ligne de journal"), QStringLiteral("lignes de journal"),
                  QStringLiteral("e")},
                 {"P", QStringLiteral("le règlement"), QStringLiteral("règlements"), QString()}};
    for (const auto& list : lists) {
        const QString key = QString::fromLatin1(list.key);
        const QStringList a = part(l.rows, key).split(u',', Qt::SkipEmptyParts);
        const QStringList b = part(now.rows, key).split(u',', Qt::SkipEmptyParts);
        if (a.size() != b.size()) {
            what << QStringLiteral("%1 %2 enregistré%4s, %3 trouvé%4s")
                        .arg(a.size())
                        .arg(list.many)
                        .arg(b.size())
                        .arg(list.e);
            continue;
        }
        for (int i = 0; i < a.size(); ++i)
            if (a.at(i) != b.at(i)) {
                what << QStringLiteral("%1 n°%2 a été modifié%3").arg(list.one).arg(i + 1).arg(list.e);
                break;
            }
    }
    if (what.isEmpty()) what << QStringLiteral("le contenu ne correspond plus à son empreinte");
    return what.join(QStringLiteral(" ; "));
}

// Order numbers as keys of the tables below: twelve digits make a number (quick to
// find among hundreds of thousands); anything else gets a number of its own.
class OrderKeys {
  public:
    qint64 operator()(QByteArrayView order) {
        if (order.size() >= 1 && order.size() <= 17) {
            qint64 v = 0;
            bool digits = true;
            for (const char c : order) {
                if (c < '0' || c > '9') {
                    digits = false;
                    break;
                }
                v = v * 10 + (c - '0');
            }
            if (digits) return v * 32 + order.size(); // "012" and "12" apart
        }
        const QByteArray text = order.toByteArray();
        auto it = m_others.find(text);
        if (it == m_others.end()) it = m_others.insert(text, -1 - m_others.size());
        return *it;
    }

  private:
    QHash<QByteArray, qint64> m_others;
};

// Walks the rows of a select, each as the texts of its values in the form the
// digests take them (SalesChain::rowText). On SQLite the rows come straight from the
// engine: a five-year history holds a million journal lines.
class RowWalk {
  public:
    RowWalk(Database& db, const QString& sql) {
        if (db.engine() == Engine::SQLite) {
            const QVariant h = db.handle().driver()->handle();
            if (h.isValid() && qstrcmp(h.typeName(), "sqlite3*") == 0) {
                sqlite3* handle = *static_cast<sqlite3* const*>(h.data());
                if (sqlite3_prepare_v2(handle, sql.toUtf8().constData(), -1, &m_stmt, nullptr) != SQLITE_OK)
                    throw DbError(QString::fromUtf8(sqlite3_errmsg(handle)), sql);
                m_columns = sqlite3_column_count(m_stmt);
                return;
            }
        }
        m_query.emplace(db.stream(sql));
        m_columns = m_query->record().count();
    }
    ~RowWalk() {
        if (m_stmt) sqlite3_finalize(m_stmt);
    }
    RowWalk(const RowWalk&) = delete;
    RowWalk& operator=(const RowWalk&) = delete;

    bool next() {
        m_text.resize(0); // keeps its room for the next row
        m_at.clear();
        m_null.clear();
        if (m_stmt) {
            const int rc = sqlite3_step(m_stmt);
            if (rc == SQLITE_DONE) return false;
            if (rc != SQLITE_ROW) throw DbError(QString::fromUtf8(sqlite3_errmsg(sqlite3_db_handle(m_stmt))));
            for (int i = 0; i < m_columns; ++i) {
                switch (sqlite3_column_type(m_stmt, i)) {
                case SQLITE_NULL:
                    add(QByteArrayView("~"), true);
                    break;
                case SQLITE_INTEGER: {
                    char digits[24];
                    const auto end =
                        std::to_chars(digits, digits + sizeof digits, sqlite3_column_int64(m_stmt, i));
                    add(QByteArrayView(digits, end.ptr - digits), false);
                    break;
                }
                case SQLITE_FLOAT:
                    add(QByteArray::number(sqlite3_column_double(m_stmt, i), 'g',
                                           QLocale::FloatingPointShortest),
                        false);
                    break;
                default: {
                    const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(m_stmt, i));
                    add(QByteArrayView(t, sqlite3_column_bytes(m_stmt, i)), false);
                }
                }
            }
            return true;
        }
        if (!m_query->next()) return false;
        for (int i = 0; i < m_columns; ++i) {
            const QVariant v = m_query->value(i);
            add(SalesChain::valueText(v), v.isNull());
        }
        return true;
    }
    // The row as SalesChain::rowText writes it.
    const QByteArray& text() const { return m_text; }
    QByteArray bytes(int i) const {
        return m_null.at(i) ? QByteArray() : m_text.mid(m_at.at(i), m_len.at(i));
    }
    QByteArrayView view(int i) const {
        return m_null.at(i) ? QByteArrayView() : QByteArrayView(m_text).sliced(m_at.at(i), m_len.at(i));
    }
    QString string(int i) const { return QString::fromUtf8(bytes(i)); }
    qint64 integer(int i) const { return bytes(i).toLongLong(); }
    double number(int i) const { return bytes(i).toDouble(); }

  private:
    void add(QByteArrayView v, bool null) {
        char length[16];
        const auto end = std::to_chars(length, length + sizeof length, v.size());
        m_text.append(length, end.ptr - length);
        m_text += ':';
        m_at.append(int(m_text.size()));
        m_len.resize(m_at.size());
        m_len.back() = int(v.size());
        m_null.append(null);
        m_text += v;
        m_text += ';';
    }
    sqlite3_stmt* m_stmt = nullptr;
    std::optional<QSqlQuery> m_query;
    int m_columns = 0;
    QByteArray m_text;
    QVarLengthArray<int, 32> m_at, m_len;
    QVarLengthArray<bool, 32> m_null;
};

} // namespace

ChainCheck ChainCheck::run(Database& db) {
    ChainCheck c;
    QMultiMap<qint64, QString> found; // problems by place in the chain, the first broken link first
    qint64 late = std::numeric_limits<qint32>::max();
    auto problem = [&](qint64 at, const QString& text) { found.insert(at, text); };

    // 1. The links, one after the other.
    OrderKeys keyOf;
    QHash<qint64, Link> tickets;
    QHash<QByteArray, Link> closings; // latest link of each ticket and closing
    qint64 lastOlder = 0, olderDrafts = 0, olderClosings = 0;
    bool origin = false;
    {
        RowWalk q(db, QStringLiteral("select CH_ID, CH_KIND, CH_REF, CH_NOTICKET, CH_DATE, CH_TIMECTRL, "
                                     "CH_ROWS, CH_DATA, CH_LINK from T_CHAIN order by CH_ID"));
        QByteArray previous;
        qint64 expected = 1;
        while (q.next()) {
            Link l;
            l.id = q.integer(0);
            l.kind = q.string(1);
            l.ref = q.string(2);
            l.number = int(q.integer(3));
            l.date = q.string(4);
            l.rows = q.string(6);
            l.data = q.bytes(7);
            const QByteArray stored = q.bytes(8);
            ++c.links;
            const QString where = l.kind == u"C" ? QStringLiteral("Clôture du %1").arg(dayText(l.date))
                                                 : ticketName(l.number, l.date, l.ref);
            if (l.id != expected)
                problem(l.id,
                        QStringLiteral("Maillon n°%1 (%2) : la chaîne saute du maillon n°%3 au n°%1, des "
                                       "maillons ont été supprimés.")
                            .arg(l.id)
                            .arg(where)
                            .arg(expected - 1));
            else if (SalesChain::linkDigest(previous, l.id, l.kind, l.ref, l.number, l.date, q.string(5),
                                            l.rows, l.data) != stored)
                problem(l.id,
                        QStringLiteral("Maillon n°%1 (%2) : il ne suit pas le maillon précédent, la chaîne "
                                       "a été modifiée ou ses maillons déplacés.")
                            .arg(l.id)
                            .arg(where));
            previous = stored;
            expected = l.id + 1;
            c.digest = QString::fromLatin1(stored);
            if (l.kind == u"O") {
                if (origin || l.id != 1)
                    problem(l.id,
                            QStringLiteral("Maillon n°%1 : une deuxième origine de la chaîne.").arg(l.id));
                origin = true;
                lastOlder = part(l.rows, QStringLiteral("N")).toLongLong();
                olderDrafts = part(l.rows, QStringLiteral("D")).toLongLong();
                olderClosings = part(l.rows, QStringLiteral("C")).toLongLong();
            } else if (l.kind == u"C") {
                closings.insert(l.ref.toUtf8(), l);
            } else {
                tickets.insert(keyOf(l.ref.toUtf8()), l);
            }
        }
    }

    // 2. The tickets: headers, then journal lines and payments in the order they were written.
    QHash<qint64, SalesChain::TicketDigest> now;
    now.reserve(tickets.size());
    QList<qint64> numbers;
    qint64 unchainedDrafts = 0;
    {
        RowWalk q(db, QStringLiteral("select %1 from HISTORIQUE").arg(SalesChain::headerColumns()));
        while (q.next()) {
            const qint64 key = keyOf(q.view(0));
            const int number = int(q.integer(1));
            if (number > lastOlder) numbers << number;
            const auto link = tickets.constFind(key);
            if (link != tickets.cend()) {
                SalesChain::TicketDigest& t = now[key];
                if (t.hasHeader())
                    problem(link->id,
                            QStringLiteral("%1 : la commande %2 a été enregistrée deux fois.")
                                .arg(ticketName(number, isoOf(q.string(2)), q.string(0)), q.string(0)));
                t.header(q.text(), number, q.string(2), q.number(9));
            } else if (number > 0 && number <= lastOlder) {
                ++c.olderTickets;
            } else if (number > 0) {
                problem(
                    late + number,
                    QStringLiteral("%1 (commande %2) : ce ticket n'est pas dans la chaîne, il a été ajouté "
                                   "hors de la caisse.")
                        .arg(ticketName(number, isoOf(q.string(2)), q.string(0)), q.string(0)));
            } else {
                ++unchainedDrafts;
            }
        }
    }
    {
        RowWalk q(db,
                  QStringLiteral("select %1 from JNL order by JN_AUTOINC").arg(SalesChain::journalColumns()));
        while (q.next()) {
            const auto t = now.find(keyOf(q.view(0)));
            if (t != now.end()) t->journal(q.text());
        }
    }
    {
        RowWalk q(
            db,
            QStringLiteral("select %1 from T_PAYMENT order by PA_AUTOINC").arg(SalesChain::paymentColumns()));
        while (q.next()) {
            const auto t = now.find(keyOf(q.view(0)));
            if (t != now.end()) t->payment(q.text());
        }
    }
    for (auto l = tickets.cbegin(); l != tickets.cend(); ++l) {
        const auto t = now.constFind(l.key());
        if (t == now.cend() || !t->hasHeader()) {
            problem(l->id, QStringLiteral("%1 (commande %2) : ce ticket a été supprimé.")
                               .arg(ticketName(l->number, l->date, l->ref), l->ref));
            continue;
        }
        ++c.tickets;
        c.payments += t->payments();
        if (t->finish(false).digest != l->data)
            problem(l->id,
                    QStringLiteral("%1 (commande %2) : %3.")
                        .arg(ticketName(l->number, l->date, l->ref), l->ref, difference(*l, t->finish())));
    }
    if (unchainedDrafts > olderDrafts)
        problem(late, QStringLiteral("%1 brouillon(s) hors de la chaîne ont été ajoutés.")
                          .arg(unchainedDrafts - olderDrafts));

    // 3. Ticket numbers after the chain began: one sequence, no gap.
    std::sort(numbers.begin(), numbers.end());
    qint64 next = lastOlder + 1;
    for (const qint64 n : std::as_const(numbers)) {
        for (qint64 missing = next; missing < n; ++missing)
            problem(late + missing,
                    QStringLiteral("Ticket n°%1 : ce numéro manque, le ticket a été supprimé.").arg(missing));
        next = std::max(next, n + 1);
    }

    // 4. The closings.
    {
        RowWalk q(db, QStringLiteral("select %1 from T_CLOSE_DATA").arg(SalesChain::closingColumns()));
        qint64 unchained = 0;
        QSet<QByteArray> seen;
        while (q.next()) {
            const QDate day = QVariant(q.string(0)).toDate();
            const QByteArray ref = SalesChain::closingRef(int(q.integer(1)), day).toUtf8();
            const auto l = closings.constFind(ref);
            if (l == closings.cend()) {
                ++unchained;
                continue;
            }
            seen.insert(ref);
            ++c.closings;
            const QByteArray tag = SalesChain::rowTag(q.text());
            if (QCryptographicHash::hash(tag, QCryptographicHash::Sha256).toHex() != l->data)
                problem(l->id,
                        QStringLiteral("Clôture du %1 : ses montants ou son horodatage ont été modifiés.")
                            .arg(day.toString(QStringLiteral("dd/MM/yyyy"))));
        }
        for (auto l = closings.cbegin(); l != closings.cend(); ++l)
            if (!seen.contains(l.key()))
                problem(l->id, QStringLiteral("Clôture du %1 : elle a été supprimée.").arg(dayText(l->date)));
        if (unchained > olderClosings)
            problem(late, QStringLiteral("%1 clôture(s) hors de la chaîne ont été ajoutées.")
                              .arg(unchained - olderClosings));
    }
    c.problems = found.values();
    return c;
}

QString ChainCheck::report() const {
    QStringList r;
    r << QStringLiteral("Résultat du test d'intégrité") << QString();
    r << QStringLiteral("Tickets vérifiés : %1").arg(tickets);
    r << QStringLiteral("Règlements vérifiés : %1").arg(payments);
    r << QStringLiteral("Clôtures vérifiées : %1").arg(closings);
    if (olderTickets > 0)
        r << QStringLiteral("Tickets antérieurs à la chaîne (non vérifiés) : %1").arg(olderTickets);
    r << QStringLiteral("Maillons de la chaîne : %1").arg(links);
    if (!digest.isEmpty()) r << QStringLiteral("Empreinte de la chaîne : %1").arg(digest);
    r << QString();
    if (problems.isEmpty()) {
        r << QStringLiteral("Aucune anomalie : la chaîne est intacte.");
        return r.join(u'\n');
    }
    r << QStringLiteral("ANOMALIE : %1").arg(problems.first());
    if (problems.size() > 1) {
        r << QStringLiteral("%1 autre(s) anomalie(s) :").arg(problems.size() - 1);
        for (int i = 1; i < std::min<int>(problems.size(), 11); ++i)
            r << QStringLiteral("- ") + problems.at(i);
        if (problems.size() > 11) r << QStringLiteral("- …");
    }
    return r.join(u'\n');
}

} // namespace qor
