// The till's benchmarks on a small and a large sales history, each beside its
// floor (the minimal SQL the same work needs, through the SQLite library directly).
// Usage: qorbench --small BASE --large BASE [Google Benchmark options]
// The bases are made by qorgen; they are copied before use and never changed.
#include "Floor.h"

#include "checkout/Payments.h"
#include "checkout/Receipt.h"
#include "checkout/TicketRecorder.h"
#include "closing/CashMovements.h"
#include "closing/ChainCheck.h"
#include "closing/DayFigures.h"
#include "closing/RunningTotals.h"
#include "closing/TicketHistory.h"
#include "closing/ZReport.h"
#include "core/Clock.h"
#include "core/Database.h"
#include "core/Money.h"
#include "core/Settings.h"
#include "core/Startup.h"
#include "core/TillContext.h"
#include "customers/CustomerList.h"
#include "order/BarcodeEntry.h"
#include "order/EntryCatalog.h"
#include "order/OrderStore.h"
#include "printing/KitchenSend.h"
#include "reports/PeriodFigures.h"
#include "reports/StoredQueries.h"
#include "rooms/RoomPlan.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <clocale>
#include <cstdio>
#include <map>

using namespace qor;

namespace {

// One history, copied into a scratch folder, with the till and the floor open on it.
struct History {
    QString label;
    QTemporaryDir dir;
    QString path;
    TillContext ctx;
    std::unique_ptr<OrderStore> store;
    std::unique_ptr<Floor> floor;
    CurrentArticle cafe, coca;
    QString touchOrder;
    QString receiptOrder;
    QDateTime clock = QDateTime(QDate(2027, 1, 4), QTime(12, 0));
    QDate zday, openDay;
    int ztickets = 0;

    History(const QString& name, const QString& source) : label(name) {
        path = dir.filePath(QStringLiteral("QOR.db"));
        if (!QFile::copy(source, path)) qFatal("copie impossible de %s", qPrintable(source));
        QFile ini(dir.filePath(QStringLiteral("config.ini")));
        ini.open(QIODevice::WriteOnly);
        ini.write(path.toUtf8() + "\n");
        ini.close();
        ctx.db = Database::open(path);
        static_cast<Settings&>(ctx) = Settings::read(*ctx.db, false);
        ctx.loadVatAndCompany();
        ctx.DefaultAliasPath = dir.path() + u'/';
        store = std::make_unique<OrderStore>(ctx);
        EntryCatalog catalog(*ctx.db);
        cafe = *catalog.article(15);
        cafe.selprixarticle = 1.9;
        coca = *catalog.article(1);
        coca.selprixarticle = 4.0;
        // The order being touched: 50 lines on table 3, two articles in turn so none merges.
        store->openOrder(table(3));
        store->loadCustomer(false);
        for (int i = 0; i < 50; ++i)
            store->enregistresaisie(i % 2 ? cafe : coca, QStringLiteral("+"), QStringLiteral("1"));
        store->litsaisie();
        touchOrder = store->order().nosaisie;
        // A recorded 10-line ticket for the receipt.
        receiptOrder = newOrder(5);
        record(receiptOrder);
        // The busiest recorded day for the end-of-day report; the day after the last
        // closing for the running totals.
        zday = ctx.db
                   ->scalar(QStringLiteral("select DATEHISTO from HISTORIQUE where HI_NOTICKET > 0 group by "
                                           "DATEHISTO order by count(*) desc, DATEHISTO desc limit 1"))
                   .toDate();
        ztickets =
            ctx.db->scalar(QStringLiteral("select count(*) from HISTORIQUE where DATEHISTO = ?"), {zday})
                .toInt();
        openDay = ctx.db->scalar(QStringLiteral("select max(DATEHISTO) from HISTORIQUE")).toDate();
        floor = std::make_unique<Floor>(path.toStdString());
        floor->prepareOrder("990101000000", 50);
    }

    static OpenOrder table(int n) {
        OpenOrder t;
        t.nosalle = 1;
        t.nomsalle = QStringLiteral("\rSalle");
        t.notable = n;
        t.nomtable = QString::number(n);
        t.couvert = 2;
        return t;
    }

