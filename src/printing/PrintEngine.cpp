/*
 * Sends ticket text files to the till's printers. imprime picks a path by destination. TICKET goes
 * to imprimesurticket, which writes ESC/POS bytes to a serial port or else draws a page. VEST1
 * goes to imprimevestiaire. PROD1 to PROD3 go to imprimewindows, which draws the lines on an 80 mm
 * PDF page through TicketPage and submits it with Cups once per copy. imprimebrut sends given
 * bytes unchanged to a named installed printer. Settings, text and readiness are checked before a
 * page is drawn or a byte sent, and problems raise UserError with a French message.
 */
#include "printing/PrintEngine.h"

#include "core/DbError.h"
#include "core/TillContext.h"
#include "printing/Cups.h"
#include "printing/Devices.h"
#include "printing/PrinterSetting.h"
#include "printing/TicketText.h"

#include <QFileInfo>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <memory>

namespace qor {

namespace {

const QString ticketSetting = QStringLiteral("IMPRIMANTETICKET");

QString ticketDevice(const QString& label) {
    return QStringLiteral("Imprimante ticket %1").arg(label);
}

const QString ticketAdvice = QStringLiteral(
    "Vérifiez que l'imprimante ticket est allumée, branchée, qu'elle a du papier et que son capot est fermé, "
    "puis le port du réglage IMPRIMANTETICKET (et ports.ini).");

// The setting and the copies of an installed-printer destination.
struct Destination {
    QString setting;
    QString key;
    int copies = 1;
    int fontSize = 0;
};

// Gives the printer setting, the setting name passed with it to PrinterSetting, the copy count and
// the font size: TICKET prints once in taillepolice80, and each production printer prints nbprodN
// copies in size 16; any other name raises UserError.
Destination destinationOf(const TillContext& ctx, const QString& destination) {
    if (destination == u"TICKET") return {ctx.imprimanteticket, ticketSetting, 1, ctx.taillepolice80};
    if (destination == u"PROD1") return {ctx.impprod1, QStringLiteral("CO_PRODPRINTER1"), ctx.nbprod1, 16};
    if (destination == u"PROD2") return {ctx.impprod2, QStringLiteral("CO_PRODPRINTER2"), ctx.nbprod2, 16};
    if (destination == u"PROD3") return {ctx.impprod3, QStringLiteral("CO_PRODPRINTER3"), ctx.nbprod3, 16};
    throw UserError(QStringLiteral("Destination d'impression inconnue : « %1 ». "
                                   "Les destinations sont TICKET, PROD1, PROD2, PROD3 et VEST1.")
                        .arg(destination));
}

QString printerLabel(const QString& destination, const QString& printer) {
    return QStringLiteral("Imprimante %1 (%2)").arg(destination, printer);
}

// A drawn ticket: the page of an 80 mm receipt printer, 203 dots per inch, no margins,
// so that margins and offsets of the settings are printer dots. The page is a PDF file
// that the print server receives; drawing it asks nothing of the server.
class TicketPage {
  public:
    // Everything is prepared in the constructor, so a page that exists can be drawn on; a missing
    // temporary directory or a painter that cannot begin raises UserError.
    explicit TicketPage(const QString& what) : m_what(what) {
        if (!m_dir.isValid())
            throw UserError(
                QStringLiteral("%1 : pas de dossier temporaire pour préparer le ticket.").arg(what));
        m_writer = std::make_unique<QPdfWriter>(path());
        // At 203 dots per inch one drawing unit is one printer dot, so margegauche80 and the
        // cloakroom margins are in dots; the page is 80 mm wide and 297 mm long.
        m_writer->setResolution(203);
        m_writer->setPageSize(
            QPageSize(QSizeF(80, 297), QPageSize::Millimeter, QStringLiteral("Ticket 80 mm")));
        m_writer->setPageMargins(QMarginsF(0, 0, 0, 0));
        if (!m_painter.begin(m_writer.get()))
            throw UserError(QStringLiteral("%1 : le ticket ne peut pas être préparé.").arg(what));
    }
    QPainter& painter() { return m_painter; }
    QString path() const { return m_dir.filePath(QStringLiteral("ticket.pdf")); }
    // Ending the painter writes the PDF, so this must run before the file is submitted.
    void finish() {
        if (!m_painter.end())
            throw UserError(QStringLiteral("%1 : le ticket ne peut pas être préparé.").arg(m_what));
    }

