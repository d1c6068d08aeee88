#pragma once
#include <QString>

namespace qor {

// Upper case without accents: "Écuyer" and "ecuyer" both give "ECUYER", "cœur"
// gives "COEUR". Searches fold both the typed text and the stored text with it, so
// that case and accents never hide a name, whatever the database engine. The
// customer display uses it too: it has no accented characters.
QString majsansaccent(const QString& text);

} // namespace qor
