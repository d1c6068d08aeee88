#pragma once
#include "core/OpenOrder.h"
#include "order/OrderStore.h"
#include "order/StoredLines.h"

#include <QStringList>
#include <functional>
#include <optional>

namespace qor {

class Database;

// How the numeric keypad is set up for an operation.
struct KeypadSetup {
    QString title;
    int lgmax = 2;
    bool signVisible = true;
    bool signEnabled = true;
    bool negative = false; // the sign key starts on "-"
    bool quickKeys = true; // the quick-amount keys
};

// The number the operator typed, or nothing when the keypad was closed without
// validation (which cancels the operation).
using NumberEntry = std::function<std::optional<double>(const KeypadSetup&)>;

// The VAT included in the order, by rate, as the total label shows it when touched.
struct VatBreakdown {
    QList<VatShare> shares;
    // " ", then " Dont TVA 10% (2) :     1.25" for each rate.
    QStringList memoLines() const;
};

// What the delete button did.
enum class DeleteOutcome {
    Cancelled, // nothing selected to delete, or the operator answered no
    Deleted,   // the line is hidden and cancelled by its copy
    Draft,     // it was the last line: the order is to be recorded as a draft ticket
};

// The operations of the line buttons of order entry on the open order: new text,
// supplement or discount in euros, line discount, global percentage, offer, delete,
// and the VAT breakdown. Lines are addressed by their key (CLEAUTO_SAISIE). Each
// operation checks its input and the line first (a French UserError, nothing
// written), asks what it needs through the entries given and the Prompt, and writes
// in one transaction: all of it or none of it. Deleting and offering never remove a
// written line: they add counter-lines, so that every entry stays on record.
class LineOperations {
  public:
    LineOperations(Database& db, OpenOrder order) : m_db(db), m_order(std::move(order)) {}

    // Longest designation a line may carry (the long name of an article).
    static constexpr int maxText = 50;

    // New designation of a line, typed on the text entry with the line's designation
    // shown first. An offered line's "¤" line follows it. False when cancelled or left
    // empty.
    bool changeText(qint64 key);
    // "Supplément" (positive) or "Remise" (negative) of the typed amount, right under
    // the line. A discount never takes the line below zero. False when cancelled or 0.
    bool addAmount(qint64 key, const NumberEntry& entry);
    // " Remise -10% " right under an article line: the percentage of its total,
    // rounded to the cent. False when cancelled or 0.
    bool addLineDiscount(qint64 key, const NumberEntry& entry);
    // Global discount (negative) or surcharge (positive) percentage on every line of
    // the order, after a confirmation. 0 removes it. The new percentage, or nothing
    // when cancelled.
    std::optional<int> setGlobalPercent(const NumberEntry& entry);
    // Offers an article line after a confirmation: a "¤" counter-line cancels its
    // amount. False when the operator answered no.
    bool offer(qint64 key);
    // Deletes a line after a confirmation: the line is hidden with "~" and cancelled
    // by a hidden copy; an offered line goes with its counter-line, and a line with
    // the supplements and discounts written right under it. When nothing would
    // be left to show, the order becomes a draft ticket instead (refused while it has
    // payments); the caller records it.
    DeleteOutcome deleteLine(qint64 key);
    VatBreakdown vatBreakdown();

    // Texts asked or shown by the operations.
    static QString globalQuestion() {
        return QStringLiteral("Etes-vous sûr de vouloir effectuer\rune Remise/Majoration ? ");
    }
    static QString offerQuestion(const StoredLine& l);
    static QString deleteQuestion(const StoredLine& l);
    static QString draftMessage() { return QStringLiteral("Le ticket va etre transformé en brouillon. "); }
    static KeypadSetup amountKeypad() {
        return {QStringLiteral(" Supplément / Remise en €"), 8, true, true, false, true};
    }
    static KeypadSetup discountKeypad() { return {QStringLiteral(" Remise"), 2, true, false, true, true}; }
    static KeypadSetup globalKeypad() { return {QStringLiteral(" RM%"), 2, true, true, true, true}; }

    // Steps of the operations, named so that a test can make one fail half-way.
    enum class Step { RowsShifted, LineWritten, LineHidden, CopyWritten, CounterRenamed };
    void setAfterStep(std::function<void(Step)> hook) { m_afterStep = std::move(hook); }

  private:
    void step(Step s) {
        if (m_afterStep) m_afterStep(s);
    }
    QList<StoredLine> lines();
    // The visible line of the order with this key, or a UserError.
    StoredLine selected(const QList<StoredLine>& lines, qint64 key) const;
    // Locks the order lines for the rest of the transaction and reads them again.
    QList<StoredLine> lockedLines();
    // Amount of the line's group: its article line (0 when offered) and the
    // supplements and discounts right under it.
    static double groupAmount(const QList<StoredLine>& lines, qint64 key);
    void insertAfter(const StoredLine& l, const QString& designation, double amount);

    Database& m_db;
    OpenOrder m_order;
    std::function<void(Step)> m_afterStep;
};

} // namespace qor