    // A new 10-line order with two payments on table n, as order entry and payment leave it.
    QString newOrder(int n) {
        clock = clock.addSecs(1);
        Clock::set(clock);
        OrderStore s(ctx);
        s.openOrder(table(n));
        s.loadCustomer(false);
        for (int i = 0; i < 10; ++i)
            s.enregistresaisie(i % 2 ? cafe : coca, QStringLiteral("+"), QString::number(i + 1));
        const OrderTotals t = s.calculnet();
        Payments pay(*ctx.db, s.order().nosaisie);
        pay.add(1, QStringLiteral("20.00"));
        pay.add(2, moneyText(t.s2 - 20));
        return s.order().nosaisie;
    }

    RecordedTicket record(const QString& order, bool chained = true) {
        TicketRequest r;
        r.order = order;
        r.total = store->totals().s2;
        r.nosalle = 1;
        r.notable = 5;
        r.nomtable = QStringLiteral("5");
        r.heurefinjour = ctx.heurefinjour;
        TicketRecorder recorder(*ctx.db);
        recorder.setChained(chained);
        return recorder.record(r, clock);
    }
};

std::map<QString, std::unique_ptr<History>> histories;

void touch(benchmark::State& state, History* h) {
    h->store->openOrder(History::table(3)); // the latest order of table 3: the 50-line one
    for (auto _ : state) {
        h->store->enregistresaisie(h->coca, QStringLiteral("+"), QStringLiteral("1"));
        benchmark::DoNotOptimize(h->store->litsaisie().size());
        state.PauseTiming();
        h->ctx.db->exec(QStringLiteral("delete from SAISIES where SA_NOSAISIE = ? and SA_ROW = 51"),
                        {h->touchOrder});
        state.ResumeTiming();
    }
}

void touchFloor(benchmark::State& state, History* h) {
    for (auto _ : state) {
        benchmark::DoNotOptimize(h->floor->touch("990101000000", 51));
        state.PauseTiming();
        h->floor->removeLine("990101000000", 51);
        state.ResumeTiming();
    }
}

void recordTicket(benchmark::State& state, History* h) {
    for (auto _ : state) {
        state.PauseTiming();
        const QString order = h->newOrder(5);
        state.ResumeTiming();
        benchmark::DoNotOptimize(h->record(order).number);
    }
}

// The same recording without its link in the chain of the sales: what the chain costs.
void recordUnchained(benchmark::State& state, History* h) {
    for (auto _ : state) {
        state.PauseTiming();
        const QString order = h->newOrder(5);
        state.ResumeTiming();
        benchmark::DoNotOptimize(h->record(order, false).number);
    }
}

// The integrity check of the whole history (qor9 --verify).
void verify(benchmark::State& state, History* h) {
    for (auto _ : state)
        benchmark::DoNotOptimize(ChainCheck::run(*h->ctx.db).tickets);
}

void recordFloor(benchmark::State& state, History* h) {
    long n = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const std::string order = "98" + std::to_string(1000000000L + n++);
        h->floor->prepareOrder(order, 10);
        state.ResumeTiming();
        benchmark::DoNotOptimize(h->floor->record(order));
    }
}

void receipt(benchmark::State& state, History* h) {
    const ReceiptOptions o = ReceiptOptions::from(h->ctx);
    for (auto _ : state)
        benchmark::DoNotOptimize(imprimeticket(*h->ctx.db, o, h->receiptOrder).size());
}

void receiptFloor(benchmark::State& state, History* h) {
    const std::string order = h->receiptOrder.toStdString();
    for (auto _ : state)
        benchmark::DoNotOptimize(h->floor->receipt(order));
}

// Opening the history on the busiest day, as the screen loads it: whether the day is
// closed, its tickets and total, and the highlighted (last) ticket's lines and payments.
void historyDay(benchmark::State& state, History* h) {
    for (auto _ : state)
        benchmark::DoNotOptimize(TicketHistory::open(*h->ctx.db, h->zday).lines.size());
    state.counters["tickets"] = h->ztickets;
}

void historyDayFloor(benchmark::State& state, History* h) {
    const std::string day = h->zday.toString(Qt::ISODate).toStdString();
    for (auto _ : state)
        benchmark::DoNotOptimize(h->floor->historyDay(day));
}

// The drawer's cash shown once the list is up: every cash payment and movement so far.
void historyCash(benchmark::State& state, History* h) {
    for (auto _ : state)
        benchmark::DoNotOptimize(CashMovements::theoreticalCash(*h->ctx.db, h->zday, true));
}

// Touching another ticket of the history: its lines and payments.
void historyTicket(benchmark::State& state, History* h) {
    for (auto _ : state)
        benchmark::DoNotOptimize(TicketHistory::lines(*h->ctx.db, h->receiptOrder).size() +
                                 TicketHistory::payments(*h->ctx.db, h->receiptOrder).size());
}

