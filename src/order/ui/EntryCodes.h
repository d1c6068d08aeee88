#pragma once
#include "order/BarcodeReader.h"
#include "order/ui/ScanGuard.h"

#include <QObject>

namespace qor {

struct TillContext;
struct Screens;
class Tsaisiefmx;
class Teanfmx;

// Order entry's customer, customer card, article search and barcode buttons, and
// the scanner typing straight into the order screen (a code and Enter adds its
// article, as the barcode button's dialog does).
class EntryCodes : public QObject {
  public:
    EntryCodes(TillContext& ctx, const Screens& screens, Tsaisiefmx& screen);
    ~EntryCodes() override;

    void btnclientClick();
    void btneanclientClick();
    void btneanarticleClick();
    void btnrecherchearticleClick();
    // A code read on the order screen itself.
    void scanned(const QString& code);
    // A code scanned while another window was open over the order screen.
    static QString scanRefusedText(const QString& code) {
        return QStringLiteral(
                   "Le code %1 a été lu pendant qu'une fenêtre était ouverte : il n'est pas pris en "
                   "compte.\rFermez la fenêtre, puis scannez de nouveau.")
            .arg(code);
    }

    Teanfmx& dialog();
    BarcodeReader& reader() { return m_reader; }

  private:
    // Adds the article of the code; what to show, an error starting with "!".
    QString addArticle(const QString& code);

    TillContext& m_ctx;
    const Screens& m_screens;
    Tsaisiefmx& m_screen;
    Teanfmx* m_dialog = nullptr;
    BarcodeReader m_reader;
    ScanGuard m_guard;
};

} // namespace qor
