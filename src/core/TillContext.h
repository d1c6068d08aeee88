#pragma once
#include "core/Database.h"
#include "core/Settings.h"

#include <QString>
#include <array>
#include <memory>

namespace qor {

// The till's program-wide state: settings read at start, paths, the current user,
// and the shared database connections and devices. The order being worked on is not
// here: it travels as an OpenOrder (core/OpenOrder.h). New state goes into small
// typed objects of its own rather than into this one.
struct TillContext : Settings {
    // User: 0 before anybody has identified, -1 in shop mode until somebody does
    int idutilisateur = 0;
    QString nomutilisateur;

    // Paths (folders end with "/") and start values
    QString DefaultPath;
    QString DefaultAliasPath;
    QString dbName;
    QString DefaultImagesPath;
    QString cmd;
    QString langue = QStringLiteral("FR");

    // VAT slots 0..4 (slot 0 stays 0) and the business name
    std::array<double, 5> coeftva{};
    std::array<double, 5> txtva{};
    QString nomsociete;

    // Connections: the main database and the optional action log (log.db)
    std::unique_ptr<Database> db;
    std::unique_ptr<Database> logdb;
    std::shared_ptr<class Devices> devices; // open serial ports and printer choice (printing/Devices.h)

    // Reads T_TVA into the VAT slots and T_COMPAGNY_INFO's name.
    void loadVatAndCompany();

    // One row in the action log; nothing when log.db was not there at start.
    void vueimpression(const QString& origin);
    // Click sound: tic.wav of the data folder, when it exists.
    void tic();
    // On-screen keyboard: a vk.sh script in the current folder, or onboard.
    void freevk();
    // Window title and the two-line date label of the menu bar.
    QString maintitle(const QDateTime& now) const;
    static QString dateLabel(const QDateTime& now);
    // Full path of a work file of the data folder.
    QString dataFile(const QString& name) const { return DefaultAliasPath + name; }
};

} // namespace qor
