/*
 * Sends an order's waiting lines to the production printers, or as a numbered cloakroom ticket,
 * and records each line's progress in SA_KITCHEN of SAISIES. States 1 and 2 are waiting (sendOrder
 * reads 1, the tablet poll 2), 3 is sent and 4 is cancellation sent. A send reads the waiting
 * lines and claims them inside a database write with a conditional update, so concurrent sends
 * never share a line. It then builds one ticket per printer, saves it through DocumentFile and
 * prints it with imprime. When a printer fails, giveBack returns only that printer's lines to
 * their earlier state. KitchenOutcome gathers the order, the line count, the printers reached and
 * the failure messages.
 */
#include "printing/KitchenSend.h"

#include "core/Clock.h"
#include "core/Database.h"
#include "core/DbError.h"
#include "core/OpenOrder.h"
#include "core/TillContext.h"
#include "order/NumberText.h"
#include "printing/CloakroomCounter.h"
#include "printing/DocumentFile.h"
#include "printing/PrintEngine.h"
#include "printing/TicketText.h"

#include <QLocale>

namespace qor {

namespace {

// No-break space used in the margins of both tickets and as the last line of a production ticket.
const QChar nbsp(0x00A0);

// The columns every send reads; the item is the quantity as stored, a blank and the
// designation.
const QString lineColumns = QStringLiteral(
    "CLEAUTO_SAISIE, SA_KITCHEN, QTEARTICLE_SAISIE, DESARTICLE_SAISIE, coalesce(SA_PRINTPROD1, 0), "
    "coalesce(SA_PRINTPROD2, 0), coalesce(SA_PRINTPROD3, 0)");

// The visible tablet lines waiting for the kitchen, and whether any is: the statement
// every till runs every ten seconds, written once.
const QString tabletWaiting = QStringLiteral(
    " from SAISIES where SA_KITCHEN = 2 and SA_TABLENAME <> '' and SA_TABLENAME is not null and "
    "coalesce(SA_HIDE, '0') <> '1'");
// Same filter with limit 1, so the check stops at the first waiting row instead of reading them
// all.
const QString anyTabletWaiting = QStringLiteral("select 1") + tabletWaiting + QStringLiteral(" limit 1");

// n counts from 0: 0 is PROD1, 1 is PROD2, anything else is PROD3.
const PrinterSetting& productionSetting(const TillContext& ctx, int n) {
    return n == 0 ? ctx.impprod1 : n == 1 ? ctx.impprod2 : ctx.impprod3;
}

// The room as tills write it starts with a carriage return (the room button's caption).
QString roomName(const QString& room) {
    return room.trimmed();
}

} // namespace

QString KitchenOutcome::message() const {
    // Empty when nothing failed. Otherwise the failures come one per line, separated by the
    // carriage returns the till's messages use, followed by the note on what stays waiting.
    if (failures.isEmpty()) return {};
    return failures.join(u'\r') +
           QStringLiteral("\rLes lignes qui n'ont pas été imprimées restent en attente : elles partiront au "
                          "prochain envoi. Ce qui a été imprimé ne le sera pas une seconde fois.");
}

// The layout is five blank lines, the time as "- dd/MM/yy - HH:mm -", then the room followed by
// the table (callers pass the table as " - T4", so a room "\rSalle" gives "Salle - T4"). After
// that come the covers, the items, a blank, two rows of 24 dashes and a no-break space.
QStringList KitchenSend::productionTicket(const QStringList& items, const QString& room, const QString& table,
                                          int covers, const QDateTime& now) {
    QStringList t;
    for (int i = 0; i < 5; ++i)
        t << QStringLiteral(" ");
    t << now.toString(QStringLiteral("'- 'dd/MM/yy' - 'HH:mm' -'"));
    t << roomName(room) + table;
    t << QStringLiteral("Couvert(s) : ") + QString::number(covers);
    t << items;
    t << QStringLiteral(" ") << QString(24, u'-') << QString(24, u'-') << QString(nbsp);
    return t;
}

QString KitchenSend::cloakroomNumberLine(int number) {
    // Thousands grouped with a no-break space, as French tills show them.
    QLocale fr(QLocale::French);
    fr.setNumberOptions(QLocale::DefaultNumberOptions);
    QString t = fr.toString(number);
    // Whichever group separator the locale returns, narrow no-break space or plain space, becomes
    // nbsp.
    t.replace(QChar(0x202F), nbsp).replace(u' ', nbsp);
    const QString n(nbsp);
    // Up to four digits every branch comes to eleven characters: 7 has five characters of margin
    // on each side, and 1234, grouped as 1, no-break space, 234, also totals eleven. Five digits
    // grouped as six characters give ten.
    if (number < 10) return n + QStringLiteral("   ") + n + t + n + QStringLiteral("   ") + n;
    if (number < 100) return n + QStringLiteral("  ") + n + t + QStringLiteral("  ") + n + u' ' + n;
    if (number < 1000) return n + QStringLiteral("  ") + n + t + n + QStringLiteral("  ") + n;
    if (number < 10000) return n + u' ' + t + n + u' ' + n + u' ';
    // Five digits and more: the number alone between the same margins, still readable.
    return n + u' ' + t + n + u' ';
}

QStringList KitchenSend::cloakroomTicket(const QStringList& items, const QString& company, int number,
                                         const QDateTime& now) {
    QStringList t;
    // Only the company name's first line, cut at the first newline or carriage return.
    t << company.section(u'\n', 0, 0).section(u'\r', 0, 0);
    t << QString(nbsp) + QStringLiteral(" TICKET   ");
    t << cloakroomNumberLine(number);
    t << now.toString(QStringLiteral("dd/MM/yy'  'HH:mm'  '"));
    t << items;
    return t;
}

// Runs inside the caller's db.write. exec returns the rows changed: 1 means the line was still in
// the state read and now belongs to this send. Example: two tills read the same line in state 1;
// the first update sets it to 3, and the second finds no row in state 1 and leaves the line out.
QList<KitchenSend::Waiting> KitchenSend::claim(const QList<Waiting>& lines, int to) {
    // Each line is taken only if it is still waiting: another send that took it first
    // (this till, another till, another poll) leaves it out of this one.
    QList<Waiting> taken;
    for (const Waiting& l : lines)
        if (m_ctx.db->exec(QStringLiteral("update SAISIES set SA_KITCHEN = ? where CLEAUTO_SAISIE = ? and "
                                          "SA_KITCHEN = ?"),
                           {to, l.key, l.state}) == 1)
            taken << l;
    return taken;
}

KitchenOutcome KitchenSend::sendOrder(const OpenOrder& order) {
    KitchenOutcome out;
    out.order = order.nosaisie;
    // Without an order number there is nothing to read, so the outcome comes back empty.
    if (order.nosaisie.isEmpty()) return out;
    Database& db = *m_ctx.db;
    const auto read = [&] {
        QList<Waiting> lines;
        for (const QSqlRecord& r :
             db.select(QStringLiteral("select ") + lineColumns +
                           QStringLiteral(" from SAISIES where SA_NOSAISIE = ? and SA_KITCHEN = 1 and "
                                          "coalesce(SA_HIDE, '0') <> '1' order by SA_ROW, CLEAUTO_SAISIE"),
                       {order.nosaisie})) {
            Waiting w;
            w.key = r.value(0).toLongLong();
            w.state = r.value(1).toInt();
            w.item = NumberText::plain(r.value(2).toDouble()) + u' ' + r.value(3).toString();
            for (int n = 0; n < 3; ++n)
                w.prod[size_t(n)] = r.value(4 + n).toInt() == 1;
            lines << w;
        }
        return lines;
    };
    // A cloakroom margin that is set means cloakroom mode: the lines become a cloakroom ticket and
    // no cancellations are printed.
    const bool cloakroomMode = !m_ctx.margevestiaire1.isEmpty();
    QList<Waiting> lines = read();
    if (cloakroomMode) {
        if (lines.isEmpty()) return out;
        cloakroom(out, lines);
        return out;
    }
    if (!lines.isEmpty()) {
        lines = db.write([&] { return claim(lines, 3); });
        // out.lines counts what this send claimed; production lowers it for lines a printer failed
        // on.
        out.lines = int(lines.size());
        production(out, lines, order.nomsalle, QStringLiteral(" - ") + order.nomtable, order.couvert, 3);
    }
    // Cancellations are looked for even when no new line was waiting.
    cancellations(out, order);
    return out;
}

KitchenOutcome KitchenSend::pollTablets() {
    KitchenOutcome out;
    Database& db = *m_ctx.db;
    QString room, table;
    int covers = 0;
    // Every till polls every ten seconds: with nothing waiting, one read through the
    // production state's index, and no write lock taken.
    if (!db.scalar(anyTabletWaiting).isValid()) return out;
    // Tablet lines are read and claimed under one write; the printing after it runs outside that
    // write.
    const QList<Waiting> lines = db.write([&] {
        const Rows rows =
            db.select(QStringLiteral("select ") + lineColumns +
                      QStringLiteral(", SA_NOSAISIE, SA_ROOMNAME, SA_TABLENAME, coalesce(COUVERTS, 0)") +
                      tabletWaiting + QStringLiteral(" order by SA_NOSAISIE, SA_ROW, CLEAUTO_SAISIE"));
        // The first order of which this poll takes at least one line: an order another
        // till took meanwhile is left to it.
        qsizetype i = 0;
        // Rows come ordered by order number, so each outer pass takes the consecutive rows of one
        // order. Example: order A has two lines and B one; if another till already claimed A, A's
        // claim returns nothing and B is taken. Only one order is sent per poll.
        while (i < rows.size()) {
            const QString order = rows[i].value(7).toString();
            QList<Waiting> lines;
            const QSqlRecord& first = rows[i];
            for (; i < rows.size() && rows[i].value(7).toString() == order; ++i) {
                const QSqlRecord& r = rows[i];
                Waiting w;
                w.key = r.value(0).toLongLong();
                // The query reads state 2 only, so 2 is the state giveBack would restore.
                w.state = 2;
                w.item = NumberText::plain(r.value(2).toDouble()) + u' ' + r.value(3).toString();
                for (int n = 0; n < 3; ++n)
                    w.prod[size_t(n)] = r.value(4 + n).toInt() == 1;
                lines << w;
            }
            QList<Waiting> taken = claim(lines, 3);
            if (!taken.isEmpty()) {
                out.order = order;
                // Room, table and covers come from the order's first row.
                room = first.value(8).toString();
                table = first.value(9).toString();
                covers = first.value(10).toInt();
                return taken;
            }
        }
        return QList<Waiting>();
    });
    out.lines = int(lines.size());
    if (!lines.isEmpty()) production(out, lines, room, QStringLiteral(" - ") + table, covers, 3);
    return out;
}

void KitchenSend::cancellations(KitchenOutcome& out, const OpenOrder& order) {
    // A line the kitchen received (3) and that was then deleted: hidden, its designation
    // marked "~". Its cancelling copy carries the opposite quantity and is left out.
    QList<Waiting> lines;
    for (const QSqlRecord& r : m_ctx.db->select(
             QStringLiteral("select ") + lineColumns +
                 QStringLiteral(
                     " from SAISIES where SA_NOSAISIE = ? and SA_KITCHEN = 3 and SA_HIDE = '1' and "
                     "QTEARTICLE_SAISIE > 0 and DESARTICLE_SAISIE like '~%' order by CLEAUTO_SAISIE"),
             {order.nosaisie})) {
        Waiting w;
        w.key = r.value(0).toLongLong();
        w.state = 3;
        // The leading ~ is dropped and ANNULÉ is put in front of the quantity, so ~Steak prints as
        // ANNULÉ, the quantity, then Steak.
        w.item = QStringLiteral("ANNULÉ ") + NumberText::plain(r.value(2).toDouble()) + u' ' +
                 r.value(3).toString().mid(1);
        for (int n = 0; n < 3; ++n)
            w.prod[size_t(n)] = r.value(4 + n).toInt() == 1;
        lines << w;
    }
    if (lines.isEmpty()) return;
    // 4: the cancellation went out; taken like a send, so it prints once.
    lines = m_ctx.db->write([&] { return claim(lines, 4); });
    // A separate outcome keeps the cancelled lines out of out.lines; only its printers and
    // failures are merged.
    KitchenOutcome cancelled;
    // Passing claimed 4 lets giveBack return a failed cancellation to state 3, so the next send
    // prints it again.
    production(cancelled, lines, order.nomsalle, QStringLiteral(" - ") + order.nomtable, order.couvert, 4);
    out.printed << cancelled.printed;
    out.failures << cancelled.failures;
}

QString KitchenSend::ticketFile(const QStringList& lines, const QString& fixedName) {
    TicketWriter w;
    w.add(lines);
    // Saved to this till's own file in the data folder and copied under the fixed name; the own
    // file is the one printed.
    return DocumentFile::save(w, m_ctx.dataFile(fixedName));
}

void KitchenSend::production(KitchenOutcome& out, const QList<Waiting>& lines, const QString& room,
                             const QString& table, int covers, int claimed) {
    // One time stamp for the tickets of all three printers in this send.
    const QDateTime now = Clock::now();
    std::array<bool, 3> failed{};
    for (int n = 0; n < 3; ++n) {
        QStringList items;
        for (const Waiting& l : lines)
            if (l.prod[size_t(n)]) items << l.item;
        if (items.isEmpty()) continue;
        const QString dest = QStringLiteral("PROD%1").arg(n + 1);
        const PrinterSetting& setting = productionSetting(m_ctx, n);
        try {
            const QString file =
                ticketFile(productionTicket(items, room, table, covers, now), QStringLiteral("cuisine.txt"));
            // Optional hook, called with the destination just before each print.
            if (m_beforePrint) m_beforePrint(dest);
            imprime(m_ctx, file, dest);
            // A destination whose setting is not an installed printer is still passed to imprime
            // but is not listed as reached.
            if (setting.isInstalled()) out.printed << dest;
        } catch (const UserError& e) {
            failed[size_t(n)] = true;
            out.failures << QStringLiteral(
                                "Le ticket de production %1 (%2 = « %3 ») n'a pas été imprimé : %4")
                                .arg(dest, setting.key(), setting.text(), e.text());
        }
    }
    // Example: line A goes to PROD1 and PROD2, B to PROD2 and C to PROD3, and PROD2 fails.
    // giveBack returns A and B with only their PROD2 flag kept, and out.lines goes from 3 to 1.
    // A's PROD1 ticket is not printed again.
    if (out.failed()) {
        giveBack(lines, failed, claimed);
        for (const Waiting& l : lines)
            for (int n = 0; n < 3; ++n)
                if (failed[size_t(n)] && l.prod[size_t(n)]) {
                    --out.lines;
                    break;
                }
    }
}

void KitchenSend::cloakroom(KitchenOutcome& out, const QList<Waiting>& waiting) {
    // The number is taken before the lines: a counter that cannot be used stops the
    // send with every line still waiting.
    const bool hasItems =
        std::any_of(waiting.begin(), waiting.end(), [](const Waiting& l) { return l.prod[0]; });
    // The counter is read before the try and before any claim, so a throw here leaves every line
    // waiting. A number is taken only when some line goes to printer 1.
    if (hasItems)
        out.cloakroomNumber = CloakroomCounter(m_ctx.dataFile(QStringLiteral("num-vestiaire.txt"))).take();
    // Lines not meant for printer 1 are claimed as sent as well, though no ticket shows them.
    const QList<Waiting> lines = m_ctx.db->write([&] { return claim(waiting, 3); });
    out.lines = int(lines.size());
    QStringList items;
    for (const Waiting& l : lines)
        if (l.prod[0]) items << l.item;
    if (items.isEmpty()) return;
    try {
        const QString file =
            ticketFile(cloakroomTicket(items, m_ctx.nomsociete, out.cloakroomNumber, Clock::now()),
                       QStringLiteral("vestiaire.txt"));
        if (m_beforePrint) m_beforePrint(QStringLiteral("VEST1"));
        imprime(m_ctx, file, QStringLiteral("VEST1"));
        out.printed << QStringLiteral("VEST1");
    } catch (const UserError& e) {
        out.failures << QStringLiteral(
                            "Le ticket vestiaire n° %1 (imprimante de CO_PRODPRINTER1 = « %2 ») n'a "
                            "pas été imprimé : %3")
                            .arg(out.cloakroomNumber)
                            .arg(m_ctx.impprod1.text(), e.text());
        // Only printer 1's lines go back, and out.lines drops by their count.
        giveBack(lines, {true, false, false}, 3);
        out.lines -=
            int(std::count_if(lines.begin(), lines.end(), [](const Waiting& l) { return l.prod[0]; }));
    }
}

// Only lines with a failed printer are rewritten, all in one write. Example: a line claimed from
// state 1 for PROD1 and PROD2, where PROD2 failed, goes back to state 1 with flags 0, 1, 0, so the
// next send prints only PROD2. The SA_KITCHEN = claimed condition leaves alone a line that has
// moved since the claim.
void KitchenSend::giveBack(const QList<Waiting>& lines, const std::array<bool, 3>& failed, int claimed) {
    m_ctx.db->write([&] {
        for (const Waiting& l : lines) {
            std::array<int, 3> keep{};
            bool back = false;
            for (size_t n = 0; n < 3; ++n) {
                keep[n] = failed[n] && l.prod[n] ? 1 : 0;
                back = back || keep[n];
            }
            if (!back) continue;
            // Waiting again, for the printers that failed only.
            m_ctx.db->exec(
                QStringLiteral("update SAISIES set SA_KITCHEN = ?, SA_PRINTPROD1 = ?, SA_PRINTPROD2 = "
                               "?, SA_PRINTPROD3 = ? where CLEAUTO_SAISIE = ? and SA_KITCHEN = ?"),
                {l.state, keep[0], keep[1], keep[2], l.key, claimed});
        }
    });
}

} // namespace qor
