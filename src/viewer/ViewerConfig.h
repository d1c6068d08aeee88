#pragma once
#include <QString>

namespace qor {

// The database the viewer opens at start, from config.ini in the working folder.
// Both forms are read: lines "key=value" whose first value names the database,
// and the till's own form, whose first line is the path or postgresql:// address.
// An empty first value opens nothing. A relative path is taken from the working folder.
class ViewerConfig {
  public:
    static QString databaseAtStart(const QString& workDir);
    // The database named by one line of config.ini, either form.
    static QString valueOf(const QString& line);
};

} // namespace qor
