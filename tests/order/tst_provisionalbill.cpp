// The provisional bill's text on a real database (SQLite, then PostgreSQL): the lines
// the receipt shows, cut and padded to the designation width, offered and free lines,
// the unit price, the global discount and the customer; printing marks the table.
#include "core/OpenOrder.h"
#include "core/TillContext.h"
#include "order/ProvisionalBill.h"
#include "support/OrderLines.h"
#include "support/TestDb.h"

#include <QApplication>

using namespace qor;

class TestProvisionalBill : public QObject {
    Q_OBJECT
    TillContext m_ctx;
    OpenOrder m_order;

    // The text depends only on the lines written here. The total string "12.00" and the time
    // 11/12/2026 09:05 are passed in, so the footer shows 12.00 whatever the lines add up to.
    QStringList bill(const QList<qortest::Line>& lines) {
        m_ctx.db->exec(QStringLiteral("delete from SAISIES"));
        qortest::writeOrder(*m_ctx.db, m_order.nosaisie, lines);
        return ProvisionalBill(m_ctx, m_order)
            .text(QStringLiteral("12.00"), QDateTime(QDate(2026, 12, 11), QTime(9, 5)));
    }

  private slots:
    // The context is reset and the demo context reloaded for each test. Then a designation width
    // of 20 is set, with unit price and customer name off and covers on.
    void init() {
        m_ctx = TillContext();
        qortest::loadDemoContext(m_ctx);
        m_ctx.tailledes80 = 20;
        m_ctx.imprimepu = false;
        m_ctx.clientok = false;
        m_ctx.couvertsOk = true;
        m_order = OpenOrder();
        m_order.nosaisie = QStringLiteral("261211090000");
        m_order.nomsalle = QStringLiteral("\rSalle");
        m_order.nomtable = QStringLiteral("T3");
        m_order.notable = 3;
        m_order.couvert = 2;
    }

    // A line reads: quantity right-aligned in 3, a space, the designation cut or padded to
    // tailledes80 (20), a space, the amount right-aligned in 8, then the VAT code in brackets.
    // Example: 2 × 1.80 = 3.60.
    void lines_data() {
        QTest::addColumn<QString>("label");
        QTest::addColumn<double>("qty");
        QTest::addColumn<double>("price");
        QTest::addColumn<bool>("unitPrice");
        QTest::addColumn<QStringList>("printed");
        QTest::newRow("quantity, designation padded to the width, amount on 8, VAT code")
            << "Café" << 2.0 << 1.80 << false << QStringList{"  2 Café                     3.60(2)"};
        QTest::newRow("the unit price under a line of more than one")
            << "Café" << 2.0 << 1.80 << true
            << QStringList{"  2 Café                     3.60(2)", "    (1.80€/U)"};
        QTest::newRow("a designation longer than the width is cut")
            << "Entrecôte grillée sauce béarnaise" << 1.0 << 21.0 << true
            << QStringList{"  1 Entrecôte grillée sa    21.00(2)"};
        QTest::newRow("a line of no amount shows blanks")
            << "Salade" << 1.0 << 0.0 << false << QStringList{"  1 Salade                       (2)"};
        QTest::newRow("an offer's counter-line says OFFERT")
            << "¤Café" << -1.0 << 1.80 << false << QStringList{" -1 ¤Café                  OFFERT(2)"};
    }
    void lines() {
        QFETCH(QString, label);
        QFETCH(double, qty);
        QFETCH(double, price);
        QFETCH(bool, unitPrice);
        QFETCH(QStringList, printed);
        m_ctx.imprimepu = unitPrice;
        const QStringList t = bill({{label, qty, price}});
        // Starts two lines after the first rule of 40 underscores, skipping the one right below
        // it.
        const qsizetype first = t.indexOf(QString(40, u'_')) + 2;
        QCOMPARE(t.mid(first, printed.size()), printed);
        // The expected lines must be followed directly by the closing rule, so no extra line may
        // appear.
        QCOMPARE(t.value(first + printed.size()), QString(40, u'_'));
    }

    void headAndFoot() {
        m_ctx.clientok = true;
        m_order.idcli = 2;
        m_order.nomclidetail = QStringLiteral("DUPONT Jean");
        m_order.remiseglobale = -10;
        const QStringList t =
            bill({{QStringLiteral("Café"), 1, 1.8}, {QStringLiteral("Effacé"), 1, 5, 2, 10, 1, 0, true}});
        QVERIFY(t.contains(QStringLiteral("      *** DOCUMENT  PROVISOIRE ***")));
        QVERIFY(t.contains(QStringLiteral("DUPONT Jean")));
        QVERIFY(t.contains(QStringLiteral("Le 11/12/2026 - 09:05")));
        QVERIFY(t.contains(QStringLiteral("Salle - T3")));
        QVERIFY(t.contains(QStringLiteral("Nb couvert(s) 2")));
        QVERIFY(t.contains(QStringLiteral("Remise globale : -10%")));
        QVERIFY(t.contains(QStringLiteral("Net à payer TTC : 12.00€&b")));
        QVERIFY(t.contains(QStringLiteral("Ticket créé par utilisateur 2")));
        QVERIFY(t.filter(QStringLiteral("Effacé")).isEmpty());

        // The walk-in customer is never named.
        m_order.idcli = m_ctx.idCliPassage;
        QVERIFY(!bill({{QStringLiteral("Café"), 1, 1.8}}).contains(QStringLiteral("DUPONT Jean")));
    }

    void printingMarksTheTableOnce() {
        bill({{QStringLiteral("Café"), 1, 1.8}});
        m_ctx.imprimanteticket =
            QStringLiteral("TXT"); // no printer: nothing printed, the lines marked all the same
        const ProvisionalBill b(m_ctx, m_order);
        // Printing the written text sets SA_LOCK = 1 on the order's lines. This is the flag that
        // stops mergeRule from adding units to a line. The count of 1 matches the single line
        // written.
        b.print(b.write(QStringLiteral("1.80"), QDateTime::currentDateTime()));
        QCOMPARE(m_ctx.db->scalar(QStringLiteral("select count(*) from SAISIES where SA_LOCK = 1")).toInt(),
                 1);
    }
};

QOR_DB_TEST_MAIN(TestProvisionalBill)

#include "tst_provisionalbill.moc"
