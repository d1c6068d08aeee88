/*
 * Builds and drives the room screen: a menu bar, a scrolling bar of room buttons, and a plan on
 * which each table of the chosen room is a TableButton coloured by its state. showEvent lays out
 * the rooms once and picks the first. chooseRoom loads that room's background and calls Dessine,
 * which rebuilds the table buttons from RoomPlan and hands their sizing to fitPlan; fitPlan runs
 * again on each resize of the plan's scroll area. A touch on a table goes through openTable to
 * order entry, or, while plan editing is on, to startMove, whose MoveFrame is dropped by a
 * double-click into endMove, which stores the new position. A 10-second timer refreshes the title
 * and, when tablets are set up, polls them through recuptab.
 */
#include "rooms/ui/Tmainform.h"

#include "core/Clock.h"
#include "core/DbError.h"
#include "core/Keypad.h"
#include "core/OpenOrder.h"
#include "core/PinPrompt.h"
#include "core/Prompt.h"
#include "core/Users.h"
#include "core/ui/DesignScale.h"
#include "core/ui/Tchoixcouleurfmx.h"
#include "core/ui/TouchStyle.h"
#include "core/ui/Touinonfmx.h"
#include "core/ui/Tshowmessagefmx.h"
#include "printing/KitchenSend.h"
#include "rooms/ui/TableButton.h"

#include <QCloseEvent>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QProcess>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

namespace qor {

// The frame shown over a table being moved: pressing drags it, a double-click drops it.
class MoveFrame : public QFrame {
  public:
    // Starts hidden; startMove places and shows it over a table, and endMove hides it again.
    explicit MoveFrame(QWidget* plan) : QFrame(plan) {
        setObjectName(QStringLiteral("framemove"));
        setAccessibleName(QStringLiteral("Table en déplacement (double-cliquez pour la poser)"));
        setCursor(Qt::SizeAllCursor);
        hide();
    }
    // Set by Tmainform to call endMove; it receives the frame's top-left corner in plan
    // coordinates.
    std::function<void(QPoint)> dropped;

  protected:
    void mousePressEvent(QMouseEvent* e) override {
        // Remembers where inside the frame the press landed, so the frame follows the finger
        // without its corner jumping under it.
        m_grab = e->position().toPoint();
        e->accept();
    }
    void mouseMoveEvent(QMouseEvent* e) override {
        // Only a drag with the left button held moves the frame; plain hover moves and other
        // buttons are ignored.
        if (!(e->buttons() & Qt::LeftButton)) return;
        // The new corner is the pointer in plan coordinates less the grab offset: a press at
        // (20,15) in the frame, with the pointer later at (320,215) on the plan, puts the corner
        // at (300,200).
        QPoint to = mapToParent(e->position().toPoint()) - m_grab;
        const QWidget* plan = parentWidget();
        // Clamping keeps the whole frame on the plan; std::max(0, …) keeps the upper bound at 0 or
        // more when the frame is wider than the plan, so std::clamp always gets lo ≤ hi.
        to.setX(std::clamp(to.x(), 0, std::max(0, plan->width() - width())));
        to.setY(std::clamp(to.y(), 0, std::max(0, plan->height() - height())));
        move(to);
    }
    void mouseDoubleClickEvent(QMouseEvent* e) override {
        e->accept();
        // pos() is relative to the plan widget, which may be shown shrunk; endMove converts it
        // back to stored units.
        if (dropped) dropped(pos());
    }

  private:
    QPoint m_grab;
};

// Builds the three stacked parts top to bottom with no margins, creates the touch dialogs, starts
// the 10-second timer and sizes everything once; showEvent sizes again and loads the rooms on
// first show.
Tmainform::Tmainform(TillContext& ctx, const Screens& screens, QWidget* parent)
    : QWidget(parent), m_ctx(ctx), m_screens(screens) {
    setObjectName(QStringLiteral("Tmainform"));
    setAccessibleName(QStringLiteral("Plan de salle"));
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);

