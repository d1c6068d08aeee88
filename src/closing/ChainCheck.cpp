/*
 * Verifies the hash chain of sales records and explains every break in French. run first walks
 * T_CHAIN in CH_ID order, recomputing each link from the previous stored link and its columns, and
 * remembers the latest link of each order and closing. It then hashes the current HISTORIQUE, JNL
 * and T_PAYMENT rows per order and combines them through SalesChain::TicketDigest to compare with
 * the digest the link stored. Next it checks that ticket numbers form one gap-free sequence, and
 * that each T_CLOSE_DATA row matches its link. Problems are kept in chain order; report turns the
 * counts and at most eleven problems into text.
 */
#include "closing/ChainCheck.h"

#include "closing/ChainRows.h"
#include "closing/SalesChain.h"
#include "closing/Sha256.h"
#include "core/Database.h"
#include "core/Money.h"

#include <QDate>
#include <QHash>
#include <QMultiMap>
#include <QSet>
#include <algorithm>
#include <array>
#include <charconv>
#include <memory>
#include <vector>

namespace qor {

namespace {

// The texts of the links and ticket headers the report may need, one after the
// other in one store: hundreds of thousands of small texts, without one allocation each.
class Texts {
  public:
    // A position and length rather than a pointer, so it stays valid while the store reallocates
    // as it grows.
    struct Span {
        qsizetype at = 0;
        int length = 0;
    };
    Span add(QByteArrayView text) {
        const Span s{m_store.size(), int(text.size())};
        m_store += text;
        return s;
    }
    // The view points into m_store, so a later add may invalidate it; callers use it at once.
    QByteArrayView view(Span s) const { return QByteArrayView(m_store).sliced(s.at, s.length); }
    QString string(Span s) const { return QString::fromUtf8(view(s)); }

  private:
    QByteArray m_store;
};

// A link of a ticket or a closing.
struct Link {
    qint64 id = 0;
    int number = 0;
    // Spans into the run's Texts store.
    Texts::Span kind, ref, date, rows, data;
};

// What the rows of a chained ticket are now: its header's digest, and its journal
// lines' and payments' digests in the order they were written.
struct Ticket {
    qint64 key = 0; // of its order number (OrderKeys)
    // Index into links. A later link for the same order replaces an earlier one.
    int link = -1;  // the latest link of the order
    // Set when a HISTORIQUE row matches the order. A second match is reported as a duplicate.
    bool header = false;
    int number = 0;
    double total = 0;
    Texts::Span date;
    // SHA-256 of the header row's text.
    std::array<char, Sha256::Size> tag;
    // Heads and tails of lists in the journal and payments Tags; -1 while a list is empty.
    int journal = -1, journalLast = -1, payment = -1, paymentLast = -1; // lists in Tags
    int payments = 0;
};

// The digests of journal lines and payments, each list a chain of indexes. Kept in
// blocks: a million digests are never moved to grow.
class Tags {
  public:
    // Appends an entry after last, or as first when the list is empty, and returns its tag buffer
    // for the caller to fill. A new block is allocated every Block entries. Example: with first =
    // last = -1, the first add gives i = 0, and both first and last become 0.
    char* add(int& first, int& last) {
        const int i = m_count++;
        if (i % Block == 0) m_blocks.push_back(std::make_unique<Entry[]>(Block));
        Entry& e = entry(i);
        e.next = -1;
        if (last < 0)
            first = i;
        else
            entry(last).next = i;
        last = i;
        return e.tag;
    }
    template <class F> void each(int first, F&& fn) const {
        // Follows next links from first until -1, in the order the entries were added.
        for (int i = first; i >= 0; i = entry(i).next)
            fn(QByteArrayView(entry(i).tag, Sha256::Size));
    }

  private:
    // 16384 entries per block. Entries never move, so the pointer add returns stays valid.
    static constexpr int Block = 1 << 14;
    struct Entry {
        char tag[Sha256::Size];
        int next;
    };
    Entry& entry(int i) const { return m_blocks[size_t(i / Block)][i % Block]; }
    std::vector<std::unique_ptr<Entry[]>> m_blocks;
    int m_count = 0;
};

// A whole number in the text of a value, as QByteArray::toLongLong reads it.
qint64 integerOf(QByteArrayView v) {
    qint64 n = 0;
    // Fast path: the whole text must parse. Anything else goes to QByteArray::toLongLong, which
    // yields 0 for an empty or non-numeric text.
    const auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), n);
    if (ec == std::errc() && end == v.data() + v.size() && !v.isEmpty()) return n;
    return v.toByteArray().toLongLong();
}

