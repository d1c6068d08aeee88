/*
 * Runs the line buttons on one open order. Each operation reads the lines, checks the selected one
 * and asks the operator; then, inside m_db.write, it locks the lines, reads them again and repeats
 * its checks before writing. Reading twice keeps the prompts outside the transaction while still
 * catching changes made on another workstation meanwhile. Supplements and discounts become new
 * rows slotted under their line by insertAfter, while offers and deletions add mirrored rows.
 * step() after each statement lets a hook stop a transaction between two writes.
 */
#include "order/LineOperations.h"

#include "checkout/Payments.h"
#include "core/Clock.h"
#include "core/Database.h"
#include "core/Money.h"
#include "core/Prompt.h"
#include "core/TextEntry.h"
#include "order/NumberText.h"

#include <cmath>

namespace qor {

namespace {

// Rounds half away from zero, so a sum within half a cent of zero counts as zero: cents(-0.004) is
// 0 and passes the "below zero" checks.
qint64 cents(double v) {
    return std::llround(v * 100);
}

QString euros(double v) {
    return NumberText::fixed2(v);
}

// The bounds are inclusive, so -100 and 100 pass, while NaN and infinities are refused.
void checkPercent(double p) {
    if (!std::isfinite(p) || p > 100 || p < -100)
        throw UserError(
            QStringLiteral("Le pourcentage %1 % n'est pas possible : tapez un nombre entre -100 et "
                           "100.")
                .arg(NumberText::plain(p)));
}

const QString notArticle = QStringLiteral("Cette opération ne s'applique qu'à une ligne d'article : « %1 » "
                                          "est un supplément, une remise ou la contrepartie d'un article "
                                          "offert.");

} // namespace

QStringList VatBreakdown::memoLines() const {
    QStringList out{QStringLiteral(" ")};
    for (const VatShare& v : shares)
        out << QStringLiteral(" Dont TVA %1% (%2) : %3")
                   .arg(NumberText::plain(v.rate), QString::number(v.code),
                        NumberText::padLeft(NumberText::fixed2(v.amount), 8));
    return out;
}

QString LineOperations::offerQuestion(const StoredLine& l) {
    return QStringLiteral("Etes-vous sûr de vouloir offrir \r") + NumberText::plain(l.quantity) + u' ' +
           l.designation + QStringLiteral(" ?");
}

QString LineOperations::deleteQuestion(const StoredLine& l) {
    return QStringLiteral("Etes-vous sûr de vouloir supprimer \r") + NumberText::plain(l.quantity) + u' ' +
           l.designation + QStringLiteral(" ?");
}

QList<StoredLine> LineOperations::lines() {
    return StoredLines::ofOrder(m_db, m_order.nosaisie);
}

// This must be called inside m_db.write so that the lock lasts until commit. An empty statement
// means the dialect has no table lock, and the lines are simply read again.
QList<StoredLine> LineOperations::lockedLines() {
    const QString lock = m_db.dialect().lockTable(QStringLiteral("SAISIES"));
    if (!lock.isEmpty()) m_db.exec(lock);
    return lines();
}

// Returns a copy. A key of 0 or less means no line is selected.
StoredLine LineOperations::selected(const QList<StoredLine>& lines, qint64 key) const {
    if (key <= 0) throw UserError(QStringLiteral("Sélectionnez d'abord une ligne du ticket."));
    const StoredLine* l = StoredLines::find(lines, key);
    if (!l)
        throw UserError(QStringLiteral("Cette ligne n'est plus dans la commande : elle a été supprimée ou "
                                       "déplacée, peut-être sur un autre poste."));
    return *l;
}

// Callers pass a key that selected() has already found in the same list. Example: article 12.00,
// then "Supplément" 2.00 and "Remise" -3.00; any of the three keys walks back to the article and
// gives 12 + 2 - 3 = 11.00, or -1.00 when the article is offered.
double LineOperations::groupAmount(const QList<StoredLine>& lines, qint64 key) {
    qsizetype at = 0;
    while (at < lines.size() && lines.at(at).key != key)
        ++at;
    auto adjusts = [](const StoredLine& l) {
        return l.kind == LineKind::EuroAdjustment || l.kind == LineKind::PercentDiscount;
    };
    // Up to the article line the supplements and discounts belong to.
    while (at > 0 && adjusts(lines.at(at)))
        --at;
    const StoredLine& base = lines.at(at);
    // An offered article counts as 0, since its counter-line already cancels its total.
    double amount = base.offered() ? 0 : base.total;
    for (qsizetype i = at + 1; i < lines.size() && adjusts(lines.at(i)); ++i)
        amount += lines.at(i).total;
    return amount;
}

bool LineOperations::changeText(qint64 key) {
    // These checks on the unlocked read refuse early, before the text entry opens; the transaction
    // repeats the lookup.
    const StoredLine line = selected(lines(), key);
    if (line.kind == LineKind::Counter)
        throw UserError(
            QStringLiteral("Cette ligne est la contrepartie d'un article offert : changez le texte "
                           "de l'article lui-même."));
    TextEntryRequest request;
    request.title = QStringLiteral("Texte");
    request.preset = line.designation;
    request.maxLength = maxText;
    const std::optional<QString> typed = TextEntry::current().ask(request);
    // Cancel or blank text is not an error: nothing is written and the result is false.
    if (!typed || typed->trimmed().isEmpty()) return false;
    const QString text = *typed;
    // A leading "¤" or "~" would make the line read as an offer counter-line or as a deleted line.
    if (text.startsWith(u'¤') || text.startsWith(u'~'))
        throw UserError(QStringLiteral("Le texte ne peut pas commencer par « %1 » : ce signe est réservé aux "
                                       "articles offerts (¤) et aux lignes supprimées (~).")
                            .arg(text.left(1)));
    if (text.size() > maxText)
        throw UserError(
            QStringLiteral("Le texte a %1 caractères : %2 au plus.").arg(text.size()).arg(maxText));
    // An article line renamed "Remise" would be taken for a discount.
    if (line.kind == LineKind::Article && kindOf(text, line.quantity) != LineKind::Article)
        throw UserError(
            QStringLiteral("Le texte « %1 » est réservé aux suppléments et aux remises.").arg(text));

    m_db.write([&] {
        // The line is looked up again under the lock, so a line deleted meanwhile refuses the
        // rename. offered() comes from this fresh read, so a line offered elsewhere meanwhile has
        // its counter-line renamed too.
        const StoredLine l = selected(lockedLines(), key);
        const QString stamp = Clock::stamp();
        m_db.exec(QStringLiteral("update SAISIES set DESARTICLE_SAISIE = ?, SA_TIMECTRL = ? where "
                                 "CLEAUTO_SAISIE = ?"),
                  {text, stamp, key});
        step(Step::LineWritten);
        if (l.offered()) {
            // The counter-line gets the same stamp and keeps its "¤" prefix in front of the new
            // text.
            m_db.exec(QStringLiteral("update SAISIES set DESARTICLE_SAISIE = ?, SA_TIMECTRL = ? where "
                                     "CLEAUTO_SAISIE = ?"),
                      {u'¤' + text, stamp, l.counterLine});
            step(Step::CounterRenamed);
        }
    });
    return true;
}

// Runs inside the caller's transaction, after lockedLines. Rows after the selected one move down
// first so that l.row + 1 is free.
void LineOperations::insertAfter(const StoredLine& l, const QString& designation, double amount) {
    m_db.exec(QStringLiteral("update SAISIES set SA_ROW = SA_ROW + 1 where SA_NOSAISIE = ? and SA_ROW > ?"),
              {m_order.nosaisie, l.row});
    step(Step::RowsShifted);
    // The new line belongs to the selected one: its article, family, VAT, customer,
    // covers and percentage; it is printed on the ticket and never sent to production.
    m_db.exec(
        QStringLiteral(
            "insert into SAISIES (SA_NOSAISIE, NOSALLE_SAISIE, NOTABLE_SAISIE, SA_USER_ID, SA_ROW, "
            "DESARTICLE_SAISIE, QTEARTICLE_SAISIE, PRIXARTICLETTC_SAISIE, TOTALLIGNETTC_SAISIE, RG, "
            "SA_TOTALLIGNETTCRG, CODETVAARTICLE_SAISIE, ID_CLI_SAISIE, COUVERTS, SA_KITCHEN, SA_PRINTTICKET, "
            "SA_PRINTPROD1, SA_PRINTPROD2, SA_PRINTPROD3, SA_ARTICLE_ID, FAMARTICLE_SAISIE, SA_LOYALTY, "
            "SA_TIMECTRL, SA_HIDE, SA_TAXRATE, SA_PURCHASEPRICE, SA_INFO, SA_TABLENAME, SA_ROOMNAME) "
            "select SA_NOSAISIE, NOSALLE_SAISIE, NOTABLE_SAISIE, ?, ?, ?, 1, ?, ?, RG, ? * ((100.0 + "
            "coalesce(RG, 0)) / 100.0), CODETVAARTICLE_SAISIE, ID_CLI_SAISIE, COUVERTS, 0, '1', 0, 0, 0, "
            "SA_ARTICLE_ID, FAMARTICLE_SAISIE, 0, ?, '0', coalesce((select TAUXTVA from T_TVA where CODETVA "
            "= CODETVAARTICLE_SAISIE), SA_TAXRATE), 0, SA_INFO, SA_TABLENAME, SA_ROOMNAME from SAISIES "
            "where CLEAUTO_SAISIE = ?"),
        {m_order.idutilisateur, l.row + 1, designation, amount, amount, amount, Clock::stamp(), l.key});
    step(Step::LineWritten);
}

bool LineOperations::addAmount(qint64 key, const NumberEntry& entry) {
    const StoredLine line = selected(lines(), key);
    if (line.kind == LineKind::Counter)
        throw UserError(
            QStringLiteral("Cette ligne est la contrepartie d'un article offert : elle ne prend ni "
                           "supplément ni remise."));
    const std::optional<double> typed = entry(amountKeypad());
    // Zero is treated as a cancel, not refused.
    if (!typed || *typed == 0) return false;
    const double nb = roundMoney(*typed);
    // A typed amount that rounds to 0, such as 0.004, is dropped the same way.
    if (!std::isfinite(nb) || nb == 0) return false;

    m_db.write([&] {
        const QList<StoredLine> all = lockedLines();
        const StoredLine l = selected(all, key);
        const double group = groupAmount(all, key);
        // Only discounts are limited. With a group of 11.00, a discount of -11.00 gives 0 and
        // passes, while -12.00 gives -1.00 and is refused.
        if (nb < 0 && cents(group + nb) < 0)
            throw UserError(
                QStringLiteral("La remise de %1 € ferait passer la ligne sous zéro : elle vaut %2 €.")
                    .arg(euros(-nb), euros(group)));
        insertAfter(l, nb < 0 ? QStringLiteral("Remise") : QStringLiteral("Supplément"), nb);
    });
    return true;
}

bool LineOperations::addLineDiscount(qint64 key, const NumberEntry& entry) {
    const StoredLine line = selected(lines(), key);
    if (line.kind != LineKind::Article) throw UserError(notArticle.arg(line.designation));
    if (line.offered())
        throw UserError(QStringLiteral("« %1 » est offert : il n'y a rien à remiser.").arg(line.designation));
    // A line worth 0 € or less has nothing a percentage could take from.
    if (cents(line.total) <= 0)
        throw UserError(
            QStringLiteral("La ligne « %1 » vaut %2 € : une remise en pourcentage ne s'y applique "
                           "pas.")
                .arg(line.designation, euros(line.total)));
    const std::optional<double> typed = entry(discountKeypad());
    if (!typed || *typed == 0) return false;
    // The percentage itself stays unrounded; only the amount it gives is rounded.
    const double nb = *typed;
    checkPercent(nb);

    m_db.write([&] {
        const QList<StoredLine> all = lockedLines();
        const StoredLine l = selected(all, key);
        // Rounded to the cent as printed, so that the printed lines add up to the total.
        const double amount = roundMoney(nb / 100 * l.total);
        if (amount == 0)
            throw UserError(
                QStringLiteral("%1 % de %2 € font moins d'un centime : aucune remise n'est ajoutée.")
                    .arg(NumberText::plain(nb), euros(l.total)));
        // The whole group counts here, so earlier supplements and discounts under the line take
        // part in the check.
        if (cents(groupAmount(all, key) + amount) < 0)
            throw UserError(
                QStringLiteral("La remise de %1 € ferait passer la ligne sous zéro.").arg(euros(-amount)));
        insertAfter(l, QStringLiteral(" Remise ") + NumberText::plain(nb) + QStringLiteral("% "), amount);
    });
    return true;
}

std::optional<int> LineOperations::setGlobalPercent(const NumberEntry& entry) {
    // The confirmation comes before the keypad, and closing the keypad also cancels. A typed 0 is
    // kept and sets RG to 0.
    if (!Prompt::current().ask(globalQuestion())) return std::nullopt;
    const std::optional<double> typed = entry(globalKeypad());
    if (!typed) return std::nullopt;
    checkPercent(*typed);
    const int rg = int(std::round(*typed)); // half away from zero
    m_db.write([&] {
        // Called only for its lock; the lines it returns are not used.
        lockedLines();
        // RG is set on hidden lines too.
        m_db.exec(QStringLiteral("update SAISIES set RG = ? where SA_NOSAISIE = ?"), {rg, m_order.nosaisie});
        step(Step::LineWritten);
        // Only visible lines get a new total, and hidden lines keep the 0 written by deleteLine.
        // Example: 2 × 5.00 with RG -10 gives 9.00.
        m_db.exec(QStringLiteral(
                      "update SAISIES set SA_TOTALLIGNETTCRG = QTEARTICLE_SAISIE * PRIXARTICLETTC_SAISIE "
                      "* ((100.0 + RG) / 100.0) where SA_NOSAISIE = ? and coalesce(SA_HIDE, '0') <> '1'"),
                  {m_order.nosaisie});
    });
    return rg;
}

bool LineOperations::offer(qint64 key) {
    // The check runs on the unlocked read before the question and again on the locked read, so an
    // offer made elsewhere meanwhile is refused.
    auto check = [](const StoredLine& l) {
        if (l.kind == LineKind::Counter)
            throw UserError(QStringLiteral("Cette ligne est déjà la contrepartie d'un article offert."));
        if (l.offered()) throw UserError(QStringLiteral("« %1 » est déjà offert.").arg(l.designation));
        if (l.kind != LineKind::Article) throw UserError(notArticle.arg(l.designation));
        if (cents(l.total) <= 0)
            throw UserError(QStringLiteral("« %1 » vaut %2 € : seul un article vendu peut être offert.")
                                .arg(l.designation, euros(l.total)));
    };
    const StoredLine line = selected(lines(), key);
    check(line);
    if (!Prompt::current().ask(offerQuestion(line))) return false;

    m_db.write([&] {
        const QList<StoredLine> all = lockedLines();
        const StoredLine l = selected(all, key);
        check(l);
        // The counter-line goes after the order's last row, not right under the line as
        // insertAfter does. SA_KITCHEN keeps the value 3 and is set to 0 otherwise.
        const int row = m_db.scalar(QStringLiteral("select max(SA_ROW) from SAISIES where SA_NOSAISIE = ?"),
                                    {m_order.nosaisie})
                            .toInt() +
                        1;
        // The counter-line repeats the line with the opposite quantity. A line still
        // waiting for production is made all the same: its counter-line is not sent.
        m_db.exec(
            QStringLiteral(
                "insert into SAISIES (SA_NOSAISIE, SA_ROW, NOSALLE_SAISIE, NOTABLE_SAISIE, "
                "FAMARTICLE_SAISIE, "
                "DESARTICLE_SAISIE, QTEARTICLE_SAISIE, PRIXARTICLETTC_SAISIE, TOTALLIGNETTC_SAISIE, "
                "CODETVAARTICLE_SAISIE, RG, SA_TOTALLIGNETTCRG, COUVERTS, ID_CLI_SAISIE, SA_ARTICLE_ID, "
                "SA_USER_ID, SA_INFO, SA_PRINTTICKET, SA_KITCHEN, SA_LOYALTY, SA_PRINTPROD1, SA_PRINTPROD2, "
                "SA_PRINTPROD3, SA_TABLENAME, SA_ROOMNAME, SA_TIMECTRL, SA_HIDE, SA_TAXRATE, "
                "SA_PURCHASEPRICE) "
                "select SA_NOSAISIE, ?, NOSALLE_SAISIE, NOTABLE_SAISIE, FAMARTICLE_SAISIE, ?, "
                "-QTEARTICLE_SAISIE, PRIXARTICLETTC_SAISIE, -QTEARTICLE_SAISIE * PRIXARTICLETTC_SAISIE, "
                "CODETVAARTICLE_SAISIE, RG, -QTEARTICLE_SAISIE * PRIXARTICLETTC_SAISIE * ((100.0 + "
                "coalesce(RG, 0)) / 100.0), COUVERTS, ID_CLI_SAISIE, SA_ARTICLE_ID, SA_USER_ID, SA_INFO, "
                "SA_PRINTTICKET, ?, SA_LOYALTY, SA_PRINTPROD1, SA_PRINTPROD2, SA_PRINTPROD3, SA_TABLENAME, "
                "SA_ROOMNAME, ?, SA_HIDE, SA_TAXRATE, 0 from SAISIES where CLEAUTO_SAISIE = ?"),
            {row, u'¤' + l.designation, l.kitchen == 3 ? 3 : 0, Clock::stamp(), key});
        step(Step::LineWritten);
    });
    return true;
}

DeleteOutcome LineOperations::deleteLine(qint64 key) {
    const QList<StoredLine> all = lines();
    // An empty order answers Cancelled before selected() could throw.
    if (all.isEmpty()) return DeleteOutcome::Cancelled;
    const StoredLine line = selected(all, key);
    // An offered line goes with its counter-line, a line with the supplements and
    // discounts written for it.
    const QList<qint64> keys = StoredLines::group(all, key);
    // The group's size equals the order's only when the group is all that is left.
    if (keys.size() == all.size()) {
        // Nothing would be left: the order is recorded as a draft ticket, which
        // counts in no closing, so payments entered on it would vanish.
        if (Payments(m_db, m_order.nosaisie).any()) throw UserError(Payments::draftWithPaymentsText());
        if (!Prompt::current().ask(deleteQuestion(line))) return DeleteOutcome::Cancelled;
        Prompt::current().inform(draftMessage());
        // Nothing is written here: the caller records the draft.
        return DeleteOutcome::Draft;
    }
    if (!Prompt::current().ask(deleteQuestion(line))) return DeleteOutcome::Cancelled;

    m_db.write([&] {
        const QList<StoredLine> now = lockedLines();
        selected(now, key);
        // The group is computed again from the locked lines, since another workstation may have
        // added to it or removed the rest of the order.
        const QList<qint64> k = StoredLines::group(now, key);
        if (k.size() == now.size())
            throw UserError(
                QStringLiteral("Les autres lignes de la commande viennent d'être supprimées sur un "
                               "autre poste : touchez de nouveau Suppr. pour en faire un brouillon."));
        const QString stamp = Clock::stamp();
        for (qint64 one : k) {
            // Order matters: the copy below is selected from this row after the update, so it
            // inherits the "~" designation, SA_HIDE '1', row 0 and SA_PRINTTICKET '0'.
            m_db.exec(QStringLiteral(
                          "update SAISIES set DESARTICLE_SAISIE = ?, SA_HIDE = '1', SA_PRINTTICKET = '0', "
                          "SA_ROW = 0, SA_TOTALLIGNETTCRG = 0, SA_TIMECTRL = ? where CLEAUTO_SAISIE = ?"),
                      {u'~' + StoredLines::find(now, one)->designation, stamp, one});
            step(Step::LineHidden);
            // The copy negates quantity and TOTALLIGNETTC_SAISIE, so the pair adds up to zero; its
            // SA_TOTALLIGNETTCRG is 0, like the hidden line's.
            m_db.exec(
                QStringLiteral(
                    "insert into SAISIES (SA_NOSAISIE, SA_ROW, NOSALLE_SAISIE, NOTABLE_SAISIE, "
                    "FAMARTICLE_SAISIE, "
                    "DESARTICLE_SAISIE, QTEARTICLE_SAISIE, PRIXARTICLETTC_SAISIE, TOTALLIGNETTC_SAISIE, "
                    "CODETVAARTICLE_SAISIE, RG, SA_TOTALLIGNETTCRG, COUVERTS, ID_CLI_SAISIE, SA_ARTICLE_ID, "
                    "SA_USER_ID, SA_INFO, SA_PRINTTICKET, SA_KITCHEN, SA_LOYALTY, SA_PRINTPROD1, "
                    "SA_PRINTPROD2, "
                    "SA_PRINTPROD3, SA_TABLENAME, SA_ROOMNAME, SA_TIMECTRL, SA_HIDE, SA_TAXRATE, "
                    "SA_PURCHASEPRICE) select SA_NOSAISIE, 0, NOSALLE_SAISIE, NOTABLE_SAISIE, "
                    "FAMARTICLE_SAISIE, DESARTICLE_SAISIE, -QTEARTICLE_SAISIE, PRIXARTICLETTC_SAISIE, "
                    "-TOTALLIGNETTC_SAISIE, CODETVAARTICLE_SAISIE, RG, 0, COUVERTS, ID_CLI_SAISIE, "
                    "SA_ARTICLE_ID, SA_USER_ID, SA_INFO, SA_PRINTTICKET, SA_KITCHEN, SA_LOYALTY, "
                    "SA_PRINTPROD1, SA_PRINTPROD2, SA_PRINTPROD3, SA_TABLENAME, SA_ROOMNAME, ?, SA_HIDE, "
                    "SA_TAXRATE, 0 from SAISIES where CLEAUTO_SAISIE = ?"),
                {stamp, one});
            step(Step::CopyWritten);
        }
    });
    return DeleteOutcome::Deleted;
}

VatBreakdown LineOperations::vatBreakdown() {
    return {OrderStore::vatContent(m_db, m_order.nosaisie)};
}

} // namespace qor