void historyTicketFloor(benchmark::State& state, History* h) {
    const std::string order = h->receiptOrder.toStdString();
    for (auto _ : state)
        benchmark::DoNotOptimize(h->floor->historyTicket(order));
}

// The whole end-of-day report of the busiest day: every section, text and HTML.
void zreport(benchmark::State& state, History* h) {
    ZReport::Options o;
    o.company = h->ctx.nomsociete;
    o.definitive = true;
    o.covers = true;
    o.printedAt = h->clock;
    for (auto _ : state)
        benchmark::DoNotOptimize(ZReport::build(DayFigures::read(*h->ctx.db, h->zday), o).html.size());
    state.counters["tickets"] = h->ztickets;
    // The drawer's balance carried on from the last closing equals every payment summed again.
    if (CashMovements::theoreticalCash(*h->ctx.db, h->zday, false) !=
        CashMovements::fullCash(*h->ctx.db, h->zday, false))
        state.SkipWithError("le solde de caisse reporté diffère de la somme complète");
}

void zreportFloor(benchmark::State& state, History* h) {
    const std::string day = h->zday.toString(Qt::ISODate).toStdString();
    for (auto _ : state)
        benchmark::DoNotOptimize(h->floor->zreport(day));
}

// The statistics' "Globales" figures of the last year (or month) of the history: tickets,
// covers, turnover by rate, payments, and the report's families and offered articles.
void statsPeriod(benchmark::State& state, History* h, int months) {
    const QDate last = h->openDay.addDays(-1);
    const QDate first = last.addMonths(-months).addDays(1);
    int tickets = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(tickets = PeriodFigures::read(*h->ctx.db, first, last).tickets);
    state.counters["tickets"] = tickets;
}
void statsYear(benchmark::State& state, History* h) {
    statsPeriod(state, h, 12);
}
void statsMonth(benchmark::State& state, History* h) {
    statsPeriod(state, h, 1);
}
void statsPeriodFloor(benchmark::State& state, History* h, int months) {
    const QDate last = h->openDay.addDays(-1);
    const std::string a = last.addMonths(-months).addDays(1).toString(Qt::ISODate).toStdString();
    const std::string b = last.toString(Qt::ISODate).toStdString();
    for (auto _ : state)
        benchmark::DoNotOptimize(h->floor->period(a, b));
}
void statsYearFloor(benchmark::State& state, History* h) {
    statsPeriodFloor(state, h, 12);
}
void statsMonthFloor(benchmark::State& state, History* h) {
    statsPeriodFloor(state, h, 1);
}

