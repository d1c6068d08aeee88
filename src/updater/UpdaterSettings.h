#pragma once
#include <QString>
#include <QUrl>

namespace qor {

// The updater's settings, read from qormaj.ini beside the program: lines
// "key=value"; "serveur=http://host:port" gives the update server, "delai=N"
// the seconds without any data after which a transfer is abandoned.
struct UpdaterSettings {
    QUrl server;
    int stallSeconds = 30;

    static QString fileName() { return QStringLiteral("qormaj.ini"); }
    // Raises a UserError in French when the file is missing or the address is not usable.
    static UpdaterSettings read(const QString& folder);
};

} // namespace qor
