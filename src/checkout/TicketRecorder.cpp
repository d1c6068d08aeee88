/*
 * Turns an open order into a recorded ticket inside one database write. businessDate() fixes the
 * day and hour before the write, so a bad end-of-day setting fails before anything is touched.
 * record() then moves the date past closed days and settles the payments. It writes or updates the
 * HISTORIQUE row, copies each order line to JNL, adds stock movements and loyalty, deletes the
 * order's lines and links the ticket into the sales chain. step() runs after each stage, so a hook
 * can interrupt the write at a known point.
 */
#include "checkout/TicketRecorder.h"

#include "checkout/Payments.h"
#include "closing/ClosedDays.h"
#include "closing/SalesChain.h"
#include "core/Database.h"
#include "core/Digest.h"
#include "core/Money.h"
#include "core/OpenOrder.h"
#include "core/TillContext.h"

namespace qor {

// Copies the open order's identity, table and customer fields. expressMethod and countVisit keep
// their defaults unless the caller sets them afterwards.
TicketRequest TicketRequest::from(const TillContext& ctx, const OpenOrder& order, double total, bool draft) {
    TicketRequest r;
    r.order = order.nosaisie;
    r.total = total;
    r.draft = draft;
    r.idcli = order.idcli;
    r.couvert = order.couvert;
    r.nosalle = order.nosalle;
    r.notable = order.notable;
    r.nomtable = order.nomtable;
    r.remiseglobale = order.remiseglobale;
    r.heurefinjour = ctx.heurefinjour;
    return r;
}

std::pair<QDate, QString> TicketRecorder::businessDate(const QDateTime& now, const QString& heurefinjour) {
    QTime end;
    // Three formats are tried in turn, so "04:00:00", "4:00:00" and "4:00" all give the same time.
    // Anything else is refused with a message naming the setting.
    if (!heurefinjour.trimmed().isEmpty()) {
        end = QTime::fromString(heurefinjour.trimmed(), QStringLiteral("HH:mm:ss"));
        if (!end.isValid()) end = QTime::fromString(heurefinjour.trimmed(), QStringLiteral("H:mm:ss"));
        if (!end.isValid()) end = QTime::fromString(heurefinjour.trimmed(), QStringLiteral("H:mm"));
        if (!end.isValid())
            throw UserError(
                QStringLiteral("L'heure de fin de journée « %1 » (réglage CO_HOURENDOFDAY) n'est pas "
                               "une heure valide : écrivez-la HH:MM:SS, par exemple 04:00:00.")
                    .arg(heurefinjour));
    } else {
        // With no setting the day ends at midnight; no time is earlier than 00:00, so the ticket
        // always keeps its calendar day.
        end = QTime(0, 0);
    }
    // With an end of 04:00:00, a ticket at 02:30 goes to the previous day at 23:59:59. At exactly
    // 04:00:00 it keeps today's date and its real hour.
    if (now.time() < end) return {now.date().addDays(-1), QStringLiteral("23:59:59")};
    return {now.date(), now.time().toString(QStringLiteral("HH:mm:ss"))};
}

RecordedTicket TicketRecorder::record(const TicketRequest& r, const QDateTime& now) {
    // Checked before anything is written.
    auto [date, hour] = businessDate(now, r.heurefinjour);
    // The stamp is always the real clock time as yyMMddHHmmss, even when the business date is the
    // day before. It is written as HI_TIMECTRL.
    RecordedTicket t{r.order, 0, date, hour, now.toString(QStringLiteral("yyMMddHHmmss"))};

    m_db.write([&] {
        // A day closed meanwhile keeps its figures: the ticket goes to the next open day.
        const QDate open = ClosedDays::firstOpenFrom(m_db, date);
        // When the business day is closed, the ticket lands on the first open day. It takes the
        // current time if that day is today, and 00:00:00 otherwise. t is updated as well, so the
        // returned ticket shows where it was written.
        if (open != date) {
            date = open;
            hour = open == now.date() ? now.time().toString(QStringLiteral("HH:mm:ss"))
                                      : QStringLiteral("00:00:00");
            t.date = date;
            t.hour = hour;
        }
        // Drafts and express payments both require an order without payments. The express path
        // then writes the whole total as a single payment in the chosen method.
        if (r.draft || r.expressMethod) {
            Payments payments(m_db, r.order);
            if (payments.any())
                throw UserError(r.draft ? Payments::draftWithPaymentsText()
                                        : Payments::expressWithPaymentsText());
            if (!r.draft) payments.add(*r.expressMethod, moneyText(r.total));
        }
        // The credit this ticket spends: its loyalty payments not recorded before (an order
        // recorded a second time does not spend its first payments again).
        const double used = m_db.scalar(QStringLiteral("select sum(PA_VALUE) from T_PAYMENT where "
                                                       "PA_PAYMENT_LIST_ID = 0 and PA_FLAG = '0' and "
                                                       "PA_NOSAISIE = ?"),
                                        {r.order})
                                .toDouble();
        // This must run after the sum above, because flagging first would make the spent credit 0.
        // Every payment of the order is flagged, loyalty or not.
        m_db.exec(QStringLiteral("update T_PAYMENT set PA_FLAG = '1' where PA_NOSAISIE = ?"), {r.order});
        step(Step::Payments);
        const Rows lines =
            m_db.select(QStringLiteral("select * from SAISIES where SA_NOSAISIE = ? order by SA_ROW, "
                                       "CLEAUTO_SAISIE"),
                        {r.order});
        // Another workstation recorded this order a moment ago: its lines are gone.
        if (lines.isEmpty())
            throw UserError(QStringLiteral("La commande %1 n'a plus de lignes : elle a déjà été encaissée "
                                           "(peut-être sur un autre poste).")
                                .arg(r.order));

        // The first line's customer applies to the whole ticket; the request's customer is used
        // only when that column is null.
        const QVariant lineCustomer = lines.first().value(QStringLiteral("ID_CLI_SAISIE"));
        const int customer = lineCustomer.isNull() ? r.idcli : lineCustomer.toInt();

        const Rows existing = m_db.select(
            QStringLiteral("select HI_NOTICKET from HISTORIQUE where HI_NOSAISIE = ?"), {r.order});
        // An order already in the history keeps its ticket number and has its row rewritten. With
        // no row, or more than one, a new row is inserted.
        if (existing.size() == 1) {
            t.number = existing.at(0).value(0).toInt();
            m_db.exec(
                QStringLiteral("update HISTORIQUE set DATEHISTO = ?, HEURE = ?, IDCLIENT = ?, COUVERTS = ?, "
                               "HI_SALLE = ?, HI_TABLE = ?, HI_TOTALTTC = ?, RG = ?, HI_TIMECTRL = ? "
                               "where HI_NOSAISIE = ?"),
                {date, hour, customer, r.couvert, r.nosalle, r.notable, r.total, r.remiseglobale, t.stamp,
                 r.order});
        } else {
            // The table stays locked until commit: no other workstation can take the same number.
            // Drafts carry 0: the numbered tickets alone give the largest number (and the
            // unique index on them answers at once, whatever the size of the history).
            t.number = r.draft ? 0
                               : int(m_db.nextKey(QStringLiteral("HISTORIQUE"), QStringLiteral("HI_NOTICKET"),
                                                  QStringLiteral("HI_NOTICKET > 0")));
            m_db.exec(
                QStringLiteral("insert into HISTORIQUE (HI_NOSAISIE, DATEHISTO, HEURE, IDCLIENT, COUVERTS, "
                               "HI_NOTICKET, HI_SALLE, HI_TABLE, HI_TOTALTTC, RG, HI_TIMECTRL) "
                               "values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                {r.order, date, hour, customer, r.couvert, t.number, r.nosalle, r.notable, r.total,
                 r.remiseglobale, t.stamp});
        }
        step(Step::Header);

        const QString jnl = QStringLiteral(
            "insert into JNL (NOSAISIE_JNL, DATEJNL_JNL, HEUREJNL_JNL, NOSALLE_JNL, NOTABLE_JNL, "
            "NOMTABLE_JNL, "
            "DESARTICLE_JNL, QTEARTICLE_JNL, PRIXARTICLETTC_JNL, JN_PURCHASEPRICE, TOTALLIGNETTC_JNL, JN_RG, "
            "JN_TOTALLIGNETTCRG, CODETVAARTICLE_JNL, JN_TAXRATE, FAMARTICLE_JNL, JN_ARTICLE_ID, JN_USER_ID, "
            "JN_PRINTTICKET, JN_LOYALTY, JN_CTRL, JN_TIMECTRL) "
            "values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
        const QString stock =
            QStringLiteral("insert into T_STOCK (ST_IDARTICLE, ST_VARIANT, ST_DATE, "
                           "ST_PURCHASEPRICE, ST_INFO, ST_JNL_ID) values (?, ?, ?, ?, ?, ?)");
        // Earned credit is summed over all lines, each line's total times its loyalty percentage:
        // a 20.00 line at 5 gives 1.00.
        double earned = 0;
        // Holds pointers into lines, which stays unchanged until the stock loop below has run.
        QList<const QSqlRecord*> moves;
        for (const QSqlRecord& l : lines) {
            const QString label = l.value(QStringLiteral("DESARTICLE_SAISIE")).toString();
            const double qty = l.value(QStringLiteral("QTEARTICLE_SAISIE")).toDouble();
            const double total = l.value(QStringLiteral("TOTALLIGNETTC_SAISIE")).toDouble();
            const double totalRg = l.value(QStringLiteral("SA_TOTALLIGNETTCRG")).toDouble();
            const QString lineStamp = l.value(QStringLiteral("SA_TIMECTRL")).toString();
            const double loyalty = l.value(QStringLiteral("SA_LOYALTY")).toDouble();
            earned += total * loyalty / 100;
            // JN_CTRL is computed from the text of the quantity, the total, the discounted total
            // and the line stamp, concatenated in that order.
            m_db.exec(jnl, {r.order,
                            date,
                            hour,
                            r.nosalle,
                            r.notable,
                            r.nomtable,
                            label,
                            qty,
                            l.value(QStringLiteral("PRIXARTICLETTC_SAISIE")).toDouble(),
                            l.value(QStringLiteral("SA_PURCHASEPRICE")).toDouble(),
                            total,
                            l.value(QStringLiteral("RG")).toInt(),
                            totalRg,
                            l.value(QStringLiteral("CODETVAARTICLE_SAISIE")).toInt(),
                            l.value(QStringLiteral("SA_TAXRATE")).toDouble(),
                            l.value(QStringLiteral("FAMARTICLE_SAISIE")).toInt(),
                            l.value(QStringLiteral("SA_ARTICLE_ID")).toInt(),
                            l.value(QStringLiteral("SA_USER_ID")).toInt(),
                            l.value(QStringLiteral("SA_PRINTTICKET")).toString(),
                            loyalty,
                            calculctrl(numberText(qty) + numberText(total) + numberText(totalRg) + lineStamp),
                            lineStamp});
            // Drafts move no stock, and neither do lines whose label starts with ~ or ¤.
            if (!r.draft && !label.startsWith(u'~') && !label.startsWith(u'¤')) moves.append(&l);
        }
        step(Step::Journal);
        // Stock leaves as negative quantities, so a line of 2 writes -2. The movement is dated
        // with the clock time, not the business date.
        for (const QSqlRecord* l : moves)
            m_db.exec(stock, {l->value(QStringLiteral("SA_ARTICLE_ID")).toInt(),
                              -l->value(QStringLiteral("QTEARTICLE_SAISIE")).toDouble(), now,
                              l->value(QStringLiteral("SA_PURCHASEPRICE")).toDouble(),
                              QStringLiteral("MVT VENTES"), r.order});
        step(Step::Stock);
        // Drafts neither spend nor earn credit and count no visit. The balance drops by the credit
        // spent and rises by the credit earned: 3.00 spent and 1.00 earned moves it by -2.00.
        // coalesce counts a null balance as 0.
        if (!r.draft) {
            // Credit and visit go to the order's own customer, the one its lines carry.
            m_db.exec(
                QStringLiteral("update CLIENTS set CL_RESIDUAL_LOYALTY = coalesce(CL_RESIDUAL_LOYALTY, 0) "
                               "- ? + ? where IDTXT = ?"),
                {used, earned, customer});
            if (r.countVisit)
                m_db.exec(
                    QStringLiteral("update CLIENTS set CL_MOVE = coalesce(CL_MOVE, 0) + 1 where IDTXT = ?"),
                    {customer});
        }
        step(Step::Loyalty);
        // Lines are deleted only after the journal and stock steps have read them. An order with
        // no lines left is what the empty-lines check above refuses.
        m_db.exec(QStringLiteral("delete from SAISIES where SA_NOSAISIE = ?"), {r.order});
        step(Step::Lines);
        // Chaining runs last, still inside the same write.
        if (m_chained) SalesChain::recordTicket(m_db, r.order, now);
        step(Step::Chain);
    });
    return t;
}

} // namespace qor