// A stored query over the whole history: the demo's best sellers, translated and run
// read-only.
void storedQuery(benchmark::State& state, History* h) {
    StoredQuery best;
    for (const StoredQuery& q : StoredQueries::list(*h->ctx.db))
        if (q.name == u"Meilleures ventes") best = q;
    if (best.name.isEmpty()) {
        state.SkipWithError("pas de requête « Meilleures ventes »");
        return;
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(
            StoredQueries::run(*h->ctx.db, best, QDate(1900, 1, 1), h->openDay).rows.size());
}

// The running totals of a closing (year and all time), carried on from the last closing.
void totals(benchmark::State& state, History* h) {
    for (auto _ : state)
        benchmark::DoNotOptimize(RunningTotals::upTo(*h->ctx.db, h->openDay).all);
    const RunningTotals carried = RunningTotals::upTo(*h->ctx.db, h->openDay);
    const RunningTotals full = RunningTotals::fullSums(*h->ctx.db, h->openDay);
    if (carried.all != full.all || carried.year != full.year)
        state.SkipWithError("les cumuls reportés diffèrent des sommes complètes");
}

// The same totals summed over every ticket (what carrying them on avoids).
void totalsFull(benchmark::State& state, History* h) {
    for (auto _ : state)
        benchmark::DoNotOptimize(RunningTotals::fullSums(*h->ctx.db, h->openDay).all);
}

// Search as you type in the customer list: one keystroke of "L", "LE", "LEF", "LEFE",
// "LEFEV" (accents folded) in turn, each giving the list of matches with the records of
// its first page read for the screen. The names are read again before each word, so
// that every word's first page is read from the database as when a list opens.
const char* const typed[] = {"L", "LE", "LEF", "LEFE", "LEFEV"};

void customerSearch(benchmark::State& state, History* h) {
    CustomerList list(*h->ctx.db);
    std::size_t k = 0;
    for (auto _ : state) {
        if (k % std::size(typed) == 0) {
            state.PauseTiming();
            list.reload();
            state.ResumeTiming();
        }
        const QList<const Customer*> found =
            list.search(CustomerList::Field::Nom, QString::fromLatin1(typed[k++ % std::size(typed)]));
        list.complete(found.mid(0, 100));
        benchmark::DoNotOptimize(found.size());
    }
}

void customerSearchFloor(benchmark::State& state, History* h) {
    std::size_t k = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(h->floor->searchCustomers(typed[k++ % std::size(typed)]));
}

// The tablet poll every till runs every ten seconds, with no tablet order waiting, as
// the room screen runs it.
void tabletPoll(benchmark::State& state, History* h) {
    for (auto _ : state)
        benchmark::DoNotOptimize(KitchenSend(h->ctx).pollTablets().message().size());
}

void tabletPollFloor(benchmark::State& state, History* h) {
    for (auto _ : state)
        benchmark::DoNotOptimize(h->floor->tabletPoll());
}

// Opening the customer list: every customer's name read once and folded, the whole
// list sorted, and the records of its first page read for the screen.
void customerListOpen(benchmark::State& state, History* h) {
    for (auto _ : state) {
        CustomerList list(*h->ctx.db);
        list.reload();
        list.complete(list.search(CustomerList::Field::Nom, {}, 100));
        benchmark::DoNotOptimize(list.size());
    }
}

void customerListOpenFloor(benchmark::State& state, History* h) {
    for (auto _ : state)
        benchmark::DoNotOptimize(h->floor->readCustomerNames());
}

// A scanned code to its line on the order screen: the article found by its code,
// priced, written and the 50-line order read back (the touch measure minus the lookup).
void scan(benchmark::State& state, History* h) {
    h->store->openOrder(History::table(3)); // the latest order of table 3: the 50-line one
    BarcodeEntry scanner(h->ctx, *h->store);
    const QString code =
        h->ctx.db->scalar(QStringLiteral("select EAN from ARTICLES where IDTXT = 1")).toString();
    for (auto _ : state) {
        scanner.scanArticle(code);
        benchmark::DoNotOptimize(h->store->lines().size());
        state.PauseTiming();
        h->ctx.db->exec(QStringLiteral("delete from SAISIES where SA_NOSAISIE = ? and SA_ROW = 51"),
                        {h->touchOrder});
        state.ResumeTiming();
    }
}

void startup(benchmark::State& state, History* h) {
    const Startup::Options o{h->dir.path(), h->dir.path(), {}};
    for (auto _ : state) {
        TillContext ctx;
        Startup::load(ctx, o);
        const auto rooms = RoomPlan::rooms(*ctx.db);
        benchmark::DoNotOptimize(RoomPlan::tables(*ctx.db, rooms.first().nosalle).size());
        benchmark::DoNotOptimize(RoomPlan::statuses(*ctx.db, rooms.first().nosalle).size());
    }
}

void startupFloor(benchmark::State& state, History* h) {
    const std::string path = h->path.toStdString();
    for (auto _ : state)
        benchmark::DoNotOptimize(Floor::startup(path));
}

struct Measure {
    double median = 0, spread = 0;
};
// name -> history -> figures
std::map<std::string, std::map<std::string, Measure>> results;

// Keeps the median and the spread (standard deviation) of every benchmark.
class TableReporter : public benchmark::ConsoleReporter {
  public:
    TableReporter() : ConsoleReporter(OO_Tabular) {}
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& r : runs) {
            if (r.run_type != Run::RT_Aggregate) continue;
            const std::string name = r.run_name.function_name; // "touch/large"
            const auto slash = name.rfind('/');
            Measure& m = results[name.substr(0, slash)][name.substr(slash + 1)];
            const double ms = r.GetAdjustedRealTime() * (r.time_unit == benchmark::kMicrosecond ? 1e-3 : 1);
            if (r.aggregate_name == "median") m.median = ms;
            if (r.aggregate_name == "stddev") m.spread = ms;
        }
    }
};

