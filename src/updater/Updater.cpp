/*
 * Downloads a program and then its ".sig" file through Qt networking, checks the pair with
 * ReleaseSignature and replaces the installed program. start records the target and calls fetch,
 * and the reply's finished signal lands in onFinished. onFinished checks each reply, chains the
 * signature fetch after the program and ends in install and finish. m_reply marks a transfer in
 * progress, and m_program holds the program bytes between the two phases; both are cleared before
 * done is emitted.
 */
#include "updater/Updater.h"

#include "updater/ReleaseSignature.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSaveFile>
#include <cmath>

namespace qor {

namespace {

// Rights for a program installed where none existed before: owner read, write and execute; group
// and others read and execute.
constexpr QFile::Permissions executable =
    QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadUser | QFile::WriteUser |
    QFile::ExeUser | QFile::ReadGroup | QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther;

} // namespace

Updater::Updater(Options options, QObject* parent) : QObject(parent), m_options(std::move(options)) {}

// With total 2000000 and 1234567 received, the float percent is about 61.7, shown as "62 %"; with
// no known total, 5000 bytes show as "4 Ko" by integer division.
QString Updater::progressText(qint64 received, qint64 total) {
    if (total <= 0) return QStringLiteral("%1 Ko").arg(received / 1024);
    const float percent = static_cast<float>(received) / static_cast<float>(total) * 100.0f;
    return QStringLiteral("%1 %").arg(static_cast<qint64>(std::nearbyint(percent)));
}

void Updater::start(const UpdateTarget& target) {
    if (busy()) return;
    m_target = target;
    m_program.clear();
    // Emits total 0 with the label "0 %", computed from 0 of 1, before any data arrives.
    emit progress(0, 0, progressText(0, 1));
    fetch(target.file, Phase::Program);
}

void Updater::fetch(const QString& name, Phase phase) {
    m_phase = phase;
    QUrl url = m_options.server;
    url.setPath(url.path() + QStringLiteral("/dl/") + name);
    QNetworkRequest request(url);
    request.setRawHeader("Accept", "text/html,application/xhtml+xml,application/xml;q=0.9,*/*;q=0.8");
    request.setHeader(QNetworkRequest::UserAgentHeader,
                      QStringLiteral("Mozilla/3.0 (compatible; Indy Library)"));
    // The transfer is abandoned when the server sends nothing for that long.
    request.setTransferTimeout(m_options.stallSeconds * 1000);
    m_reply = m_net.get(request);
    // Only the program download reports progress; the signature transfer emits none.
    if (phase == Phase::Program)
        connect(m_reply, &QNetworkReply::downloadProgress, this, [this](qint64 received, qint64 total) {
            emit progress(received, total, progressText(received, total));
        });
    connect(m_reply, &QNetworkReply::finished, this, &Updater::onFinished);
}

QString Updater::unchanged() const {
    return QStringLiteral("\rLe programme %1 n'a pas été modifié.").arg(m_target.file);
}

// The order of the tests picks the message. An HTTP status other than 200 comes first, then a
// stall or cancel, then a body that differs from the announced Content-Length. After those come
// any other network error, a missing HTTP status and an empty body. An empty result means the
// reply is usable.
QString Updater::check(QNetworkReply* reply, const QByteArray& body, const QString& name) const {
    const QString url = reply->url().toString();
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (status.isValid() && status.toInt() != 200)
        return QStringLiteral("Le serveur de mise à jour a répondu « %1 %2 » pour %3.")
            .arg(status.toInt())
            .arg(reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString(), url);
    if (reply->error() == QNetworkReply::OperationCanceledError ||
        reply->error() == QNetworkReply::TimeoutError)
        return QStringLiteral("Le serveur de mise à jour n'envoie plus rien depuis %1 secondes (%2) : "
                              "le téléchargement est abandonné.")
            .arg(m_options.stallSeconds)
            .arg(url);
    bool known = false;
    // The length test applies only when the server sent both a Content-Length and an HTTP status.
    const qint64 announced = reply->header(QNetworkRequest::ContentLengthHeader).toLongLong(&known);
    if (status.isValid() && known && announced != body.size())
        return QStringLiteral("Le fichier %1 est arrivé incomplet : %2 octets reçus sur %3 annoncés.")
            .arg(name)
            .arg(body.size())
            .arg(announced);
    if (reply->error() != QNetworkReply::NoError)
        return QStringLiteral("Le téléchargement de %1 a échoué : %2.").arg(url, reply->errorString());
    if (!status.isValid()) return QStringLiteral("Le serveur %1 n'a pas donné de réponse HTTP.").arg(url);
    if (body.isEmpty()) return QStringLiteral("Le fichier %1 reçu du serveur est vide.").arg(name);
    return {};
}

void Updater::onFinished() {
    // m_reply is a QPointer, so a reply deleted elsewhere reads as null here and the call does
    // nothing.
    QNetworkReply* reply = m_reply;
    if (!reply) return;
    reply->deleteLater();
    // A reply that is no longer open yields an empty body, which check reports if no earlier test
    // failed.
    const QByteArray body = reply->isOpen() ? reply->readAll() : QByteArray();
    const QString name = m_phase == Phase::Program ? m_target.file : m_target.file + QStringLiteral(".sig");
    const QString problem = check(reply, body, name);
    // Cleared before finish or the next fetch, so busy() is false when done is emitted and its
    // handlers can start another update.
    m_reply = nullptr;
    if (!problem.isEmpty()) {
        // A 404 on the signature gets its own message in place of the generic status text that
        // check produced.
        if (m_phase == Phase::Signature &&
            reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt() == 404)
            return finish(false,
                          QStringLiteral("La signature %1 est absente du serveur : le fichier téléchargé "
                                         "ne peut pas être vérifié et il est refusé.")
                                  .arg(name) +
                              unchanged());
        return finish(false, problem + unchanged());
    }
    if (m_phase == Phase::Program) {
        m_program = body;
        return fetch(name + QStringLiteral(".sig"), Phase::Signature);
    }
    // The target's file name is part of the signed message, so a signature made for the other
    // program fails here.
    if (!ReleaseSignature::verify(m_target.file, m_program, body, m_options.publicKey))
        return finish(false, QStringLiteral("La signature du fichier %1 n'est pas celle de l'éditeur : "
                                            "le fichier téléchargé a été modifié ou ne vient pas de lui. "
                                            "Il est refusé.")
                                     .arg(m_target.file) +
                                 unchanged());
    const QString failure = install();
    if (!failure.isEmpty()) return finish(false, failure + unchanged());
    finish(true, QStringLiteral("La mise à jour est terminée."));
}

// Returns an empty string on success, otherwise the French reason. The current file is first
// copied to the backup name, then the new bytes go through QSaveFile, so a failed write leaves the
// program as it was.
QString Updater::install() {
    const QDir dir(m_options.folder);
    const QString current = dir.filePath(m_target.file);
    const QString backup = dir.filePath(m_target.backup);
    const QFileInfo currentInfo(current);
    QFile::Permissions permissions = executable;
    if (currentInfo.exists()) {
        // An existing program keeps its own rights, with owner execution added.
        permissions = currentInfo.permissions() | QFile::ExeOwner | QFile::ExeUser;
        // QFile::copy does not overwrite an existing file, so an older backup must be removed
        // before the copy.
        if (QFileInfo::exists(backup) && !QFile::remove(backup))
            return QStringLiteral("L'ancienne copie de sauvegarde %1 ne peut pas être supprimée.")
                .arg(backup);
        QFile source(current);
        if (!source.copy(backup))
            return QStringLiteral("La copie de sauvegarde %1 ne peut pas être faite : %2.")
                .arg(backup, source.errorString());
        QFile::setPermissions(backup, currentInfo.permissions());
    }
    // A temporary file of the same folder, renamed over the program once complete.
    QSaveFile out(current);
    if (!out.open(QIODevice::WriteOnly))
        return QStringLiteral("Le fichier %1 ne peut pas être écrit : %2.").arg(current, out.errorString());
    if (out.write(m_program) != m_program.size() || !out.setPermissions(permissions)) {
        const QString why = out.errorString();
        // Drops the temporary file; the installed program is not touched.
        out.cancelWriting();
        return QStringLiteral("Le fichier %1 ne peut pas être écrit : %2.").arg(current, why);
    }
    // commit renames the temporary file over the program and fails when the write or the rename
    // failed.
    if (!out.commit())
        return QStringLiteral("Le fichier %1 ne peut pas être remplacé : %2.")
            .arg(current, out.errorString());
    return {};
}

void Updater::finish(bool ok, const QString& message) {
    // Releases the downloaded bytes whether the update succeeded or not.
    m_program.clear();
    emit done(ok, message);
}

} // namespace qor
