#pragma once
#include <QString>

namespace qor {

class TicketWriter;

// The files of the documents the till writes into its data folder. Several tills may
// share that folder, so a document is written to a file of this till's own and printed,
// shown and converted from there; the document's fixed name ("impression_ticket.txt",
// "cuisine.txt", ...) only receives a copy, for programs that read it there. Archives
// are never written over: a name already taken gets a suffix.
namespace DocumentFile {

// This till's own file for the document whose fixed name is fixedPath, in the same
// folder: "impression_ticket.txt" gives "impression_ticket.<host>-<process id>.txt".
// The till's own files are removed when the program ends.
QString own(const QString& fixedPath);

// Copies a document to its fixed name, written whole or not at all (another till may
// be reading it). The copy is a convenience: a failure leaves the document as it is.
void copyToFixed(const QString& path, const QString& fixedPath);

// Saves a ticket text to this till's own file and its copy under the fixed name, and
// returns the own file. Raises UserError naming the file when it cannot be written.
QString save(const TicketWriter& text, const QString& fixedPath);

// A new archive of folder named after base: "<base>.html" is created there (empty) and
// "<base>.pdf" does not exist. When another document took either name, "_2", "_3"...
// follow base, so two tills archiving at once never get the same name. Returns the
// path without extension; raises UserError when the folder cannot be written.
QString reserveArchive(const QString& folder, const QString& base);

} // namespace DocumentFile
} // namespace qor
