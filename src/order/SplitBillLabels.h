#pragma once
#include <QString>
#include <QStringList>
#include <functional>

namespace qor {

// The split-bill labels: "libelleFiche.txt" in the data folder holds one per line (the
// word that names what a split bill counts: "couverts", "repas"...), the first being
// the default. The label chosen last is kept for the rest of the run.
struct SplitBillLabels {
    QStringList labels;
    QString warning; // set when the file was missing or empty and the built-in label is used

    // Reads the file (UTF-8, or Windows-1252 when it is not UTF-8; blank lines left
    // out). A missing or empty file gives the built-in label alone, with a French warning.
    static SplitBillLabels load(const QString& dataFolder);
    static QString builtIn() { return QStringLiteral("couverts"); }

    // Chooses one of several labels (the touch list); an empty answer keeps the first.
    using Chooser = std::function<QString(const QStringList& labels)>;
    // The label of the next split bill: the file's first line, or the one chosen on the
    // list when the file holds several. The warning of a file that cannot be read is
    // shown once (warned remembers it across the sheets of one split bill). The answer
    // becomes the label of the run.
    static QString ask(const QString& dataFolder, const Chooser& choose, bool* warned = nullptr);

    // The label of the run: the built-in one until a split bill asks it.
    static QString current();
    static void setCurrent(const QString& label);
};

} // namespace qor
