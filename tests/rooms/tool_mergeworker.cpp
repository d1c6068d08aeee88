// Another workstation working on the same tables, for the merge tests.
//   tool_mergeworker pull TARGET TABLE FROMROOM FROMTABLE STOP
//     pulls the lines of FROMROOM/FROMTABLE into room 1's TABLE one entry at a time
//     (a unit or a whole line); stops when that table is empty and the file STOP
//     exists ("-": at once). A line another till changed meanwhile is listed again.
//   tool_mergeworker add TARGET TABLE1 TABLE2 COUNT
//     adds one coffee to room 1's TABLE1, then one to TABLE2, COUNT times.
#include "core/Database.h"
#include "core/TillContext.h"
#include "order/EntryCatalog.h"
#include "order/OrderStore.h"
#include "rooms/TableMerge.h"

#include <QCoreApplication>
#include <QFile>
#include <QThread>
#include <cstdio>

using namespace qor;

namespace {

struct Table {
    TillContext ctx;
    OrderStore store{ctx};
    Table(const QString& target, int notable) {
        ctx.db = Database::open(target);
        ctx.nosalle = 1;
        ctx.notable = quint8(notable);
        ctx.nomsalle = QStringLiteral("\rSalle");
        ctx.nomtable = QString::number(notable);
        ctx.idutilisateur = 3;
        store.loadCustomer(store.openOrder());
    }
};

int pull(const QStringList& a) {
    Table t(a.at(2), a.at(3).toInt());
    const int room = a.at(4).toInt(), table = a.at(5).toInt();
    const QString stop = a.at(6);
    for (int i = 0; i < 100000; ++i) {
        const bool last = stop == u"-" || QFile::exists(stop);
        t.store.openOrder();
        TableMerge merge(*t.ctx.db, OpenOrder::of(t.ctx));
        const QList<MergeEntry> entries = merge.entries(room, table);
        if (entries.isEmpty()) {
            if (last) return 0;
            QThread::msleep(2);
            continue;
        }
        try {
            merge.pull(room, table, {i % 2 ? entries.first() : entries.last()});
        } catch (const UserError&) {
            // Changed by the other workstation since it was listed: list again.
        }
    }
    std::fprintf(stderr, "la table %d n'est jamais vide\n", table);
    return 1;
}

int add(const QStringList& a) {
    Table first(a.at(2), a.at(3).toInt());
    Table second(a.at(2), a.at(4).toInt());
    for (int i = 0; i < a.at(5).toInt(); ++i)
        for (Table* t : {&first, &second}) {
            CurrentArticle cafe = *EntryCatalog(*t->ctx.db).article(15);
            cafe.selprixarticle = t->store.calculprix(cafe.selidarticle);
            t->store.enregistresaisie(cafe, QStringLiteral("+"), QStringLiteral("1"));
        }
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList a = app.arguments();
    try {
        if (a.size() == 7 && a.at(1) == u"pull") return pull(a);
        if (a.size() == 6 && a.at(1) == u"add") return add(a);
    } catch (const DbError& e) {
        std::fprintf(stderr, "%s\n", qPrintable(e.text()));
        return 1;
    } catch (const UserError& e) {
        std::fprintf(stderr, "%s\n", qPrintable(e.text()));
        return 1;
    }
    return 2;
}
