#include "printing/DocumentFile.h"

#include "core/DbError.h"
#include "printing/TicketText.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QSaveFile>
#include <QSet>
#include <QSysInfo>

namespace qor::DocumentFile {

namespace {

// What tells this till's files apart from those of other tills on the same folder:
// the machine (the folder may be shared over the network) and the process.
QString tillTag() {
    static const QString tag = [] {
        QString host = QSysInfo::machineHostName();
        for (QChar& c : host)
            if (!c.isLetterOrNumber() && c != u'-') c = u'_';
        if (host.isEmpty()) host = QStringLiteral("caisse");
        return host + u'-' + QString::number(QCoreApplication::applicationPid());
    }();
    return tag;
}

QMutex ownLock;
QSet<QString>& ownFiles() {
    static QSet<QString> files;
    return files;
}

void removeOwnFiles() {
    QMutexLocker lock(&ownLock);
    for (const QString& f : std::as_const(ownFiles()))
        QFile::remove(f);
    ownFiles().clear();
}

// Remembers a file written under this till's own name, to remove it at the end.
void remember(const QString& path) {
    QMutexLocker lock(&ownLock);
    if (ownFiles().isEmpty() && QCoreApplication::instance()) qAddPostRoutine(removeOwnFiles);
    ownFiles().insert(path);
}

} // namespace

QString own(const QString& fixedPath) {
    const QFileInfo fi(fixedPath);
    const QString name = fi.fileName();
    const qsizetype dot = name.lastIndexOf(u'.');
    const QString mine =
        dot > 0 ? name.left(dot) + u'.' + tillTag() + name.mid(dot) : name + u'.' + tillTag();
    return fixedPath.left(fixedPath.size() - name.size()) + mine;
}

void copyToFixed(const QString& path, const QString& fixedPath) {
    QFile from(path);
    QSaveFile to(fixedPath);
    if (!from.open(QIODevice::ReadOnly) || !to.open(QIODevice::WriteOnly) || to.write(from.readAll()) < 0 ||
        !to.commit())
        qWarning("%s : copie impossible (%s)", qPrintable(fixedPath), qPrintable(to.errorString()));
}

QString save(const TicketWriter& text, const QString& fixedPath) {
    const QString path = own(fixedPath);
    text.save(path);
    remember(path);
    copyToFixed(path, fixedPath);
    return path;
}

QString reserveArchive(const QString& folder, const QString& base) {
    const QDir dir(folder);
    if (!QDir().mkpath(folder))
        throw UserError(QStringLiteral("Le dossier d'archives %1 ne peut pas être créé.\r"
                                       "Vérifiez le dossier des données et ses droits d'écriture.")
                            .arg(folder));
    for (int n = 1;; ++n) {
        const QString name = dir.filePath(n == 1 ? base : base + u'_' + QString::number(n));
        if (QFileInfo::exists(name + QStringLiteral(".pdf"))) continue;
        // Creating the page is the reservation: only one till can create a given file.
        QFile page(name + QStringLiteral(".html"));
        if (!page.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
            if (page.exists()) continue;
            throw UserError(QStringLiteral("L'archive %1 ne peut pas être écrite : %2.\r"
                                           "Vérifiez le dossier des données et la place sur le disque.")
                                .arg(page.fileName(), page.errorString()));
        }
        page.close();
        // The till that had this name may have finished its PDF and removed its page
        // between the two looks: its PDF wins.
        if (QFileInfo::exists(name + QStringLiteral(".pdf"))) {
            page.remove();
            continue;
        }
        return name;
    }
}

} // namespace qor::DocumentFile
