#pragma once
#include <QString>

namespace qor::CsvFile {

// A value of a ";"-separated line, quoted when a spreadsheet would misread it.
QString field(const QString& value);

// Writes the lines whole or not at all, UTF-8 with its mark so that a spreadsheet
// reads the accents as they are. Raises UserError naming the file when it fails.
void save(const QString& path, const QString& text);

} // namespace qor::CsvFile
