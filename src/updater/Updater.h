#pragma once
#include "updater/UpdateTarget.h"

#include <QByteArray>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QObject>
#include <QPointer>
#include <QUrl>

namespace qor {

// Fetches a new copy of one program from the update server's "/dl/" path,
// with its detached signature beside it ("/dl/qor9" and "/dl/qor9.sig"), and
// installs it only when the whole file arrived and the signature is the
// maker's: the previous copy is kept under the backup name, the new one is
// written to a temporary file of the same folder, keeps the execution rights,
// and is renamed over the program. Any failure leaves the program as it was.
class Updater : public QObject {
    Q_OBJECT
  public:
    struct Options {
        QUrl server;          // base address, "http://host:port"
        QString folder;       // installation folder
        QByteArray publicKey; // the key that signs releases
        int stallSeconds = 30;
    };
    explicit Updater(Options options, QObject* parent = nullptr);

    // Starts the update of target; done() tells how it ended. Ignored while busy.
    void start(const UpdateTarget& target);
    bool busy() const { return m_reply != nullptr; }

    // The progress label: the rounded percentage followed by " %" (half to even,
    // in single precision); the kilobytes received when the length is unknown.
    static QString progressText(qint64 received, qint64 total);

  signals:
    void progress(qint64 received, qint64 total, const QString& label);
    void done(bool ok, const QString& message);

  private:
    enum class Phase { Program, Signature };
    void fetch(const QString& name, Phase phase);
    void onFinished();
    QString check(QNetworkReply* reply, const QByteArray& body, const QString& name) const;
    void finish(bool ok, const QString& message);
    QString install();
    QString unchanged() const;

    Options m_options;
    QNetworkAccessManager m_net;
    QPointer<QNetworkReply> m_reply;
    Phase m_phase = Phase::Program;
    UpdateTarget m_target;
    QByteArray m_program;
};

} // namespace qor