    // Menu bar
    m_menuBar = new QWidget(this);
    m_menuBar->setObjectName(QStringLiteral("menubar"));
    m_menuBar->setAccessibleName(QStringLiteral("Barre de menu"));
    m_menuBar->setAttribute(Qt::WA_StyledBackground);
    auto* bar = new QHBoxLayout(m_menuBar);
    bar->setContentsMargins(10, 2, 10, 2);
    bar->setSpacing(4);
    // Menu buttons are numbered 0 to 6 in their object names (mainmenu0 to mainmenu6); fitScreen,
    // loadSkin and setMenusForEditing find them again by these names, and menuClicked maps 1 to 6
    // to screens.
    menuButton(1, QStringLiteral("Articles"), QStringLiteral("Catalogue des articles"));
    menuButton(2, QStringLiteral("Stats"), QStringLiteral("Statistiques"));
    menuButton(3, QStringLiteral("Historique"), QStringLiteral("Historique des tickets"));
    // The customers button is always made, only hidden when clientok is false, so fitScreen and
    // setMenusForEditing still find it.
    menuButton(4, QStringLiteral("Clients"), QStringLiteral("Fichier clients"))->setVisible(m_ctx.clientok);
    menuButton(5, QStringLiteral("Infos"), QStringLiteral("Informations sur le logiciel"));
    menuButton(6, QStringLiteral("Aide"), QStringLiteral("Aide"));
    // Number 0 gets no menuClicked connection from menuButton; it closes the window, which runs
    // closeEvent's backup prompt.
    QPushButton* quit = menuButton(0, QStringLiteral("Quitter"), QStringLiteral("Quitter la caisse"));
    connect(quit, &QPushButton::clicked, this, &QWidget::close);
    // The logo takes what the buttons leave, up to its design width, and gives way first.
    m_logo = new QLabel(m_menuBar);
    m_logo->setObjectName(QStringLiteral("logo"));
    m_logo->setAccessibleName(QStringLiteral("Logo"));
    // The Ignored horizontal policy lets the layout squeeze the logo down to nothing before any
    // button shrinks, and the stretch factor of 1 hands it the spare width.
    m_logo->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    m_logo->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    bar->addWidget(m_logo, 1);
    m_date = new QLabel(m_menuBar);
    m_date->setObjectName(QStringLiteral("lbldate"));
    m_date->setAccessibleName(QStringLiteral("Date et heure (double-cliquez pour relever les tablettes)"));
    m_date->setAlignment(Qt::AlignCenter);
    // Filtered so that a double-click on the date runs recuptab at once (see eventFilter).
    m_date->installEventFilter(this);
    bar->addWidget(m_date);
    root->addWidget(m_menuBar);

    // Room bar: one button per visible room, scrolling when they do not fit; the
    // move-tables button and its indicator at the right.
    m_roomBar = new QWidget(this);
    m_roomBar->setObjectName(QStringLiteral("roombar"));
    m_roomBar->setAccessibleName(QStringLiteral("Barre des salles"));
    m_roomBar->setAttribute(Qt::WA_StyledBackground);
    auto* rb = new QHBoxLayout(m_roomBar);
    rb->setContentsMargins(10, 4, 10, 4);
    rb->setSpacing(12);
    m_roomScroll = new QScrollArea(m_roomBar);
    m_roomScroll->setObjectName(QStringLiteral("roomscroll"));
    m_roomScroll->setAccessibleName(QStringLiteral("Salles"));
    m_roomScroll->setFrameShape(QFrame::NoFrame);
    m_roomScroll->setWidgetResizable(true);
    m_roomScroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_roomScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Made without a parent; setWidget gives the scroll area ownership of it.
    m_roomStrip = new QWidget;
    m_roomStrip->setObjectName(QStringLiteral("roomstrip"));
    m_roomLayout = new QHBoxLayout(m_roomStrip);
    m_roomLayout->setContentsMargins(0, 0, 0, 0);
    m_roomLayout->setSpacing(20);
    m_roomScroll->setWidget(m_roomStrip);
    // When the rooms do not all fit, arrows at both ends scroll the bar a page at a time.
    // (No finger-drag scrolling: it would hold back the touches of the room buttons.)
    const auto arrow = [this](const QString& text, const QString& name, const QString& accessible,
                              int direction) {
        auto* b = new QPushButton(text, m_roomBar);
        b->setObjectName(name);
        b->setAccessibleName(accessible);
        b->hide();
        connect(b, &QPushButton::clicked, this, [this, direction] {
            QScrollBar* bar = m_roomScroll->horizontalScrollBar();
            // Each press moves a page less 100 pixels, so some already-seen buttons stay in view,
            // and never less than 100: with a 600-pixel page the step is 500, with a 150-pixel
            // page it is 100.
            bar->setValue(bar->value() + direction * std::max(bar->pageStep() - 100, 100));
        });
        return b;
    };
    QPushButton* previous =
        arrow(QStringLiteral("◀"), QStringLiteral("btnsallesprec"), QStringLiteral("Salles précédentes"), -1);
    QPushButton* next =
        arrow(QStringLiteral("▶"), QStringLiteral("btnsallessuiv"), QStringLiteral("Salles suivantes"), 1);
    // rangeChanged fires whenever the strip outgrows or comes to fit the viewport; a maximum above
    // 0 means some rooms are out of view, so both arrows show together.
    connect(m_roomScroll->horizontalScrollBar(), &QScrollBar::rangeChanged, this,
            [previous, next](int, int max) {
                previous->setVisible(max > 0);
                next->setVisible(max > 0);
            });
    rb->addWidget(previous);
    rb->addWidget(m_roomScroll, 1);
    rb->addWidget(next);
    m_moveIndicator = new QLabel(QStringLiteral("Déplacement des tables"), m_roomBar);
    m_moveIndicator->setObjectName(QStringLiteral("lblmovetable"));
    m_moveIndicator->setAccessibleName(QStringLiteral("Modification du plan en cours"));
    m_moveIndicator->hide();
    rb->addWidget(m_moveIndicator);
    m_moveButton = new QPushButton(QStringLiteral("Déplacer\nles tables"), m_roomBar);
    m_moveButton->setObjectName(QStringLiteral("btnmovetable"));
    m_moveButton->setAccessibleName(QStringLiteral("Déplacer les tables"));
    // Checkable, so its toggled signal switches plan editing on and off; setPlanEditing keeps the
    // check mark in step when editing is switched from code.
    m_moveButton->setCheckable(true);
    connect(m_moveButton, &QPushButton::toggled, this, &Tmainform::setPlanEditing);
    rb->addWidget(m_moveButton);
    root->addWidget(m_roomBar);

