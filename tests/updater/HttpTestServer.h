#pragma once
#include <QHash>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QUrl>

// A small HTTP/1.1 server on 127.0.0.1 for the updater's tests. Each path gets a
// canned answer, sent whole, in slow pieces, cut short, or stopped half-way.
class HttpTestServer : public QObject {
  public:
    struct Answer {
        int status = 200;
        QByteArray reason = "OK";
        QByteArray body;
        qint64 announced = -1; // Content-Length sent; -1 = the body's size
        int pieces = 1;        // the body is sent in that many parts...
        int pauseMs = 0;       // ...with that pause between them
        bool stall = false;    // sends half the body, then nothing, and keeps the connection
    };

    HttpTestServer() {
        m_server.listen(QHostAddress::LocalHost);
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* s = m_server.nextPendingConnection())
                serve(s);
        });
    }
    QUrl url() const { return QUrl(QStringLiteral("http://127.0.0.1:%1").arg(m_server.serverPort())); }
    void set(const QByteArray& path, const Answer& a) { m_answers[path] = a; }
    void clear() { m_answers.clear(); }
    QList<QByteArray> requests; // each request's head, as received

  private:
    void serve(QTcpSocket* s) {
        s->setParent(this);
        // A new socket may take the address of one deleted before: its request starts
        // afresh, never after the head the other one received.
        m_heads.remove(s);
        connect(s, &QObject::destroyed, this, [this, s] { m_heads.remove(s); });
        connect(s, &QTcpSocket::readyRead, this, [this, s] {
            QByteArray& head = m_heads[s];
            head += s->readAll();
            if (!head.contains("\r\n\r\n") || s->property("answered").toBool()) return;
            s->setProperty("answered", true);
            requests << head;
            const QByteArray path = head.split(' ').value(1);
            Answer a;
            if (m_answers.contains(path)) {
                a = m_answers.value(path);
            } else {
                a.status = 404;
                a.reason = "Not Found";
                a.body = "<html><body><h1>404 Not Found</h1></body></html>";
            }
            answer(s, a);
        });
        connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
    }

    void answer(QTcpSocket* s, const Answer& a) {
        const qint64 length = a.announced >= 0 ? a.announced : a.body.size();
        s->write("HTTP/1.1 " + QByteArray::number(a.status) + ' ' + a.reason +
                 "\r\nContent-Type: " + (a.status == 200 ? "application/octet-stream" : "text/html") +
                 "\r\nContent-Length: " + QByteArray::number(length) + "\r\nConnection: close\r\n\r\n");
        if (a.stall) {
            s->write(a.body.left(a.body.size() / 2));
            return;
        }
        QList<QByteArray> parts;
        const qsizetype step = std::max<qsizetype>(1, (a.body.size() + a.pieces - 1) / a.pieces);
        for (qsizetype i = 0; i < a.body.size(); i += step)
            parts << a.body.mid(i, step);
        sendParts(s, parts, a.pauseMs);
    }

    void sendParts(QTcpSocket* s, QList<QByteArray> parts, int pauseMs) {
        QPointer<QTcpSocket> alive(s);
        if (parts.isEmpty()) {
            s->disconnectFromHost();
            return;
        }
        s->write(parts.takeFirst());
        s->flush();
        QTimer::singleShot(pauseMs, this, [this, alive, parts, pauseMs] {
            if (alive) sendParts(alive, parts, pauseMs);
        });
    }

    QTcpServer m_server;
    QHash<QByteArray, Answer> m_answers;
    QHash<QTcpSocket*, QByteArray> m_heads;
};
