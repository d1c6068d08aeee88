#pragma once
#include <QString>
#include <QThread>

namespace qortest {

// A TCP relay on 127.0.0.1 in front of a server, running on a thread of its own so
// that it keeps relaying while the test waits inside a blocking client call. It
// plays the network between a workstation and the server:
//   cut()      the link goes silent: nothing is relayed any more, connections stay
//              open and bytes wait (as on a cable pulled out);
//   restore()  the link comes back: waiting bytes go through, and a connection
//              whose other end closed meanwhile is closed;
//   drop()     every connection is closed and new ones are refused until restore().
class TcpProxy {
  public:
    TcpProxy(const QString& host, quint16 port);
    ~TcpProxy();
    TcpProxy(const TcpProxy&) = delete;
    TcpProxy& operator=(const TcpProxy&) = delete;

    quint16 port() const { return m_port; }
    void cut();
    void restore();
    void drop();

  private:
    class Relay;
    QThread m_thread;
    Relay* m_relay = nullptr;
    quint16 m_port = 0;
};

} // namespace qortest