    // Plan of the room, 170 pixels from the top, centred; it scrolls when the
    // window is smaller than the plan.
    m_planGap = new QSpacerItem(0, 17, QSizePolicy::Minimum, QSizePolicy::Fixed);
    root->addSpacerItem(m_planGap);
    m_planScroll = new QScrollArea(this);
    m_planScroll->setObjectName(QStringLiteral("planscroll"));
    m_planScroll->setAccessibleName(QStringLiteral("Plan de la salle"));
    m_planScroll->setFrameShape(QFrame::NoFrame);
    m_planScroll->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    m_plan = new QWidget;
    m_plan->setObjectName(QStringLiteral("tableau"));
    m_plan->setAccessibleName(QStringLiteral("Tables de la salle"));
    m_plan->setAttribute(Qt::WA_StyledBackground);
    // A first size of at least 200 by 200; Dessine computes the real plan size and fitPlan sets
    // the final one.
    m_plan->setFixedSize(std::max(m_ctx.largeurtableau, 200), std::max(m_ctx.hauteurtableau, 200));
    m_background = new QLabel(m_plan);
    m_background->setObjectName(QStringLiteral("imgroom"));
    m_background->setAccessibleName(QStringLiteral("Fond de la salle"));
    // The background label is the plan's first child, so the table buttons created later are drawn
    // above it.
    m_background->move(0, 0);
    m_background->hide();
    // Created before any table, so Dessine raises it after each rebuild to keep it above the table
    // buttons.
    m_frame = new MoveFrame(m_plan);
    m_frame->dropped = [this](QPoint at) { endMove(at); };
    m_planScroll->setWidget(m_plan);
    // Watching the scroll area's resizes lets fitPlan shrink or grow the plan as the window
    // changes.
    m_planScroll->installEventFilter(this);
    root->addWidget(m_planScroll, 1);

    // These dialogs keep a pointer to m_skin; loadSkin deletes and rebuilds them when the skin
    // changes.
    m_ouinonfmx = new Touinonfmx(m_ctx, &m_skin, this);
    m_showmessagefmx = new Tshowmessagefmx(m_ctx, &m_skin, this);
    m_choixcouleurfmx = new Tchoixcouleurfmx(this);

    // Each tick refreshes title and date; tablets are polled only when nbtablette is not zero.
    connect(&m_timer, &QTimer::timeout, this, [this] {
        maintitle();
        if (m_ctx.nbtablette != 0) recuptab();
    });
    m_timer.start(10000);
    maintitle();
    // Logo resizes then reach fitLogo through eventFilter, so the pixmap follows the width the
    // layout grants.
    m_logo->installEventFilter(this);
    // Sizes for the screen known at construction; showEvent calls it again once the window is
    // placed.
    fitScreen();
}

void Tmainform::fitScreen() {
    // The room screen grows with large screens; on small ones the logo and the gaps
    // between the menu buttons give way, so that every button stays whole.
    const qreal s = std::max(1.0, DesignScale::factor(this));
    // Skips the work when the scale has not changed, unless no style sheet is set yet, which is
    // the case on the first call even when the factor is exactly 1.
    if (qFuzzyCompare(s, m_screenScale) && !styleSheet().isEmpty()) return;
    m_screenScale = s;
    const auto px = [s](qreal units) { return DesignScale::px(units, s); };
    setStyleSheet(TouchStyle::roomScreen(s));
    m_menuBar->setFixedHeight(px(73));
    m_roomBar->setFixedHeight(px(80));
    m_planGap->changeSize(0, px(17), QSizePolicy::Minimum, QSizePolicy::Fixed);
    for (QSpacerItem* gap : std::as_const(m_menuGaps))
        gap->changeSize(px(16), 0, QSizePolicy::Preferred, QSizePolicy::Minimum);
    QFont bold = font();
    bold.setBold(true);
    bold.setPixelSize(px(15));
    const QFontMetrics fm(bold);
    for (int i = 0; i <= 6; ++i) {
        auto* b = findChild<QPushButton*>(QStringLiteral("mainmenu%1").arg(i));
        if (!b) continue;
        b->setFixedHeight(px(66));
        // Minimum width fits the bold label text plus 12 units of padding, or 70 units for an
        // icon-only button; at scale 1 a label 60 pixels wide gives 72.
        b->setMinimumWidth(b->text().isEmpty() ? px(70) : fm.horizontalAdvance(b->text()) + px(12));
        // At most 88 units unless the text needs more, so the maximum never falls below the
        // minimum.
        b->setMaximumWidth(std::max(b->minimumWidth(), px(88)));
        // The icon fills the button less 6 pixels each way, taking 70 units as the width and the
        // fixed 66 as the height.
        if (!b->icon().isNull()) b->setIconSize(QSize(px(70), px(66)) - QSize(6, 6));
    }
    for (const char* name : {"btnsallesprec", "btnsallessuiv"})
        if (auto* b = findChild<QPushButton*>(QLatin1String(name))) b->setFixedSize(px(56), px(70));
    m_moveButton->setFixedSize(px(120), px(70));
    if (!m_moveButton->icon().isNull()) m_moveButton->setIconSize(m_moveButton->size() - QSize(8, 8));
    // Room buttons made earlier are resized here; layoutRooms gives new ones the same minimum from
    // m_screenScale.
    for (QPushButton* b : std::as_const(m_roomButtons))
        b->setMinimumSize(px(130), px(68));
    m_logo->setMaximumWidth(px(200));
    // Refits the logo to its new maximum width.
    fitLogo();
}

