// Holds what a running till holds, until its standard input closes: the till's
// instance lock (--lock FOLDER) and an open connection to a database (TARGET).
#include "core/Database.h"

#include <QCoreApplication>
#include <QLockFile>
#include <cstdio>
#include <iostream>
#include <memory>
#include <string>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    std::unique_ptr<QLockFile> lock;
    if (args.value(0) == u"--lock") {
        lock = std::make_unique<QLockFile>(args.value(1) + QStringLiteral("/qor9.lock"));
        if (!lock->tryLock(0)) return 3;
        args = args.mid(2);
    }
    std::unique_ptr<qor::Database> db;
    if (!args.isEmpty()) {
        db = qor::Database::open(args.first());
        db->scalar(QStringLiteral("select count(*) from T_CONFIG"));
    }
    std::puts("pret");
    std::fflush(stdout);
    std::string line;
    while (std::getline(std::cin, line)) {
    }
    return 0;
}
