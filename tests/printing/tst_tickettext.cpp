// Ticket texts on disk, their HTML form, and the printer setting strings.
#include "core/DbError.h"
#include "printing/PrinterSetting.h"
#include "printing/TicketText.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace qor;

// The temporary directory lives as long as the test object, so every slot and every data row
// writes into the same folder, and later rows overwrite files such as h.txt and h.html.
class TestTicketText : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;

    QByteArray bytesOf(const QString& path) {
        QFile f(path);
        // A file that cannot be opened gives an empty array, so a missing output fails the byte
        // comparison instead of throwing.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

  private slots:
    void writtenInWindows1252WithCrLf() {
        TicketWriter w;
        w << QStringLiteral("Crème brûlée 6,50 €&b") << QString()
          << (QChar(0xA0) + QStringLiteral(" TICKET"));
        const QString path = m_dir.filePath(QStringLiteral("t.txt"));
        w.save(path);
        // In Windows-1252 the euro sign is the byte 0x80 and the accents are single bytes. Every
        // line, the last one included, ends with CR LF, so three lines give three "\r\n".
        QCOMPARE(bytesOf(path), QByteArray("Cr\xe8me br\xfbl\xe9"
                                           "e 6,50 \x80&b\r\n\r\n\xa0 TICKET\r\n"));
        // Reading the file back gives the same three lines, so read decodes the same code page and
        // leaves no empty entry after the final CR LF.
        QCOMPARE(TicketText::read(path), w.lines());
        // A new document overwrites the file.
        TicketWriter shorter;
        shorter << QStringLiteral("Z");
        shorter.save(path);
        // A single line comes back, so save must truncate the file; leftover bytes from the longer
        // text would add lines.
        QCOMPARE(TicketText::read(path), QStringList{QStringLiteral("Z")});
    }

    void missingFilesNameThemselves() {
        const QString missing = m_dir.filePath(QStringLiteral("absent.txt"));
        try {
            TicketText::read(missing);
            QFAIL("a missing ticket text was read");
        } catch (const UserError& e) {
            // The error text must contain the full path of the missing file, not just its name.
            QVERIFY(e.text().contains(missing));
        }
        TicketWriter w;
        // Saving into a folder that does not exist throws UserError; save does not create the
        // folders.
        QVERIFY_THROWS_EXCEPTION(UserError, w.save(m_dir.filePath(QStringLiteral("no/such/folder/t.txt"))));
    }

    void html_data() {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("html");
        // Trace: the trailing "&b" is stripped, the line is wrapped in <b>…</b>, each of the two
        // blanks becomes &nbsp;, and <br> ends the line.
        QTest::newRow("an emphasized line is bold and its blanks are no-break")
            << "A  B&b"
            << "<b>A&nbsp;&nbsp;B</b><br>";
        QTest::newRow("&b in the middle is removed but the line is not bold") << "x&by"
                                                                              << "xy<br>";
        QTest::newRow("&B in upper case at the end makes the line bold") << "Total&B"
                                                                         << "<b>Total</b><br>";
        // The label's own &, < and > come out as entities, while the &nbsp; that replace blanks
        // are not escaped again.
        QTest::newRow("&, < and > of a label stay text")
            << "Fish & Chips <5 ans>"
            << "Fish&nbsp;&amp;&nbsp;Chips&nbsp;&lt;5&nbsp;ans&gt;<br>";
        // Accents and € stay plain characters rather than entities; they survive because the page
        // is written and read in Windows-1252.
        QTest::newRow("accents and the euro sign pass through") << "Thé 2,00 €"
                                                                << "Thé&nbsp;2,00&nbsp;€<br>";
        QTest::newRow("an empty line is a line break") << ""
                                                       << "<br>";
    }
    void html() {
        QFETCH(QString, line);
        QFETCH(QString, html);
        TicketWriter w;
        w << line;
        const QString src = m_dir.filePath(QStringLiteral("h.txt"));
        const QString dst = m_dir.filePath(QStringLiteral("h.html"));
        w.save(src);
        txt2html(src, dst);
        // The page is decoded with fromAnsi because the HTML file is written in the same code page
        // its meta charset names.
        const QString page = TicketText::fromAnsi(bytesOf(dst));
        // The wrapper is fixed: CR LF line ends, a monospace font stack at 10pt, and the converted
        // line alone inside the body.
        QCOMPARE(page, QStringLiteral("<html>\r\n<head><meta charset=\"windows-1252\"></head>\r\n<body "
                                      "style=\"font-family: 'Courier New', 'Liberation Mono', monospace;"
                                      "font-size:10pt\">\r\n") +
                           html + QStringLiteral("\r\n</body>\r\n</html>\r\n"));
    }

    void settingStrings_data() {
        QTest::addColumn<QString>("setting");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("port");
        QTest::addColumn<int>("euro");
        QTest::addColumn<int>("baud");
        QTest::addColumn<int>("index");
        using K = PrinterSetting::Kind;
        // A serial setting is "COMn", optionally followed by the euro code and then the baud rate.
        QTest::newRow("COM1 with euro code 128 at 19200 baud")
            << "COM1 128 19200" << int(K::Serial) << "COM1" << 128 << 19200 << -1;
        // With nothing after the port name, the defaults are euro code 69 and 9600 baud.
        QTest::newRow("a bare COM2 prints E at 9600 baud")
            << "COM2" << int(K::Serial) << "COM2" << 69 << 9600 << -1;
        // "USB03" gives index 3, which the row calls the fourth printer, so indexes count from
        // zero.
        QTest::newRow("the fourth installed printer") << "USB03" << int(K::Installed) << "" << 0 << 0 << 3;
        QTest::newRow("TXT prints nothing") << "TXT" << int(K::None) << "" << 0 << 0 << -1;
        QTest::newRow("an empty setting prints nothing") << "" << int(K::None) << "" << 0 << 0 << -1;
        QTest::newRow("the kind is read in upper case only") << "usb01" << int(K::None) << "" << 0 << 0 << -1;
    }
    void settingStrings() {
        QFETCH(QString, setting);
        QFETCH(int, kind);
        QFETCH(QString, port);
        QFETCH(int, euro);
        QFETCH(int, baud);
        QFETCH(int, index);
        // The kind is compared as an int because the column holds the enum as int. Port, euro code
        // and baud are checked only for serial rows, and an index of -1 skips the index check.
        QCOMPARE(int(PrinterSetting::kind(setting)), kind);
        if (kind == int(PrinterSetting::Kind::Serial)) {
            QCOMPARE(PrinterSetting::serialName(setting), port);
            // The second argument is the setting's key; badNumbersAreClearMessages shows that it
            // is quoted in the error text.
            QCOMPARE(int(PrinterSetting::euroCode(setting, QStringLiteral("X"))), euro);
            QCOMPARE(PrinterSetting::baudRate(setting, QStringLiteral("X")), baud);
        }
        if (index >= 0) QCOMPARE(PrinterSetting::installedIndex(setting, QStringLiteral("X")), index);
    }

    void drawerPrinterName() {
        // The name is what follows "USB" once the run of blanks is skipped.
        QCOMPARE(PrinterSetting::drawerPrinterName(QStringLiteral("USB     Ticket 80 on USB001")),
                 QStringLiteral("Ticket 80 on USB001"));
        // A bare "USB" gives a null QString, not an empty name.
        QCOMPARE(PrinterSetting::drawerPrinterName(QStringLiteral("USB")), QString());
    }

    void badNumbersAreClearMessages_data() {
        QTest::addColumn<QString>("setting");
        QTest::addColumn<QString>("field");
        QTest::newRow("a printer index in letters") << "USBab"
                                                    << "index";
        QTest::newRow("a baud rate of zero") << "COM1 128 00000"
                                             << "baud";
        QTest::newRow("a negative euro code") << "COM1 -12"
                                              << "euro";
    }
    void badNumbersAreClearMessages() {
        QFETCH(QString, setting);
        QFETCH(QString, field);
        const QString key = QStringLiteral("CO_PRODPRINTER2");
        try {
            if (field == u"index")
                PrinterSetting::installedIndex(setting, key);
            else if (field == u"baud")
                PrinterSetting::baudRate(setting, key);
            else
                PrinterSetting::euroCode(setting, key);
            QFAIL("no error for a bad number");
        } catch (const UserError& e) {
            // The message must quote both the key and the raw setting so the user can find the bad
            // entry; QVERIFY2 prints the text on failure.
            QVERIFY2(e.text().contains(key) && e.text().contains(setting), qPrintable(e.text()));
        }
    }
};

// Runs with a QCoreApplication, so no GUI is needed.
QTEST_GUILESS_MAIN(TestTicketText)
#include "tst_tickettext.moc"
