#include "core/Upgrade.h"

#include "core/Database.h"
#include "core/Prompt.h"
#include "core/Schema.h"

#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <algorithm>

namespace qor {

const QStringList& Upgrade::lines() {
    static const QStringList list = {
        "171110 alter table T_CONFIG add column CO_VIEWGRAPH varchar (1)",
        "171110 update T_CONFIG set CO_VIEWGRAPH = '0'",
        "171120 alter table T_CLOSE_DATA alter column CD_USER smallint",
        "171130 alter table T_PAYMENT add column PA_CTRL varchar (64)",
        "171130 alter table T_PAYMENT add column PA_TIMECTRL varchar (12)",
        "171205 alter table T_CLOSE_DATA add column CD_CTRL varchar (64)",
        "171205 alter table T_CLOSE_DATA add column CD_SUMPERIOD decimal (8,2)",
        "171205 alter table T_CLOSE_DATA add column CD_SUMGLOBAL decimal (8,2)",
        "171205 alter table SAISIES add column SA_HIDE varchar (1)",
        "171210 alter table JNL add column JN_TAXRATE decimal (8,2)",
        "171210 alter table T_TVA add column TV_COMPTA varchar (10)",
        "171210 alter table SAISIES add column SA_TAXRATE decimal (8,2)",
        "171215 alter table T_CONFIG add column CO_MAXWIDTHSCALE byte",
        "171215 update T_CONFIG set CO_MAXWIDTHSCALE = 0",
        "171220 alter table FAMILLES drop column CHEMINIMAGE_FAMILLES",
        "171225 alter table ARTICLES add column AR_TIMECTRL varchar (12)",
        "171225 alter table FAMILLES add column FA_TIMECTRL varchar (12)",
        "171225 alter table CLIENTS add column CL_TIMECTRL varchar (12)",
        "171225 alter table T_TECH_NOTE add column TC_TIMECTRL varchar (12)",
        "171225 alter table CLIENTS drop column CL_DELETEDATE",
        "171225 alter table SAISIES drop column PRIXARTICLEHT_SAISIE",
        "171225 alter table SAISIES drop column TOTALLIGNEHT_SAISIE",
        "171230 alter table T_CONFIG drop column BOUTONEMPORTER",
        "171230 alter table T_CONFIG drop column CREDITFIDELITECLIENT",
        "171230 alter table T_CONFIG drop column EMPLOYEREMISE",
        "180110 alter table T_CONFIG add column CO_DISPLAYLCD1 varchar (40)",
        "180110 alter table T_CONFIG add column CO_DISPLAYLCD2 varchar (40)",
        "180115 alter table ARTICLES add column AR_COLOR varchar (6)",
        "180115 update ARTICLES set AR_COLOR = ''",
        "180120 alter table T_CONFIG add column CREDITFIDELITECLIENT varchar (1)",
        "180120 update T_CONFIG set CREDITFIDELITECLIENT = '0'",
        "180410 alter table SAISIES add column SA_PURCHASEPRICE decimal (8,2)",
        "180410 update SAISIES set SA_PURCHASEPRICE = 0",
        "180410 alter table JNL add column JN_PURCHASEPRICE decimal (8,2)",
        "180410 update JNL set JN_PURCHASEPRICE = 0",
        "180515 alter table ARTICLES add column AR_ORDER smallint",
        "180515 update ARTICLES set AR_ORDER = 1",
        "180515 update ARTICLES set AR_ORDER = 0 where AR_OLD = '1'",
        "180520 alter table T_PAYMENT_LIST add column PL_COMPTA string (10)",
        "180525 alter table T_CONFIG add column CO_LGBTN byte",
        "180525 update T_CONFIG set CO_LGBTN = 130",
        "180530 alter table T_CONFIG add column CO_NBPRINTPROD1 byte",
        "180530 alter table T_CONFIG add column CO_NBPRINTPROD2 byte",
        "180530 alter table T_CONFIG add column CO_NBPRINTPROD3 byte",
        "180530 update T_CONFIG set CO_NBPRINTPROD1 = 1",
        "180530 update T_CONFIG set CO_NBPRINTPROD2 = 1",
        "180530 update T_CONFIG set CO_NBPRINTPROD3 = 1",
        "180531 alter table T_PAYMENT_LIST add column PL_ORDER byte",
        "180531 update T_PAYMENT_LIST set PL_ORDER = PL_ID",
        "180601 alter table T_GROUP_ARTICLE add column GA_OFFERED varchar (1)",
        "180601 update T_GROUP_ARTICLE set GA_OFFERED = '0'",
        // The drawer's theoretical balance at the end of each closed day: the next day's
        // report carries it on instead of summing every cash payment ever made.
        "261212 alter table T_CLOSE_DATA add column CD_CASH decimal (8,2)",
        "261212 create table T_CHAIN (CH_ID integer, CH_KIND varchar (1), CH_REF varchar (12), "
        "CH_NOTICKET integer, CH_DATE varchar (10), CH_TIMECTRL varchar (12), CH_ROWS text, "
        "CH_DATA varchar (64), CH_LINK varchar (64))",
        // The statistics read their own covering indexes (built after every upgrade);
        // the journal index they used before goes.
        "261213 drop index if exists IX_JNL_PERIOD",
        // The production printers that hold a line (bits 1, 2, 4 for printers 1, 2, 3),
        // so that a line a printer failed to print waits for that printer alone while
        // its printers stay those of the article, and a cancellation reaches every
        // printer that printed the dish.
        "261214 alter table SAISIES add column SA_PRODSENT integer",
        Upgrade::endMarker(),
    };
    return list;
}

QString Upgrade::confirmText() {
    return QStringLiteral("Une mise à jour de la base de données va etre lancée.\r"
                          "Avez-vous fait une sauvegarde avant de démarrer la procedure ?");
}

QString Upgrade::doneText() {
    return QStringLiteral("La mise à jour de la base de données est terminée.");
}

QString Upgrade::stoppedText() {
    return QStringLiteral("La mise à jour de la base de données a été arrêtée : la base n'a pas été "
                          "modifiée.\rLa caisse va se fermer. Faites vérifier la base de données avant de "
                          "relancer la caisse.");
}

namespace {

// What a statement of the list does, read from its text.
struct Statement {
    enum Kind { AddColumn, DropColumn, AlterColumn, SetColumn, CreateTable, DropIndex, Other } kind = Other;
    QString table, column; // upper case; the index's name for DropIndex
};

Statement classify(const QString& statement) {
    static const QRegularExpression alter(
        QStringLiteral("^\\s*alter\\s+table\\s+(\\w+)\\s+(add|drop|alter)\\s+column\\s+(\\w+)"),
        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression update(QStringLiteral("^\\s*update\\s+(\\w+)\\s+set\\s+(\\w+)\\s*="),
                                           QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression create(QStringLiteral("^\\s*create\\s+table\\s+(\\w+)"),
                                           QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression dropIndex(
        QStringLiteral("^\\s*drop\\s+index\\s+(?:if\\s+exists\\s+)?(\\w+)"),
        QRegularExpression::CaseInsensitiveOption);
    Statement st;
    if (const auto d = dropIndex.match(statement); d.hasMatch()) {
        st.kind = Statement::DropIndex;
        st.table = d.captured(1).toUpper();
    } else if (const auto c = create.match(statement); c.hasMatch()) {
        st.kind = Statement::CreateTable;
        st.table = c.captured(1).toUpper();
    } else if (const auto m = alter.match(statement); m.hasMatch()) {
        const QString verb = m.captured(2).toLower();
        st.kind = verb == u"add"    ? Statement::AddColumn
                  : verb == u"drop" ? Statement::DropColumn
                                    : Statement::AlterColumn;
        st.table = m.captured(1).toUpper();
        st.column = m.captured(3).toUpper();
    } else if (const auto u = update.match(statement); u.hasMatch()) {
        st.kind = Statement::SetColumn;
        st.table = u.captured(1).toUpper();
        st.column = u.captured(2).toUpper();
    }
    return st;
}

// The columns of the tables the list touches, as the database has them, then as
// the planned statements leave them.
class Structure {
  public:
    explicit Structure(Database& db) : m_db(db) {}
    bool has(const QString& table, const QString& column) { return columns(table).contains(column); }
    void add(const QString& table, const QString& column) { columns(table).insert(column); }
    void drop(const QString& table, const QString& column) { columns(table).remove(column); }

  private:
    QSet<QString>& columns(const QString& table) {
        auto it = m_columns.find(table);
        if (it == m_columns.end()) {
            QSet<QString> set;
            for (const QString& c : m_db.columns(table))
                set.insert(c.toUpper());
            it = m_columns.insert(table, set);
        }
        return *it;
    }
    Database& m_db;
    QHash<QString, QSet<QString>> m_columns;
};

struct Step {
    QString statement; // as the list writes it, for the question after a failure
    QString sql;       // as the engine runs it
};

// The lines the database still needs: those newer than the stored stamp, and the
// columns and tables the list adds that it lacks whatever its stamp. The stamp
// alone cannot be trusted (a lost or empty one would replay the whole list over
// current data), so each line is checked against the live structure:
// - a column is added only when it is missing, and the statements that give the
//   new column its first values run only after that addition, never over values
//   already there;
// - a column the database holds is dropped, and a column type changed, only when
//   the database is older than the line. How old it is shows in the columns the
//   list adds: the newest line whose column exists marks a structure that went
//   past every earlier line (columns that the list also drops prove nothing).
QList<Step> plan(Database& db, const QString& stored) {
    const QStringList& list = Upgrade::lines();
    QList<QPair<QString, Statement>> parsed; // stamp, statement
    for (const QString& line : list) {
        if (line == Upgrade::endMarker()) break;
        parsed.append({line.left(6), classify(line.mid(6, 100))});
    }
    QSet<QString> dropped;
    for (const auto& [stamp, st] : parsed)
        if (st.kind == Statement::DropColumn) dropped.insert(st.table + u'.' + st.column);
    Structure live(db);
    QString reached;
    for (const auto& [stamp, st] : parsed)
        if (st.kind == Statement::AddColumn && !dropped.contains(st.table + u'.' + st.column) &&
            live.has(st.table, st.column))
            reached = std::max(reached, stamp);

    QList<Step> steps;
    QSet<QString> added;
    for (const QString& line : list) {
        if (line == Upgrade::endMarker()) break;
        const QString stamp = line.left(6);
        const bool newer = stamp > stored;
        const QString statement = line.mid(6, 100);
        if (statement.trimmed().isEmpty() || statement.startsWith(u"//")) continue;
        const QString sql = db.dialect().translateUpgrade(statement.trimmed());
        if (sql.isEmpty()) continue;
        const Statement st = classify(statement);
        const QString key = st.table + u'.' + st.column;
        // A column the list adds and never drops, and a table it creates, are checked
        // whatever the stamp: a database may have reached a stamp before a line was
        // written under it. Everything else runs only past the stored stamp.
        if (!newer && !(st.kind == Statement::AddColumn && !dropped.contains(key)) &&
            st.kind != Statement::SetColumn && st.kind != Statement::CreateTable)
            continue;
        bool run = false;
        switch (st.kind) {
        case Statement::AddColumn:
            run = !live.has(st.table, st.column);
            if (run) {
                live.add(st.table, st.column);
                added.insert(key);
            }
            break;
        case Statement::DropColumn:
            run = stamp > reached && live.has(st.table, st.column);
            if (run) {
                live.drop(st.table, st.column);
                added.remove(key);
            }
            break;
        case Statement::AlterColumn:
            run = stamp > reached && live.has(st.table, st.column);
            break;
        case Statement::SetColumn:
            run = added.contains(key);
            break;
        case Statement::CreateTable:
            // A table is created once, whatever the stamp says.
            run = !db.hasTable(st.table);
            break;
        case Statement::DropIndex:
            // Only an index that is there is a change to the structure.
            run = db.hasIndex(st.table);
            break;
        case Statement::Other:
            run = stamp > reached;
            break;
        }
        if (run) steps.append({statement, sql});
    }
    return steps;
}

// A line of the list failed: the transaction is rolled back before the question.
struct LineFailed {
    int line;
};

} // namespace

Upgrade::Result Upgrade::run(Database& db) {
    const QString stored = db.scalar(QStringLiteral("select CO_UPDATECTRL from T_CONFIG order by %1")
                                         .arg(db.dialect().configOrder()))
                               .toString();
    const QStringList& list = lines();
    const QString last = list.at(list.size() - 2).left(6);
    if (!(last > stored)) return Result::UpToDate;
    const QString writeStamp = QStringLiteral("update T_CONFIG set CO_UPDATECTRL = ?");

    const QList<Step> steps = plan(db, stored);
    if (steps.isEmpty()) {
        // The structure is already the latest one: only the stamp was missing.
        db.exec(writeStamp, {last});
        Schema::createIndexes(db);
        return Result::UpToDate;
    }
    if (!Prompt::current().ask(confirmText())) return Result::Declined;
    // One transaction: the structure moves as a whole, or not at all when the
    // operator stops after a failed line. The operator is never asked while it is
    // open (the other tills would wait behind it): a failed line rolls everything
    // back, the question is asked, and on "yes" the whole list runs again without
    // the lines passed over. A failed statement changes nothing, so passing over
    // it gives what running it gave.
    QSet<int> passedOver;
    for (;;) {
        int failed = -1;
        try {
            db.write([&] {
                for (int i = 0; i < steps.size(); ++i) {
                    if (passedOver.contains(i)) continue;
                    try {
                        db.exec(steps.at(i).sql);
                    } catch (const DbError&) {
                        throw LineFailed{i};
                    }
                }
                db.exec(writeStamp, {last});
            });
        } catch (const LineFailed& f) {
            failed = f.line;
        }
        if (failed < 0) break;
        if (!Prompt::current().ask(QStringLiteral("Ligne : ") + steps.at(failed).statement +
                                   QStringLiteral("\rContinuer?"))) {
            Prompt::current().inform(stoppedText());
            return Result::Stopped;
        }
        passedOver.insert(failed);
    }
    Schema::createIndexes(db);
    Prompt::current().inform(doneText());
    return Result::Done;
}

} // namespace qor
