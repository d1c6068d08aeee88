// A customer's sale through the whole program, as a waiter and a manager do it:
// the customer attached by the touch list and by a scanned card, the ticket carries
// them, loyalty is earned and paid with; the management list from the menu bar.
#include "TillScreens.h"
#include "checkout/ui/Tpaiementform.h"
#include "core/Clock.h"
#include "customers/ui/CustomerModel.h"
#include "customers/ui/TZoomClientsForm.h"
#include "customers/ui/Tinfoclientfmx.h"
#include "customers/ui/Tlisteclientfmx.h"
#include "order/ui/Teanfmx.h"
#include "order/ui/Tsaisiefmx.h"
#include "printing/PdfConverter.h"
#include "rooms/ui/TableButton.h"
#include "rooms/ui/Tmainform.h"
#include "support/ScriptedKeypad.h"
#include "support/ScriptedTextEntry.h"
#include "support/TestDb.h"
#include "support/Touch.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QTimer>

using namespace qor;

using qortest::scan;
using qortest::touch;
using qortest::touchArticle;
using qortest::whenModal;

namespace {

double balance(Database& db) {
    return db.scalar(QStringLiteral("select CL_RESIDUAL_LOYALTY from CLIENTS where IDTXT = 2")).toDouble();
}

} // namespace

class TestCustomerSale : public QObject {
    Q_OBJECT
  private slots:
    void cleanup() {
        PdfConverter::instance().waitForDone(60000);
        Clock::set({});
    }

