/*
 * Handles order entry's customer, customer-card, barcode and article-search buttons, and codes the
 * scanner types on the order screen. Both the barcode dialog and the reader go through addArticle.
 * It takes the pending quantity from the screen, adds the article through BarcodeEntry and
 * re-reads the lines. A ScanGuard installed for the object's lifetime swallows scans aimed at
 * other modal windows over the visible order screen and tells the operator.
 */
#include "order/ui/EntryCodes.h"

#include "core/DbError.h"
#include "core/Prompt.h"
#include "core/TextEntry.h"
#include "core/TillContext.h"
#include "core/ui/Screens.h"
#include "order/ArticleSearch.h"
#include "order/BarcodeEntry.h"
#include "order/OrderCustomer.h"
#include "order/ui/Teanfmx.h"
#include "order/ui/Tsaisiefmx.h"

namespace qor {

EntryCodes::EntryCodes(TillContext& ctx, const Screens& screens, Tsaisiefmx& screen)
    : QObject(&screen), m_ctx(ctx), m_screens(screens), m_screen(screen), m_guard([this](QWidget* window) {
          // Watched windows are the modal ones other than the order screen and the barcode dialog,
          // and only while the order screen is visible.
          return m_screen.isVisible() && window != &m_screen && window != m_dialog && window->isModal();
      }) {
    m_reader.onCode = [this](const QString& code) { scanned(code); };
    // Nothing of a scan reaches a keypad or a question open over the order.
    m_guard.onScan = [](const QString& code) { Prompt::current().inform(scanRefusedText(code)); };
    m_guard.start();
}

EntryCodes::~EntryCodes() {
    // stop replays held keys before the filter is removed, so hand-typed keys still reach their
    // window.
    m_guard.stop();
}

Teanfmx& EntryCodes::dialog() {
    // Created on first use, as a child of the screen.
    if (!m_dialog) m_dialog = new Teanfmx(m_ctx, &m_screen);
    return *m_dialog;
}

void EntryCodes::btnclientClick() {
    if (!m_screens.chooseCustomer) return;
    const int chosen = m_screens.chooseCustomer(m_screen.store().order().idcli);
    attachCustomer(m_ctx, m_screen.store(), chosen);
    m_screen.majbarretitre();
}

void EntryCodes::btneanclientClick() {
    const QString code = dialog().readCode(QStringLiteral(" Scanner une carte client"));
    if (code.isEmpty()) return;
    try {
        BarcodeEntry(m_ctx, m_screen.store()).scanCustomerCard(code);
    } catch (const UserError& e) {
        // The order keeps its customer.
        Prompt::current().inform(e.text());
    }
    m_screen.majbarretitre();
}

QString EntryCodes::addArticle(const QString& code) {
    try {
        const auto [sign, qty] = m_screen.takeQuantity();
        BarcodeEntry(m_ctx, m_screen.store()).scanArticle(code, sign, qty);
    } catch (const UserError& e) {
        // The "!" prefix marks an error; scanned strips it before showing the text.
        return u'!' + e.text();
    }
    m_screen.litsaisie();
    const QList<OrderLine>& lines = m_screen.store().lines();
    // On success the result is the last line's quantity and designation, such as "2 Café"; it is
    // empty when the order has no lines.
    return lines.isEmpty() ? QString() : lines.last().qte + u' ' + lines.last().designation;
}

void EntryCodes::btneanarticleClick() {
    dialog().scanLoop(QStringLiteral(" Scanner un code produit"),
                      [this](const QString& code) { return addArticle(code); });
}

void EntryCodes::scanned(const QString& code) {
    // Scanner codes are ignored when ean is unset in the context.
    if (code.isEmpty() || !m_ctx.ean) return;
    const QString result = addArticle(code);
    if (result.startsWith(u'!')) Prompt::current().inform(result.mid(1));
}

void EntryCodes::btnrecherchearticleClick() {
    TextEntryRequest r;
    r.title = QStringLiteral("Rechercher un article");
    r.label = QStringLiteral("Nom de l'article :");
    const std::optional<QString> text = TextEntry::current().ask(r);
    // A cancelled or blank search shows nothing.
    if (!text || text->trimmed().isEmpty()) return;
    m_screen.showFoundArticles(ArticleSearch::buttons(*m_ctx.db, *text, m_screen.store()));
}

} // namespace qor
