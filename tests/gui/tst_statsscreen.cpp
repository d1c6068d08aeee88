// The statistics screen by touch, on a generated history of the demo bistro: last
// month's figures against sums made here from the raw rows, the global report as a
// PDF with its charts, a stored query with its CSV and PDF exports, the stock table;
// and the room screen's "Stats" button with its PIN.
#include "HistoryGenerator.h"
#include "TillScreens.h"
#include "core/Clock.h"
#include "core/Money.h"
#include "core/TillContext.h"
#include "printing/PdfConverter.h"
#include "reports/ui/PieChart.h"
#include "reports/ui/Tstatsform.h"
#include "rooms/ui/Tmainform.h"
#include "support/ScriptedKeypad.h"
#include "support/TestDb.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <map>

using namespace qor;

// The tests share one context loaded once in initTestCase and run in declaration order. The stored
// query that writes removes its own row so that the later tests see the list as it was.
class TestStatsScreen : public QObject {
    Q_OBJECT

    TillContext ctx;
    // The first and last day of the previous month, set in initTestCase.
    QDate first, last; // last month
    // Paths handed to the screen's openFile hook, in order, in place of opening them.
    QStringList opened;
    // The last path given by the askSavePath hook, so exports land in the scratch directory.
    QString savePath;
    // The tests read its shown list to see which messages the screen displayed.
    qortest::ScriptedPrompt prompt;

    // Values are compared in whole cents so float noise does not matter: 12.3 becomes 1230.
    static qint64 cents(double v) { return qRound64(v * 100); }
    static qint64 cents(const QString& text) { return qRound64(text.toDouble() * 100); }

