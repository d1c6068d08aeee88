/*
 * Runs against a SQLite till database the queries and writes the till's screens perform: ringing
 * up a line, recording an order as a ticket, reading a receipt, the history, the Z report and
 * period figures, startup, customer lists and the tablet poll. Each Floor holds one connection.
 * Each SQL text is prepared once, kept in m_stmts keyed by that text, and reset after use so the
 * next call can bind it again. Most methods return the count of rows they read; touch returns the
 * order's total and record the new ticket number. touch, prepareOrder and record write inside
 * BEGIN IMMEDIATE ... COMMIT.
 */
#include "Floor.h"

#include <stdexcept>

namespace {
// SQLITE_DONE and SQLITE_ROW count as success along with SQLITE_OK, so the result of a step can be
// passed here too.
void check(int rc, sqlite3* db) {
    if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW)
        throw std::runtime_error(sqlite3_errmsg(db));
}
// Steps until anything other than a row, so an error ends the count silently. The reset lets the
// cached statement be run again; its bindings stay until they are rebound.
int drain(sqlite3_stmt* s) {
    int rows = 0;
    while (sqlite3_step(s) == SQLITE_ROW)
        ++rows;
    sqlite3_reset(s);
    return rows;
}
// The same, reading every value of every row, as a list shown on a screen must.
int drainValues(sqlite3_stmt* s) {
    int rows = 0;
    const int columns = sqlite3_column_count(s);
    while (sqlite3_step(s) == SQLITE_ROW) {
        for (int c = 0; c < columns; ++c)
            sqlite3_column_text(s, c);
        ++rows;
    }
    sqlite3_reset(s);
    return rows;
}
} // namespace

Floor::Floor(const std::string& path) {
    check(sqlite3_open(path.c_str(), &m_db), m_db);
    // A connection that finds the database locked waits up to 15000 ms instead of failing at once
    // with SQLITE_BUSY.
    sqlite3_busy_timeout(m_db, 15000);
    // WAL lets readers go on while one writer commits; synchronous=FULL syncs to disk on every
    // commit.
    exec("PRAGMA journal_mode=WAL");
    exec("PRAGMA synchronous=FULL");
}

Floor::~Floor() {
    // The cached statements are finalized first, since sqlite3_close refuses to close a connection
    // that still has unfinalized statements.
    for (auto& [sql, s] : m_stmts)
        sqlite3_finalize(s);
    sqlite3_close(m_db);
}

// The first call with a given text prepares it and the later ones reuse it; the statement belongs
// to this Floor until its destructor.
sqlite3_stmt* Floor::stmt(const char* sql) {
    auto it = m_stmts.find(sql);
    if (it != m_stmts.end()) return it->second;
    sqlite3_stmt* s = nullptr;
    check(sqlite3_prepare_v2(m_db, sql, -1, &s, nullptr), m_db);
    m_stmts[sql] = s;
    return s;
}

void Floor::exec(const char* sql) {
    check(sqlite3_exec(m_db, sql, nullptr, nullptr, nullptr), m_db);
}