void Tmainform::fitLogo() {
    // Without a logo.png in the skin the label keeps whatever it already shows.
    const QPixmap logo = m_skin.picture(QStringLiteral("logo.png"));
    if (logo.isNull()) return;
    // The box is 200 by 69 design units, cut down to the label's current size, or to 200 by 69
    // pixels before the label has a size; at scale 1.5 with a 150 by 60 label the box becomes 150
    // by 60 and the logo fits inside it with its aspect kept.
    const QSize room = QSize(DesignScale::px(200, m_screenScale), DesignScale::px(69, m_screenScale))
                           .boundedTo(m_logo->size().isEmpty() ? QSize(200, 69) : m_logo->size());
    m_logo->setPixmap(logo.scaled(room, Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

Tmainform::~Tmainform() = default;

// Adds a button and a spacer after it to the menu bar; the spacer goes into m_menuGaps so
// fitScreen can narrow it. Numbers 1 to 6 go to menuClicked; any other number is left for the
// caller to connect.
QPushButton* Tmainform::menuButton(int number, const QString& text, const QString& accessible) {
    auto* b = new QPushButton(text, m_menuBar);
    b->setObjectName(QStringLiteral("mainmenu%1").arg(number));
    b->setAccessibleName(accessible);
    b->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    // The menu bar's layout is the QHBoxLayout the constructor made before any button, so the cast
    // holds.
    auto* bar = static_cast<QHBoxLayout*>(m_menuBar->layout());
    bar->addWidget(b);
    // The gap after each button narrows on small screens.
    auto* gap = new QSpacerItem(16, 0, QSizePolicy::Preferred, QSizePolicy::Minimum);
    bar->addSpacerItem(gap);
    m_menuGaps << gap;
    if (number >= 1 && number <= 6)
        connect(b, &QPushButton::clicked, this, [this, number] { menuClicked(number); });
    return b;
}

void Tmainform::loadSkin(bool noRoomPicture) {
    // Kept for chooseRoom, which then shows no background picture for room 1.
    m_noRoomPicture = noRoomPicture;
    m_skin.load(m_ctx.DefaultImagesPath, noRoomPicture);
    for (int i = 0; i <= 6; ++i) {
        const QString name = QStringLiteral("SKIN/mainmenu%1.png").arg(i);
        // A menu button whose picture the skin lacks keeps its text.
        if (!m_skin.has(name)) continue;
        if (auto* b = findChild<QPushButton*>(QStringLiteral("mainmenu%1").arg(i))) {
            b->setIcon(m_skin.picture(name));
            b->setIconSize(b->size() - QSize(6, 6));
            // Cleared text makes fitScreen size this button as icon-only, with a 70-unit minimum
            // width.
            b->setText({});
        }
    }
    fitLogo();
    if (m_skin.has(QStringLiteral("skin/move.png"))) {
        m_moveButton->setIcon(m_skin.picture(QStringLiteral("skin/move.png")));
        m_moveButton->setIconSize(m_moveButton->size() - QSize(8, 8));
        m_moveButton->setText({});
    }
    // The dialogs that copy skin pictures when they are made are made again with it.
    delete m_ouinonfmx;
    m_ouinonfmx = new Touinonfmx(m_ctx, &m_skin, this);
    delete m_showmessagefmx;
    m_showmessagefmx = new Tshowmessagefmx(m_ctx, &m_skin, this);
    // Room pictures follow the position in the room bar (room1.png for the first button), not the
    // room number.
    for (int i = 0; i < m_roomButtons.size(); ++i) {
        const QString name = QStringLiteral("SKIN/room%1.png").arg(i + 1);
        if (m_skin.has(name)) m_roomButtons[i]->setIcon(m_skin.picture(name));
    }
    update();
}

void Tmainform::maintitle() {
    // The clock is read once, so title and date label show the same moment.
    const QDateTime now = Clock::now();
    setWindowTitle(m_ctx.maintitle(now));
    m_date->setText(TillContext::dateLabel(now));
}

void Tmainform::recuptab() {
    // The date label flashes red for half a second at every poll; the screen keeps
    // answering touches meanwhile.
    m_date->setStyleSheet(QStringLiteral("color: #ff0000;"));
    // The single shot is tied to m_date, so it is dropped if the label is destroyed before it
    // fires.
    QTimer::singleShot(500, m_date, [this] { m_date->setStyleSheet({}); });
    // A poll never starts inside another (a message of the last one still open).
    if (m_polling) return;
    m_polling = true;
    QString problem;
    try {
        KitchenOutcome all;
        // The failures and refusals of every outcome pollTablets returns are gathered into one, so
        // message() gives a single text for the whole poll; an empty text counts as a poll that
        // went through.
        for (const KitchenOutcome& out : KitchenSend(m_ctx).pollTablets()) {
            all.failures << out.failures;
            all.refusals << out.refusals;
        }
        problem = all.message();
    } catch (const UserError& e) {
        problem = e.text();
    } catch (const DbError& e) {
        problem = e.display();
    }
    // The same trouble is told once, not every ten seconds, until a poll goes through.
    if (!problem.isEmpty() && problem != m_pollProblem)
        Prompt::current().inform(QStringLiteral("Commandes des tablettes : ") + problem);
    // Storing an empty text after a good poll clears the memory, so the next failure is told even
    // if it repeats an earlier one.
    m_pollProblem = problem;
    m_polling = false;
}

// ---- showing the window and the room bar --------------------------------------

void Tmainform::showEvent(QShowEvent* event) {
    // Base handling first; the rest runs only on the first show, guarded by m_shown, so hiding and
    // showing again keeps the chosen room.
    QWidget::showEvent(event);
    if (m_shown) return;
    m_shown = true;
    // At the top-left corner of the screen and over all of it, also where no window
    // manager maximizes windows.
    if (!isFullScreen() && screen() && !parentWidget()) setGeometry(screen()->availableGeometry());
    // Sized again now that the window is on its screen.
    fitScreen();
    maintitle();
    layoutRooms();
    m_nosalle = 1;
    // With no rooms in the database room 1 is chosen, so Dessine still draws the plan of room 1.
    chooseRoom(m_rooms.isEmpty() ? 1 : m_rooms.first().nosalle);
    m_moveIndicator->hide();
    if (!m_ctx.gestionTableOk) {
        // Shop mode: no rooms; order entry opens at once, the plan stays behind it.
        m_roomBar->hide();
        m_ctx.idutilisateur = -1;
        // A zero-length timer defers order entry until showEvent has returned, so the room screen
        // is already on show beneath it.
        QTimer::singleShot(0, this, &Tmainform::openShop);
    }
}

void Tmainform::openShop() {
    // Order entry on table 0 of the room on show, for the walk-in customer; nothing opens when the
    // program has no order-entry screen.
    OpenOrder order;
    order.nosalle = m_nosalle;
    order.nomsalle = m_nomsalle;
    order.notable = 0;
    order.idcli = m_ctx.idCliPassage;
    if (m_screens.orderEntry) m_screens.orderEntry(order);
}

void Tmainform::layoutRooms() {
    // Rebuilds the room bar from the database: old buttons are deleted, then the layout items left
    // (the stretches) are taken out and deleted, so no stretch piles up over repeated calls.
    qDeleteAll(m_roomButtons);
    m_roomButtons.clear();
    m_rooms = RoomPlan::rooms(*m_ctx.db);
    while (QLayoutItem* item = m_roomLayout->takeAt(0))
        delete item;
    // A stretch at each end centres the buttons in the strip when they all fit.
    m_roomLayout->addStretch();
    for (int k = 0; k < m_rooms.size(); ++k) {
        const Room& room = m_rooms.at(k);
        auto* b = new QPushButton(room.nomsalle, m_roomStrip);
        b->setObjectName(QStringLiteral("btnsalle%1").arg(room.nosalle));
        b->setAccessibleName(QStringLiteral("Salle ") + room.nomsalle);
        // chooseRoom checks the button whose nosalle property matches the chosen room.
        b->setProperty("nosalle", room.nosalle);
        b->setCheckable(true);
        b->setMinimumSize(DesignScale::px(130, m_screenScale), DesignScale::px(68, m_screenScale));
        const QString picture = QStringLiteral("SKIN/room%1.png").arg(k + 1);
        if (m_skin.has(picture)) {
            b->setIcon(m_skin.picture(picture));
            // A fixed 40 by 40 pixel icon, not scaled with the screen.
            b->setIconSize(QSize(40, 40));
        }
        const int nosalle = room.nosalle;
        // The room number is copied into the lambda because room refers into m_rooms, which the
        // next layoutRooms replaces.
        connect(b, &QPushButton::clicked, this, [this, nosalle] { chooseRoom(nosalle); });
        m_roomLayout->addWidget(b);
        m_roomButtons.append(b);
    }
    m_roomLayout->addStretch();
    // The first room's caption for a start; chooseRoom replaces it.
    if (!m_rooms.isEmpty()) m_nomsalle = m_rooms.first().caption();
}

void Tmainform::chooseRoom(int nosalle) {
    m_ctx.tic();
    m_nosalle = nosalle;
    // A number with no matching room leaves m_nomsalle as it was; the plan for that number is
    // still drawn.
    for (const Room& r : std::as_const(m_rooms))
        if (r.nosalle == nosalle) m_nomsalle = r.caption();
    for (QPushButton* b : std::as_const(m_roomButtons)) {
        b->setChecked(b->property("nosalle").toInt() == nosalle);
        // Scrolls the room bar so the checked button is in view.
        if (b->isChecked()) m_roomScroll->ensureWidgetVisible(b);
    }
    // Background: BGROOM<n>.PNG of the images folder, at the plan's corner, not scaled.
    QPixmap background;
    // No background when noRoomPicture is set and this is room 1, or when no images folder is set;
    // room 3, for example, looks for BGROOM3.PNG through Skin::findFile.
    if (!(m_noRoomPicture && nosalle == 1) && !m_ctx.DefaultImagesPath.isEmpty()) {
        const QString file =
            Skin::findFile(m_ctx.DefaultImagesPath, QStringLiteral("BGROOM%1.PNG").arg(nosalle));
        // A missing or unreadable file leaves a null pixmap, which hides the background label.
        if (!file.isEmpty()) background.load(file);
    }
    m_backgroundPicture = background;
    m_background->setVisible(!background.isNull());
    Dessine();
}

// ---- drawing the room -----------------------------------------------------------

void Tmainform::Dessine() {
    // Hidden first, since the table it was over is about to be deleted; it is raised again at the
    // end.
    m_frame->hide();
    // Every button is deleted and rebuilt from the database, so a table's slot (its 1-based
    // position in places) can change with each redraw.
    qDeleteAll(m_tables);
    m_tables.clear();
    const QList<TablePlace> places = RoomPlan::tables(*m_ctx.db, m_nosalle);
    const QHash<int, TableStatus> statuses = RoomPlan::statuses(*m_ctx.db, m_nosalle);

    // The plan is the configured size, larger when a table lies beyond it.
    int w = std::max(m_ctx.largeurtableau, 200), h = std::max(m_ctx.hauteurtableau, 200);
    // With an 800 by 600 setting and a table 120 wide at x 750, the plan becomes 870 wide; each
    // table's height counts its name label.
    for (const TablePlace& t : places) {
        w = std::max(w, t.x + t.width);
        h = std::max(h, t.y + t.height + TableButton::labelHeight);
    }
    if (!m_backgroundPicture.isNull()) {
        w = std::max(w, m_backgroundPicture.width());
        h = std::max(h, m_backgroundPicture.height());
    }
    // The plan size in stored, unscaled units; fitPlan scales it.
    m_planSize = QSize(w, h);

    for (int i = 0; i < places.size(); ++i) {
        const TablePlace& t = places.at(i);
        QPixmap picture;
        if (!t.image.isEmpty()) {
            QString file = t.image;
            // An image path that does not exist as given is looked up by name in the images
            // folder.
            if (!QFileInfo::exists(file) && !m_ctx.DefaultImagesPath.isEmpty())
                file = Skin::findFile(m_ctx.DefaultImagesPath, t.image);
            if (!file.isEmpty()) picture.load(file);
        }
        // Slots count from 1; openTable, redrawTable and afficheNomCliBtn take this number and
        // index m_tables with slot - 1.
        const int slot = i + 1;
        auto* b = new TableButton(t, slot, picture, m_plan);
        connect(b, &QAbstractButton::clicked, this, [this, slot] { openTable(slot); });
        m_tables.append(b);
        const TableStatus s = statuses.value(t.notable);
        // A table with no status row is free; one with a row takes its state and shows its
        // customer's name.
        b->setState(statuses.contains(t.notable) ? s.state : TableState::Free);
        if (statuses.contains(t.notable)) afficheNomCliBtn(s.idcli, slot);
    }
    // A computed scale is never below 0.6, so 0 never matches it and fitPlan cannot skip scaling
    // the new buttons.
    m_scale = 0; // lay everything out again
    fitPlan();
    m_frame->raise();
}

void Tmainform::fitPlan() {
    if (m_planSize.isEmpty()) return;
    // A plan larger than the room left for it is shrunk to show every table at once;
    // below 60 % it scrolls instead, so that tables stay large enough to touch.
    // The name labels under the tables keep their height at every scale.
    const QSize room = m_planScroll->size() - QSize(4, 4);
    const int label = TableButton::labelHeight;
    double scale = 1.0;
    // The label height is left out of the vertical ratio since labels do not scale. With room for
    // 800 by 500, labels 20 high and a 1000 by 700 plan, the ratios are 0.8 and 480/680 ≈ 0.706,
    // so the scale is about 0.706.
    if (room.width() > label && room.height() > label)
        scale = std::min({1.0, double(room.width()) / m_planSize.width(),
                          double(room.height() - label) / std::max(1, m_planSize.height() - label)});
    // A plan that would need 0.4 is shown at 0.6 and scrolls.
    scale = std::max(scale, 0.6);
    if (qFuzzyCompare(scale, m_scale)) return;
    m_scale = scale;
    // In the example above, 1000 by 700 becomes 706 wide and qRound(680 × 0.706) + 20 = 500 high.
    m_plan->setFixedSize(qRound(m_planSize.width() * scale),
                         qRound((m_planSize.height() - label) * scale) + label);
    for (TableButton* b : std::as_const(m_tables))
        b->setScale(scale);
    if (!m_backgroundPicture.isNull()) {
        // Unscaled at 1, otherwise a smooth copy scaled from the original each time, so repeated
        // resizes do not add blur.
        const QPixmap shown = qFuzzyCompare(scale, 1.0)
                                  ? m_backgroundPicture
                                  : m_backgroundPicture.scaled(m_backgroundPicture.size() * scale,
                                                               Qt::KeepAspectRatio, Qt::SmoothTransformation);
        m_background->setPixmap(shown);
        m_background->resize(shown.size());
    }
    // A frame on show during a rescale is put back over its table's new place and size.
    if (m_frame->isVisible() && m_moveTableTag >= 1 && m_moveTableTag <= m_tables.size()) {
        const TableButton* b = m_tables.at(m_moveTableTag - 1);
        m_frame->setGeometry(b->x() + 10, b->y() + 10, b->width(), b->height() - TableButton::labelHeight);
    }
}

TableButton* Tmainform::tableButton(int notable) const {
    // Linear search by table number; returns null when the room on show has no such table.
    for (TableButton* b : m_tables)
        if (b->place().notable == notable) return b;
    return nullptr;
}

void Tmainform::afficheNomCliBtn(int idcli, int slot) {
    // Out-of-range slots are ignored, and an empty surname from RoomPlan leaves the button's label
    // as it was.
    if (slot < 1 || slot > m_tables.size()) return;
    const QString surname = RoomPlan::customerSurname(*m_ctx.db, idcli, m_ctx.idCliPassage);
    if (!surname.isEmpty()) m_tables.at(slot - 1)->setLabelText(surname);
}

void Tmainform::redrawTable(int slot) {
    if (slot < 1 || slot > m_tables.size()) return;
    TableButton* b = m_tables.at(slot - 1);
    // Reads this one table's status; the label goes back to the table name, then a table that is
    // not free shows its customer's surname instead.
    const TableStatus s = RoomPlan::status(*m_ctx.db, b->place().nosalle, b->place().notable);
    b->setState(s.state);
    b->setLabelText(b->place().nom);
    if (s.state != TableState::Free) afficheNomCliBtn(s.idcli, slot);
}

void Tmainform::refreshStates() {
    if (m_tables.isEmpty()) return;
    // Uses the room of the first button, which is the room Dessine last drew; an empty plan has
    // nothing to update.
    const QHash<int, TableStatus> statuses = RoomPlan::statuses(*m_ctx.db, m_tables.first()->place().nosalle);
    for (TableButton* b : std::as_const(m_tables)) {
        const auto it = statuses.constFind(b->place().notable);
        b->setState(it == statuses.constEnd() ? TableState::Free : it->state);
        // The label goes back to the table name before any customer name is applied, so a table
        // freed since the last draw loses its customer.
        b->setLabelText(b->place().nom);
        if (it != statuses.constEnd()) afficheNomCliBtn(it->idcli, b->slot());
    }
}

// ---- opening a table ------------------------------------------------------------

const QString Tmainform::coversMessage = QStringLiteral("Le nombre de couverts doit être un nombre entier.");

void Tmainform::openTable(int slot) {
    // Slot is the 1-based position given by Dessine; an out-of-range slot does nothing.
    if (slot < 1 || slot > m_tables.size()) return;
    TableButton* b = m_tables.at(slot - 1);
    m_ctx.tic();
    // A closed day blocks every table, in plan editing too.
    if (RoomPlan::dayClosed(*m_ctx.db, Clock::today())) {
        Prompt::current().inform(RoomPlan::closedDayMessage);
        return;
    }
    // An earlier day left unclosed only brings a warning; the table still opens.
    if (const auto day = RoomPlan::unclosedDay(*m_ctx.db, Clock::now(), m_ctx.heurefinjour))
        Prompt::current().inform(RoomPlan::unclosedDayMessage(*day));
    // In plan editing the touch picks the table to move; no PIN or covers are asked.
    if (m_movetableok) {
        startMove(slot);
        return;
    }
    OpenOrder order;
    order.nosalle = m_nosalle;
    order.nomsalle = m_nomsalle;
    order.notable = b->place().notable;
    order.nomtable = b->place().nom;
    order.idcli = m_ctx.idCliPassage;
    // When users are on, a wrong or cancelled back-office PIN stops here, before covers are asked.
    if (m_ctx.utilisateurok && !PinPrompt::askBackOffice(m_ctx, Users::input)) return;
    // Covers are asked only for a free table; a busy one opens as it is.
    if (m_ctx.couvertsOk && b->state() == TableState::Free) {
        KeypadRequest r;
        r.pad = KeypadRequest::Pad::BackOffice;
        r.title = QStringLiteral(" Nb Couverts");
        r.lgmax = 3;
        const std::optional<KeypadValue> v = Keypad::current().ask(r);
        if (!v) return; // closed without validation: the table stays as it is
        bool whole = false;
        // Text such as "4" gives 4; empty or non-numeric text fails the ok flag and shows
        // coversMessage. Zero covers is accepted.
        const int covers = v->nbtxt.toInt(&whole);
        if (!whole || covers < 0) {
            Prompt::current().inform(coversMessage);
            return;
        }
        order.couvert = covers;
    }
    if (m_screens.orderEntry) m_screens.orderEntry(order);
    // Order entry may also have pulled lines from other tables: every button of the
    // room is brought up to date, the opened one included.
    refreshStates();
}

// ---- plan editing ---------------------------------------------------------------

void Tmainform::setPlanEditing(bool on) {
    m_movetableok = on;
    // The button is set only when it differs, so a call from its own toggled signal does not
    // toggle it again.
    if (m_moveButton->isChecked() != on) m_moveButton->setChecked(on);
    m_moveIndicator->setVisible(on);
    // Leaving editing drops any table in the air without storing its place and re-enables the bars
    // startMove disabled.
    if (!on) {
        m_frame->hide();
        m_menuBar->setEnabled(true);
        m_roomScroll->setEnabled(true);
    }
    setMenusForEditing();
}

void Tmainform::setMenusForEditing() {
    // Statistics (2) and quit (0) stay usable while editing; the other menu buttons are disabled.
    for (int n : {1, 3, 4, 5, 6})
        if (auto* b = findChild<QPushButton*>(QStringLiteral("mainmenu%1").arg(n)))
            b->setEnabled(!m_movetableok);
}

QFrame* Tmainform::moveFrame() const {
    return m_frame;
}

void Tmainform::startMove(int slot) {
    // openTable has checked the slot before calling this.
    TableButton* b = m_tables.at(slot - 1);
    // The slot is kept so endMove and fitPlan can find the button.
    m_moveTableTag = slot;
    m_moveTableName = b->place().nom;
    // The frame covers the table picture, not its name label, 10 pixels in from the button's
    // corner.
    m_frame->setGeometry(b->x() + 10, b->y() + 10, b->width(), b->height() - TableButton::labelHeight);
    m_frame->show();
    m_frame->raise();
    // While a table is in the air, only the plan answers.
    m_menuBar->setEnabled(false);
    m_roomScroll->setEnabled(false);
}

void Tmainform::endMove(const QPoint& framePlace) {
    const int slot = m_moveTableTag;
    m_frame->hide();
    m_menuBar->setEnabled(true);
    m_roomScroll->setEnabled(true);
    // Enabling the menu bar does not re-enable buttons disabled one by one, so the per-button
    // states are set again.
    setMenusForEditing();
    if (slot < 1 || slot > m_tables.size()) return;
    TableButton* b = m_tables.at(slot - 1);
    // The frame's place on the plan as stored (the plan may be shown shrunk).
    const int x = RoomPlan::snap(qRound(framePlace.x() / m_scale));
    const int y = RoomPlan::snap(qRound(framePlace.y() / m_scale));
    RoomPlan::storePosition(*m_ctx.db, b->place().nosalle, b->place().notable, x, y);
    b->moveTo(x, y);
}

// ---- menu bar -------------------------------------------------------------------

void Tmainform::menuClicked(int number) {
    // Index 0 fills the slot of the quit button, so the menu number indexes the array directly.
    const std::function<void()>* screens[] = {nullptr,
                                              &m_screens.catalogue,
                                              &m_screens.statistics,
                                              &m_screens.history,
                                              &m_screens.customers,
                                              &m_screens.information,
                                              &m_screens.help};
    if (number < 1 || number > 6) return;
    const std::function<void()>& screen = *screens[number];
    if (!screen) return; // a program built without this screen
    // Screens 1 to 5 ask for the PIN with that menu's right when users are on; help (6) opens
    // without one.
    if (number <= 5) {
        m_ctx.tic();
        if (m_ctx.utilisateurok && !PinPrompt::askTouch(m_ctx, Users::menuRight(number), 4, true)) return;
    }
    screen();
}

// ---- events ---------------------------------------------------------------------

bool Tmainform::eventFilter(QObject* watched, QEvent* event) {
    // Resizes of the scroll area and logo re-fit them and still go on to the base handler.
    if (watched == m_planScroll && event->type() == QEvent::Resize) fitPlan();
    if (watched == m_logo && event->type() == QEvent::Resize) fitLogo();
    if (watched == m_date && event->type() == QEvent::MouseButtonDblClick) {
        recuptab();
        // The double-click is consumed after the poll.
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void Tmainform::paintEvent(QPaintEvent*) {
    QPainter p(this);
    // The skin's bg.jpg, stretched over the whole window, replaces the gradient.
    if (m_skin.has(QStringLiteral("bg.jpg"))) {
        p.drawPixmap(rect(), m_skin.picture(QStringLiteral("bg.jpg")));
        return;
    }
    // Without one, a dark gradient runs from top to bottom.
    QLinearGradient g(0, 0, 0, height());
    g.setColorAt(0, QColor(58, 52, 48));
    g.setColorAt(1, QColor(30, 27, 25));
    p.fillRect(rect(), g);
}

void Tmainform::closeEvent(QCloseEvent* event) {
    // With no backup program set only a reminder is shown; otherwise the user may start it,
    // detached so it runs on after the till closes.
    if (m_ctx.repbackup.isEmpty()) {
        Prompt::current().inform(QStringLiteral("Pensez à faire vos sauvegardes régulierement."));
    } else if (Prompt::current().ask(QStringLiteral("Voulez-vous demarrer la sauvegarde maintenant ?"))) {
        QProcess::startDetached(m_ctx.repbackup, {});
    }
    // The window always closes, whatever the answer.
    event->accept();
}

} // namespace qor
