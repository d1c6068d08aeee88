#pragma once
#include "core/TillContext.h"
#include "core/ui/Screens.h"
#include "core/ui/Skin.h"
#include "rooms/RoomPlan.h"

#include <QHash>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QWidget>
#include <functional>

class QFrame;
class QHBoxLayout;
class QScrollArea;
class QSpacerItem;

namespace qor {

class TableButton;
class MoveFrame;
class Touinonfmx;
class Tshowmessagefmx;
class Tchoixcouleurfmx;

// The main window: the room screen. Menu bar, room bar, and the plan of the chosen
// room with every table coloured by its state. A touched table opens order entry,
// and the menu bar the back-office screens, through screens. It owns the touch
// dialogs every screen reuses.
class Tmainform : public QWidget {
    Q_OBJECT
  public:
    Tmainform(TillContext& ctx, const Screens& screens, QWidget* parent = nullptr);
    ~Tmainform() override;

    TillContext& ctx() { return m_ctx; }
    const Skin& skin() const { return m_skin; }
    void loadSkin(bool noRoomPicture);

    // Touch dialogs, built once and reused by every screen.
    Touinonfmx& ouinonfmx() { return *m_ouinonfmx; }
    Tshowmessagefmx& showmessagefmx() { return *m_showmessagefmx; }
    Tchoixcouleurfmx& choixcouleurfmx() { return *m_choixcouleurfmx; }

    // Window title and date label, refreshed every 10 seconds.
    void maintitle();
    QLabel* dateLabel() const { return m_date; }

    // Rooms and tables. The room on show: its number and its caption ("\r" + name).
    QList<Room> roomList() const { return m_rooms; }
    int nosalle() const { return m_nosalle; }
    const QString& nomsalle() const { return m_nomsalle; }
    void chooseRoom(int nosalle);
    void Dessine();
    QList<TableButton*> tableButtons() const { return m_tables; }
    TableButton* tableButton(int notable) const;
    // Opens a table as a touch on it does: closed-day checks, PIN, covers, then order
    // entry on the table's order.
    void openTable(int slot);
    static const QString coversMessage;
    void afficheNomCliBtn(int idcli, int slot);
    // Redraws one table's button from the order lines (after order entry).
    void redrawTable(int slot);
    // Brings every table button of the room up to date from the order lines.
    void refreshStates();

    // Scale at which the plan is shown: 1, or less when the plan is larger than the window.
    double planScale() const { return m_scale; }

    // Plan editing
    void setPlanEditing(bool on);
    bool planEditing() const { return m_movetableok; }
    QFrame* moveFrame() const;
    // Ends the move of the table under the frame at this place of the plan.
    void endMove(const QPoint& framePlace);

    // Tablet orders: picks up orders entered on tablets and sends them to the kitchen.
    // Run by the 10-second timer when tablets are set up, and by a double-click on the
    // date label. A failure is told once, in French, until a poll goes through.
    void recuptab();

  protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    QPushButton* menuButton(int number, const QString& text, const QString& accessible);
    void menuClicked(int number);
    void layoutRooms();
    void startMove(int slot);
    void openShop();
    void setMenusForEditing();
    void fitPlan();
    void fitScreen();
    void fitLogo();

    TillContext& m_ctx;
    const Screens& m_screens;
    Skin m_skin;
    // The room on show, and the table being moved while the plan is edited.
    int m_nosalle = 1;
    QString m_nomsalle;
    bool m_movetableok = false;
    int m_moveTableTag = 0;
    QString m_moveTableName;
    bool m_noRoomPicture = false;
    bool m_shown = false;
    QWidget* m_menuBar = nullptr;
    QLabel* m_date = nullptr;
    QLabel* m_logo = nullptr;
    QWidget* m_roomBar = nullptr;
    QScrollArea* m_roomScroll = nullptr;
    QWidget* m_roomStrip = nullptr;
    QHBoxLayout* m_roomLayout = nullptr;
    QList<QPushButton*> m_roomButtons;
    QList<QSpacerItem*> m_menuGaps;
    QSpacerItem* m_planGap = nullptr;
    double m_screenScale = 1.0;
    QPushButton* m_moveButton = nullptr;
    QLabel* m_moveIndicator = nullptr;
    QScrollArea* m_planScroll = nullptr;
    QWidget* m_plan = nullptr;
    QLabel* m_background = nullptr;
    QPixmap m_backgroundPicture;
    QSize m_planSize;
    double m_scale = 1.0;
    MoveFrame* m_frame = nullptr;
    QList<Room> m_rooms;
    QList<TableButton*> m_tables;
    QTimer m_timer;
    bool m_polling = false;
    QString m_pollProblem;
    Touinonfmx* m_ouinonfmx = nullptr;
    Tshowmessagefmx* m_showmessagefmx = nullptr;
    Tchoixcouleurfmx* m_choixcouleurfmx = nullptr;
};

} // namespace qor
