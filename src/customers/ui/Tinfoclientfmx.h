#pragma once
#include <QDialog>

class QLabel;

namespace qor {

struct TillContext;

// The touch information card shown when a customer is chosen from order entry:
// visits (every tenth in red and larger), total spent, birthday and memo.
class Tinfoclientfmx : public QDialog {
    Q_OBJECT
  public:
    Tinfoclientfmx(TillContext& ctx, QWidget* parent = nullptr);
    // Fills the card for the customer (without showing it).
    void fill(int id, const QString& nomCli);

    QLabel* LabelTitre = nullptr;
    QLabel* LabelPassages = nullptr;
    QLabel* LabelTotal = nullptr;
    QLabel* LabelAnniversaire = nullptr;
    QLabel* MemoClient = nullptr;

  protected:
    void showEvent(QShowEvent* e) override;

  private:
    TillContext& m_ctx;
    bool m_highlighted = false;
};

} // namespace qor