// One value of a link's CH_ROWS ("T=12.5;H=…;J=a,b;P=c").
QString part(const QString& rows, const QString& key) {
    // The first segment starting with key and '=' wins; an absent key gives an empty string.
    // Example: "T=12.5;J=a,b" with "J" gives "a,b".
    for (const QString& p : rows.split(u';'))
        if (p.startsWith(key + u'=')) return p.mid(key.size() + 1);
    return {};
}

QString isoOf(const QVariant& v) {
    // The date column may arrive as a date or as text.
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
QString difference(const QString& rows, const QString& date, int number, const SalesChain::TicketData& now) {
    QStringList what;
    const QString was = part(rows, QStringLiteral("T")), is = part(now.rows, QStringLiteral("T"));
    if (was != is)
        what << QStringLiteral("montant enregistré %1, trouvé %2")
                    .arg(moneyText(was.toDouble()), moneyText(is.toDouble()));
    if (date != now.date)
        what << QStringLiteral("date enregistrée %1, trouvée %2").arg(dayText(date), dayText(now.date));
    if (number != now.number)
        what << QStringLiteral("numéro enregistré %1, trouvé %2").arg(number).arg(now.number);
    // A changed header is reported only when nothing more specific was found.
    if (what.isEmpty() && part(rows, QStringLiteral("H")) != part(now.rows, QStringLiteral("H")))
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
        const QStringList a = part(rows, key).split(u',', Qt::SkipEmptyParts);
        const QStringList b = part(now.rows, key).split(u',', Qt::SkipEmptyParts);
        // Different counts are reported alone. With equal counts, only the first differing
        // position is named, counted from 1. Example: two journal lines recorded and three found
        // give "2 lignes de journal enregistrées, 3 trouvées".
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
            // Up to 17 digits times 32 stays below the qint64 limit, and the length fits in the
            // five low bits. Example: "012" gives 12*32+3 = 387, while "12" gives 386.
            if (digits) return v * 32 + order.size(); // "012" and "12" apart
        }
        const QByteArray text = order.toByteArray();
        auto it = m_others.find(text);
        // Other texts get -1, -2, and so on, which never collide with the non-negative numeric
        // keys.
        if (it == m_others.end()) it = m_others.insert(text, -1 - m_others.size());
        return *it;
    }

  private:
    QHash<QByteArray, qint64> m_others;
};

} // namespace

