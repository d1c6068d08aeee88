#pragma once
#include "core/OpenOrder.h"
#include "rooms/TableMerge.h"

#include <QDialog>
#include <QList>

class QLabel;
class QListWidget;
class QPushButton;

namespace qor {

struct TillContext;

// The merge dialog "Fusion", over order entry: a room, then one of its tables with an
// open order, then the lines (a line of several units gives one entry per unit) to
// pull into the open order. "OK" moves the checked entries in one go; "Annuler"
// closes without changes.
class TFusionfmx : public QDialog {
    Q_OBJECT
  public:
    TFusionfmx(TillContext& ctx, QWidget* parent = nullptr);

    // Shows the dialog for the open order until it is closed.
    void run(const OpenOrder& destination);
    // What showing does: the rooms listed, the room of the open order chosen.
    void FormShow(const OpenOrder& destination);
    void salleClick(int row);
    void tableClick(int row);
    void btnokClick();

    QListWidget* lbsalle = nullptr;
    QListWidget* lbtable = nullptr;
    QListWidget* lblignes = nullptr;
    QPushButton* btnok = nullptr;
    QPushButton* btnannuler = nullptr;

    // Design size of the dialog, scaled to the screen it is on.
    static constexpr int designWidth = 940;
    static constexpr int designHeight = 620;

  protected:
    void showEvent(QShowEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

  private:
    TableMerge merge();

    TillContext& m_ctx;
    OpenOrder m_to;
    QList<Room> m_rooms;
    QList<MergeTable> m_tables;
    QList<MergeEntry> m_entries;
    QLabel* m_title = nullptr;
};

} // namespace qor