  private:
    QString m_what;
    // The directory holding ticket.pdf is removed with the page, so the page must outlive the
    // submission; members are destroyed in reverse order, so the painter and writer go before the
    // directory.
    QTemporaryDir m_dir;
    std::unique_ptr<QPdfWriter> m_writer;
    QPainter m_painter;
};

QFont ticketFont(const QString& family, int size, bool bold) {
    QFont f(family);
    f.setStyleHint(QFont::Monospace);
    f.setFixedPitch(true);
    // A size of 0 or less becomes 1 point, since QFont needs a positive size.
    f.setPointSize(std::max(1, size));
    f.setBold(bold);
    return f;
}

// Draws one line with its top at y and returns the height of the drawn text.
int drawLine(QPainter& p, int x, int y, const QString& line) {
    const QFontMetrics fm = p.fontMetrics();
    // drawText takes a baseline, so adding the ascent puts the text's top at y.
    p.drawText(x, y + fm.ascent(), line);
    return fm.height();
}

int decimal(const QString& text, const QString& what) {
    bool ok = false;
    // Blanks around the number are allowed (" 120 " gives 120); an empty or non-numeric margin
    // raises UserError naming which margin it is.
    const int v = text.trimmed().toInt(&ok);
    if (!ok)
        throw UserError(
            QStringLiteral("Le réglage CO_CLOAKROOMMARGIN est incorrect : la marge %1 « %2 » "
                           "doit être un nombre.\rCorrigez ce réglage dans la configuration de la caisse.")
                .arg(what, text));
    return v;
}

} // namespace

QByteArray escposTicket(const QStringList& lines, quint8 euroCode) {
    const QChar euro = PrinterSetting::euroCharacter(euroCode);
    // Opens with the printer's initialize command; each line ends with a line feed, and the
    // closing command after the last line cuts the paper.
    QByteArray out("\x1b\x40", 2);
    for (QString line : lines) {
        // é, ô and à in either case become plain lowercase letters ("CAFÉ" prints "CAFe"), and the
        // euro sign becomes the character given by the setting's euro code.
        line.replace(QChar(u'é'), QChar(u'e'), Qt::CaseInsensitive);
        line.replace(QChar(u'ô'), QChar(u'o'), Qt::CaseInsensitive);
        line.replace(QChar(u'à'), QChar(u'a'), Qt::CaseInsensitive);
        line.replace(QChar(0x20AC), euro);
        // An emphasized line loses its marks and is framed by a print-mode command before it and a
        // reset after it, so the emphasis never carries onto the next line.
        if (TicketText::isEmphasized(line)) {
            out += QByteArray("\x1b\x21\x10", 3);
            out += TicketText::toAnsi(TicketText::withoutMarks(line));
            out += '\n';
            out += QByteArray("\x1b\x21\x00", 3);
        } else {
            out += TicketText::toAnsi(line);
            out += '\n';
        }
    }
    out += QByteArray("\x1d\x56\x00", 3);
    return out;
}

void imprimesurticket(TillContext& ctx, const QString& file) {
    // A serial setting sends bytes straight to the port; any other setting goes through the
    // installed-printer path under TICKET.
    if (PrinterSetting::isSerial(ctx.imprimanteticket))
        imprimeserie(ctx, file, QStringLiteral("TICKET"));
    else
        imprimewindows(ctx, file, QStringLiteral("TICKET"));
}

void ouvreportticket(TillContext& ctx) {
    // Only a serial ticket printer has a port ("USB", "TXT": nothing to open).
    if (!PrinterSetting::isSerial(ctx.imprimanteticket)) return;
    // The baud rate and port name come from the setting; the label keeps both the name and the
    // resolved device path for the messages of later writes.
    const int baud = PrinterSetting::baudRate(ctx.imprimanteticket, ticketSetting);
    const QString name = PrinterSetting::serialName(ctx.imprimanteticket);
    Devices& dev = Devices::of(ctx);
    const QString path = Devices::devicePath(ctx, name);
    dev.ticketLabel = QStringLiteral("%1 (%2)").arg(name, path);
    dev.open(dev.ticketPort, path, baud, ticketDevice(dev.ticketLabel), ticketAdvice);
}

void imprimeserie(TillContext& ctx, const QString& file, const QString&) {
    // Everything that can be wrong with the text or the settings is found before a
    // single byte leaves, so that a refused ticket never prints half.
    const QStringList lines = TicketText::read(file);
    const quint8 euro = PrinterSetting::euroCode(ctx.imprimanteticket, ticketSetting);
    Devices& dev = Devices::of(ctx);
    // The port is opened on the first print and then stays open in Devices for later tickets.
    if (!dev.ticketPort.isOpen()) ouvreportticket(ctx);
    dev.write(dev.ticketPort, escposTicket(lines, euro), ticketDevice(dev.ticketLabel), ticketAdvice);
}

void imprimewindows(TillContext& ctx, const QString& file, const QString& destination) {
    const Destination d = destinationOf(ctx, destination);
    // A destination whose setting is not an installed printer prints nothing and raises nothing.
    if (!PrinterSetting::isInstalled(d.setting)) return;
    const int index = PrinterSetting::installedIndex(d.setting, d.key);
    const QString what = QStringLiteral("Imprimante %1").arg(destination);
    const QString printer = Cups::printerAt(index, what);
    // Remembered so that a VEST1 cloakroom ticket without an installed PROD1 can fall back to this
    // printer.
    Devices::of(ctx).selectedPrinter = printer;
    const QStringList lines = TicketText::read(file);
    // With zero copies, the function stops after the text is read, so an unreadable file still
    // raises, but the printer is neither checked nor sent a page.
    if (d.copies == 0) return;
    Cups::checkReady(printer, printerLabel(destination, printer));

    TicketPage page(what);
    QPainter& p = page.painter();
    int y = 0;
    for (const QString& line : lines) {
        const bool strong = TicketText::isEmphasized(line);
        // Emphasized lines are bold, one point larger than taillepolice80 whatever the
        // destination's size, and are drawn without their marks.
        p.setFont(strong ? ticketFont(QStringLiteral("Consolas"), ctx.taillepolice80 + 1, true)
                         : ticketFont(QStringLiteral("Consolas"), d.fontSize, false));
        // Each line's top is 10 dots below the running y, which then grows by the line height:
        // with 30-dot lines, the tops fall at 10, 40 and 70.
        y += drawLine(p, ctx.margegauche80, y + 10, strong ? TicketText::withoutMarks(line) : line);
    }
    page.finish();
    // One job per copy, as separate tickets come out of the printer.
    const QString title = QStringLiteral("%1 %2").arg(destination, QFileInfo(file).fileName());
    for (int copy = 0; copy < d.copies; ++copy)
        Cups::submitFile(printer, page.path(), title, printerLabel(destination, printer));
}

void imprimevestiaire(TillContext& ctx, const QString& file, const QString& destination) {
    const bool ticketNotInstalled = !PrinterSetting::isInstalled(ctx.imprimanteticket);
    // TICKET, PROD1 or PROD2 without an installed printer prints nothing; VEST1 prints on whatever
    // printer the branches below find.
    if ((destination == u"TICKET" && ticketNotInstalled) ||
        (destination == u"PROD1" && !PrinterSetting::isInstalled(ctx.impprod1)) ||
        (destination == u"PROD2" && !PrinterSetting::isInstalled(ctx.impprod2)))
        return;
    const QString what = QStringLiteral("Imprimante du ticket vestiaire");
    Devices& dev = Devices::of(ctx);
    QString printer;
    // VEST1 uses production printer 1 when it is installed, and otherwise falls to the last
    // branch.
    if (destination == u"TICKET")
        printer = Cups::printerAt(PrinterSetting::installedIndex(ctx.imprimanteticket, ticketSetting), what);
    else if (destination == u"PROD1" ||
             (destination == u"VEST1" && PrinterSetting::isInstalled(ctx.impprod1)))
        printer = Cups::printerAt(
            PrinterSetting::installedIndex(ctx.impprod1, QStringLiteral("CO_PRODPRINTER1")), what);
    else if (destination == u"PROD2")
        printer = Cups::printerAt(
            PrinterSetting::installedIndex(ctx.impprod2, QStringLiteral("CO_PRODPRINTER2")), what);
    else {
        // The printer selected by an earlier print stays, else the system's default one.
        printer = dev.selectedPrinter;
        if (printer.isEmpty()) printer = Cups::defaultPrinter(what);
        if (printer.isEmpty())
            throw UserError(QStringLiteral("%1 : aucune imprimante choisie. Réglez CO_PRODPRINTER1 sur une "
                                           "imprimante installée (USB00, USB01...) ou choisissez une "
                                           "imprimante par défaut dans CUPS.")
                                .arg(what));
    }
    // The printer used becomes the selected one that later fallbacks reuse.
    dev.selectedPrinter = printer;
    // Both margins are parsed before the text is read or the printer checked, so a bad margin
    // stops the print before anything is drawn.
    const int top1 = decimal(ctx.margevestiaire1, QStringLiteral("du premier ticket"));
    const int top2 = decimal(ctx.margevestiaire2, QStringLiteral("du second ticket"));
    const QStringList lines = TicketText::read(file);
    Cups::checkReady(printer, printerLabel(destination, printer));

    TicketPage page(what);
    QPainter& p = page.painter();
    // Opaque mode paints each text's background, which gives reversed lines their black band.
    p.setBackgroundMode(Qt::OpaqueMode);
    // The same lines are drawn twice on one page, and y restarts at top2 for the second copy, so
    // top2 counts from the page top: with top1 0 and top2 400, the copies start 0 and 400 dots
    // down.
    for (int y : {top1, top2}) {
        for (const QString& line : lines) {
            // A line starting with a no-break space, as cloakroomNumberLine makes it, prints white
            // on black in 22 points; the others print black on white in 16.
            const bool reverse = line.startsWith(QChar(0x00A0));
            p.setFont(ticketFont(QStringLiteral("Courier New"), reverse ? 22 : 16, true));
            p.setPen(reverse ? Qt::white : Qt::black);
            p.setBackground(reverse ? Qt::black : Qt::white);
            y += drawLine(p, ctx.margegauche80, y, line);
        }
    }
    page.finish();
    Cups::submitFile(printer, page.path(), QStringLiteral("VEST1 %1").arg(QFileInfo(file).fileName()),
                     printerLabel(destination, printer));
}

void imprimebrut(const QByteArray& bytes, const QString& printerName) {
    QString printer = printerName;
    // A name such as "Caisse on host" is cut to "Caisse" and must then match an installed
    // printer's name exactly.
    const qsizetype on = printer.indexOf(QStringLiteral(" on "));
    if (on >= 0) printer = printer.left(on);
    printer = printer.trimmed();
    const QString what = QStringLiteral("Imprimante « %1 »").arg(printer);
    const QStringList installed = Cups::printers(what);
    if (installed.isEmpty())
        throw UserError(QStringLiteral("%1 : aucune imprimante n'est installée (le service d'impression CUPS "
                                       "est-il démarré ?). Rien n'a été envoyé.")
                            .arg(what));
    if (!installed.contains(printer))
        throw UserError(
            QStringLiteral("Printer name does not exists.\r%1 n'est pas une imprimante installée. "
                           "Imprimantes installées : %2.\rCorrigez le nom dans le réglage IMPRIMANTETIROIR.")
                .arg(what, installed.join(QStringLiteral(", "))));
    // The bytes are submitted unchanged only after the name is found and the printer reports
    // ready.
    Cups::checkReady(printer, what);
    Cups::submitRaw(printer, bytes, QStringLiteral("Print job raw"), what);
}

// Any destination other than TICKET and VEST1 goes to imprimewindows, where destinationOf raises
// UserError for a name it does not know.
void imprime(TillContext& ctx, const QString& file, const QString& destination) {
    if (destination == u"TICKET")
        imprimesurticket(ctx, file);
    else if (destination == u"VEST1")
        imprimevestiaire(ctx, file, destination);
    else
        imprimewindows(ctx, file, destination);
}

} // namespace qor
