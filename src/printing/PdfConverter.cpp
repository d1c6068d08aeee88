/*
 * Runs the outside PDF converter as a child process, one queued job at a time, driven entirely
 * from the event loop. convert appends a Job, and schedule posts a zero-delay call to startNext.
 * startNext launches the first job's process and arms the single-shot timer. The process's
 * finished or start-failure signal, or the timer through stalled, leads to ended, which discards
 * the process, removes the job and schedules the next one. m_process being set means the queue's
 * first job is running, and m_scheduled keeps at most one deferred start pending. When startNext
 * finds the queue empty, it emits idle, which waitForDone listens for.
 */
#include "printing/PdfConverter.h"

#include "core/Prompt.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

namespace qor {

namespace {
PdfConverter* theConverter = nullptr;
} // namespace

// Created on first use as a child of the application object, which deletes it at exit; the
// destructor clears theConverter, so a later call builds a new one.
PdfConverter& PdfConverter::instance() {
    if (!theConverter) {
        Q_ASSERT(QCoreApplication::instance());
        theConverter = new PdfConverter(QCoreApplication::instance());
    }
    return *theConverter;
}

QString PdfConverter::program() {
    const QString configured = qEnvironmentVariable("QOR_PDF_CONVERTER");
    return configured.isEmpty() ? QStringLiteral("wkhtmltopdf") : configured;
}

PdfConverter::PdfConverter(QObject* parent) : QObject(parent) {
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &PdfConverter::stalled);
}

PdfConverter::~PdfConverter() {
    // The program ends: a conversion under way is stopped; its page stays in the archive.
    if (m_process) {
        dropProcess();
        QFile::remove(m_queue.first().pdf);
    }
    theConverter = nullptr;
}

void PdfConverter::convert(const QString& html, const QString& pdf, const QString& failureLead,
                           std::function<void()> done) {
    // The program is read when the job is queued, so a retry of this job uses that same program
    // even if the variable changes meanwhile.
    m_queue.append(Job{program(), html, pdf, failureLead, 1, std::move(done)});
    schedule();
}

void PdfConverter::schedule() {
    // While a process runs, ended is what schedules the next job; m_scheduled keeps a second
    // zero-delay call from being posted.
    if (m_scheduled || m_process) return;
    m_scheduled = true;
    // Started from the event loop: the screen that asked has closed by then.
    QTimer::singleShot(0, this, [this] {
        m_scheduled = false;
        startNext();
    });
}

void PdfConverter::startNext() {
    if (m_process) return;
    if (m_queue.isEmpty()) {
        emit idle();
        return;
    }
    const Job& job = m_queue.first();
    m_process = new QProcess(this);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Selects Qt's offscreen platform plugin for the child process, so the conversion needs no
    // display.
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    m_process->setProcessEnvironment(env);
    m_process->setProcessChannelMode(QProcess::MergedChannels);
    m_process->setProgram(job.program.trimmed());
    m_process->setArguments({"-q", "-T", "0", "-B", "0", "-L", "0", "-R", "0", "-s", "A4",
                             "--disable-smart-shrinking", job.html, job.pdf});
    connect(m_process, &QProcess::errorOccurred, this, [this](QProcess::ProcessError e) {
        // QProcess emits finished after crashes and kills but not after a failed start, so only
        // that error is handled here.
        if (e != QProcess::FailedToStart) return;
        ended(false,
              QStringLiteral("Le programme %1 ne peut pas être lancé : %2.\rVérifiez qu'il est installé.")
                  .arg(m_queue.first().program, m_process->errorString()));
    });
    connect(m_process, &QProcess::finished, this, [this](int code, QProcess::ExitStatus status) {
        const Job& job = m_queue.first();
        // Output and errors are merged, and the last 400 characters are added to the failure
        // message.
        const QString output = QString::fromLocal8Bit(m_process->readAll()).trimmed().right(400);
        if (status != QProcess::NormalExit || code != 0)
            ended(false, QStringLiteral("Le programme %1 a échoué (code %2).").arg(job.program).arg(code) +
                             (output.isEmpty() ? QString() : u'\r' + output));
        else if (QFileInfo(job.pdf).size() == 0)
            ended(false, QStringLiteral("Le programme %1 n'a pas écrit %2.").arg(job.program, job.pdf));
        else
            ended(true, {});
    });
    // The timer is armed before start; if neither signal arrives within m_timeoutMs, stalled runs.
    m_timer.start(m_timeoutMs);
    m_process->start();
}

void PdfConverter::dropProcess() {
    m_timer.stop();
    if (!m_process) return;
    // Disconnected first so that the kill below cannot run the finished handler again and end the
    // next job; deleteLater because this may run inside one of the process's own signals.
    m_process->disconnect(this);
    if (m_process->state() != QProcess::NotRunning) {
        m_process->kill();
        m_process->waitForFinished(2000);
    }
    m_process->deleteLater();
    m_process = nullptr;
}

void PdfConverter::stalled() {
    if (!m_process) return;
    // The converter now and then stalls on start: a second try follows a stalled first one.
    if (m_queue.first().attempt == 1) {
        dropProcess();
        ++m_queue.first().attempt;
        schedule();
        return;
    }
    ended(false,
          QStringLiteral("Le programme %1 ne répond plus : il a été arrêté.").arg(m_queue.first().program));
}

void PdfConverter::ended(bool ok, const QString& reason) {
    dropProcess();
    const Job job = m_queue.takeFirst();
    if (ok) {
        // On success the HTML page is removed and done is posted rather than called, so it runs
        // after the queue is updated; on failure any partial PDF is removed.
        QFile::remove(job.html);
        if (job.done) QTimer::singleShot(0, this, job.done);
    } else {
        QFile::remove(job.pdf);
        const QFileInfo page(job.html);
        const QString message = job.lead + u'\r' + reason +
                                QStringLiteral("\rLa page %1 est gardée dans le dossier %2.")
                                    .arg(page.fileName(), page.absolutePath());
        // Shown from the event loop, once this queue is in order again.
        QTimer::singleShot(0, this, [message] { Prompt::current().inform(message); });
    }
    schedule();
}

bool PdfConverter::waitForDone(int ms) {
    // idle comes from startNext finding the queue empty; otherwise the timer quits the loop after
    // ms, and busy tells which happened.
    if (!busy()) return true;
    QEventLoop loop;
    connect(this, &PdfConverter::idle, &loop, &QEventLoop::quit);
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
    return !busy();
}

} // namespace qor
