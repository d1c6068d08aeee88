#pragma once
#include <QString>
#include <QStringList>

namespace qor {

// The programs the till starts without waiting for them: the configuration
// program, the updater and the remote-support program. Each is looked for beside
// the till first, then on the PATH.
class OutsideProgram {
  public:
    static QString configurator() { return QStringLiteral("qorconfig"); }
    static QString updater() { return QStringLiteral("qormaj"); }
    static QString remoteSupport() { return QStringLiteral("telemaintenance"); }

    // The full path of the program, or an empty text when it is nowhere.
    static QString find(const QString& name, const QString& programDir);
    // Starts the program detached. Raises a UserError naming it when it is missing or
    // cannot be started, so that the caller can stay open and say so.
    static void start(const QString& name, const QString& programDir, const QStringList& arguments = {});
};

} // namespace qor
