// A till that corrects the payments of a ticket and stops half-way through writing
// them: it says "halfway" once the first row is written, then waits to be killed.
// Usage: tool_correctworker TARGET ORDER
#include "checkout/PaymentCorrection.h"
#include "core/Database.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QThread>
#include <cstdio>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList a = app.arguments();
    if (a.size() < 3) return 2;
    try {
        auto db = qor::Database::open(a.at(1));
        qor::PaymentCorrection c(*db, a.at(2));
        c.add(1, QStringLiteral("-25.00"));
        c.add(2, QStringLiteral("25.00"));
        c.setAfterStep([](qor::PaymentCorrection::Step) {
            std::printf("halfway\n");
            std::fflush(stdout);
            for (;;)
                QThread::sleep(1);
        });
        c.commit(QDateTime::currentDateTime());
    } catch (const qor::UserError& e) {
        std::fprintf(stderr, "%s\n", qPrintable(e.text()));
        return 1;
    } catch (const qor::DbError& e) {
        std::fprintf(stderr, "%s\n", qPrintable(e.text()));
        return 1;
    }
    return 0;
}
