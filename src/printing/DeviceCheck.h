#pragma once
#include <QStringList>

namespace qor {

// Technician's checks of the devices from the command line: --print FILE DEST,
// --display LINE1 LINE2, --open-drawer; and the tablet orders that reach the kitchen
// printers: --tablet-order ROOM TABLE COVERS LINE... writes one as a tablet does,
// --poll-tablets sends the waiting ones as a till's poll does. They use the settings of the database
// that config.ini names, print a French message on failure and exit non-zero.
bool isDeviceCheck(const QStringList& args);
int runDeviceCheck(const QStringList& args);

} // namespace qor
