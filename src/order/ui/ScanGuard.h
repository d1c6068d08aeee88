#pragma once
#include <QKeyEvent>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <functional>
#include <memory>

class QWidget;

namespace qor {

// Keeps a scan from reaching a window opened over order entry (a keypad, a question,
// a message): there, a scanner's digits and Enter would be typed into the keypad and
// validate it. A scanner types far faster than a hand: keys that follow one another
// within a few milliseconds and end with Enter are a scan, taken away from the window
// and reported; keys typed by hand reach the window as they were typed, a moment later.
class ScanGuard : public QObject {
  public:
    // guarded(window): whether keys aimed at that window are watched.
    explicit ScanGuard(std::function<bool(QWidget* window)> guarded, QObject* parent = nullptr);

    // Called with a code taken away from a window.
    std::function<void(const QString& code)> onScan;

    // Keys closer than this (by the events' own time stamps) belong to one scan.
    static constexpr int burstMs = 30;
    // A scan has at least this many characters before its Enter.
    static constexpr int minimumLength = 4;

    void start();
    void stop();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void flush();
    std::function<bool(QWidget*)> m_guarded;
    struct Held {
        QPointer<QObject> receiver;
        std::unique_ptr<QKeyEvent> press;
    };
    QList<std::shared_ptr<Held>> m_held;
    quint64 m_last = 0;
    bool m_replaying = false;
    QTimer m_timer;
};

} // namespace qor
