/*
 * Relays TCP traffic through a Relay object that lives on the proxy's own thread. Each public call
 * is sent to that thread as a blocking queued call, so it runs there between socket events and
 * returns only once done. Each accepted client gets a Link that pairs it with a new socket to the
 * real server, and pump() moves bytes both ways for that link. A forwarding flag stops pump()
 * before it reads, which leaves bytes in the socket buffers; closeAll() closes the listener and
 * every link, and listen() on the same port opens it again.
 */
#include "TcpProxy.h"

#include <QHostAddress>
#include <QList>
#include <QTcpServer>
#include <QTcpSocket>

namespace qortest {

class TcpProxy::Relay : public QObject {
  public:
    Relay(const QString& host, quint16 port) : m_host(host), m_port(port), m_server(new QTcpServer(this)) {
        QObject::connect(m_server, &QTcpServer::newConnection, this, [this] { accept(); });
    }

    quint16 listen(quint16 port) {
        // Port 0 lets the system pick a free port. restore() passes the port first picked, and a
        // server still listening after cut() is left as it is.
        if (!m_server->isListening()) m_server->listen(QHostAddress::LocalHost, port);
        return m_server->serverPort();
    }
    void setForwarding(bool on) {
        m_forwarding = on;
        // Every link is pumped at once because bytes that arrived while forwarding was off already
        // raised their readyRead, so no new signal would relay them.
        for (Link* l : std::as_const(m_links))
            pump(l);
    }
    void closeAll() {
        m_server->close();
        for (Link* l : std::as_const(m_links)) {
            // Signals are disconnected before abort(), so the disconnected signal it raises cannot
            // pump a link deleted just below.
            l->client->disconnect(this);
            l->server->disconnect(this);
            l->client->abort();
            l->server->abort();
            l->client->deleteLater();
            l->server->deleteLater();
            delete l;
        }
        m_links.clear();
    }

  private:
    struct Link {
        QTcpSocket* client;
        QTcpSocket* server;
    };

    void accept() {
        while (QTcpSocket* client = m_server->nextPendingConnection()) {
            client->setParent(this);
            // Client bytes that arrive before this connection is up stay in the client's buffer;
            // the connected signal then pumps them through.
            auto* l = new Link{client, new QTcpSocket(this)};
            m_links.append(l);
            for (QTcpSocket* s : {l->client, l->server}) {
                QObject::connect(s, &QTcpSocket::readyRead, this, [this, l] { pump(l); });
                QObject::connect(s, &QTcpSocket::disconnected, this, [this, l] { pump(l); });
            }
            QObject::connect(l->server, &QTcpSocket::connected, this, [this, l] { pump(l); });
            // A failed connection to the server pumps too, so the client is closed once the server
            // side is found unconnected with nothing left to read.
            QObject::connect(l->server, &QTcpSocket::errorOccurred, this, [this, l] { pump(l); });
            l->server->connectToHost(m_host, m_port);
        }
    }

    // Relays what waits on each side; a side that closed closes the other once its
    // last bytes went through.
    void pump(Link* l) {
        // Returning before any read is what keeps bytes waiting during cut().
        if (!m_forwarding || !m_links.contains(l)) return;
        const bool serverUp = l->server->state() == QAbstractSocket::ConnectedState;
        if (serverUp && l->client->bytesAvailable() > 0) l->server->write(l->client->readAll());
        if (l->server->bytesAvailable() > 0) l->client->write(l->server->readAll());
        const auto gone = [](QTcpSocket* s) {
            return s->state() == QAbstractSocket::UnconnectedState && s->bytesAvailable() == 0;
        };
        // Reads come first, so a side is closed only after the other side's last bytes were
        // relayed.
        if (gone(l->client)) l->server->disconnectFromHost();
        if (gone(l->server)) l->client->disconnectFromHost();
    }

    QString m_host;
    quint16 m_port;
    QTcpServer* m_server;
    QList<Link*> m_links;
    bool m_forwarding = true;
};

TcpProxy::TcpProxy(const QString& host, quint16 port) : m_relay(new Relay(host, port)) {
    // The relay has no parent, so it can be moved, and its QTcpServer child moves with it;
    // deleteLater on finished deletes the relay on its own thread.
    m_relay->moveToThread(&m_thread);
    QObject::connect(&m_thread, &QThread::finished, m_relay, &QObject::deleteLater);
    m_thread.start();
    // The call blocks, so port() is valid once the constructor returns.
    QMetaObject::invokeMethod(
        m_relay, [this] { m_port = m_relay->listen(0); }, Qt::BlockingQueuedConnection);
}

TcpProxy::~TcpProxy() {
    // Links are closed on the relay thread before it stops; quit() then lets the finished signal
    // delete the relay.
    QMetaObject::invokeMethod(
        m_relay, [this] { m_relay->closeAll(); }, Qt::BlockingQueuedConnection);
    m_thread.quit();
    m_thread.wait();
}

void TcpProxy::cut() {
    QMetaObject::invokeMethod(
        m_relay, [this] { m_relay->setForwarding(false); }, Qt::BlockingQueuedConnection);
}

void TcpProxy::restore() {
    QMetaObject::invokeMethod(
        m_relay,
        [this] {
            m_relay->listen(m_port);
            m_relay->setForwarding(true);
        },
        Qt::BlockingQueuedConnection);
}

void TcpProxy::drop() {
    QMetaObject::invokeMethod(
        m_relay, [this] { m_relay->closeAll(); }, Qt::BlockingQueuedConnection);
}

} // namespace qortest
