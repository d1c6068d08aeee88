#pragma once
#include "closing/DayFigures.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

namespace qor {

// The end-of-day report of a business day, as a ticket text for the receipt printer
// and as an HTML page (UTF-8, every text from the database escaped): provisional
// ("BROUILLARD DE CLOTURE") before the closing, definitive ("DOCUMENT DE CLOTURE
// DEFINITIF (Z)") once the day is closed.
struct ZReport {
    struct Options {
        QString company; // CI_NAME
        bool definitive = false;
        bool covers = false; // covers are managed: the covers section is shown
        QString userName;    // who prints it, when known
        QDateTime printedAt;
        QString chainDigest; // the chain's digest sealed by the closing (definitive report)
    };

    QStringList text;
    QString html;

    static ZReport build(const DayFigures& figures, const Options& options);
};

} // namespace qor
