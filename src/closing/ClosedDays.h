#pragma once
#include <QDate>
#include <QString>

namespace qor {

class Database;

// Closed business days. A closing is a fiscal document that must not change: the
// closing of a day and every write dated to a business day are serialised through
// one lock on T_CLOSE_DATA. Writers of dated rows take it shared (they do not wait
// for one another); the closing takes it exclusive, so it sees every row written
// before it and none written after it, and a writer that waited sees the day closed.
namespace ClosedDays {

// True when the day has its daily closing.
bool isClosed(Database& db, const QDate& day);

// Inside a write: takes the shared lock. Call before reading whether a day is closed.
void lockShared(Database& db);
// Inside a write: takes the closing's exclusive lock.
void lockExclusive(Database& db);

// Inside a write: takes the shared lock and refuses, in French, a change of what a
// closed day holds, or a day before a closed one (whose report carries the drawer's
// balance on from it); what names the change: "corriger ce ticket", ...
void ensureOpen(Database& db, const QDate& day, const QString& what);

// Inside a write: the first business day from day on that is not closed (with the
// shared lock taken). A ticket recorded after its day was closed takes the next one.
QDate firstOpenFrom(Database& db, const QDate& day);

// The refusal text for a closed day.
QString closedText(const QDate& day, const QString& what);

} // namespace ClosedDays
} // namespace qor
