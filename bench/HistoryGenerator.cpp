/*
 * Fills an open till database with generated sales, day by day, by driving the till's own order
 * store, payments, ticket recorder, cash movements and day closing rather than writing the sales
 * tables directly. A generator seeded from the options picks tables, articles, customers,
 * quantities, discounts and payment methods. Each day's tickets are written inside one db.write
 * call, with the shared clock set to each ticket's time. The cash movements and the closing run
 * after that call. The helpers above generateHistory add customers and alter lines with raw SQL
 * where the till's entry code is not used.
 */
#include "HistoryGenerator.h"

#include "checkout/Payments.h"
#include "checkout/TicketRecorder.h"
#include "closing/CashMovements.h"
#include "closing/DayClosing.h"
#include "core/Clock.h"
#include "core/Digest.h"
#include "core/Money.h"
#include "core/TillContext.h"
#include "order/EntryCatalog.h"
#include "order/NumberText.h"
#include "order/OrderStore.h"

#include <QRandomGenerator>
#include <cmath>

namespace qor {

namespace {

// Every column of an order line, in the order the copies below select them.
const QString lineColumns = QStringLiteral(
    "SA_NOSAISIE, SA_ROW, NOSALLE_SAISIE, NOTABLE_SAISIE, SA_ROOMNAME, SA_TABLENAME, FAMARTICLE_SAISIE, "
    "SA_ARTICLE_ID, DESARTICLE_SAISIE, QTEARTICLE_SAISIE, PRIXARTICLETTC_SAISIE, SA_PURCHASEPRICE, "
    "TOTALLIGNETTC_SAISIE, RG, SA_TOTALLIGNETTCRG, CODETVAARTICLE_SAISIE, SA_TAXRATE, SA_LOYALTY, COUVERTS, "
    "ID_CLI_SAISIE, SA_USER_ID, SA_INFO, SA_PRINTTICKET, SA_PRINTPROD1, SA_PRINTPROD2, SA_PRINTPROD3, "
    "SA_KITCHEN, SA_HIDE, SA_LOCK, SA_TIMECTRL) ");

// A table of a room not marked old, read once at the start; its numbers and names are copied into
// each generated order.
struct Table {
    int room;
    int number;
    QString roomName;
    QString name;
};

// A deleted line: hidden, "~" in front, and its hidden cancelling copy.
void deleteLine(Database& db, qint64 key) {
    // The copy gets row 0, negated quantity and total, a zero discounted total, SA_PRINTTICKET '0'
    // and SA_HIDE '1', and takes every other column from the original. It must be inserted before
    // the update below: the select reads the description still without its "~", so the copy gets
    // exactly one.
    db.exec(QStringLiteral("insert into SAISIES (") + lineColumns +
                QStringLiteral(
                    "select SA_NOSAISIE, 0, NOSALLE_SAISIE, NOTABLE_SAISIE, SA_ROOMNAME, SA_TABLENAME, "
                    "FAMARTICLE_SAISIE, SA_ARTICLE_ID, '~' || DESARTICLE_SAISIE, -QTEARTICLE_SAISIE, "
                    "PRIXARTICLETTC_SAISIE, SA_PURCHASEPRICE, -TOTALLIGNETTC_SAISIE, RG, 0, "
                    "CODETVAARTICLE_SAISIE, SA_TAXRATE, SA_LOYALTY, COUVERTS, ID_CLI_SAISIE, SA_USER_ID, "
                    "SA_INFO, '0', SA_PRINTPROD1, SA_PRINTPROD2, SA_PRINTPROD3, SA_KITCHEN, '1', SA_LOCK, "
                    "SA_TIMECTRL from SAISIES where CLEAUTO_SAISIE = ?"),
            {key});
    // Both lines are now hidden at row 0, and the pair sums to zero in quantity and total.
    db.exec(QStringLiteral("update SAISIES set SA_HIDE = '1', SA_ROW = 0, SA_PRINTTICKET = '0', "
                           "SA_TOTALLIGNETTCRG = 0, DESARTICLE_SAISIE = '~' || DESARTICLE_SAISIE "
                           "where CLEAUTO_SAISIE = ?"),
            {key});
}

// An offered line: its visible counter-line "¤" with the opposite quantity.
void offerLine(Database& db, qint64 key) {
    // The counter-line takes the row after the order's highest SA_ROW (rows 1 to 4 give row 5).
    // Its quantity, total and discounted total are negated, SA_PRINTPROD1 to 3 and SA_KITCHEN are
    // set to 0, and SA_HIDE is '0', so it stays visible and cancels the line's amount.
    db.exec(
        QStringLiteral("insert into SAISIES (") + lineColumns +
            QStringLiteral(
                "select SA_NOSAISIE, (select max(SA_ROW) + 1 from SAISIES s where s.SA_NOSAISIE = "
                "SAISIES.SA_NOSAISIE), NOSALLE_SAISIE, NOTABLE_SAISIE, SA_ROOMNAME, SA_TABLENAME, "
                "FAMARTICLE_SAISIE, SA_ARTICLE_ID, '¤' || DESARTICLE_SAISIE, -QTEARTICLE_SAISIE, "
                "PRIXARTICLETTC_SAISIE, SA_PURCHASEPRICE, -TOTALLIGNETTC_SAISIE, RG, "
                "-SA_TOTALLIGNETTCRG, CODETVAARTICLE_SAISIE, SA_TAXRATE, SA_LOYALTY, COUVERTS, "
                "ID_CLI_SAISIE, SA_USER_ID, SA_INFO, SA_PRINTTICKET, 0, 0, 0, 0, '0', SA_LOCK, SA_TIMECTRL "
                "from SAISIES where CLEAUTO_SAISIE = ?"),
        {key});
}

// Customers up to count, numbered after the largest, in one transaction.
void addCustomers(Database& db, int count, QRandomGenerator& rnd) {
    // Names contain accents, apostrophes, spaces and hyphens; the UTF-8 bytes are converted with
    // fromUtf8 when drawn.
    static const char* const surnames[] = {
        "MARTIN",    "BERNARD",  "DUBOIS",   "THOMAS",   "ROBERT",   "RICHARD",    "PETIT",   "DURAND",
        "LEROY",     "MOREAU",   "SIMON",    "LAURENT",  "LEFÈVRE",  "MICHEL",     "GARCIA",  "DAVID",
        "BERTRAND",  "ROUX",     "VINCENT",  "FOURNIER", "MOREL",    "GIRARD",     "ANDRÉ",   "LEFEBVRE",
        "MERCIER",   "DUPONT",   "LAMBERT",  "BONNET",   "FRANÇOIS", "MARTINEZ",   "LEGRAND", "GARNIER",
        "FAURE",     "ROUSSEAU", "BLANC",    "GUÉRIN",   "MULLER",   "HENRY",      "ROUSSEL", "NICOLAS",
        "PERRIN",    "MORIN",    "MATHIEU",  "CLÉMENT",  "GAUTHIER", "DUMONT",     "LOPEZ",   "FONTAINE",
        "CHEVALIER", "ROBIN",    "D'ARTOIS", "LE GOFF",  "ÉCUYER",   "SAINT-JUST", "O'NEILL", "DELAÇOUR"};
    static const char* const firstNames[] = {"Jean",   "Marie", "Pierre",  "Hélène", "Michel", "Françoise",
                                             "Éric",   "Chloé", "Léa",     "Hugo",   "Zoé",    "Jérôme",
                                             "Noël",   "Anaïs", "Gaël",    "Inès",   "Loïc",   "Maëlle",
                                             "Benoît", "Agnès", "Clément", "Océane"};
    static const char* const towns[] = {"LYON", "VILLEURBANNE", "VÉNISSIEUX", "CALUIRE-ET-CUIRE",
                                        "BRON", "SAINT-PRIEST", "ÉCULLY",     "OULLINS"};
    // count is the total wanted on file, not the number to add. With 2 customers on file and count
    // 5, three are inserted. With count at or below the number on file, nothing is written.
    const int existing = db.scalar(QStringLiteral("select count(*) from CLIENTS")).toInt();
    if (existing >= count) return;
    db.write([&] {
        // New numbers run on consecutively from the value nextKey returns, all within the same
        // write.
        const int first = int(db.nextKey(QStringLiteral("CLIENTS"), QStringLiteral("IDTXT")));
        const QString insert =
            QStringLiteral("insert into CLIENTS (IDTXT, CIVILITE, NOM, PRENOM, ADR1, CP, VILLE, TELEPHONE, "
                           "EMAIL, DATENAISS, "
                           "CB, CL_CLIENTTYPE, CL_MOVE, CL_RESIDUAL_LOYALTY, CL_OLD, CL_TIMECTRL) "
                           "values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, '0', ?, ?, ?, '250101000000')");
        for (int i = 0; i < count - existing; ++i) {
            const int id = first + i;
            const QString nom = QString::fromUtf8(surnames[rnd.bounded(int(std::size(surnames)))]);
            const QString prenom = QString::fromUtf8(firstNames[rnd.bounded(int(std::size(firstNames)))]);
            const bool woman = rnd.bounded(2) == 0;
            // Phone is "06" plus 8 zero-padded digits. Email goes to one customer in three and a
            // birth date to one in two (otherwise a null QDate). A card number, "29" plus the id
            // padded to 11 digits, goes to one in four. CL_MOVE is 0 to 29, residual loyalty is 0
            // to 49.99, and one customer in fifty is marked old.
            db.exec(
                insert,
                {id, woman ? QStringLiteral("Mme") : QStringLiteral("M."), nom, prenom,
                 QStringLiteral("%1 rue de la République").arg(1 + rnd.bounded(200)),
                 QStringLiteral("690%1").arg(rnd.bounded(10)),
                 QString::fromUtf8(towns[rnd.bounded(int(std::size(towns)))]),
                 QStringLiteral("06%1").arg(rnd.bounded(100000000), 8, 10, QLatin1Char('0')),
                 rnd.bounded(3) == 0 ? QStringLiteral("client%1@exemple.fr").arg(id) : QString(),
                 rnd.bounded(2) == 0
                     ? QVariant(QDate(1940 + rnd.bounded(65), 1 + rnd.bounded(12), 1 + rnd.bounded(28)))
                     : QVariant(QMetaType::fromType<QDate>()),
                 rnd.bounded(4) == 0 ? QStringLiteral("29%1").arg(id, 11, 10, QLatin1Char('0')) : QString(),
                 rnd.bounded(30), double(rnd.bounded(5000)) / 100,
                 rnd.bounded(50) == 0 ? QStringLiteral("1") : QStringLiteral("0")});
        }
    });
}

} // namespace

HistoryStats generateHistory(TillContext& ctx, const HistoryOptions& o) {
    Database& db = *ctx.db;
    QRandomGenerator rnd(o.seed);
    QList<Table> tables;
    // At least one table must come back, since each ticket picks one by index.
    for (const QSqlRecord& r : db.select(QStringLiteral(
             "select NOSALLE_SALLE, NOTABLE_SALLE, NOMSALLE, NOMTABLE_SALLE from T_TABLE, T_ROOM where "
             "NOSALLE_SALLE = NOSALLE and SA_OLD <> '1' order by NOSALLE_SALLE, NOTABLE_SALLE")))
        tables.append({r.value(0).toInt(), r.value(1).toInt(), r.value(2).toString(), r.value(3).toString()});
    // Customers are added before the list below is read, so the new ones can be chosen.
    addCustomers(db, o.customers, rnd);
    EntryCatalog catalog(db);
    QList<CurrentArticle> articles;
    // Only priced, live articles are used; any the catalog returns nothing for are skipped.
    for (const QSqlRecord& r : db.select(QStringLiteral("select IDTXT from ARTICLES where AR_OLD <> '1' and "
                                                        "PRIXARTICLETTC_ARTICLES > 0 order by IDTXT")))
        if (auto a = catalog.article(r.value(0).toInt())) articles.append(*a);
    QList<int> customers;
    // Customers numbered 1 or less and old ones are never attached to a ticket.
    for (const QSqlRecord& r :
         db.select(QStringLiteral("select IDTXT from CLIENTS where IDTXT > 1 and CL_OLD <> '1'")))
        customers.append(r.value(0).toInt());
    // Repetition weights the draw: method 2 comes up 4 times in 9, method 1 3 in 9, methods 3 and
    // 4 once each.
    const QList<int> methods = {1, 1, 1, 2, 2, 2, 2, 3, 4};

    OrderStore store(ctx);
    TicketRecorder recorder(db);
    HistoryStats stats;
    // The last generated day is yesterday: with 365 days, d runs from 0 to 364 and the final day
    // is today minus 1.
    const QDate first = QDate::currentDate().addDays(-o.days);
    for (int d = 0; d < o.days; ++d) {
        const QDate day = first.addDays(d);
        db.write([&] {
            // Service from 11:00 to 23:30, the last tickets after midnight.
            const int span = 13 * 3600;
            for (int t = 0; t < o.ticketsPerDay; ++t) {
                const QDateTime at = QDateTime(day, QTime(11, 0)).addSecs(qint64(t) * span / o.ticketsPerDay);
                // The till's code reads this time while the ticket is built; it is cleared after
                // the last day.
                Clock::set(at);
                const Table& table = tables.at(int(rnd.bounded(tables.size())));
                OpenOrder tableOrder;
                tableOrder.nosalle = table.room;
                tableOrder.nomsalle = u'\r' + table.roomName;
                tableOrder.notable = table.number;
                tableOrder.nomtable = table.name;
                tableOrder.couvert = 1 + int(rnd.bounded(6));
                // A user from 1 to 3 is set in the context that the store and TicketRequest::from
                // both receive.
                ctx.idutilisateur = 1 + int(rnd.bounded(3));
                store.openOrder(tableOrder);
                // One ticket in ten is named, and only when eligible customers exist.
                const bool named = !customers.isEmpty() && rnd.bounded(10) == 0;
                store.loadCustomer(false);
                if (named) store.setCustomer(customers.at(int(rnd.bounded(customers.size()))));
                // 1 to 15 lines, most tickets short (a coffee, a lunch for two).
                const int lines = 1 + std::min(14, int(-std::log(1.0 - rnd.generateDouble()) * 2.2));
                for (int l = 0; l < lines; ++l) {
                    CurrentArticle a = articles.at(int(rnd.bounded(articles.size())));
                    a.selprixarticle = store.calculprix(a.selidarticle);
                    // Each line takes the price calculprix gives for its article and a quantity of
                    // 1 to 3.
                    store.enregistresaisie(a, QStringLiteral("+"), QString::number(1 + rnd.bounded(3)));
                }
                // Each edit below writes SQL behind the store, so the lines are read again before
                // each use of lines() and before calculnet.
                store.litsaisie();
                if (!store.lines().isEmpty() && rnd.bounded(12) == 0)
                    deleteLine(db, store.lines().first().key);
                store.litsaisie();
                if (!store.lines().isEmpty() && rnd.bounded(15) == 0) offerLine(db, store.lines().last().key);
                // One ticket in twenty gets RG = -10 on every line of the order.
                if (rnd.bounded(20) == 0)
                    db.exec(QStringLiteral("update SAISIES set RG = -10 where SA_NOSAISIE = ?"),
                            {store.order().nosaisie});
                store.litsaisie();
                const OrderTotals totals = store.calculnet();
                // An order left without lines has its rows deleted, and no ticket is recorded or
                // counted.
                if (store.lines().isEmpty()) {
                    db.exec(QStringLiteral("delete from SAISIES where SA_NOSAISIE = ?"),
                            {store.order().nosaisie});
                    continue;
                }
                const double due = roundMoney(totals.s2);
                // One ticket in a hundred is a draft and receives no payment.
                const bool draft = rnd.bounded(100) == 0;
                Payments pay(db, store.order().nosaisie);
                if (!draft) {
                    double rest = due;
                    // Loyalty is used only on named tickets, when the till has loyalty enabled,
                    // one time in three. It pays whole units: a balance of 12.40 against 30.75 due
                    // uses 12, and a balance of 0.80 uses nothing.
                    if (named && ctx.fideliteok && rnd.bounded(3) == 0) {
                        const double balance = Payments::loyaltyBalance(db, store.order().idcli);
                        const double used = std::min(std::floor(balance), std::floor(rest));
                        if (used > 0) {
                            pay.addLoyalty(moneyText(used), balance);
                            rest -= used;
                        }
                    }
                    // Dues over 10 are split one time in four: 23.50 pays 11 first, leaving 12.50.
                    if (rest > 10 && rnd.bounded(4) == 0) {
                        const double part = std::floor(rest / 2);
                        pay.add(methods.at(int(rnd.bounded(methods.size()))), moneyText(part));
                        rest -= part;
                    }
                    // The remainder is paid by a drawn method unless less than half a cent is
                    // left, as when loyalty has covered it all.
                    if (std::abs(rest) >= 0.005)
                        pay.add(methods.at(int(rnd.bounded(methods.size()))), moneyText(rest));
                }
                const TicketRequest r = TicketRequest::from(ctx, store.order(), due, draft);
                // The ticket is recorded at its own time, and the journal rows of its order are
                // counted into the stats.
                recorder.record(r, at);
                stats.tickets++;
                stats.journalLines +=
                    db.scalar(QStringLiteral("select count(*) from JNL where NOSAISIE_JNL = ?"), {r.order})
                        .toLongLong();
            }
        });
        // The float put into the drawer in the morning and the takings taken to the bank
        // at night, through the till's own cash movements.
        CashMovements cash(db);
        // A float of 150.00 goes in at 10:30, and 100 to 499 whole units go out at 23:50.
        cash.add(QStringLiteral("150.00"), QStringLiteral("Fond de caisse"), QDateTime(day, QTime(10, 30)),
                 ctx.heurefinjour);
        cash.add(QStringLiteral("-%1.00").arg(100 + rnd.bounded(400)), QStringLiteral("Banque"),
                 QDateTime(day, QTime(23, 50)), ctx.heurefinjour);
        // The day's closing, by the till's own closing: running totals, control digest
        // and the monthly closing at the first closing of a month.
        if (db.scalar(QStringLiteral("select count(*) from HISTORIQUE where DATEHISTO = ?"), {day}).toInt() >
            0)
            DayClosing(db).close(day, 1, QDateTime(day.addDays(1), QTime(0, 30)));
        // Called with the number of days done and the running total of journal lines.
        if (o.progress) o.progress(d + 1, stats.journalLines);
    }
    // The clock is reset so later code reads the real time again.
    Clock::set({});
    return stats;
}

} // namespace qor
