#include "closing/DayClosing.h"

#include "closing/ClosedDays.h"
#include "closing/SalesChain.h"
#include "core/Database.h"
#include "core/Digest.h"
#include "core/Money.h"

namespace qor {

namespace {

QDate monthEnd(const QDate& d) {
    return QDate(d.year(), d.month(), 1).addMonths(1).addDays(-1);
}

} // namespace

QString DayClosing::emptyDayText() {
    return QStringLiteral("Vous ne pouvez pas cloturer\r\rune journée vide.");
}

QString DayClosing::control(const QString& stamp, double year, double all) {
    return calculctrl(stamp + moneyText(year) + moneyText(all));
}

QList<QDate> DayClosing::monthsToClose(const QDate& day) {
    // A monthly row is dated the last day of the month it closes. Rows written by
    // earlier versions are dated the day of the closing, in the month after.
    QDate lastClosed; // first day of the latest month closed
    for (const QSqlRecord& r :
         m_db.select(QStringLiteral("select CD_DATE from T_CLOSE_DATA where CD_NOC = 2"))) {
        const QDate d = r.value(0).toDate();
        if (!d.isValid()) continue;
        const QDate m =
            d == monthEnd(d) ? QDate(d.year(), d.month(), 1) : QDate(d.year(), d.month(), 1).addMonths(-1);
        if (!lastClosed.isValid() || m > lastClosed) lastClosed = m;
    }
    const QDate first(day.year(), day.month(), 1);
    QDate cursor = lastClosed.isValid() ? lastClosed.addMonths(1).addDays(-1) : QDate(1900, 1, 1);
    QList<QDate> months;
    for (;;) {
        const QVariant next =
            m_db.scalar(QStringLiteral("select min(DATEHISTO) from HISTORIQUE where HI_NOTICKET > 0 "
                                       "and DATEHISTO > ? and DATEHISTO < ?"),
                        {cursor, first});
        const QDate d = next.toDate();
        if (next.isNull() || !d.isValid()) break;
        months << QDate(d.year(), d.month(), 1);
        cursor = monthEnd(d);
    }
    return months;
}

DayClosing::Stored DayClosing::stored(const QDate& day) {
    const Rows r =
        m_db.select(QStringLiteral("select CD_DATE, CD_TIMECTRL, CD_SUMPERIOD, CD_SUMGLOBAL, CD_CTRL from "
                                   "T_CLOSE_DATA where CD_NOC = 1 and CD_DATE = ?"),
                    {day});
    if (r.isEmpty()) return {};
    return {r.at(0).value(0).toDate(), r.at(0).value(1).toString(), r.at(0).value(2).toDouble(),
            r.at(0).value(3).toDouble(), r.at(0).value(4).toString()};
}

ClosingOutcome DayClosing::close(const QDate& day, int user, const QDateTime& now) {
    ClosingOutcome o;
    m_db.write([&] {
        ClosedDays::lockExclusive(m_db);
        o.figures = DayFigures::read(m_db, day);
        if (ClosedDays::isClosed(m_db, day)) {
            const Stored s = stored(day);
            o.stamp = s.stamp;
            o.totals = {s.year, s.all};
            return;
        }
        if (o.figures.ticketCount == 0) throw UserError(emptyDayText());
        o.totals = RunningTotals::upTo(m_db, day);
        o.stamp = now.toString(QStringLiteral("yyMMddHHmmss"));
        // CD_CASH keeps the drawer's balance at the end of the day, for the next reports.
        const QString insert =
            QStringLiteral("insert into T_CLOSE_DATA (CD_DATE, CD_NOC, CD_USER, CD_TIMECTRL, "
                           "CD_SUMPERIOD, CD_SUMGLOBAL, CD_CTRL, CD_CASH) values (?, ?, ?, ?, ?, ?, ?, ?)");
        const QString ctrl = control(o.stamp, o.totals.year, o.totals.all);
        const double cash = o.figures.cashBalance();
        m_db.exec(insert, {day, 1, user, o.stamp, o.totals.year, o.totals.all, ctrl, cash});
        if (m_afterDaily) m_afterDaily();
        o.months = monthsToClose(day);
        for (const QDate& m : o.months) {
            m_db.exec(insert, {monthEnd(m), 2, user, o.stamp, o.totals.year, o.totals.all, ctrl, QVariant()});
            SalesChain::recordClosing(m_db, 2, monthEnd(m), now);
        }
        // The daily closing's link comes last: its digest, printed on the Z report,
        // seals everything recorded up to the closing.
        SalesChain::recordClosing(m_db, 1, day, now);
        o.recorded = true;
    });
    return o;
}

} // namespace qor
