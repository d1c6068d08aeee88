/*
 * Loads the split-bill labels from a text file in the data folder and keeps the label of the run
 * in a function-local static. When the file yields nothing, load falls back to the built-in label
 * and sets a warning. ask loads the file and shows that warning at most once per warned flag. It
 * lets a chooser pick when there are several labels, then stores the answer through setCurrent,
 * which current reads until the next ask.
 */
#include "order/SplitBillLabels.h"

#include "core/Prompt.h"

#include <QFile>
#include <QStringDecoder>

namespace qor {

namespace {

// A function-local static, created on first use and empty until setCurrent stores a label.
QString& currentLabel() {
    static QString label;
    return label;
}

} // namespace

SplitBillLabels SplitBillLabels::load(const QString& dataFolder) {
    SplitBillLabels out;
    const QString path = dataFolder + QStringLiteral("libelleFiche.txt");
    QFile f(path);
    if (f.open(QIODevice::ReadOnly)) {
        const QByteArray bytes = f.readAll();
        QStringDecoder utf8(QStringDecoder::Utf8);
        QString text = utf8(bytes);
        // When the bytes fail UTF-8 decoding, the whole file is decoded again from the start as
        // Windows-1252.
        if (utf8.hasError()) text = QStringDecoder("windows-1252")(bytes);
        for (QString line : text.split(u'\n')) {
            // trimmed also drops the carriage return of Windows line endings, so "repas\r\n" gives
            // "repas".
            line = line.trimmed();
            if (!line.isEmpty()) out.labels << line;
        }
    }
    // Reached for a missing, unreadable or blank-only file; f.exists() then chooses between
    // "introuvable" and "vide" in the message.
    if (out.labels.isEmpty()) {
        out.labels << builtIn();
        out.warning =
            QStringLiteral("Le fichier des libellés de fiche %1 est %2 : les fiches comptent des « %3 ».\r"
                           "Écrivez-y un libellé par ligne (couverts, repas...), le premier étant celui "
                           "proposé d'abord.")
                .arg(path, f.exists() ? QStringLiteral("vide") : QStringLiteral("introuvable"), builtIn());
    }
    return out;
}

QString SplitBillLabels::ask(const QString& dataFolder, const Chooser& choose, bool* warned) {
    const SplitBillLabels file = load(dataFolder);
    if (!file.warning.isEmpty() && !(warned && *warned)) {
        if (warned) *warned = true;
        Prompt::current().inform(file.warning);
    }
    // labels is never empty here, since load adds the built-in label when the file gave none.
    QString label = file.labels.first();
    if (file.labels.size() > 1 && choose) {
        const QString chosen = choose(file.labels);
        // An empty answer from the chooser keeps the first label.
        if (!chosen.isEmpty()) label = chosen;
    }
    setCurrent(label);
    return label;
}

QString SplitBillLabels::current() {
    return currentLabel().isEmpty() ? builtIn() : currentLabel();
}

void SplitBillLabels::setCurrent(const QString& label) {
    currentLabel() = label;
}

} // namespace qor
