#pragma once
#include <QString>

namespace qor {

class Database;
struct OpenOrder;

// Before the first line of a new order is written: the table's order when another
// workstation opened it meanwhile, else the order's own number, moved on to the next
// second while it is already taken by another table or a recorded ticket. Runs inside
// the write transaction; returns the number to write.
QString claimOrderNumber(Database& db, const OpenOrder& order);

} // namespace qor
