/*
 * Wraps one EVP digest context. The constructor allocates the context and sets it to SHA-256; add
 * feeds bytes, and result writes the 32-byte digest and resets the context, so the same object can
 * start the next digest. The static helpers reuse one object per thread, so a one-shot hash does
 * not allocate a new context each time.
 */
#include "closing/Sha256.h"

#include "core/DbError.h"

#include <openssl/evp.h>

namespace qor {

namespace {

// Fetched once: an implicit fetch at each digest would look the algorithm up again.
const EVP_MD* algorithm() {
    // A function-local static is initialised once, even with several threads. If the fetch returns
    // null, every later Sha256 constructor throws DbError.
    static EVP_MD* md = EVP_MD_fetch(nullptr, "SHA256", nullptr);
    return md;
}

} // namespace

Sha256::Sha256() : m_ctx(EVP_MD_CTX_new()) {
    if (!m_ctx || !algorithm() || EVP_DigestInit_ex(m_ctx, algorithm(), nullptr) != 1)
        throw DbError(QStringLiteral("Empreinte SHA-256 indisponible (bibliothèque de chiffrement)"));
}

Sha256::~Sha256() {
    EVP_MD_CTX_free(m_ctx);
}

Sha256& Sha256::add(QByteArrayView bytes) {
    EVP_DigestUpdate(m_ctx, bytes.data(), size_t(bytes.size()));
    return *this;
}

void Sha256::result(char* out) {
    unsigned int length = 0;
    EVP_DigestFinal_ex(m_ctx, reinterpret_cast<unsigned char*>(out), &length);
    // A null type reuses the algorithm already set on the context, so the next add starts a fresh
    // SHA-256 digest.
    EVP_DigestInit_ex(m_ctx, nullptr, nullptr); // the same algorithm again
}

QByteArray Sha256::result() {
    QByteArray out(Size, Qt::Uninitialized);
    result(out.data());
    return out;
}

void Sha256::hash(QByteArrayView bytes, char* out) {
    // Each thread has its own context, because a single context cannot be fed by two threads at
    // once. Since result resets it, every call starts from an empty digest.
    thread_local Sha256 h;
    h.add(bytes).result(out);
}

QByteArray Sha256::hash(QByteArrayView bytes) {
    QByteArray out(Size, Qt::Uninitialized);
    hash(bytes, out.data());
    return out;
}

QByteArray Sha256::hexHash(QByteArrayView bytes) {
    char digest[Size];
    hash(bytes, digest);
    QByteArray out(2 * Size, Qt::Uninitialized);
    hex(digest, out.data());
    return out;
}

// Writes exactly 64 characters and no terminator. Each byte becomes two digits, high nibble first:
// 0xa5 gives "a5".
void Sha256::hex(const char* digest, char* out) {
    static constexpr char digits[] = "0123456789abcdef";
    for (int i = 0; i < Size; ++i) {
        const auto b = static_cast<unsigned char>(digest[i]);
        out[2 * i] = digits[b >> 4];
        out[2 * i + 1] = digits[b & 15];
    }
}

} // namespace qor
