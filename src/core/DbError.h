#pragma once
#include <QString>
#include <stdexcept>

namespace qor {

// An error raised by the database engine, carrying the engine's own text.
// Screens let it travel up to the event loop, where one handler shows display().
class DbError : public std::runtime_error {
  public:
    // What went wrong, as far as the operator can act on it.
    enum class Kind {
        Other,
        Busy,         // another workstation holds the data too long (lock or time-out)
        Lost,         // the link to the database broke (network, server, disk)
        LostAtCommit, // the link broke while the transaction was being committed
        OldStructure, // a table or column is missing
        Corrupt,      // the database file is damaged
        ReadOnly,     // writing is refused (read-only file or folder, rights)
        DiskFull,     // no room left
    };

    explicit DbError(const QString& text, const QString& statement = {}, Kind kind = Kind::Other)
        : std::runtime_error(text.toStdString()), m_text(text), m_statement(statement), m_kind(kind) {}
    QString text() const { return m_text; }
    QString statement() const { return m_statement; }
    Kind kind() const { return m_kind; }
    // For the operator: a French sentence saying what failed and what to do,
    // then the engine's own text.
    QString display() const;

  private:
    QString m_text;
    QString m_statement;
    Kind m_kind;
};

// A plain French message for the operator (bad settings, bad input, failing device).
class UserError : public std::runtime_error {
  public:
    explicit UserError(const QString& text) : std::runtime_error(text.toStdString()), m_text(text) {}
    QString text() const { return m_text; }

  private:
    QString m_text;
};

} // namespace qor
