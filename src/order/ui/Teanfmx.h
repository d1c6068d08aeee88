#pragma once
#include "order/BarcodeReader.h"

#include <QDialog>
#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;

namespace qor {

struct TillContext;

// The barcode dialog of order entry: a scanner types the code followed by Enter
// (AZERTY digit-row symbols become digits). For articles it stays open and reads
// code after code; what each code did, or why it was refused, shows in the dialog
// itself, so that the next scan is never caught by a message box. An empty code
// (Enter alone) or the stop button ends it.
class Teanfmx : public QDialog {
    Q_OBJECT
  public:
    explicit Teanfmx(TillContext& ctx, QWidget* parent = nullptr);

    // Reads one code; empty when stopped.
    QString readCode(const QString& title);
    // Hands every code to handle until stopped; handle returns what to show (an
    // error starts with "!").
    void scanLoop(const QString& title, std::function<QString(const QString& code)> handle);

    QLabel* LabelTitre = nullptr;
    QLineEdit* editean = nullptr;
    QLabel* LabelResultat = nullptr;
    QPushButton* btnstop = nullptr;

  protected:
    void showEvent(QShowEvent* e) override;

  private:
    void codeRead(const QString& code);
    TillContext& m_ctx;
    BarcodeReader m_reader;
    std::function<QString(const QString&)> m_handle;
    QString m_code;
};

} // namespace qor