// One line is added in its own transaction, then the order is read back as the order screen shows
// it. With three touches on the same order, each line worth 4, the sum returns 12. An order with
// no visible line sums to NULL, which sqlite3_column_double reads as 0.0.
double Floor::touch(const std::string& order, int row) {
    exec("BEGIN IMMEDIATE");
    sqlite3_stmt* ins = stmt("insert into SAISIES (SA_NOSAISIE, SA_ROW, NOSALLE_SAISIE, NOTABLE_SAISIE, "
                             "SA_ARTICLE_ID, DESARTICLE_SAISIE, QTEARTICLE_SAISIE, PRIXARTICLETTC_SAISIE, "
                             "TOTALLIGNETTC_SAISIE, RG, SA_TOTALLIGNETTCRG, CODETVAARTICLE_SAISIE, SA_HIDE) "
                             "values (?, ?, 1, 4, 1, 'Coca-Cola 33cl', 1, 4, 4, 0, 4, 2, '0')");
    sqlite3_bind_text(ins, 1, order.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_int(ins, 2, row);
    check(sqlite3_step(ins), m_db);
    sqlite3_reset(ins);
    exec("COMMIT");
    sqlite3_stmt* lines =
        stmt("select CLEAUTO_SAISIE, QTEARTICLE_SAISIE, DESARTICLE_SAISIE, SA_TOTALLIGNETTCRG "
             "from SAISIES where SA_NOSAISIE = ? and SA_HIDE <> '1' order by SA_ROW");
    sqlite3_bind_text(lines, 1, order.c_str(), -1, SQLITE_TRANSIENT);
    drain(lines);
    sqlite3_stmt* sum =
        stmt("select sum(SA_TOTALLIGNETTCRG) from SAISIES where SA_NOSAISIE = ? and SA_HIDE <> '1'");
    sqlite3_bind_text(sum, 1, order.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_step(sum);
    const double total = sqlite3_column_double(sum, 0);
    sqlite3_reset(sum);
    return total;
}

void Floor::removeLine(const std::string& order, int row) {
    // Runs without an explicit transaction, so SQLite commits it on its own.
    sqlite3_stmt* del = stmt("delete from SAISIES where SA_NOSAISIE = ? and SA_ROW = ?");
    sqlite3_bind_text(del, 1, order.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_int(del, 2, row);
    sqlite3_step(del);
    sqlite3_reset(del);
}

// Lines are numbered 1 to lines, and each one's article id equals its row. With lines = 3 the rows
// are 1, 2 and 3. Two payments of 20, on methods 1 and 2, are added in the same transaction.
void Floor::prepareOrder(const std::string& order, int lines) {
    exec("BEGIN IMMEDIATE");
    for (int i = 1; i <= lines; ++i) {
        sqlite3_stmt* ins =
            stmt("insert into SAISIES (SA_NOSAISIE, SA_ROW, NOSALLE_SAISIE, NOTABLE_SAISIE, "
                 "SA_ARTICLE_ID, DESARTICLE_SAISIE, QTEARTICLE_SAISIE, PRIXARTICLETTC_SAISIE, "
                 "TOTALLIGNETTC_SAISIE, RG, SA_TOTALLIGNETTCRG, CODETVAARTICLE_SAISIE, SA_TAXRATE, "
                 "SA_LOYALTY, ID_CLI_SAISIE, SA_PRINTTICKET, SA_HIDE, SA_TIMECTRL) "
                 "values (?, ?, 1, 5, ?, 'Article', 1, 4, 4, 0, 4, 2, 10, 0, 1, '1', '0', "
                 "'261211120000')");
        sqlite3_bind_text(ins, 1, order.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_int(ins, 2, i);
        sqlite3_bind_int(ins, 3, i);
        sqlite3_step(ins);
        sqlite3_reset(ins);
    }
    for (int method : {1, 2}) {
        sqlite3_stmt* pay = stmt("insert into T_PAYMENT (PA_NOSAISIE, PA_PAYMENT_LIST_ID, PA_VALUE, PA_FLAG) "
                                 "values (?, ?, 20, '0')");
        sqlite3_bind_text(pay, 1, order.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_int(pay, 2, method);
        sqlite3_step(pay);
        sqlite3_reset(pay);
    }
    exec("COMMIT");
}

// The whole recording is one transaction: payments are flagged, a ticket header is written, the
// lines are copied to the journal and the stock, and the order's lines are deleted.
int Floor::record(const std::string& order) {
    exec("BEGIN IMMEDIATE");
    auto run = [&](const char* sql) {
        sqlite3_stmt* s = stmt(sql);
        sqlite3_bind_text(s, 1, order.c_str(), -1, SQLITE_TRANSIENT);
        const int rc = sqlite3_step(s);
        check(rc, m_db);
        sqlite3_reset(s);
    };
    run("update T_PAYMENT set PA_FLAG = '1' where PA_NOSAISIE = ?");
    sqlite3_stmt* max = stmt("select max(HI_NOTICKET) from HISTORIQUE where HI_NOTICKET > 0");
    sqlite3_step(max);
    // On a table with no positive ticket, max() is NULL, read as 0, so the first ticket is number
    // 1.
    const int number = sqlite3_column_int(max, 0) + 1;
    sqlite3_reset(max);
    sqlite3_stmt* head = stmt("insert into HISTORIQUE (HI_NOSAISIE, HI_NOTICKET, DATEHISTO, HEURE, IDCLIENT, "
                              "COUVERTS, HI_SALLE, HI_TABLE, HI_TOTALTTC, RG, HI_TIMECTRL) "
                              "values (?, ?, '2026-12-11', '12:00:00', 1, 2, 1, 5, 40, 0, '261211120000')");
    sqlite3_bind_text(head, 1, order.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_int(head, 2, number);
    check(sqlite3_step(head), m_db);
    sqlite3_reset(head);
    run("insert into JNL (NOSAISIE_JNL, DATEJNL_JNL, HEUREJNL_JNL, NOSALLE_JNL, NOTABLE_JNL, DESARTICLE_JNL, "
        "QTEARTICLE_JNL, PRIXARTICLETTC_JNL, TOTALLIGNETTC_JNL, JN_RG, JN_TOTALLIGNETTCRG, "
        "CODETVAARTICLE_JNL, "
        "JN_TAXRATE, JN_ARTICLE_ID, JN_PRINTTICKET, JN_TIMECTRL) select SA_NOSAISIE, '2026-12-11', "
        "'12:00:00', "
        "NOSALLE_SAISIE, NOTABLE_SAISIE, DESARTICLE_SAISIE, QTEARTICLE_SAISIE, PRIXARTICLETTC_SAISIE, "
        "TOTALLIGNETTC_SAISIE, RG, SA_TOTALLIGNETTCRG, CODETVAARTICLE_SAISIE, SA_TAXRATE, SA_ARTICLE_ID, "
        "SA_PRINTTICKET, SA_TIMECTRL from SAISIES where SA_NOSAISIE = ? order by SA_ROW");
    // Each sold quantity becomes a stock movement of the opposite sign, for example 2 becomes -2.
    run("insert into T_STOCK (ST_IDARTICLE, ST_VARIANT, ST_DATE, ST_INFO, ST_JNL_ID) select SA_ARTICLE_ID, "
        "-QTEARTICLE_SAISIE, '2026-12-11T12:00:00', 'MVT VENTES', SA_NOSAISIE from SAISIES where SA_NOSAISIE "
        "= ?");
    exec("update CLIENTS set CL_RESIDUAL_LOYALTY = CL_RESIDUAL_LOYALTY + 0, CL_MOVE = CL_MOVE + 1 where "
         "IDTXT = 1");
    // Must come last: the journal and stock inserts above read these lines from SAISIES.
    run("delete from SAISIES where SA_NOSAISIE = ?");
    exec("COMMIT");
    return number;
}

// The first four queries are bound to the order and the last four take no parameter; the rows of
// all eight are added up.
int Floor::receipt(const std::string& order) {
    int rows = 0;
    for (const char* sql :
         {"select HI_NOTICKET, HI_TIMECTRL, IDCLIENT, HI_SALLE, HI_TABLE, COUVERTS, RG, "
          "HI_TOTALTTC from HISTORIQUE where HI_NOSAISIE = ?",
          "select QTEARTICLE_JNL, DESARTICLE_JNL, TOTALLIGNETTC_JNL, PRIXARTICLETTC_JNL, "
          "CODETVAARTICLE_JNL, JN_PRINTTICKET, JN_USER_ID, NOMTABLE_JNL from JNL "
          "where NOSAISIE_JNL = ? order by JN_AUTOINC",
          "select TAUXTVA, CODETVA, sum(JN_TOTALLIGNETTCRG) - sum(JN_TOTALLIGNETTCRG) / "
          "(1 + TAUXTVA / 100) from JNL, T_TVA where NOSAISIE_JNL = ? and "
          "CODETVAARTICLE_JNL = CODETVA group by TAUXTVA, CODETVA order by CODETVA",
          "select PL_NAME, PA_VALUE from T_PAYMENT, T_PAYMENT_LIST where PA_PAYMENT_LIST_ID = "
          "PL_ID and PA_NOSAISIE = ? order by PA_AUTOINC"}) {
        sqlite3_stmt* s = stmt(sql);
        sqlite3_bind_text(s, 1, order.c_str(), -1, SQLITE_TRANSIENT);
        rows += drain(s);
    }
    for (const char* sql :
         {"select CI_HEADER, CI_COMMENT from T_COMPAGNY_INFO", "select NOM from CLIENTS where IDTXT = 1",
          "select NOMSALLE from T_ROOM where NOSALLE = 1",
          "select NOMTABLE_SALLE from T_TABLE where NOSALLE_SALLE = 1 and NOTABLE_SALLE = 5"})
        rows += drain(stmt(sql));
    return rows;
}

int Floor::historyDay(const std::string& day) {
    // count(*) always yields one row, so an empty day returns 1.
    sqlite3_stmt* closed = stmt("select count(*) from T_CLOSE_DATA where CD_NOC = 1 and CD_DATE = ?");
    sqlite3_bind_text(closed, 1, day.c_str(), -1, SQLITE_TRANSIENT);
    int rows = drain(closed);
    sqlite3_stmt* s = stmt("select HI_NOSAISIE, HI_NOTICKET, DATEHISTO, HI_TIMECTRL, NOM, PRENOM, NOMSALLE, "
                           "NOMTABLE_SALLE, HI_TOTALTTC, RG, COUVERTS from HISTORIQUE h, CLIENTS cl, T_ROOM, "
                           "T_TABLE where h.IDCLIENT = cl.IDTXT and HI_SALLE = NOSALLE and HI_SALLE = "
                           "NOSALLE_SALLE and HI_TABLE = NOTABLE_SALLE and DATEHISTO = ? order by DATEHISTO, "
                           "h.HEURE, h.HI_TIMECTRL");
    sqlite3_bind_text(s, 1, day.c_str(), -1, SQLITE_TRANSIENT);
    std::string last;
    const int columns = sqlite3_column_count(s);
    while (sqlite3_step(s) == SQLITE_ROW) {
        ++rows;
        // Only the first column of the last row is kept, to open that ticket afterwards.
        last = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
        for (int c = 1; c < columns; ++c)
            sqlite3_column_text(s, c);
    }
    sqlite3_reset(s);
    // The highlighted ticket: the day's last.
    return rows + (last.empty() ? 0 : historyTicket(last));
}

// Unlike receipt, every value of every row is read, as the history's detail list does.
int Floor::historyTicket(const std::string& order) {
    int rows = 0;
    for (const char* sql :
         {"select QTEARTICLE_JNL, DESARTICLE_JNL, TOTALLIGNETTC_JNL, JN_USER_ID from JNL "
          "where NOSAISIE_JNL = ? order by JN_AUTOINC",
          "select PL_NAME, PA_VALUE from T_PAYMENT, T_PAYMENT_LIST where PA_PAYMENT_LIST_ID = "
          "PL_ID and PA_NOSAISIE = ? order by PA_AUTOINC"}) {
        sqlite3_stmt* st = stmt(sql);
        sqlite3_bind_text(st, 1, order.c_str(), -1, SQLITE_TRANSIENT);
        rows += drainValues(st);
    }
    return rows;
}

// Eleven queries bound to the day; most count only rows with a positive ticket number.
int Floor::zreport(const std::string& day) {
    int rows = 0;
    for (
        const char* sql :
        {"select count(*) from HISTORIQUE where DATEHISTO = ?",
         "select TAUXTVA, sum(JN_TOTALLIGNETTCRG) from JNL join HISTORIQUE on NOSAISIE_JNL = HI_NOSAISIE "
         "join "
         "T_TVA on CODETVAARTICLE_JNL = CODETVA where HI_NOTICKET > 0 and DATEJNL_JNL = ? group by TAUXTVA",
         "select PL_NAME, count(*), sum(PA_VALUE) from T_PAYMENT join HISTORIQUE on PA_NOSAISIE = "
         "HI_NOSAISIE "
         "join T_PAYMENT_LIST on PA_PAYMENT_LIST_ID = PL_ID where HI_NOTICKET > 0 and DATEHISTO = ? group by "
         "PL_NAME",
         "select sum(PA_VALUE) from T_PAYMENT join HISTORIQUE on PA_NOSAISIE = HI_NOSAISIE where "
         "PA_PAYMENT_LIST_ID = 1 and HI_NOTICKET > 0 and DATEHISTO = ?",
         "select sum(CA_VALUE) from T_CASH where CA_VALUE > 0 and CA_DATE = ?",
         "select sum(CA_VALUE) from T_CASH where CA_VALUE < 0 and CA_DATE = ?",
         "select DESARTICLE_JNL, sum(QTEARTICLE_JNL), sum(JN_TOTALLIGNETTCRG) from JNL join HISTORIQUE on "
         "NOSAISIE_JNL = HI_NOSAISIE where HI_NOTICKET > 0 and DATEJNL_JNL = ? group by DESARTICLE_JNL",
         "select DESARTICLE_JNL, sum(QTEARTICLE_JNL), sum(QTEARTICLE_JNL * PRIXARTICLETTC_JNL) from JNL join "
         "HISTORIQUE on NOSAISIE_JNL = HI_NOSAISIE where HI_NOTICKET > 0 and DATEJNL_JNL = ? and "
         "DESARTICLE_JNL like '¤%' group by DESARTICLE_JNL",
         "select DESFAMILLE_FAMILLES, sum(JN_TOTALLIGNETTCRG), TAUXTVA from JNL join HISTORIQUE on "
         "NOSAISIE_JNL "
         "= HI_NOSAISIE join FAMILLES on FAMARTICLE_JNL = IDFAMILLE_FAMILLES join T_TVA on "
         "CODETVAARTICLE_JNL = "
         "CODETVA where HI_NOTICKET > 0 and DATEJNL_JNL = ? group by FAMARTICLE_JNL, DESFAMILLE_FAMILLES, "
         "TAUXTVA",
         "select sum(COUVERTS), sum(HI_TOTALTTC) from HISTORIQUE where HI_NOTICKET > 0 and DATEHISTO = ?",
         "select HI_NOTICKET, HI_TIMECTRL, NOM, RG, HI_TOTALTTC from HISTORIQUE h left join CLIENTS c on "
         "h.IDCLIENT = c.IDTXT where DATEHISTO = ? order by HI_NOTICKET"}) {
        sqlite3_stmt* s = stmt(sql);
        sqlite3_bind_text(s, 1, day.c_str(), -1, SQLITE_TRANSIENT);
        rows += drain(s);
    }
    // The drawer's balance before the day: the last closing's, plus what came after it.
    sqlite3_stmt* last = stmt("select CD_DATE, CD_CASH from T_CLOSE_DATA where CD_NOC = 1 and CD_CASH is not "
                              "null and CD_DATE < ? order by CD_DATE desc limit 1");
    sqlite3_bind_text(last, 1, day.c_str(), -1, SQLITE_TRANSIENT);
    // When there has been no earlier closing, the lower bound falls back to this fixed early date,
    // so everything before the day is taken.
    std::string closed = "1900-01-01";
    if (sqlite3_step(last) == SQLITE_ROW)
        closed = reinterpret_cast<const char*>(sqlite3_column_text(last, 0));
    sqlite3_reset(last);
    for (const char* sql :
         {"select sum(PA_VALUE) from T_PAYMENT join HISTORIQUE on PA_NOSAISIE = HI_NOSAISIE "
          "where PA_PAYMENT_LIST_ID = 1 and HI_NOTICKET > 0 and DATEHISTO < ? and DATEHISTO > ?",
          "select sum(CA_VALUE) from T_CASH where CA_DATE < ? and CA_DATE > ?"}) {
        sqlite3_stmt* s = stmt(sql);
        // Parameter 1 is the day, the upper bound, and parameter 2 the last closing, the lower
        // one. Both bounds are exclusive, so a closing three days earlier brings in the two days
        // between it and the day.
        sqlite3_bind_text(s, 1, day.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(s, 2, closed.c_str(), -1, SQLITE_TRANSIENT);
        rows += drain(s);
    }
    return rows;
}

// ?1 and ?2 are numbered parameters, so each query can use both bounds; both bounds are inclusive.
int Floor::period(const std::string& first, const std::string& last) {
    int rows = 0;
    for (
        const char* sql :
        {"select count(*) from HISTORIQUE where HI_NOTICKET > 0 and DATEHISTO >= ?1 and DATEHISTO <= ?2",
         "select sum(COUVERTS) from HISTORIQUE where HI_NOTICKET > 0 and DATEHISTO >= ?1 and DATEHISTO <= ?2",
         "select TAUXTVA, sum(JN_TOTALLIGNETTCRG) from JNL join HISTORIQUE on NOSAISIE_JNL = HI_NOSAISIE "
         "join "
         "T_TVA on CODETVAARTICLE_JNL = CODETVA where HI_NOTICKET > 0 and DATEJNL_JNL >= ?1 and DATEJNL_JNL "
         "<= "
         "?2 group by TAUXTVA",
         "select PL_NAME, count(*), sum(PA_VALUE) from T_PAYMENT join HISTORIQUE on PA_NOSAISIE = "
         "HI_NOSAISIE "
         "join T_PAYMENT_LIST on PA_PAYMENT_LIST_ID = PL_ID where HI_NOTICKET > 0 and DATEHISTO >= ?1 and "
         "DATEHISTO <= ?2 group by PL_NAME",
         "select DESFAMILLE_FAMILLES, sum(JN_TOTALLIGNETTCRG), TAUXTVA from JNL join HISTORIQUE on "
         "NOSAISIE_JNL "
         "= HI_NOSAISIE join FAMILLES on FAMARTICLE_JNL = IDFAMILLE_FAMILLES join T_TVA on "
         "CODETVAARTICLE_JNL = "
         "CODETVA where HI_NOTICKET > 0 and DATEJNL_JNL >= ?1 and DATEJNL_JNL <= ?2 group by FAMARTICLE_JNL, "
         "DESFAMILLE_FAMILLES, TAUXTVA",
         "select DESARTICLE_JNL, sum(QTEARTICLE_JNL), sum(QTEARTICLE_JNL * PRIXARTICLETTC_JNL) from JNL join "
         "HISTORIQUE on NOSAISIE_JNL = HI_NOSAISIE where HI_NOTICKET > 0 and DATEJNL_JNL >= ?1 and "
         "DATEJNL_JNL "
         "<= ?2 and (DESARTICLE_JNL like '¤%' or (JN_TOTALLIGNETTCRG = 0 and DESARTICLE_JNL like '%*%')) "
         "group by DESARTICLE_JNL"}) {
        sqlite3_stmt* s = stmt(sql);
        sqlite3_bind_text(s, 1, first.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(s, 2, last.c_str(), -1, SQLITE_TRANSIENT);
        rows += drain(s);
    }
    return rows;
}

int Floor::startup(const std::string& path) {
    Floor f(path);
    int rows = 0;
    for (const char* sql :
         {"select CO_UPDATECTRL from T_CONFIG", "select * from T_CONFIG order by rowid",
          "select TAUXTVA from T_TVA order by CODETVA", "select CI_NAME from T_COMPAGNY_INFO",
          "select NOSALLE, NOMSALLE from T_ROOM where NS_VISIBLE = 'X'",
          "select * from T_TABLE where SA_OLD <> '1' and NOSALLE_SALLE = 1",
          "select NOTABLE_SAISIE, SA_INFO, ID_CLI_SAISIE from SAISIES where NOSALLE_SAISIE = 1"})
        rows += drain(f.stmt(sql));
    return rows;
}

int Floor::readCustomerNames() {
    // Leaves out retired customers and customer 1.
    sqlite3_stmt* s = stmt(
        "select IDTXT, NOM, PRENOM from CLIENTS where CL_OLD <> '1' and IDTXT <> 1 order by NOM, PRENOM");
    int n = 0;
    while (sqlite3_step(s) == SQLITE_ROW) {
        sqlite3_column_int(s, 0);
        sqlite3_column_text(s, 1);
        sqlite3_column_text(s, 2);
        ++n;
    }
    sqlite3_reset(s);
    return n;
}

int Floor::searchCustomers(const std::string& prefix) {
    sqlite3_stmt* s =
        stmt("select CIVILITE, NOM, PRENOM, TELEPHONE, VILLE, DATENAISS, IDTXT, CL_MOVE from CLIENTS "
             "where CL_OLD <> '1' and IDTXT <> 1 and NOM like ? order by NOM, PRENOM");
    // The prefix is followed by %, so an empty prefix matches every name. A % or _ inside the
    // prefix also acts as a wildcard, and LIKE ignores the case of ASCII letters.
    const std::string pattern = prefix + "%";
    sqlite3_bind_text(s, 1, pattern.c_str(), -1, SQLITE_TRANSIENT);
    int n = 0;
    while (sqlite3_step(s) == SQLITE_ROW) {
        for (int c = 0; c < 8; ++c)
            sqlite3_column_text(s, c);
        ++n;
    }
    sqlite3_reset(s);
    return n;
}

int Floor::tabletPoll() {
    sqlite3_stmt* s =
        stmt("select 1 from SAISIES where SA_KITCHEN = 2 and SA_TABLENAME <> '' and SA_TABLENAME is "
             "not null and coalesce(SA_HIDE, '0') <> '1' limit 1");
    // Returns 1 when at least one pending tablet line exists and 0 otherwise; limit 1 stops at the
    // first one found.
    const int n = sqlite3_step(s) == SQLITE_ROW ? 1 : 0;
    sqlite3_reset(s);
    return n;
}
