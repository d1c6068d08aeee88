/*
 * Turns each row of a select into one text in which every value is written as its byte length, a
 * colon, the value and a semicolon. A row comes from one of three sources: the connection's
 * prepared SQLite statement, a buffered select, or a streamed query. On SQLite the values are
 * formatted straight from the engine, with doubles going through a per-thread cache of their
 * shortest texts. next() rebuilds the row text and per-column offsets in place, and the accessors
 * read that row until the next call.
 */
#include "closing/ChainRows.h"

#include "closing/SalesChain.h"
#include "core/Database.h"

#include <QLocale>
#include <algorithm>
#include <charconv>
#include <cstring>
#include <sqlite3.h>

namespace qor {

namespace {

// The shortest text of a number, as SalesChain::valueText writes it. Prices,
// quantities and rates come back again and again: the texts already made are kept
// by the number's bits, so that most values are copied rather than formatted.
class NumberTexts {
  public:
    QByteArrayView operator()(double v) {
        quint64 bits;
        std::memcpy(&bits, &v, sizeof bits);
        // The bits are multiplied by a constant and the top Bits bits are kept, giving a slot
        // among 1024. Two numbers that share a slot overwrite each other.
        Entry& e = m_entries[(bits * 0x9E3779B97F4A7C15ull) >> (64 - Bits)];
        // A length of zero marks a slot never filled. A formatted number is never empty, so a zero
        // length cannot be mistaken for a cached text.
        if (e.length == 0 || e.bits != bits) {
            const QByteArray text = QByteArray::number(v, 'g', QLocale::FloatingPointShortest);
            // A text longer than 31 bytes is not cached. The returned view points into m_long and
            // stays valid only until the next long number.
            if (text.size() > qsizetype(sizeof e.text)) {
                m_long = text;
                return m_long;
            }
            e.bits = bits;
            e.length = quint8(text.size());
            std::memcpy(e.text, text.constData(), size_t(text.size()));
        }
        return QByteArrayView(e.text, e.length);
    }

  private:
    static constexpr int Bits = 10;
    struct Entry {
        quint64 bits = 0;
        quint8 length = 0;
        char text[31];
    };
    Entry m_entries[1 << Bits];
    QByteArray m_long;
};

thread_local NumberTexts numberTexts;

} // namespace

ChainRows::ChainRows(Database& db, Reading reading, const QString& sql, const QVariantList& params) {
    m_stmt = db.sqliteStatement(sql);
    if (m_stmt) {
        for (int i = 0; i < params.size(); ++i) {
            const QVariant& p = params.at(i);
            int rc;
            // SQLITE_TRANSIENT makes SQLite copy the bytes, since text is destroyed at the end of
            // this block.
            if (p.typeId() == QMetaType::QString) {
                const QByteArray text = p.toString().toUtf8();
                rc = sqlite3_bind_text(m_stmt, i + 1, text.constData(), int(text.size()), SQLITE_TRANSIENT);
            } else {
                rc = sqlite3_bind_int64(m_stmt, i + 1, p.toLongLong());
            }
            // The statement is reset and cleared before throwing, so the shared prepared statement
            // is left usable for the next walk.
            if (rc != SQLITE_OK) {
                release();
                throw DbError(QString::fromUtf8(sqlite3_errmsg(sqlite3_db_handle(m_stmt))), sql);
            }
        }
        m_columns = sqlite3_column_count(m_stmt);
        return;
    }
    if (reading == Few) {
        m_rows = db.select(sql, params);
        // With no rows the column count is 0, and next() returns false at once anyway.
        m_columns = m_rows.isEmpty() ? 0 : int(m_rows.first().count());
        return;
    }
    m_query.emplace(db.stream(sql, params));
    m_columns = m_query->record().count();
}

ChainRows::~ChainRows() {
    release();
}

// The statement stays prepared for the next walk; reset, it holds no read lock.
void ChainRows::release() {
    // Only the SQLite path holds a statement. The query and buffered rows are released by their
    // own destructors.
    if (!m_stmt) return;
    sqlite3_reset(m_stmt);
    sqlite3_clear_bindings(m_stmt);
}

bool ChainRows::next() {
    m_size = 0;
    m_at.clear();
    m_len.clear();
    m_null.clear();
    if (m_stmt) {
        const int rc = sqlite3_step(m_stmt);
        if (rc == SQLITE_DONE) return false;
        if (rc != SQLITE_ROW) throw DbError(QString::fromUtf8(sqlite3_errmsg(sqlite3_db_handle(m_stmt))));
        for (int i = 0; i < m_columns; ++i) {
            switch (sqlite3_column_type(m_stmt, i)) {
            case SQLITE_NULL:
                // A NULL is written as "1:~;" and flagged, so view() returns an empty view for it
                // rather than "~".
                add("~", true);
                break;
            case SQLITE_INTEGER: {
                // 24 bytes hold any int64 in decimal: at most 19 digits plus a sign.
                char digits[24];
                const auto end =
                    std::to_chars(digits, digits + sizeof digits, sqlite3_column_int64(m_stmt, i));
                add(QByteArrayView(digits, end.ptr - digits), false);
                break;
            }
            case SQLITE_FLOAT:
                add(numberTexts(sqlite3_column_double(m_stmt, i)), false);
                break;
            default: {
                const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(m_stmt, i));
                add(QByteArrayView(t, sqlite3_column_bytes(m_stmt, i)), false);
            }
            }
        }
        return true;
    }
    if (!m_query) {
        // m_row starts at -1, so the first call moves it to row 0.
        if (++m_row >= m_rows.size()) return false;
    } else if (!m_query->next()) {
        return false;
    }
    for (int i = 0; i < m_columns; ++i) {
        const QVariant v = m_query ? m_query->value(i) : m_rows.at(m_row).value(i);
        add(SalesChain::valueText(v), v.isNull());
    }
    return true;
}

void ChainRows::add(QByteArrayView v, bool null) {
    // The 24 extra bytes cover the length's digits, the colon and the semicolon. Growth at least
    // doubles the buffer, so bytes from earlier rows are reused.
    const qsizetype need = m_size + v.size() + 24;
    if (m_text.size() < need) m_text.resize(std::max(need, 2 * m_text.size()));
    char* out = m_text.data();
    const auto end = std::to_chars(out + m_size, out + m_size + 20, v.size());
    m_size = end.ptr - out;
    out[m_size++] = ':';
    // m_at records where the value starts, just after the colon. For "12.5" the row gets "4:12.5;"
    // and m_at points at the "1".
    m_at.append(int(m_size));
    m_len.append(int(v.size()));
    m_null.append(null);
    if (!v.isEmpty()) std::memcpy(out + m_size, v.data(), size_t(v.size()));
    m_size += v.size();
    out[m_size++] = ';';
}

} // namespace qor