ChainCheck ChainCheck::run(Database& db) {
    ChainCheck c;
    // Keyed by link id, so values() lists problems in chain order.
    QMultiMap<qint64, QString> found; // problems by place in the chain, the first broken link first
    // Problems without a link are keyed from late upward, after those of links with lower ids.
    // Missing or added tickets use late plus their number, so they sort by number.
    qint64 late = std::numeric_limits<qint32>::max();
    auto problem = [&](qint64 at, const QString& text) { found.insert(at, text); };

    // 1. The links, one after the other. Each link's texts are kept for the report.
    OrderKeys keyOf;
    Texts texts;
    std::vector<Link> links;
    std::vector<Ticket> tickets;
    QHash<qint64, int> ticketOf; // order key -> ticket
    // The rows of the tables mostly come in the order of the links: the ticket after
    // the one found last is tried before the map.
    const auto findTicket = [&](qint64 key, int after) {
        // With after = -1, the first ticket is tried.
        if (after + 1 >= 0 && size_t(after + 1) < tickets.size() && tickets[size_t(after + 1)].key == key)
            return after + 1;
        return ticketOf.value(key, -1);
    };
    QHash<QByteArray, int> closings; // closing ref -> its latest link
    qint64 lastOlder = 0, olderDrafts = 0, olderClosings = 0;
    bool origin = false;
    {
        ChainRows q(db, ChainRows::Table,
                    QStringLiteral("select CH_ID, CH_KIND, CH_REF, CH_NOTICKET, CH_DATE, CH_TIMECTRL, "
                                   "CH_ROWS, CH_DATA, CH_LINK from T_CHAIN order by CH_ID"));
        // The stored CH_LINK of the previous link; empty before the first link.
        QByteArray previous, text;
        char digest[Sha256::Size], hex[2 * Sha256::Size];
        char number[24];
        const auto addNumber = [&](qint64 n) {
            const auto end = std::to_chars(number, number + sizeof number, n);
            text.append(number, end.ptr - number);
        };
        // Ids must start at 1 and rise by one.
        qint64 expected = 1;
        while (q.next()) {
            Link l;
            l.id = integerOf(q.view(0));
            l.number = int(integerOf(q.view(3)));
            const QByteArrayView kind = q.view(1), stored = q.view(8);
            ++c.links;
            // CH_LINK as SalesChain::linkDigest writes it.
            text.resize(0);
            text += previous;
            text += '|';
            addNumber(l.id);
            text += '|';
            text += kind;
            text += '|';
            text += q.view(2);
            text += '|';
            addNumber(l.number);
            // Columns 4 to 7 are CH_DATE, CH_TIMECTRL, CH_ROWS and CH_DATA.
            for (const int i : {4, 5, 6, 7}) {
                text += '|';
                text += q.view(i);
            }
            Sha256::hash(text, digest);
            Sha256::hex(digest, hex);
            const bool follows = QByteArrayView(hex, sizeof hex) == stored;
            // A gap in the ids and a broken digest on the same link give one problem, and the gap
            // wins.
            if (l.id != expected || !follows) {
                const QString date = q.string(4);
                const QString where = kind == "C" ? QStringLiteral("Clôture du %1").arg(dayText(date))
                                                  : ticketName(l.number, date, q.string(2));
                if (l.id != expected)
                    problem(l.id,
                            QStringLiteral("Maillon n°%1 (%2) : la chaîne saute du maillon n°%3 au n°%1, "
                                           "des maillons ont été supprimés.")
                                .arg(l.id)
                                .arg(where)
                                .arg(expected - 1));
                else
                    problem(l.id,
                            QStringLiteral("Maillon n°%1 (%2) : il ne suit pas le maillon précédent, la "
                                           "chaîne a été modifiée ou ses maillons déplacés.")
                                .arg(l.id)
                                .arg(where));
            }
            previous.resize(0);
            // The next link is checked against this stored value, not the recomputed one. A single
            // altered link therefore flags only itself, not every link after it.
            previous += stored;
            expected = l.id + 1;
            // The origin link must be unique and have id 1. Its rows hold the last ticket number,
            // draft count and closing count from before the chain, and it gets no Link.
            if (kind == "O") {
                if (origin || l.id != 1)
                    problem(l.id,
                            QStringLiteral("Maillon n°%1 : une deuxième origine de la chaîne.").arg(l.id));
                origin = true;
                const QString rows = q.string(6);
                lastOlder = part(rows, QStringLiteral("N")).toLongLong();
                olderDrafts = part(rows, QStringLiteral("D")).toLongLong();
                olderClosings = part(rows, QStringLiteral("C")).toLongLong();
                continue;
            }
            l.kind = texts.add(kind);
            l.ref = texts.add(q.view(2));
            l.date = texts.add(q.view(4));
            l.rows = texts.add(q.view(6));
            l.data = texts.add(q.view(7));
            links.push_back(l);
            const int at = int(links.size()) - 1;
            if (kind == "C") {
                // A later closing link with the same ref replaces the earlier one, so only the
                // latest is checked.
                closings.insert(q.view(2).toByteArray(), at);
            } else {
                const qint64 key = keyOf(q.view(2));
                auto t = ticketOf.find(key);
                if (t == ticketOf.end()) {
                    t = ticketOf.insert(key, int(tickets.size()));
                    tickets.emplace_back().key = key;
                }
                tickets[size_t(*t)].link = at;
            }
        }
        // Empty when T_CHAIN has no rows.
        c.digest = QString::fromLatin1(previous);
    }
    const auto nameOf = [&](const Link& l) {
        return ticketName(l.number, texts.string(l.date), texts.string(l.ref));
    };

    // 2. The tickets: headers, then journal lines and payments in the order they were
    // written. The rows of one order mostly follow each other: its ticket is looked up
    // once for them all.
    QList<qint64> numbers;
    numbers.reserve(qsizetype(tickets.size()));
    qint64 unchainedDrafts = 0;
    {
        ChainRows q(db, ChainRows::Table,
                    QStringLiteral("select %1 from HISTORIQUE").arg(SalesChain::headerColumns()));
        int at = -1;
        while (q.next()) {
            const int number = int(integerOf(q.view(1)));
            // Only numbers above the last pre-chain number feed the sequence check of step 3.
            if (number > lastOlder) numbers << number;
            // at carries the last match, so consecutive rows of successive orders take the fast
            // path.
            const int found = findTicket(keyOf(q.view(0)), at);
            if (found >= 0) {
                at = found;
                Ticket& t = tickets[size_t(found)];
                if (t.header)
                    problem(links[size_t(t.link)].id,
                            QStringLiteral("%1 : la commande %2 a été enregistrée deux fois.")
                                .arg(ticketName(number, isoOf(q.string(2)), q.string(0)), q.string(0)));
                t.header = true;
                t.number = number;
                t.total = q.number(9);
                t.date = texts.add(q.view(2));
                Sha256::hash(q.text(), t.tag.data());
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
    Tags journal, payments;
    const auto rowsOf = [&](const QString& sql, Tags& tags, bool isPayment) {
        ChainRows q(db, ChainRows::Table, sql);
        QByteArray order;
        int at = -1, last = -1;
        bool first = true;
        while (q.next()) {
            const QByteArrayView o = q.view(0);
            // first forces the lookup on the first row even when its order text is empty. After
            // that, a ticket is looked up only when the order changes.
            if (first || o != order) {
                first = false;
                order = o.toByteArray();
                const int found = findTicket(keyOf(o), last);
                if (found >= 0) last = found;
                at = found;
            }
            // Rows of orders that have no link are skipped.
            if (at < 0) continue;
            Ticket& t = tickets[size_t(at)];
            if (isPayment) {
                ++t.payments;
                Sha256::hash(q.text(), tags.add(t.payment, t.paymentLast));
            } else {
                Sha256::hash(q.text(), tags.add(t.journal, t.journalLast));
            }
        }
    };
    // Ordering by the autoinc column gives the written order in which the digest adds the tags.
    rowsOf(QStringLiteral("select %1 from JNL order by JN_AUTOINC").arg(SalesChain::journalColumns()),
           journal, false);
    rowsOf(QStringLiteral("select %1 from T_PAYMENT order by PA_AUTOINC").arg(SalesChain::paymentColumns()),
           payments, true);
    {
        SalesChain::TicketDigest now;
        for (const Ticket& t : tickets) {
            const Link& l = links[size_t(t.link)];
            // A ticket link with no matching header means the ticket was deleted; it is not
            // counted as verified.
            if (!t.header) {
                problem(l.id, QStringLiteral("%1 (commande %2) : ce ticket a été supprimé.")
                                  .arg(nameOf(l), texts.string(l.ref)));
                continue;
            }
            ++c.tickets;
            c.payments += t.payments;
            // now is reused for every ticket, so it must be cleared first.
            now.clear();
            now.headerTag(QByteArrayView(t.tag.data(), Sha256::Size), t.number, texts.string(t.date),
                          t.total);
            journal.each(t.journal, [&](QByteArrayView tag) { now.journalTag(tag); });
            payments.each(t.payment, [&](QByteArrayView tag) { now.paymentTag(tag); });
            if (now.finish(false).digest != texts.view(l.data))
                problem(l.id, QStringLiteral("%1 (commande %2) : %3.")
                                  .arg(nameOf(l), texts.string(l.ref),
                                       difference(texts.string(l.rows), texts.string(l.date), l.number,
                                                  now.finish())));
        }
    }
    // Only drafts beyond those present when the chain began are reported.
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
        ChainRows q(db, ChainRows::Table,
                    QStringLiteral("select %1 from T_CLOSE_DATA").arg(SalesChain::closingColumns()));
        qint64 unchained = 0;
        QSet<QByteArray> seen;
        while (q.next()) {
            const QDate day = QVariant(q.string(0)).toDate();
            // The ref is rebuilt from the closing's number column and its day, to find the link
            // recorded for it.
            const QByteArray ref = SalesChain::closingRef(int(q.integer(1)), day).toUtf8();
            const auto at = closings.constFind(ref);
            if (at == closings.cend()) {
                ++unchained;
                continue;
            }
            seen.insert(ref);
            ++c.closings;
            const Link& l = links[size_t(*at)];
            if (Sha256::hexHash(SalesChain::rowTag(q.text())) != texts.view(l.data))
                problem(l.id,
                        QStringLiteral("Clôture du %1 : ses montants ou son horodatage ont été modifiés.")
                            .arg(day.toString(QStringLiteral("dd/MM/yyyy"))));
        }
        // A closing link whose T_CLOSE_DATA row was not seen above means the closing was deleted.
        for (auto at = closings.cbegin(); at != closings.cend(); ++at)
            if (!seen.contains(at.key())) {
                const Link& l = links[size_t(*at)];
                problem(l.id, QStringLiteral("Clôture du %1 : elle a été supprimée.")
                                  .arg(dayText(texts.string(l.date))));
            }
        // Only closings beyond those present when the chain began are reported.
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
        // The first problem is shown alone, then at most ten more, then an ellipsis if any remain.
        // Example: 15 problems show the first, "14 autre(s)", items 2 to 11 and "- …".
        for (int i = 1; i < std::min<int>(problems.size(), 11); ++i)
            r << QStringLiteral("- ") + problems.at(i);
        if (problems.size() > 11) r << QStringLiteral("- …");
    }
    return r.join(u'\n');
}

} // namespace qor
