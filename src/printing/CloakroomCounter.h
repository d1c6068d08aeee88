#pragma once
#include <QString>

namespace qor {

// The cloakroom counter: the first line of "num-vestiaire.txt" in the data folder holds
// the number of the next cloakroom ticket. Several tills may share that folder, so a
// number is taken and the counter advanced under a lock file, the new value written
// whole or not at all, before the ticket prints: a till stopped while printing skips a
// number, it never hands the same one out twice.
class CloakroomCounter {
  public:
    explicit CloakroomCounter(QString path) : m_path(std::move(path)) {}

    // Takes the next number and advances the counter. Raises UserError, in French,
    // when the file is missing, does not start with a whole number, or stays locked
    // by another till; the counter is then unchanged.
    int take();

    const QString& path() const { return m_path; }

  private:
    int read() const;
    QString m_path;
};

} // namespace qor
