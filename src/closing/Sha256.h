#pragma once
#include <QByteArray>
#include <QByteArrayView>

struct evp_md_ctx_st;

namespace qor {

// SHA-256 for the chain of the sales, through the system's cryptographic library: it
// uses the processor's own instructions where there are some, several times quicker
// than a portable implementation, and the check of a long history hashes millions of
// rows. The digests are the standard ones.
class Sha256 {
  public:
    static constexpr int Size = 32;

    Sha256();
    ~Sha256();
    Sha256(const Sha256&) = delete;
    Sha256& operator=(const Sha256&) = delete;

    // A new digest; add the bytes, then take the result (which starts the next digest).
    Sha256& add(QByteArrayView bytes);
    void result(char* out);
    QByteArray result();

    // The digest of bytes at once: 32 bytes, or 64 lower-case hexadecimal characters.
    static void hash(QByteArrayView bytes, char* out);
    static QByteArray hash(QByteArrayView bytes);
    static QByteArray hexHash(QByteArrayView bytes);
    // 32 bytes as 64 lower-case hexadecimal characters, written to out.
    static void hex(const char* digest, char* out);

  private:
    evp_md_ctx_st* m_ctx;
};

} // namespace qor
