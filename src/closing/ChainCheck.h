#pragma once
#include <QString>
#include <QStringList>

namespace qor {

class Database;

// Checks the chain of the sales against the rows it covers: every link follows the
// one before it, every chained ticket, payment and closing is as it was recorded,
// ticket numbers run without a gap, and nothing was added beside the chain.
struct ChainCheck {
    int tickets = 0;      // chained tickets checked (drafts included)
    int payments = 0;     // their payments
    int closings = 0;     // chained closings checked
    int links = 0;        // links of the chain
    int olderTickets = 0; // numbered tickets recorded before the chain began
    QString digest;       // CH_LINK of the last link
    // What is wrong, the first broken link first. Empty when all is well.
    QStringList problems;

    bool ok() const { return problems.isEmpty(); }
    // The French report "Résultat du test d'intégrité".
    QString report() const;

    static ChainCheck run(Database& db);
};

} // namespace qor
