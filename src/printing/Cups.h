#pragma once
#include <QByteArray>
#include <QString>
#include <QStringList>

namespace qor {

// Installed printers are the destinations of the CUPS server, in the order Qt lists them.
// Every call to the server runs in a thread of its own and is waited for a few seconds
// at most: a print server that does not answer gives a French message (UserError) in
// place of a frozen till. The thread of a call that got no answer is left to finish on
// its own; while one is still waiting, new calls are refused at once.
namespace Cups {

// The installed printers; raises UserError, opened by `what`, when the server does not answer.
QStringList printers(const QString& what = QStringLiteral("Imprimantes installées"));
// The printer at `index`; raises UserError when the list has no such position.
QString printerAt(int index, const QString& what);
// The system's default printer, empty when there is none.
QString defaultPrinter(const QString& what);
// Raises UserError when the queue does not exist, is stopped or rejects jobs.
void checkReady(const QString& printer, const QString& what);
// Submits a file (a PDF) as one job; raises UserError when CUPS refuses it.
int submitFile(const QString& printer, const QString& path, const QString& title, const QString& what);
// Sends bytes unchanged as one job of the raw format; raises UserError on failure.
int submitRaw(const QString& printer, const QByteArray& bytes, const QString& title, const QString& what);

// The calls still waiting for the server's answer after the till gave up on them.
int unanswered();

} // namespace Cups
} // namespace qor