    // The hooks are replaced before show, so no file viewer or save dialog appears. The screen is
    // shown because touch requires visible widgets.
    std::unique_ptr<Tstatsform> screen() {
        opened.clear();
        auto s = std::make_unique<Tstatsform>(ctx, nullptr);
        s->openFile = [this](const QString& path) { opened << path; };
        s->askSavePath = [this](const QString& suggested, const QString&) {
            savePath = qortest::scratchDir() + u'/' + suggested;
            return savePath;
        };
        s->show();
        return s;
    }
    static void touch(QWidget* w) {
        // When the widget is missing, hidden or disabled, the failure names it and the helper
        // returns before clicking.
        QVERIFY2(w && w->isVisible() && w->isEnabled(), w ? qPrintable(w->objectName()) : "missing");
        QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center());
    }
    static void touchTab(Tstatsform& s, const QString& title) {
        QTabBar* bar = s.PageControl1->tabBar();
        for (int i = 0; i < bar->count(); ++i)
            if (bar->tabText(i) == title)
                QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(i).center());
        // Clicking a title that is not there changes nothing, so this check catches it.
        QCOMPARE(s.PageControl1->tabText(s.PageControl1->currentIndex()), title);
    }
    static QString pdfText(const QString& pdf) {
        QProcess p;
        // The "-" argument sends the text to standard output, and -layout keeps the columns on
        // their lines. The wait is capped at 60 s.
        p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
        p.waitForFinished(60000);
        return QString::fromUtf8(p.readAllStandardOutput());
    }
    static int pdfImages(const QString& pdf) {
        QProcess p;
        p.start(QStringLiteral("pdfimages"), {QStringLiteral("-list"), pdf});
        p.waitForFinished(60000);
        // pdfimages -list prints two header lines and then one line per image, so subtracting 2
        // gives the image count.
        return int(QString::fromUtf8(p.readAllStandardOutput()).trimmed().split(u'\n').size()) - 2;
    }
    QString waitForPdf() {
        opened.clear();
        // An empty path means the converter was not done within 120 s.
        if (!PdfConverter::instance().waitForDone(120000)) return {};
        // Pending events are run before the recorded path is read.
        QCoreApplication::processEvents();
        return opened.value(0);
    }

  private slots:
    void initTestCase() {
        qortest::loadDemoContext(ctx);
        HistoryOptions o;
        // Seventy days always covers the whole previous month plus the part of the current one, at
        // most 31 + 31 days.
        o.days = 70;
        o.ticketsPerDay = 6;
        o.customers = 10;
        generateHistory(ctx, o);
        Clock::set(QDateTime::currentDateTime());
        const QDate today = Clock::today();
        // The result is day 1 of the month before today's, and last is the day before day 1 of the
        // current month, so 28 to 31 days.
        first = QDate(today.year(), today.month(), 1).addMonths(-1);
        last = first.addMonths(1).addDays(-1);
        ctx.stockOk = true;
        ctx.couvertsOk = true;
        ctx.graphok = true;
        ctx.utilisateurok = true;
        // The report prints this name as "Imprimé par : Patron".
        ctx.nomutilisateur = QStringLiteral("Patron");
    }

    void lastMonthsFiguresEqualSumsOfTheRawRows() {
        auto s = screen();
        touch(s->findChild<QPushButton*>(QStringLiteral("btnmoisprecedent")));
        QCOMPARE(s->calendrierdeb->selectedDate(), first);
        QCOMPARE(s->calendrierfin->selectedDate(), last);

        Database& db = *ctx.db;
        std::map<int, double> rateOf;
        for (const QSqlRecord& r : db.select(QStringLiteral("select CODETVA, TAUXTVA from T_TVA")))
            rateOf[r.value(0).toInt()] = r.value(1).toDouble();
        // Both maps are keyed by sale number. A sale counts only with a ticket number above zero,
        // and inPeriod also requires its history date to fall within the month.
        std::map<QString, bool> numbered, inPeriod; // numbered tickets, and those of the period
        int tickets = 0, covers = 0;
        for (const QSqlRecord& r : db.select(
                 QStringLiteral("select HI_NOSAISIE, HI_NOTICKET, DATEHISTO, COUVERTS from HISTORIQUE"))) {
            const QDate d = r.value(2).toDate();
            const bool counts = r.value(1).toInt() > 0;
            numbered[r.value(0).toString()] = counts;
            inPeriod[r.value(0).toString()] = counts && d >= first && d <= last;
            if (counts && d >= first && d <= last) {
                ++tickets;
                covers += r.value(3).toInt();
            }
        }
        // A journal line counts through a numbered ticket, by its own date.
        std::map<double, double> vat;
        for (const QSqlRecord& r : db.select(QStringLiteral(
                 "select NOSAISIE_JNL, DATEJNL_JNL, CODETVAARTICLE_JNL, JN_TOTALLIGNETTCRG from JNL"))) {
            const QDate d = r.value(1).toDate();
            const auto t = numbered.find(r.value(0).toString());
            // A line is kept when its ticket is numbered and the line's own date is in the month,
            // whatever the ticket's date.
            if (t == numbered.end() || !t->second || d < first || d > last) continue;
            vat[rateOf[r.value(2).toInt()]] += r.value(3).toDouble();
        }
        double ttc = 0, ht = 0;
        // Totals are rounded per rate before summing, as the screen does. For example, 110.00 at a
        // rate of 10 gives 100.00 excluding VAT.
        for (const auto& [rate, amount] : vat) {
            ttc += roundMoney(amount);
            ht += roundMoney(amount / (1 + rate / 100));
        }
        std::map<QString, std::pair<int, double>> paid;
        std::map<int, QString> method;
        for (const QSqlRecord& r : db.select(QStringLiteral("select PL_ID, PL_NAME from T_PAYMENT_LIST")))
            method[r.value(0).toInt()] = r.value(1).toString();
        // Payments follow the ticket's date through inPeriod and are grouped by method name, with
        // a count and a sum for each.
        for (const QSqlRecord& r :
             db.select(QStringLiteral("select PA_NOSAISIE, PA_PAYMENT_LIST_ID, PA_VALUE from T_PAYMENT"))) {
            const auto t = inPeriod.find(r.value(0).toString());
            if (t == inPeriod.end() || !t->second) continue;
            auto& p = paid[method[r.value(1).toInt()]];
            ++p.first;
            p.second += r.value(2).toDouble();
        }
        // Roughly 6 tickets a day over a month keeps this far above 100, so an empty period fails
        // here rather than comparing zeros.
        QVERIFY(tickets > 100);
        QCOMPARE(s->LabelNb->text(), QString::number(tickets));
        QCOMPARE(cents(s->CATTCLabel->text()), cents(ttc));
        QCOMPARE(cents(s->CAHTLabel->text()), cents(ht));
        // The averages are compared as exact text from the rounded totals, so the screen's
        // rounding and formatting must match moneyText.
        QCOMPARE(s->LabelticketMoyenTTC->text(), moneyText(roundMoney(ttc) / tickets));
        QCOMPARE(s->LabelTicketMoyenHT->text(), moneyText(roundMoney(ht) / tickets));
        QCOMPARE(s->LabelNbcouvert->text(), QString::number(covers));
        QCOMPARE(s->LabelCouvertmoyenTTC->text(), moneyText(roundMoney(ttc) / covers));
        QCOMPARE(s->dbdetailttc->rowCount(), int(vat.size()));
        QCOMPARE(s->dbpaiement->rowCount(), int(paid.size()));
        for (int r = 0; r < s->dbpaiement->rowCount(); ++r) {
            // at throws on a method name that was not computed here, so an extra row in the grid
            // cannot go unnoticed.
            const auto& p = paid.at(s->dbpaiement->item(r, 0)->text());
            QCOMPARE(s->dbpaiement->item(r, 1)->text().toInt(), p.first);
            QCOMPARE(cents(s->dbpaiement->item(r, 2)->text()), cents(roundMoney(p.second)));
        }
    }

    void theGlobalReportBecomesAPdfWithItsCharts() {
        auto s = screen();
        touch(s->findChild<QPushButton*>(QStringLiteral("btnmoisprecedent")));
        touch(s->findChild<QPushButton*>(QStringLiteral("btnpdfglobal")));
        const QString pdf = waitForPdf();
        QVERIFY(QFileInfo(pdf).size() > 0);
        const QString text = pdfText(pdf);
        QVERIFY2(text.contains(QStringLiteral("Statistiques globales")), qPrintable(text));
        QVERIFY(text.contains(QStringLiteral("du ") + first.toString(QStringLiteral("dd/MM/yyyy"))));
        QVERIFY(text.contains(s->CATTCLabel->text()));
        QVERIFY(text.contains(QStringLiteral("VENTES PAR FAMILLES")));
        QVERIFY(text.contains(QStringLiteral("Imprimé par : Patron")));
        // The three charts checked below account for at least three images.
        QVERIFY2(pdfImages(pdf) >= 3, qPrintable(pdf));
        // The chart pictures carry the colours of their slices.
        for (const char* name : {"catva", "paiement", "famille"}) {
            const QImage picture(ctx.dataFile(QString::fromLatin1(name) + QStringLiteral(".png")));
            QVERIFY2(!picture.isNull(), name);
            QSet<QRgb> colours;
            // Every second pixel in both directions is sampled, and the alpha is masked off,
            // before the first two slice colours are looked for.
            for (int y = 0; y < picture.height(); y += 2)
                for (int x = 0; x < picture.width(); x += 2)
                    colours.insert(picture.pixel(x, y) & 0xFFFFFF);
            QVERIFY2(colours.contains(PieChart::colours().at(0).rgb() & 0xFFFFFF), name);
            QVERIFY2(colours.contains(PieChart::colours().at(1).rgb() & 0xFFFFFF), name);
        }
        // The printed page prints itself in the browser; "stats.html" is there for others.
        opened.clear();
        // The ticket button opens a page of its own rather than a PDF, so opened must hold exactly
        // one path.
        touch(s->findChild<QPushButton*>(QStringLiteral("btnglobalticket")));
        QCOMPARE(opened.size(), 1);
        QFile page(opened.first());
        QVERIFY(page.open(QIODevice::ReadOnly));
        QVERIFY(page.readAll().contains("<script>window.print();</script>"));
        QVERIFY(QFileInfo::exists(ctx.dataFile(QStringLiteral("stats.html"))));
    }

    void aStoredQueryRunsAndExportsAsCsvAndPdf() {
        auto s = screen();
        touch(s->findChild<QPushButton*>(QStringLiteral("btnmoisprecedent")));
        touchTab(*s, QStringLiteral("Requêtes"));
        // Export stays disabled until a query has produced rows.
        QVERIFY(!s->btnexporter->isEnabled());
        QList<QListWidgetItem*> found =
            s->DBGrid3->findItems(QStringLiteral("Meilleures ventes"), Qt::MatchExactly);
        QCOMPARE(found.size(), 1);
        // List items sit in the viewport, so the click goes there at the item's centre.
        QTest::mouseClick(s->DBGrid3->viewport(), Qt::LeftButton, {},
                          s->DBGrid3->visualItemRect(found.first()).center());
        // The query runs away from the screen, which says so until the rows come.
        QCOMPARE(s->LabelRequete->text(), QStringLiteral("Requête en cours…"));
        QVERIFY(!s->DBGrid3->isEnabled());
        // The test polls for up to 30 s while events run, because the query finishes away from the
        // click.
        QTRY_VERIFY_WITH_TIMEOUT(!s->queryRunning(), 30000);
        QVERIFY(s->DBGrid3->isEnabled());
        QVERIFY(s->LabelRequete->text().isEmpty());
        // Any message shown here would mean the query failed.
        QVERIFY2(prompt.shown.isEmpty(), qPrintable(prompt.shown.join(u'\n')));
        QCOMPARE(s->DBGrid4->rowCount(), 20);
        QCOMPARE(s->DBGrid4->horizontalHeaderItem(0)->text(), QStringLiteral("Article"));
        double quantity = 0;
        for (int r = 0; r < 20; ++r)
            quantity += s->DBGrid4->item(r, 1)->text().toDouble();
        // The total row holds the quantity as a whole number and leaves its label cell empty.
        QCOMPARE(s->sgtot->item(0, 1)->text(), QString::number(qint64(quantity)));
        QCOMPARE(s->sgtot->item(0, 0)->text(), QString());

        touch(s->btnexporter);
        // The suggested name is the query's title with .csv, and the exported file is then opened
        // once.
        QVERIFY(savePath.endsWith(u"Meilleures ventes.csv"));
        QCOMPARE(opened, QStringList{savePath});
        QProcess py;
        // Python reads the file back with ';' as the separator. utf-8-sig drops a byte-order mark,
        // so the first cell reads "Article".
        py.start(
            QStringLiteral("python3"),
            {QStringLiteral("-c"),
             QStringLiteral(
                 "import csv,sys\n"
                 "rows=list(csv.reader(open(sys.argv[1],encoding='utf-8-sig',newline=''),delimiter=';'))\n"
                 "print(len(rows)); print(rows[0][0]); print(rows[1][0]); print(rows[1][1])"),
             savePath});
        QVERIFY(py.waitForFinished(60000));
        const QStringList back = QString::fromUtf8(py.readAllStandardOutput()).trimmed().split(u'\n');
        // One header row plus the 20 data rows gives 21.
        QCOMPARE(back.value(0), QStringLiteral("21"));
        QCOMPARE(back.value(1), QStringLiteral("Article"));
        QCOMPARE(back.value(2), s->DBGrid4->item(0, 0)->text());
        QCOMPARE(back.value(3).toDouble(), s->DBGrid4->item(0, 1)->text().toDouble());

        touch(s->btnpdfdetail);
        const QString pdf = waitForPdf();
        const QString text = pdfText(pdf);
        QVERIFY2(text.contains(QStringLiteral("Meilleures ventes")), qPrintable(text));
        QVERIFY(text.contains(s->DBGrid4->item(0, 0)->text()));
        QVERIFY(text.contains(QString::number(qint64(quantity))));
    }

    void aQueryThatWritesIsRefusedAndChangesNothing() {
        // A stored query whose text deletes journal lines, with id 99 so it can be removed at the
        // end.
        ctx.db->exec(
            QStringLiteral("insert into T_QUERY_STAT (QS_ID, QS_NAME, QS_SELECT, QS_WHERE, QS_ENDQUERY, "
                           "QS_COLUMN) values (99, 'Purge', 'delete from JNL', '', '', '')"));
        const int lines = ctx.db->scalar(QStringLiteral("select count(*) from JNL")).toInt();
        auto s = screen();
        touchTab(*s, QStringLiteral("Requêtes"));
        QListWidgetItem* purge = s->DBGrid3->findItems(QStringLiteral("Purge"), Qt::MatchExactly).value(0);
        QVERIFY(purge);
        // The list is cleared so that the single expected message belongs to this click.
        prompt.shown.clear();
        QTest::mouseClick(s->DBGrid3->viewport(), Qt::LeftButton, {},
                          s->DBGrid3->visualItemRect(purge).center());
        QTRY_VERIFY_WITH_TIMEOUT(!s->queryRunning(), 30000);
        QCOMPARE(prompt.shown.size(), 1);
        QVERIFY2(prompt.shown.first().startsWith(QStringLiteral("La requête « Purge » n'est pas exécutée")),
                 qPrintable(prompt.shown.first()));
        QCOMPARE(s->DBGrid4->rowCount(), 0);
        QVERIFY(!s->btnexporter->isEnabled());
        // The journal count is unchanged, which shows the delete never ran.
        QCOMPARE(ctx.db->scalar(QStringLiteral("select count(*) from JNL")).toInt(), lines);
        // The row is removed so the following tests see the usual query list.
        ctx.db->exec(QStringLiteral("delete from T_QUERY_STAT where QS_ID = 99"));
    }

    void theStockTableShowsMarginsOfTheSales() {
        auto s = screen();
        touch(s->findChild<QPushButton*>(QStringLiteral("btnmoisprecedent")));
        touchTab(*s, QStringLiteral("Stock"));
        QVERIFY(s->DBGrid1->rowCount() > 10);
        // Margin of every sale of the period: sold quantity times (price HT - purchase price).
        touch(s->btnvariation);
        double margin = 0;
        for (const QSqlRecord& r : ctx.db->select(QStringLiteral(
                 "select ST_VARIANT, PRIXARTILCEHT_ARTICLES, AR_PURCHASEPRICE, ST_DATE, ST_INFO from "
                 "T_STOCK join ARTICLES on IDTXT = ST_IDARTICLE"))) {
            const QDate d = r.value(3).toDateTime().date();
            if (d < first || d > last || r.value(4).toString() != u"MVT VENTES") continue;
            // Sales are negative variants, so the sign is flipped. A variant of -3 at 2.50
            // excluding VAT with a purchase price of 1.00 adds 4.50.
            margin += -r.value(0).toDouble() * (r.value(1).toDouble() - r.value(2).toDouble());
        }
        QVERIFY(margin > 0);
        QCOMPARE(s->gridsum->item(0, 7)->text(), moneyText(margin));
        double rows = 0;
        for (int r = 0; r < s->DBGrid1->rowCount(); ++r)
            rows += s->DBGrid1->item(r, 7)->text().toDouble();
        // The row sum is compared in cents, since each cell is rounded text.
        QCOMPARE(cents(rows), cents(margin));
        // One family only.
        s->cbfamille->setCurrentIndex(s->cbfamille->findText(QStringLiteral("Cafés_9")));
        // setCurrentIndex alone does not emit activated, which comes only from user interaction,
        // so the signal is sent by hand to make the screen filter.
        emit s->cbfamille->activated(s->cbfamille->currentIndex());
        for (int r = 0; r < s->DBGrid1->rowCount(); ++r)
            QCOMPARE(s->DBGrid1->item(r, 1)->text(), QStringLiteral("Cafés"));
        touch(s->findChild<QPushButton*>(QStringLiteral("btnexporter2")));
        QVERIFY(savePath.endsWith(u"stock.csv"));
        QFile csv(savePath);
        QVERIFY(csv.open(QIODevice::ReadOnly));
        // The header is compared byte for byte, so the encoding mark, the column order and the
        // trailing separator are all fixed.
        QCOMPARE(csv.readLine().trimmed(), QByteArray("\xEF\xBB\xBFN\xC2\xB0"
                                                      "ART;ARTICLE;N\xC2\xB0"
                                                      "FAM;FAMILLE;PA;PV;"
                                                      "STOCK-;STOCK+;STOCK;MARGE;MONTANT;"));
        QCOMPARE(prompt.shown.last(), QStringLiteral("exportation terminée"));
    }

    // The room screen's "Stats" asks the PIN of a user with the right, then opens the screen.
    void theMenuOpensTheStatisticsWithAPin() {
        // The full program's screens are built on the same context, with their room screen reached
        // through main().
        TillScreens till(ctx);
        qortest::ScriptedKeypad keypad;
        qortest::ScriptedPrompt shown;
        // The keypad answers the two PIN requests in this order.
        keypad.typed << QStringLiteral("1111") << QStringLiteral("1234");
        bool open = false;
        auto* button = till.main().findChild<QPushButton*>(QStringLiteral("mainmenu2"));
        button->click(); // Julie has no right to the statistics
        // The first PIN is refused, so the keypad is asked once and no statistics screen opens.
        QCOMPARE(keypad.asked.size(), 1);
        // The zero timer fires once an event loop runs, here the one the opened modal screen runs.
        // It records that the screen is visible and closes it so the second click can return.
        QTimer::singleShot(0, [&] {
            if (auto* s = qobject_cast<Tstatsform*>(QApplication::activeModalWidget())) {
                open = s->isVisible();
                s->findChild<QPushButton*>(QStringLiteral("BtnClose"))->click();
            }
        });
        button->click();
        QCOMPARE(keypad.asked.size(), 2);
        QVERIFY(open);
    }
};

// Full application startup, since the tests build and click real widgets.
QTEST_MAIN(TestStatsScreen)
#include "tst_statsscreen.moc"
