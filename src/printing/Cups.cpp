/*
 * Wraps the libcups calls used for printing: listing destinations, checking a printer is ready,
 * and submitting a file or raw bytes as a job. Each public call goes through answered(), which
 * runs the libcups work on a detached thread and waits at most five seconds, so a hung print
 * server raises an error instead of freezing the till. Once a call has timed out, waiting stays
 * above zero until its thread returns, and every further call is refused at once with the same
 * hung-server message; unanswered() exposes that count. libcups failures become French UserError
 * messages carrying lastError(), read inside the worker thread because libcups keeps the last
 * error per thread.
 */
#include "printing/Cups.h"

#include "core/DbError.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cups/cups.h>
#include <mutex>
#include <optional>
#include <thread>

namespace qor::Cups {

namespace {

const QString advice = QStringLiteral(
    "Vérifiez l'imprimante dans la gestion des imprimantes (CUPS) : qu'elle est "
    "installée, activée et accepte les travaux (cupsenable, cupsaccept), et qu'elle est branchée.");

// A server that has not answered within this time is taken for hung.
constexpr int answerMs = 5000;
// Number of timed-out calls whose threads have not yet returned; the caller increments it and the
// thread decrements it, both under the same state mutex.
std::atomic<int> waiting{0};

// The error of the last call of this thread (libcups keeps it per thread).
QString lastError() {
    return QString::fromUtf8(cupsLastErrorString());
}

QString hungServer(const QString& what, const QString& how) {
    return QStringLiteral("%1 : le service d'impression (CUPS) %2 : rien n'a été imprimé.\r"
                          "Vérifiez que le service d'impression est démarré et qu'il répond (lpstat -r), "
                          "ou le serveur d'impression réglé sur ce poste.")
        .arg(what, how);
}

// Runs call in a thread of its own and waits a few seconds at most for its result; the
// call's own UserError is raised here. A call that got no answer is left running: its
// thread ends when the server answers or drops the connection.
template <class F> auto answered(const QString& what, F call) -> decltype(call()) {
    using T = decltype(call());
    // New calls are refused while any earlier one is still outstanding, rather than stacking more
    // threads on a hung server.
    if (waiting.load() > 0) throw UserError(hungServer(what, QStringLiteral("ne répond toujours pas")));
    struct State {
        std::mutex m;
        std::condition_variable cv;
        bool done = false, abandoned = false;
        std::optional<T> value;
        std::exception_ptr error;
    };
    // The shared pointer keeps the state alive for the thread after the caller has thrown and
    // returned.
    auto state = std::make_shared<State>();
    std::thread([state, call] {
        // The result is built outside the lock, so the libcups call runs without holding the
        // mutex.
        std::optional<T> value;
        std::exception_ptr error;
        try {
            value = call();
        } catch (...) {
            error = std::current_exception();
        }
        std::lock_guard lock(state->m);
        state->value = std::move(value);
        state->error = error;
        state->done = true;
        // Only an abandoned call decrements; because abandoned is set and waiting incremented
        // under this mutex, the count cannot go below zero.
        if (state->abandoned) --waiting;
        state->cv.notify_all();
    }).detach();
    std::unique_lock lock(state->m);
    // The predicate covers spurious wakeups and a thread that finished before the wait began.
    if (!state->cv.wait_for(lock, std::chrono::milliseconds(answerMs), [&] { return state->done; })) {
        state->abandoned = true;
        ++waiting;
        throw UserError(
            hungServer(what, QStringLiteral("ne répond pas depuis %1 secondes").arg(answerMs / 1000)));
    }
    if (state->error) std::rethrow_exception(state->error);
    // value is always set when done is true and no error was caught.
    return std::move(*state->value);
}

// The destinations as Qt's printer list names them ("name" or "name/instance"), in its order.
struct Destinations {
    QStringList names;
    QString defaultName;
};

Destinations destinations() {
    cups_dest_t* dests = nullptr;
    const int count = cupsGetDests2(CUPS_HTTP_DEFAULT, &dests);
    Destinations out;
    for (int i = 0; i < count; ++i) {
        QString name = QString::fromLocal8Bit(dests[i].name);
        if (dests[i].instance) name += u'/' + QString::fromLocal8Bit(dests[i].instance);
        out.names << name;
        // Only the first destination marked as default is kept.
        if (dests[i].is_default && out.defaultName.isEmpty()) out.defaultName = name;
    }
    cupsFreeDests(count, dests);
    return out;
}

// The calls themselves, run in the threads of answered().
void readyNow(const QString& printer, const QString& what) {
    cups_dest_t* dest = cupsGetNamedDest(CUPS_HTTP_DEFAULT, printer.toUtf8().constData(), nullptr);
    if (!dest)
        throw UserError(QStringLiteral("%1 : l'imprimante « %2 » est introuvable (%3).\r%4")
                            .arg(what, printer, lastError(), advice));
    const char* state = cupsGetOption("printer-state", dest->num_options, dest->options);
    const char* accepting = cupsGetOption("printer-is-accepting-jobs", dest->num_options, dest->options);
    // The state is compared as the decimal text of IPP_PSTATE_STOPPED; a printer lacking either
    // option counts as ready.
    const bool stopped = state && QByteArray(state) == QByteArray::number(int(IPP_PSTATE_STOPPED));
    const bool rejecting = accepting && QByteArray(accepting).toLower() == "false";
    // The destination is freed before either throw, as the two flags hold all that is still
    // needed.
    cupsFreeDests(1, dest);
    if (stopped)
        throw UserError(
            QStringLiteral("%1 : l'imprimante « %2 » est arrêtée dans CUPS.\r%3").arg(what, printer, advice));
    if (rejecting)
        throw UserError(QStringLiteral("%1 : l'imprimante « %2 » refuse les travaux d'impression.\r%3")
                            .arg(what, printer, advice));
}

int submitFileNow(const QString& printer, const QString& path, const QString& title, const QString& what) {
    const int job = cupsPrintFile2(CUPS_HTTP_DEFAULT, printer.toUtf8().constData(), path.toUtf8().constData(),
                                   title.toUtf8().constData(), 0, nullptr);
    // cupsPrintFile2 returns 0 on failure, so any non-positive job number is a refusal.
    if (job <= 0)
        throw UserError(QStringLiteral("%1 : l'impression sur « %2 » a été refusée (%3).\r%4")
                            .arg(what, printer, lastError(), advice));
    return job;
}

int submitRawNow(const QString& printer, const QByteArray& bytes, const QString& title, const QString& what) {
    const QByteArray name = printer.toUtf8();
    const int job =
        cupsCreateJob(CUPS_HTTP_DEFAULT, name.constData(), title.toUtf8().constData(), 0, nullptr);
    if (job <= 0) {
        const int code = int(cupsLastError());
        // A not-found status gets a fixed English first line; any other code gives "Error"
        // followed by its number.
        const QString first = code == int(IPP_STATUS_ERROR_NOT_FOUND)
                                  ? QStringLiteral("Printer name does not exists.")
                                  : QStringLiteral("Error %1").arg(code);
        throw UserError(QStringLiteral("%1\r%2 : l'imprimante « %3 » ne prend pas le travail (%4).\r%5")
                            .arg(first, what, printer, lastError(), advice));
    }
    bool ok = cupsStartDocument(CUPS_HTTP_DEFAULT, name.constData(), job, title.toUtf8().constData(),
                                CUPS_FORMAT_RAW, 1) == HTTP_STATUS_CONTINUE;
    ok = ok && cupsWriteRequestData(CUPS_HTTP_DEFAULT, bytes.constData(), size_t(bytes.size())) ==
                   HTTP_STATUS_CONTINUE;
    const ipp_status_t finished = cupsFinishDocument(CUPS_HTTP_DEFAULT, name.constData());
    // Statuses above IPP_STATUS_OK_CONFLICTING are failures; the reason is read before the cancel,
    // which replaces the last error.
    if (!ok || finished > IPP_STATUS_OK_CONFLICTING) {
        const QString reason = lastError();
        cupsCancelJob2(CUPS_HTTP_DEFAULT, name.constData(), job, 0);
        // The int arg fills %1, then the string arg fills %2 to %5 in order.
        throw UserError(QStringLiteral("Error %1\r%2 : l'envoi à l'imprimante « %3 » a échoué (%4).\r%5")
                            .arg(int(cupsLastError()))
                            .arg(what, printer, reason, advice));
    }
    return job;
}

} // namespace

int unanswered() {
    return waiting.load();
}

QStringList printers(const QString& what) {
    // Each call asks the server again, so a printer index refers to the list as it is at that
    // moment.
    return answered(what, [] { return destinations().names; });
}

QString defaultPrinter(const QString& what) {
    return answered(what, [] { return destinations().defaultName; });
}

QString printerAt(int index, const QString& what) {
    const QStringList all = printers(what);
    if (index >= 0 && index < all.size()) return all.at(index);
    if (all.isEmpty())
        throw UserError(QStringLiteral("%1 : aucune imprimante n'est installée (le service d'impression "
                                       "CUPS est-il démarré ?).\r%2")
                            .arg(what, advice));
    QStringList numbered;
    for (int i = 0; i < all.size(); ++i)
        numbered << QStringLiteral("%1 = %2").arg(i, 2, 10, QChar(u'0')).arg(all[i]);
    throw UserError(QStringLiteral("%1 : l'imprimante numéro %2 n'existe pas. Imprimantes installées : %3.\r"
                                   "Corrigez le numéro dans le réglage de l'imprimante.")
                        .arg(what)
                        .arg(index, 2, 10, QChar(u'0'))
                        .arg(numbered.join(QStringLiteral(", "))));
}

void checkReady(const QString& printer, const QString& what) {
    // The lambda returns true because answered stores the result in an optional and needs a
    // non-void type.
    answered(what, [=] {
        readyNow(printer, what);
        return true;
    });
}

int submitFile(const QString& printer, const QString& path, const QString& title, const QString& what) {
    return answered(what, [=] { return submitFileNow(printer, path, title, what); });
}

int submitRaw(const QString& printer, const QByteArray& bytes, const QString& title, const QString& what) {
    return answered(what, [=] { return submitRawNow(printer, bytes, title, what); });
}

} // namespace qor::Cups
