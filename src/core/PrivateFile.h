#pragma once
#include <QByteArray>
#include <QString>

namespace qor {

// Files that hold personal data or passwords (databases, logs, exports) are
// readable and writable by the till's user only. Sharing them with a group is the
// administrator's choice (see the README).
constexpr int privateFileMode = 0600;

// Writes the whole content to path, replacing the file at once (never half
// written), with the private mode. Raises a UserError in French when it cannot.
void writePrivateFile(const QString& path, const QByteArray& content);

// Creates an empty file with the private mode (a database about to be created).
// Raises a UserError in French when it cannot.
void createPrivateFile(const QString& path);

// The warning to show at start-up when config.ini holds a database password that
// other users of the machine can read; empty when there is nothing to say.
QString configPasswordWarning(const QString& configIni);

} // namespace qor
