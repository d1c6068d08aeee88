#pragma once
#include <QByteArray>
#include <QString>

namespace qor {

// Ed25519 detached signatures of the program files the updater installs.
// What is signed is the file's name, a line feed, then the file's bytes: a
// signature made for one program cannot be passed off for another one.
// Keys travel as hexadecimal text: a public key is 32 bytes, a secret key is
// its 32-byte seed.
class ReleaseSignature {
  public:
    static constexpr int SignatureBytes = 64;
    static constexpr int KeyBytes = 32;

    // The maker's public key built into the program.
    static QByteArray builtInPublicKey();

    // A new key pair: the secret seed and its public key.
    struct KeyPair {
        QByteArray secretSeed;
        QByteArray publicKey;
    };
    static KeyPair generate();
    static QByteArray publicKeyOf(const QByteArray& secretSeed);

    static QByteArray sign(const QString& fileName, const QByteArray& content, const QByteArray& secretSeed);
    static bool verify(const QString& fileName, const QByteArray& content, const QByteArray& signature,
                       const QByteArray& publicKey);

    // Reads a key written as hexadecimal text (blanks and line ends ignored);
    // an empty result when the text is not a key of KeyBytes bytes.
    static QByteArray keyFromHex(const QByteArray& text);
};

} // namespace qor
