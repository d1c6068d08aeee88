/*
 * Signs and checks the updater's program files with libsodium's Ed25519 detached signatures. Each
 * operation first calls ensureSodium. It then builds the signed message from the file name and the
 * content through signedMessage, so sign and verify agree only when they get the same name. Keys
 * are 32-byte seeds or public keys read from hex by keyFromHex, and every expanded secret key is
 * wiped right after use.
 */
#include "updater/ReleaseSignature.h"

#include "core/DbError.h"

#include <cctype>
#include <sodium.h>

namespace qor {

namespace {

// The function-local static runs sodium_init once per process. It returns 0 or 1 on success and -1
// on failure, so a failed start throws on this call and on every later one.
void ensureSodium() {
    static const bool ready = sodium_init() >= 0;
    if (!ready) throw UserError(QStringLiteral("La bibliothèque de signature ne peut pas démarrer."));
}

// For file "qor9" the message is the UTF-8 bytes of "qor9", one line feed, then the content.
QByteArray signedMessage(const QString& fileName, const QByteArray& content) {
    return fileName.toUtf8() + '\n' + content;
}

} // namespace

QByteArray ReleaseSignature::builtInPublicKey() {
    return keyFromHex(QByteArrayLiteral(QOR_UPDATE_PUBLIC_KEY));
}

QByteArray ReleaseSignature::keyFromHex(const QByteArray& text) {
    // simplified turns line ends and runs of blanks into single spaces, which the next line
    // removes; any character that is still not a hex digit rejects the whole text.
    QByteArray hex = text.simplified();
    hex.replace(' ', QByteArray());
    for (char c : hex)
        if (!std::isxdigit(static_cast<unsigned char>(c))) return {};
    const QByteArray key = QByteArray::fromHex(hex);
    // Only exactly 64 hex digits decode to the 32 bytes required; any other count gives an empty
    // result.
    return key.size() == KeyBytes ? key : QByteArray();
}

ReleaseSignature::KeyPair ReleaseSignature::generate() {
    ensureSodium();
    QByteArray seed(KeyBytes, '\0');
    randombytes_buf(seed.data(), seed.size());
    return {seed, publicKeyOf(seed)};
}

QByteArray ReleaseSignature::publicKeyOf(const QByteArray& secretSeed) {
    ensureSodium();
    if (secretSeed.size() != KeyBytes) return {};
    QByteArray pk(crypto_sign_PUBLICKEYBYTES, '\0');
    QByteArray sk(crypto_sign_SECRETKEYBYTES, '\0');
    crypto_sign_seed_keypair(reinterpret_cast<unsigned char*>(pk.data()),
                             reinterpret_cast<unsigned char*>(sk.data()),
                             reinterpret_cast<const unsigned char*>(secretSeed.constData()));
    // Only the public half is returned; the expanded secret key is wiped before its buffer is
    // released.
    sodium_memzero(sk.data(), sk.size());
    return pk;
}

QByteArray ReleaseSignature::sign(const QString& fileName, const QByteArray& content,
                                  const QByteArray& secretSeed) {
    ensureSodium();
    // The secret key is expanded from the seed again on each call and zeroed once the signature is
    // made.
    if (secretSeed.size() != KeyBytes) throw UserError(QStringLiteral("La clé secrète n'est pas valable."));
    QByteArray pk(crypto_sign_PUBLICKEYBYTES, '\0');
    QByteArray sk(crypto_sign_SECRETKEYBYTES, '\0');
    crypto_sign_seed_keypair(reinterpret_cast<unsigned char*>(pk.data()),
                             reinterpret_cast<unsigned char*>(sk.data()),
                             reinterpret_cast<const unsigned char*>(secretSeed.constData()));
    const QByteArray message = signedMessage(fileName, content);
    QByteArray sig(crypto_sign_BYTES, '\0');
    crypto_sign_detached(reinterpret_cast<unsigned char*>(sig.data()), nullptr,
                         reinterpret_cast<const unsigned char*>(message.constData()),
                         static_cast<unsigned long long>(message.size()),
                         reinterpret_cast<const unsigned char*>(sk.constData()));
    sodium_memzero(sk.data(), sk.size());
    return sig;
}

bool ReleaseSignature::verify(const QString& fileName, const QByteArray& content, const QByteArray& signature,
                              const QByteArray& publicKey) {
    ensureSodium();
    // Wrong lengths return false before libsodium reads the buffers; a libsodium result of 0 means
    // the signature matches the message and key.
    if (signature.size() != SignatureBytes || publicKey.size() != KeyBytes) return false;
    const QByteArray message = signedMessage(fileName, content);
    return crypto_sign_verify_detached(reinterpret_cast<const unsigned char*>(signature.constData()),
                                       reinterpret_cast<const unsigned char*>(message.constData()),
                                       static_cast<unsigned long long>(message.size()),
                                       reinterpret_cast<const unsigned char*>(publicKey.constData())) == 0;
}

} // namespace qor
