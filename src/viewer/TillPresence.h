#pragma once
#include <QStringList>

namespace qor {

class Database;

// Finds out whether the till (or anything else) is working on a database the
// viewer is about to change: the till's own instance lock on this session, a
// process of this machine that holds the SQLite file open, or other
// connections to the same PostgreSQL database.
class TillPresence {
  public:
    // One French sentence per sign found; empty when the database looks unused.
    static QStringList signs(Database& db);
    // The till's instance lock, held while a till runs in this user session.
    static QString lockFilePath();
};

} // namespace qor