    void waiterAttachesACustomerWhoEarnsAndSpendsLoyalty() {
        Clock::set(QDateTime(QDate(2026, 12, 11), QTime(20, 45, 10)));
        TillContext ctx;
        qortest::loadDemoContext(ctx);
        ctx.utilisateurok = false;
        ctx.couvertsOk = false;
        Database& db = *ctx.db;
        // Steak frites earns 10 % of its price; Durand starts at 8.50 and 12 visits.
        db.exec(
            QStringLiteral("update ARTICLES set AR_LOYALTY = 10 where DESARTICLE_ARTICLES = 'Steak frites'"));
        TillScreens till(ctx);
        qortest::ScriptedPrompt prompt;
        qortest::ScriptedKeypad keypad;
        Tmainform& main = till.main();
        main.show();
        main.resize(1366, 768);

        // First sale: Durand chosen in the touch list, 4.00 of his credit spent.
        bool paid = false;
        whenModal<Tsaisiefmx>([&](Tsaisiefmx* entry) {
            whenModal<Tlisteclientfmx>([&](Tlisteclientfmx* list) {
                for (const QChar c : QStringLiteral("DUR"))
                    touch(list, QStringLiteral("touche") + c);
                whenModal<Tinfoclientfmx>([&](Tinfoclientfmx* card) {
                    QCOMPARE(card->LabelPassages->text(), QStringLiteral("Nombre de passage(s) : 12"));
                    touch(card, QStringLiteral("btnclose"));
                });
                touch(list, QStringLiteral("btnvalider"));
            });
            touch(entry, QStringLiteral("btnclient"));
            QVERIFY(entry->findChild<QLabel*>(QStringLiteral("BarreTitre"))
                        ->text()
                        .contains(QStringLiteral("Client : M. DURAND Pierre")));
            touch(entry, QStringLiteral("imagefamille0"));
            touch(entry, QStringLiteral("btnf3"));
            touchArticle(entry, QStringLiteral("Steak frites"));
            touchArticle(entry, QStringLiteral("Steak frites"));
            whenModal<Tpaiementform>([&](Tpaiementform* pay) {
                QVERIFY(pay->PanelFidelite->isVisible());
                QCOMPARE(pay->LabelFideliteSolde->text(), QStringLiteral("Fidelité : 8.5"));
                // Above the balance: refused; then 4.00, then the rest in cash.
                keypad.typed << QString(QStringLiteral("9")) << QString(QStringLiteral("4"))
                             << QString(QStringLiteral("31"));
                QTest::mouseClick(pay->LabelFidelite, Qt::LeftButton);
                QCOMPARE(prompt.shown.last(),
                         QStringLiteral("Vous ne pouvez pas dépasser le montant de la fidélité !"));
                QTest::mouseClick(pay->LabelFidelite, Qt::LeftButton);
                QTest::mouseClick(pay->LabelP[0], Qt::LeftButton);
                QCOMPARE(pay->LabelRendu->text(), QStringLiteral("0.00"));
                prompt.answers = {true}; // recorded without printing
                QTest::mouseClick(pay->Imagesave, Qt::LeftButton);
                paid = pay->modifok;
            });
            touch(entry, QStringLiteral("btnpaiement"));
        });
        QTest::mouseClick(main.tableButton(3), Qt::LeftButton);
        QVERIFY(paid);
        QCOMPARE(db.scalar(QStringLiteral("select IDCLIENT from HISTORIQUE")).toInt(), 2);
        QCOMPARE(balance(db), 8.0); // 8.50 - 4.00 + 10 % of 35.00
        QCOMPARE(db.scalar(QStringLiteral("select CL_MOVE from CLIENTS where IDTXT = 2")).toInt(), 13);

        // Second sale: his card scanned; the payment screen shows what is left.
        double shown = -1;
        whenModal<Tsaisiefmx>([&](Tsaisiefmx* entry) {
            whenModal<Teanfmx>([&](Teanfmx* d) { scan(d, QStringLiteral("2000000000022")); });
            touch(entry, QStringLiteral("btneanclient"));
            QCOMPARE(entry->store().order().idcli, 2);
            touch(entry, QStringLiteral("imagefamille0"));
            touch(entry, QStringLiteral("btnf3"));
            touchArticle(entry, QStringLiteral("Steak frites"));
            whenModal<Tpaiementform>([&](Tpaiementform* pay) {
                shown = pay->fidelite;
                QCOMPARE(pay->LabelFideliteSolde->text(), QStringLiteral("Fidelité : 8"));
                QTest::mouseClick(pay->BtnClose, Qt::LeftButton);
                whenModal<Tsaisiefmx>([&](Tsaisiefmx* again) { touch(again, QStringLiteral("btnclose")); });
            });
            touch(entry, QStringLiteral("btnpaiement"));
        });
        QTest::mouseClick(main.tableButton(3), Qt::LeftButton);
        QCOMPARE(shown, 8.0);
        // The table waits for its customer: his surname on the plan.
        QCOMPARE(db.scalar(QStringLiteral("select distinct ID_CLI_SAISIE from SAISIES")).toInt(), 2);
    }

    // The menu bar's "Clients" opens the management list after the PIN of a user with the right.
    void managementListFromTheMenuBar() {
        TillContext ctx;
        qortest::loadDemoContext(ctx);
        ctx.utilisateurok = true;
        TillScreens till(ctx);
        qortest::ScriptedPrompt prompt;
        qortest::ScriptedKeypad keypad;
        qortest::ScriptedTextEntry text;
        Tmainform& main = till.main();
        main.show();
        bool opened = false;
        keypad.typed << QString(QStringLiteral("1111"));
        whenModal<TZoomClientsForm>([&](TZoomClientsForm* list) {
            opened = list->origine == u"menu" && list->model()->rowCount() == 4;
            touch(list, QStringLiteral("btnclose"));
        });
        touch(&main, QStringLiteral("mainmenu4"));
        QVERIFY(opened);
        QCOMPARE(keypad.asked.size(), 1);
        // A wrong PIN opens nothing.
        keypad.typed << QString(QStringLiteral("9999"));
        touch(&main, QStringLiteral("mainmenu4"));
        QCOMPARE(keypad.asked.size(), 2);
    }
};

QOR_DB_TEST_MAIN(TestCustomerSale)
#include "tst_customersale.moc"
