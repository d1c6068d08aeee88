// A workstation that presses Z for a day: closes it and prints 1 when this process
// recorded the closing, 0 when it found the day closed.
// Usage: tool_closeworker TARGET YYYY-MM-DD USER
#include "closing/DayClosing.h"
#include "core/Database.h"

#include <QCoreApplication>
#include <cstdio>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList a = app.arguments();
    if (a.size() < 4) return 2;
    try {
        auto db = qor::Database::open(a.at(1));
        const QDate day = QDate::fromString(a.at(2), Qt::ISODate);
        const auto o = qor::DayClosing(*db).close(day, a.at(3).toInt(), QDateTime(day, QTime(23, 0)));
        std::printf("%d\n", o.recorded ? 1 : 0);
    } catch (const qor::DbError& e) {
        std::fprintf(stderr, "%s\n", qPrintable(e.text()));
        return 1;
    } catch (const qor::UserError& e) {
        std::fprintf(stderr, "%s\n", qPrintable(e.text()));
        return 1;
    }
    return 0;
}
