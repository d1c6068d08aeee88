#include "order/SplitBillLabels.h"

#include <QFile>
#include <QStringDecoder>

namespace qor {

namespace {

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
        if (utf8.hasError()) text = QStringDecoder("windows-1252")(bytes);
        for (QString line : text.split(u'\n')) {
            line = line.trimmed();
            if (!line.isEmpty()) out.labels << line;
        }
    }
    if (out.labels.isEmpty()) {
        out.labels << builtIn();
        out.warning =
            QStringLiteral("Le fichier des libellés de fiche %1 est %2 : le libellé « %3 » est utilisé.\r"
                           "Écrivez-y un libellé par ligne (le premier est celui proposé d'abord).")
                .arg(path, f.exists() ? QStringLiteral("vide") : QStringLiteral("introuvable"), builtIn());
    }
    return out;
}

QString SplitBillLabels::current() {
    return currentLabel().isEmpty() ? builtIn() : currentLabel();
}

void SplitBillLabels::setCurrent(const QString& label) {
    currentLabel() = label;
}

} // namespace qor
