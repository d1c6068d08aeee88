#pragma once
#include <QString>

namespace qor {

// A printer setting of T_CONFIG (IMPRIMANTETICKET, CO_PRODPRINTERn, IMPRIMANTETIROIR),
// parsed once when its text is read; printing reads the parts from this value.
// Positions are counted from 1:
//   1-3 kind: "COM" serial ESC/POS printer, "USB" installed printer, anything else none;
//   1-4 serial device name (COM1), 6-8 euro code, 10-14 baud rate (empty = 9600);
//   4-5 index of the installed printer (from 0); 9-49 drawer printer name.
// A part that must be a number and is not raises UserError, naming the setting and
// what to correct, when that part is used: a drawer setting "USB     name" has no
// printer index and needs none.
class PrinterSetting {
  public:
    enum class Kind { Serial, Installed, None };

    // key names the setting in messages ("IMPRIMANTETICKET").
    explicit PrinterSetting(QString key = {}, const QString& text = {});
    // The same setting with a new text, parsed again.
    PrinterSetting& operator=(const QString& text);

    const QString& key() const { return m_key; }
    const QString& text() const { return m_text; }
    Kind kind() const { return m_kind; }
    bool isSerial() const { return m_kind == Kind::Serial; }
    bool isInstalled() const { return m_kind == Kind::Installed; }
    // "TXT": no device at all (for the drawer, anything but TXT and USB goes through
    // the ticket printer's serial port).
    bool isTxt() const { return m_text.left(3) == u"TXT"; }

    const QString& serialName() const { return m_serialName; }
    int baudRate() const { return m_baud.get(); }
    quint8 euroCode() const { return quint8(m_euro.get()); }
    int installedIndex() const { return m_index.get(); }
    const QString& drawerPrinterName() const { return m_drawerName; }

    // The character a serial printer receives for "€" with the given euro code.
    static QChar euroCharacter(quint8 code);

  private:
    // A numeric part: its value, or the message raised when it is used.
    struct Number {
        int value = 0;
        QString error;
        int get() const;
    };
    void parse();
    Number number(int from, int to, const QString& meaning) const;

    QString m_key;
    QString m_text;
    Kind m_kind = Kind::None;
    QString m_serialName;
    QString m_drawerName;
    Number m_baud;
    Number m_euro;
    Number m_index;
};

} // namespace qor
