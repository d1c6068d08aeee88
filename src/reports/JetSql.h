#pragma once
#include "core/Dialect.h"

#include <QString>
#include <stdexcept>

namespace qor {

// A statement the translator does not take: what it holds (construct) and why, in
// French, to be shown with the name of the query it came from.
class JetSqlRefused : public std::runtime_error {
  public:
    JetSqlRefused(const QString& construct, const QString& reason)
        : std::runtime_error(construct.toStdString()), construct(construct), reason(reason) {}
    QString construct;
    QString reason;
};

// Turns the text of a stored statistics query, written in the Jet dialect by its
// users, into the SQL of the engine: "#2018-06-01#" dates, double-quoted strings,
// "&" joins, iif, nz, format, mid, left, right, len, year/month/day..., "top n",
// "[bracketed names]", and division that never truncates. Only one select statement
// is taken: anything else (a write, several statements, a function or construct it
// does not know) raises JetSqlRefused rather than run something that could give a
// different result.
namespace JetSql {
QString translate(const QString& jet, Engine engine);
} // namespace JetSql

} // namespace qor
