// A workstation that adds families and articles as fast as it can, to show that
// two of them at once never get the same number.
// Usage: tool_catalogueworker TARGET WORKER COUNT
#include "catalogue/Articles.h"
#include "catalogue/Families.h"

#include <QCoreApplication>
#include <cstdio>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList a = app.arguments();
    if (a.size() < 4) return 2;
    try {
        auto db = qor::Database::open(a.at(1));
        const int count = a.at(3).toInt();
        qor::Families families(*db);
        qor::Articles articles(*db);
        for (int i = 0; i < count; ++i) {
            families.add(QStringLiteral("F%1-%2").arg(a.at(2)).arg(i), 0, 0);
            qor::ArticleRecord r = *articles.load(articles.create(1));
            r.name = QStringLiteral("A%1-%2").arg(a.at(2)).arg(i);
            r.vatCode = 2;
            articles.save(r);
        }
    } catch (const qor::DbError& e) {
        std::fprintf(stderr, "%s\n", qPrintable(e.text()));
        return 1;
    } catch (const qor::UserError& e) {
        std::fprintf(stderr, "%s\n", qPrintable(e.text()));
        return 1;
    }
    return 0;
}
