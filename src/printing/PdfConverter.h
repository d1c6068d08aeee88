#pragma once
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <functional>

class QProcess;

namespace qor {

// Turns archived HTML pages into PDF files with the outside converter (wkhtmltopdf, or
// the program QOR_PDF_CONVERTER names; it takes the margin, page size and shrinking
// options, then the page and the PDF). Conversions run in the background, one after
// the other, once the event loop runs again: whoever asks never waits for them. A
// converter that stalls is stopped and tried once more. After a success the page is
// removed (the PDF is the archive); after a failure the page stays and the operator is
// told in French, through the prompt, when it happens.
class PdfConverter : public QObject {
    Q_OBJECT
  public:
    // The program's converter queue (the application object owns it).
    static PdfConverter& instance();
    // The converter program.
    static QString program();

    // Queues the conversion of html into pdf and returns at once. failureLead opens the
    // message shown if it fails ("Le ticket n°12 est enregistré, mais ..."); done, when
    // given, runs from the event loop once the PDF is written.
    void convert(const QString& html, const QString& pdf, const QString& failureLead,
                 std::function<void()> done = {});

    bool busy() const { return m_process || !m_queue.isEmpty(); }
    // Runs the event loop until every queued conversion has ended or ms have passed;
    // true when all have ended. For the end of short-lived programs and for tests.
    bool waitForDone(int ms);
    // Longest run of one try of the converter.
    void setTimeoutMs(int ms) { m_timeoutMs = ms; }

  signals:
    void idle();

  private:
    explicit PdfConverter(QObject* parent);
    ~PdfConverter() override;

    struct Job {
        QString program, html, pdf, lead;
        int attempt = 1;
        std::function<void()> done;
    };
    void schedule();
    void startNext();
    void ended(bool ok, const QString& reason);
    void stalled();
    void dropProcess();

    QList<Job> m_queue; // the first one runs when m_process is set
    QProcess* m_process = nullptr;
    QTimer m_timer;
    int m_timeoutMs = 30000;
    bool m_scheduled = false;
};

} // namespace qor