QString cell(const std::map<std::string, Measure>& row, const char* history) {
    auto it = row.find(history);
    if (it == row.end()) return QStringLiteral("-");
    return QStringLiteral("%1 ms ± %2").arg(it->second.median, 0, 'f', 3).arg(it->second.spread, 0, 'f', 3);
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    std::setlocale(LC_NUMERIC, "C");
    std::vector<char*> rest{argv[0]};
    for (int i = 1; i < argc; ++i) {
        const QString a = QString::fromLocal8Bit(argv[i]);
        if ((a == u"--small" || a == u"--large") && i + 1 < argc) {
            const QString label = a.mid(2);
            histories[label] = std::make_unique<History>(label, QString::fromLocal8Bit(argv[++i]));
        } else {
            rest.push_back(argv[i]);
        }
    }
    if (histories.empty()) {
        std::fputs("Usage : qorbench --small BASE --large BASE\n", stderr);
        return 2;
    }
    const std::vector<std::pair<const char*, void (*)(benchmark::State&, History*)>> list = {
        {"verify", verify}, // first: on the history as generated, every ticket chained
        {"touch", touch},
        {"touch-floor", touchFloor},
        {"record", recordTicket},
        {"record-unchained", recordUnchained},
        {"record-floor", recordFloor},
        {"receipt", receipt},
        {"receipt-floor", receiptFloor},
        {"startup", startup},
        {"startup-floor", startupFloor},
        {"customer-search", customerSearch},
        {"customer-search-floor", customerSearchFloor},
        {"customer-list-open", customerListOpen},
        {"customer-list-open-floor", customerListOpenFloor},
        {"scan", scan},
        {"zreport", zreport},
        {"zreport-floor", zreportFloor},
        {"history-day", historyDay},
        {"history-day-floor", historyDayFloor},
        {"history-cash", historyCash},
        {"history-ticket", historyTicket},
        {"history-ticket-floor", historyTicketFloor},
        {"totals", totals},
        {"totals-full", totalsFull},
        {"stats-year", statsYear},
        {"stats-year-floor", statsYearFloor},
        {"stats-month", statsMonth},
        {"stats-month-floor", statsMonthFloor},
        {"stored-query", storedQuery},
        {"tablet-poll", tabletPoll},
        {"tablet-poll-floor", tabletPollFloor}};
    for (auto& [label, h] : histories)
        for (const auto& [name, fn] : list)
            benchmark::RegisterBenchmark((std::string(name) + "/" + label.toStdString()).c_str(), fn, h.get())
                ->Unit(benchmark::kMillisecond)
                ->Repetitions(7)
                ->ReportAggregatesOnly(true)
                ->UseRealTime();
    int rc = int(rest.size());
    benchmark::Initialize(&rc, rest.data());
    TableReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    std::printf("\n| benchmark | small history | large history | ratio to floor (small / large) |\n"
                "|---|---|---|---|\n");
    for (const char* name :
         {"touch", "record", "receipt", "startup", "customer-search", "customer-list-open", "zreport",
          "stats-year", "stats-month", "tablet-poll", "history-day", "history-ticket"}) {
        const auto& ours = results[name];
        const auto& floor = results[std::string(name) + "-floor"];
        QString ratio;
        for (const char* h : {"small", "large"}) {
            if (!ratio.isEmpty()) ratio += QStringLiteral(" / ");
            auto o = ours.find(h), f = floor.find(h);
            ratio += (o != ours.end() && f != floor.end() && f->second.median > 0)
                         ? QStringLiteral("%1x").arg(o->second.median / f->second.median, 0, 'f', 2)
                         : QStringLiteral("-");
        }
        std::printf("| %s | %s | %s | %s |\n", name, qPrintable(cell(ours, "small")),
                    qPrintable(cell(ours, "large")), qPrintable(ratio));
    }
    for (const char* name :
         {"verify", "record-unchained", "touch-floor", "record-floor", "receipt-floor", "startup-floor",
          "customer-search-floor", "customer-list-open-floor", "scan", "zreport-floor", "totals",
          "totals-full", "stats-year-floor", "stats-month-floor", "stored-query", "tablet-poll-floor",
          "history-day-floor", "history-cash", "history-ticket-floor"})
        std::printf("| %s | %s | %s | |\n", name, qPrintable(cell(results[name], "small")),
                    qPrintable(cell(results[name], "large")));
    // What the chain of the sales costs a recording.
    for (const char* h : {"small", "large"}) {
        auto o = results["record"].find(h), u = results["record-unchained"].find(h);
        if (o != results["record"].end() && u != results["record-unchained"].end() && u->second.median > 0)
            std::printf("record with the chain / without it (%s history): %.2fx\n", h,
                        o->second.median / u->second.median);
    }
    histories.clear();
    return 0;
}
