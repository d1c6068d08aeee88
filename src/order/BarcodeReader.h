#pragma once
#include <QObject>
#include <functional>

namespace qor {

// Reads what a barcode scanner types into the control it watches: each key's
// text, translated from the AZERTY digit row, is added to the code; Enter hands
// the code over and starts a new one. Installed as an event filter on the code
// entry of the barcode dialogs, it swallows the keys it reads.
class BarcodeReader : public QObject {
  public:
    explicit BarcodeReader(QObject* parent = nullptr) : QObject(parent) {}

    // Called with the code when Enter ends it (an empty code means "no code").
    std::function<void(const QString&)> onCode;
    // Called with the text read so far after every key.
    std::function<void(const QString&)> onText;

    const QString& text() const { return m_text; }
    void clear() { m_text.clear(); }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    QString m_text;
};

} // namespace qor
