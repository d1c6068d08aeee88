#pragma once
#include <QString>
#include <QStringList>

namespace qor {

// The split-bill labels: "libelleFiche.txt" in the data folder holds one per line (the
// word that names what a split bill is divided by), the first being the default. The
// label chosen last is kept for the rest of the run and read by split-bill printing.
struct SplitBillLabels {
    QStringList labels;
    QString warning; // set when the file was missing or empty and the built-in label is used

    // Reads the file (Windows-1252 or UTF-8, blank lines left out). A missing or empty
    // file gives the built-in label alone, with a French warning.
    static SplitBillLabels load(const QString& dataFolder);
    static QString builtIn() { return QStringLiteral("Personne"); }

    // The label of the run: the file's first line until the operator chooses another.
    static QString current();
    static void setCurrent(const QString& label);
};

} // namespace qor
