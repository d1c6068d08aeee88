// qormaj: fetches new copies of the till and of the configuration program, and
// the maker's tools to make a key pair and sign a release.
#include "core/DbError.h"
#include "core/ui/DialogPrompt.h"
#include "core/ui/TillApplication.h"
#include "updater/ReleaseSignature.h"
#include "updater/Updater.h"
#include "updater/UpdaterSettings.h"
#include "updater/ui/UpdaterWindow.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <cstdio>

using namespace qor;

namespace {

// Printed by --help on standard output, and on standard error after an unrecognised command line.
const char* usage =
    "qormaj                                   met à jour qor9 ou qorconfig depuis le serveur\n"
    "                                         donné par qormaj.ini (serveur=http://hôte:port)\n"
    "qormaj --cles FICHIER_CLE_SECRETE         crée une paire de clés de signature\n"
    "qormaj --signer FICHIER FICHIER_CLE_SECRETE\n"
    "                                         écrit la signature FICHIER.sig\n"
    "qormaj --verifier FICHIER                 vérifie FICHIER.sig avec la clé intégrée\n"
    "qormaj --version\n";

void out(const QString& text) {
    std::fputs(text.toUtf8().constData(), stdout);
    std::fputs("\n", stdout);
}

// Returns 1 so that callers can write return fail(...).
int fail(const QString& text) {
    std::fputs(text.toUtf8().constData(), stderr);
    std::fputs("\n", stderr);
    return 1;
}

// On failure, *error is set and an empty array is returned. Callers test the error rather than the
// content, since an empty file also reads as empty.
QByteArray readFile(const QString& path, QString* error) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("Le fichier %1 ne peut pas être lu : %2.").arg(path, f.errorString());
        return {};
    }
    return f.readAll();
}

int makeKeys(const QString& secretPath) {
    // An existing key file is never overwritten.
    if (QFileInfo::exists(secretPath))
        return fail(QStringLiteral("Le fichier %1 existe déjà : il n'est pas remplacé.").arg(secretPath));
    const auto pair = ReleaseSignature::generate();
    QSaveFile f(secretPath);
    // QSaveFile writes to a temporary file and only replaces the target on commit, so a failed
    // write leaves no partial key. The owner-only permissions are set before the hex seed and its
    // newline are written.
    if (!f.open(QIODevice::WriteOnly) || !f.setPermissions(QFile::ReadOwner | QFile::WriteOwner) ||
        f.write(pair.secretSeed.toHex() + '\n') < 0 || !f.commit())
        return fail(QStringLiteral("La clé secrète ne peut pas être écrite dans %1 : %2.")
                        .arg(secretPath, f.errorString()));
    out(QStringLiteral("Clé secrète écrite dans %1 (à garder hors du dépôt, lisible par vous seul).")
            .arg(secretPath));
    out(QStringLiteral("Clé publique à mettre dans src/updater/cle-publique.txt avant de compiler qormaj :"));
    // The public key is printed in hex, to be copied into the file the message names.
    out(QString::fromLatin1(pair.publicKey.toHex()));
    return 0;
}

int signFile(const QString& path, const QString& secretPath) {
    QString error;
    const QByteArray content = readFile(path, &error);
    if (!error.isEmpty()) return fail(error);
    // keyFromHex gives an empty array when the text is not a key, which is reported separately
    // from a read error.
    const QByteArray seed = ReleaseSignature::keyFromHex(readFile(secretPath, &error));
    if (!error.isEmpty()) return fail(error);
    if (seed.isEmpty())
        return fail(QStringLiteral("Le fichier %1 ne contient pas une clé secrète.").arg(secretPath));
    // The file's base name is signed together with its content, so verification must be given a
    // file of the same name.
    const QString name = QFileInfo(path).fileName();
    const QString sigPath = path + QStringLiteral(".sig");
    QSaveFile f(sigPath);
    if (!f.open(QIODevice::WriteOnly) || f.write(ReleaseSignature::sign(name, content, seed)) < 0 ||
        !f.commit())
        return fail(QStringLiteral("La signature ne peut pas être écrite dans %1 : %2.")
                        .arg(sigPath, f.errorString()));
    out(QStringLiteral("Signature de %1 écrite dans %2 : publiez les deux fichiers dans /dl/ du serveur.")
            .arg(name, sigPath));
    return 0;
}

int verifyFile(const QString& path) {
    QString error;
    const QByteArray content = readFile(path, &error);
    // The signature file is read only if the content was read, so the first error is the one
    // reported.
    const QByteArray sig = error.isEmpty() ? readFile(path + QStringLiteral(".sig"), &error) : QByteArray();
    if (!error.isEmpty()) return fail(error);
    // Checked against the public key built into this program, never against a key given on the
    // command line.
    if (!ReleaseSignature::verify(QFileInfo(path).fileName(), content, sig,
                                  ReleaseSignature::builtInPublicKey()))
        return fail(
            QStringLiteral("La signature de %1 n'est pas valable pour la clé intégrée à qormaj.").arg(path));
    out(QStringLiteral("La signature de %1 est valable.").arg(path));
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    QStringList args;
    for (int i = 1; i < argc; ++i)
        args << QString::fromLocal8Bit(argv[i]);
    try {
        // Only the first argument selects a tool, and each tool needs its exact argument count;
        // anything else falls through to the error below with exit code 2.
        if (args.value(0) == u"--help" || args.value(0) == u"-h") {
            std::fputs(usage, stdout);
            return 0;
        }
        if (args.value(0) == u"--version") {
            std::printf("qormaj %s\n", QOR_VERSION);
            return 0;
        }
        if (args.value(0) == u"--cles" && args.size() == 2) return makeKeys(args.at(1));
        if (args.value(0) == u"--signer" && args.size() == 3) return signFile(args.at(1), args.at(2));
        if (args.value(0) == u"--verifier" && args.size() == 2) return verifyFile(args.at(1));
    } catch (const UserError& e) {
        return fail(e.text());
    }
    if (!args.isEmpty()) {
        fail(QStringLiteral("Option inconnue ou incomplète : %1\n").arg(args.join(u' ')));
        std::fputs(usage, stderr);
        return 2;
    }

    // With no arguments, runs the updater window.
    TillApplication app(argc, argv);
    DialogPrompt prompt;
    Prompt::install(&prompt);
    // The programs it replaces live in the installation folder, beside qormaj.
    const QString folder = QCoreApplication::applicationDirPath();
    UpdaterSettings settings;
    try {
        // A missing or unreadable qormaj.ini ends with a dialog and exit code 1 before any window
        // opens.
        settings = UpdaterSettings::read(folder);
    } catch (const UserError& e) {
        TillApplication::showError(e.text());
        return 1;
    }
    Updater updater({settings.server, folder, ReleaseSignature::builtInPublicKey(), settings.stallSeconds});
    UpdaterWindow window(&updater);
    window.show();
    const int rc = app.exec();
    // Cleared before prompt goes out of scope.
    Prompt::install(nullptr);
    return rc;
}
