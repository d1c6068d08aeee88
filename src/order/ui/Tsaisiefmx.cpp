/*
 * The order-entry screen of one table: a ticket grid with totals, an express-payment strip, line
 * buttons, and scrollable family and article button areas, all placed in design units and rescaled
 * by applyScale whenever the window size changes. run opens the order into m_store through
 * FormShow, runs the dialog modally and copies the store's order back. An article button goes to
 * Q2Click, GroupEntry writes the sale into m_store, and litsaisie redraws the grid and totals from
 * the store. Line edits, ticket printing and code entry are handed to m_lineActions, m_tickets and
 * EntryCodes, and the grid is reloaded when they report a change.
 */
#include "order/ui/Tsaisiefmx.h"

#include "checkout/PayRequest.h"
#include "checkout/Payments.h"
#include "core/Clock.h"
#include "core/Money.h"
#include "core/PinPrompt.h"
#include "core/Prompt.h"
#include "core/Users.h"
#include "core/ui/DesignScale.h"
#include "core/ui/TouchStyle.h"
#include "order/GroupEntry.h"
#include "order/NumberText.h"
#include "order/ui/EntryCodes.h"
#include "printing/CashDrawer.h"
#include "printing/CustomerDisplay.h"

#include <QCloseEvent>
#include <QFileInfo>
#include <QHeaderView>
#include <QMouseEvent>
#include <QScopeGuard>
#include <QScrollBar>
#include <QScroller>
#include <QWindow>
#include <cmath>

namespace qor {

namespace {

using TouchStyle::hexColor;
using TouchStyle::textOn;
using TouchStyle::winColor;

void place(QWidget* w, QRectF design, qreal font = 0) {
    DesignScale::place(w, design, font);
}

QString buttonStyle(const QColor& bg, int radius = 5) {
    return TouchStyle::colourButton(bg, radius);
}

// Removes a button built for an earlier family; it is freed once its click has returned.
void retire(QWidget* w) {
    // Clearing the name hides the button from the "btnf"/"btna" prefix searches and from
    // findChild("btna<n>") in Q2Click, so a new button of the same name is the only one found
    // before deleteLater frees the old one.
    w->hide();
    w->setObjectName({});
    w->deleteLater();
}

} // namespace

Tsaisiefmx::Tsaisiefmx(TillContext& ctx, const Screens& screens, QWidget* parent)
    : QDialog(parent, Qt::FramelessWindowHint | Qt::Dialog), m_ctx(ctx), m_screens(screens), m_store(m_ctx),
      m_catalog(*m_ctx.db) {
    setObjectName(QStringLiteral("Tsaisiefmx"));
    setAccessibleName(QStringLiteral("Saisie de la commande"));
    setModal(true);
    const QColor background = winColor(m_ctx.couleurfond);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, background);
    setPalette(pal);
    setStyleSheet(QStringLiteral("QLabel { color: %1; }").arg(winColor(m_ctx.couleurecriture).name()));

    // A display failure during entry is kept in m_displayError instead of interrupting the sale;
    // the next litsaisie shows it once.
    m_store.display = [this](const QString& a, const QString& b) {
        try {
            affichelcd(m_ctx, a, b);
        } catch (const UserError& e) {
            m_displayError = e.text();
        }
    };

    // Top bar: move on the left; from the right close, hourglass, calculator, customer,
    // customer card, technical note, then merge, covers, production send and keyboard.
    btnbougefenetre =
        toolButton(this, "btnbougefenetre", "Déplacer la fenêtre", "✥", "move.png", {2, 2, 48, 46});
    // A press on this button starts a system window move through eventFilter.
    btnbougefenetre->installEventFilter(this);
    auto* btnclose = toolButton(this, "btnclose", "Fermer la table", "✕", "close.png", {932, 2, 56, 46});
    auto* btnsablier =
        toolButton(this, "btnsablier", "Mettre la table en attente", "Attente", "wait.png", {872, 2, 56, 46});
    auto* btncalc = toolButton(this, "btncalc", "Calculatrice", "Calc", "calc.png", {812, 2, 56, 46});
    auto* btnclient =
        toolButton(this, "btnclient", "Choisir le client", "Client", "client.png", {752, 2, 56, 46});
    auto* btneanclient =
        toolButton(this, "btneanclient", "Carte du client", "Carte", "userid.png", {692, 2, 56, 46});
    auto* imagefichetechnique =
        toolButton(this, "imagefichetechnique", "Fiche technique", "Note", "technote.png", {632, 2, 56, 46});
    auto* imagesplit =
        toolButton(this, "imagesplit", "Fusionner des tables", "Fusion", "split.png", {556, 2, 56, 46});
    auto* btncouvert =
        toolButton(this, "btncouvert", "Nombre de couverts", "Couv.", "plate.png", {496, 2, 56, 46});
    auto* imageprod =
        toolButton(this, "imageprod", "Envoyer en production", "Prod", "prod.png", {436, 2, 56, 46});
    auto* btnkb = toolButton(this, "btnkb", "Clavier visuel", "Clavier", "keyboard.png", {376, 2, 56, 46});
    // Tag 0 closes the table as occupied; tag 1, from the hourglass, leaves it waiting.
    connect(btnclose, &QPushButton::clicked, this, [this] { btncloseClick(0); });
    connect(btnsablier, &QPushButton::clicked, this, [this] { btncloseClick(1); });
    connect(btncalc, &QPushButton::clicked, this, [] { TouchStyle::startCalculator(); });
    connect(btnkb, &QPushButton::clicked, this, [this] { m_ctx.freevk(); });
    connect(btncouvert, &QPushButton::clicked, this, [this] { btncouvertClick(); });
    connect(imagesplit, &QPushButton::clicked, this, [this] { imagesplitClick(); });
    connect(imagefichetechnique, &QPushButton::clicked, this, [this] { imagefichetechniqueClick(); });
    // EntryCodes gets this screen; it exists before its buttons are connected and before its
    // reader is installed as a filter further down.
    m_codes = new EntryCodes(m_ctx, m_screens, *this);
    connect(btnclient, &QPushButton::clicked, m_codes, &EntryCodes::btnclientClick);
    connect(btneanclient, &QPushButton::clicked, m_codes, &EntryCodes::btneanclientClick);
    // The grid is read again from the store once the production send returns.
    connect(imageprod, &QPushButton::clicked, this, [this, imageprod] {
        m_tickets.imageprodClick(imageprod, m_store.order());
        litsaisie();
    });
    imagesplit->setVisible(m_ctx.fusionOk);
    imagefichetechnique->setVisible(m_ctx.FTOk);
    btnclient->setVisible(m_ctx.clientok);
    btneanclient->setVisible(m_ctx.clientok);
    btncouvert->setVisible(m_ctx.couvertsOk);
    // The production button shows only when margevestiaire1 is empty; when that setting is set,
    // FormShow also preselects the first express button.
    imageprod->setVisible(m_ctx.margevestiaire1.isEmpty());

    BarreTitre = new QLabel(this);
    BarreTitre->setObjectName(QStringLiteral("BarreTitre"));
    BarreTitre->setAccessibleName(QStringLiteral("Commande en cours"));
    BarreTitre->setStyleSheet(
        QStringLiteral("background: %1; color: %2; font-weight: bold; padding-left: 6px;")
            .arg(winColor(m_ctx.couleurbordure).name(), winColor(m_ctx.couleurecrituretitre).name()));
    place(BarreTitre, {0, 52, 992, 46}, 14);

    // Left: the ticket grid, the total block, the express strip and the payment buttons.
    sg1 = new QTableWidget(0, 5, this);
    sg1->setObjectName(QStringLiteral("sg1"));
    sg1->setAccessibleName(QStringLiteral("Lignes de la commande"));
    sg1->setSelectionBehavior(QAbstractItemView::SelectRows);
    sg1->setSelectionMode(QAbstractItemView::SingleSelection);
    sg1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    sg1->horizontalHeader()->hide();
    sg1->verticalHeader()->hide();
    // The hidden fifth column holds each line's key, filled by litsaisie.
    sg1->setColumnHidden(4, true);
    sg1->setShowGrid(false);
    sg1->setWordWrap(true);
    sg1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    sg1->setStyleSheet(QStringLiteral("QTableWidget { background: white; color: black; } "
                                      "QTableWidget::item:selected { background: #2f6db5; color: white; }"));
    QScroller::grabGesture(sg1->viewport(), QScroller::LeftMouseButtonGesture);
    place(sg1, {5, 102, 385, 378}, 15);

    LabelRg = new QLabel(QStringLiteral("RG(0%) :"), this);
    LabelRg->setObjectName(QStringLiteral("LabelRg"));
    LabelRg->setAccessibleName(QStringLiteral("Remise globale"));
    place(LabelRg, {5, 484, 110, 24}, 13);
    LabelMrg = new QLabel(this);
    LabelMrg->setObjectName(QStringLiteral("LabelMrg"));
    LabelMrg->setAccessibleName(QStringLiteral("Montant de la remise globale"));
    place(LabelMrg, {5, 508, 110, 24}, 13);
    LabelTotal = new QLabel(QStringLiteral("0.00"), this);
    LabelTotal->setObjectName(QStringLiteral("LabelTotal"));
    LabelTotal->setAccessibleName(QStringLiteral("Total à payer"));
    LabelTotal->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    LabelTotal->setStyleSheet(QStringLiteral("font-weight: bold;"));
    place(LabelTotal, {115, 482, 240, 54}, 36);
    // A release on the total toggles the VAT memo through eventFilter.
    LabelTotal->installEventFilter(this);
    // The VAT in the total, shown over the foot of the grid when the total is touched.
    MemoTicket = new QLabel(this);
    MemoTicket->setObjectName(QStringLiteral("MemoTicket"));
    MemoTicket->setAccessibleName(QStringLiteral("TVA comprise dans le total"));
    MemoTicket->setAlignment(Qt::AlignLeft | Qt::AlignBottom);
    MemoTicket->setStyleSheet(
        QStringLiteral("QLabel { background: #fffbe6; color: black; border: 2px solid "
                       "#777; font-family: Consolas, 'DejaVu Sans Mono', monospace; }"));
    place(MemoTicket, {5, 372, 385, 108}, 13);
    MemoTicket->hide();
    auto* euro = new QLabel(QStringLiteral("€"), this);
    euro->setObjectName(QStringLiteral("LabelEuro"));
    euro->setAccessibleName(QStringLiteral("euros"));
    euro->setStyleSheet(QStringLiteral("font-weight: bold;"));
    place(euro, {358, 482, 32, 54}, 32);

    // The strip shows only when encaissedirect is not zero, and payment methods are read from the
    // database only then.
    const bool express = m_ctx.encaissedirect != 0;
    RectangleExpress = new QWidget(this);
    RectangleExpress->setObjectName(QStringLiteral("RectangleExpress"));
    RectangleExpress->setAccessibleName(QStringLiteral("Paiement express"));
    place(RectangleExpress, {5, 540, 385, 52});
    RectangleExpress->setVisible(express);
    const QList<Payments::Method> methods =
        express ? Payments::methods(*m_ctx.db) : QList<Payments::Method>{};
    const char* names[] = {"btnexpress1", "btnexpress2", "btnexpress4"};
    for (int i = 0; i < 3; ++i) {
        auto* b = new QPushButton(RectangleExpress);
        b->setObjectName(QLatin1String(names[i]));
        // With one method, btnexpress1 takes its name and id, btnexpress2 keeps caption "2" with
        // tag 0, and the third always shows "..." and opens the payment screen.
        QString caption = i == 2 ? QStringLiteral("...") : QString::number(i + 1);
        int tag = 0;
        if (i < 2 && i < methods.size()) {
            caption = methods.at(i).name;
            tag = methods.at(i).id;
        }
        b->setText(caption);
        b->setProperty("tag", tag);
        b->setAccessibleName(i == 2 ? QStringLiteral("Écran de paiement")
                                    : QStringLiteral("Payer en ") + caption);
        b->setStyleSheet(buttonStyle(QColor(0xE8, 0xE8, 0xE8)));
        place(b, {i * 124.0, 0, 120, 42}, 11);
        m_express << b;
        if (i < 2)
            connect(b, &QPushButton::clicked, this, [this, b] { btnexpress1Click(b); });
        else
            connect(b, &QPushButton::clicked, this, [this] { btnexpress4Click(); });
    }
    Recrouge = new QWidget(RectangleExpress);
    Recrouge->setObjectName(QStringLiteral("Recrouge"));
    Recrouge->setAccessibleName(QStringLiteral("Mode de paiement choisi"));
    Recrouge->setStyleSheet(QStringLiteral("background: #d01010;"));
    // The red marker starts under the third button, at 248 + 4, meaning normal payment.
    place(Recrouge, {248 + 4, 44, 112, 7});

    // The payment row sits 15 design units lower when the express strip takes room above it.
    const qreal payY = express ? 597 : 582;
    auto* btnimprime =
        toolButton(this, "btnimprime", "Imprimer l'addition", "Addition", "print.png", {5, payY, 118, 88});
    btnimprimantetxt = new QPushButton(this);
    btnimprimantetxt->setObjectName(QStringLiteral("btnimprimantetxt"));
    btnimprimantetxt->setAccessibleName(QStringLiteral("Couper l'imprimante de tickets"));
    btnimprimantetxt->setFlat(true);
    btnimprimantetxt->setStyleSheet(QStringLiteral("background: transparent; border: none;"));
    btnimprimantetxt->installEventFilter(this);
    // A transparent 10-unit strip between the print and drawer buttons; double-clicking it
    // switches the ticket printer to "TXT".
    place(btnimprimantetxt, {124, payY, 10, 88});
    auto* btntiroir = toolButton(this, "btntiroir", "Ouvrir le tiroir-caisse", "Tiroir", "cashdrawer.png",
                                 {136, payY, 110, 88});
    auto* btnpaiement =
        toolButton(this, "btnpaiement", "Encaisser la commande", "Payer", "pig.png", {250, payY, 140, 88});
    btnpaiement->setStyleSheet(buttonStyle(QColor(0x2E, 0x8B, 0x3E), 8));
    connect(btnimprime, &QPushButton::clicked, this, [this] {
        if (m_tickets.btnimprimeClick(m_store.order(), LabelTotal->text())) litsaisie();
    });
    connect(btntiroir, &QPushButton::clicked, this, &Tsaisiefmx::btntiroirClick);
    connect(btnpaiement, &QPushButton::clicked, this, &Tsaisiefmx::btnpaiementClick);
    // A button left without a skin picture gets font 15 instead of the 10 toolButton gives to
    // captions longer than two characters.
    for (QPushButton* b : {btnimprime, btntiroir, btnpaiement})
        if (b->icon().isNull()) place(b, DesignScale::placeOf(b), 15);

    // Middle: the line buttons.
    RectangleBtn = new QWidget(this);
    RectangleBtn->setObjectName(QStringLiteral("RectangleBtn"));
    RectangleBtn->setAccessibleName(QStringLiteral("Opérations sur la ligne"));
    place(RectangleBtn, {394, 102, 62, 560});
    const struct {
        const char* name;
        const char* accessible;
        const char* text;
        const char* skin;
    } lineButtons[] = {
        {"btnchangetexte", "Changer le texte de la ligne", "Texte", "abc.png"},
        {"btnchangeprix", "Supplément ou remise en euros", "± €", "euro.png"},
        {"btnremiseligne", "Remise en pourcentage sur la ligne", "Rem. %", "discount.png"},
        {"btnrg", "Remise ou majoration globale", "RG %", "globaldiscount.png"},
        {"btnoffrir", "Offrir la ligne", "Offrir", "gift.png"},
        {"btnsupligne", "Supprimer la ligne", "Suppr.", "deleteline.png"},
        {"btnutilisateur", "Changer l'utilisateur de la ligne", "Serveur", "user.png"},
    };
    // Seven buttons 78 units apart; the first six call the handlers in table order, and the
    // seventh, the user button, shows only when utilisateurok is set.
    for (int i = 0; i < 7; ++i) {
        QPushButton* b =
            toolButton(RectangleBtn, lineButtons[i].name, QString::fromUtf8(lineButtons[i].accessible),
                       QString::fromUtf8(lineButtons[i].text), lineButtons[i].skin, {2, i * 78.0, 58, 70});
        if (i < 6) {
            void (Tsaisiefmx::*handlers[])() = {
                &Tsaisiefmx::btnchangetexteClick, &Tsaisiefmx::btnchangeprixClick,
                &Tsaisiefmx::btnremiseligneClick, &Tsaisiefmx::btnrgClick,
                &Tsaisiefmx::btnoffrirClick,      &Tsaisiefmx::btnsupligneClick};
            connect(b, &QPushButton::clicked, this, [this, h = handlers[i]] { (this->*h)(); });
        } else {
            connect(b, &QPushButton::clicked, this, [this] { btnutilisateurClick(); });
            b->setVisible(m_ctx.utilisateurok);
        }
    }

    // Right: families, then articles, each with its navigation row.
    auto makeArea = [this](const char* rect, const char* name, const char* accessible, QRectF design,
                           QWidget*& content) {
        auto* frame = new QWidget(this);
        frame->setObjectName(QLatin1String(rect));
        place(frame, design);
        auto* area = new QScrollArea(frame);
        area->setObjectName(QLatin1String(name));
        area->setAccessibleName(QString::fromUtf8(accessible));
        area->setFrameShape(QFrame::NoFrame);
        area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        area->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        area->setWidgetResizable(false);
        area->setStyleSheet(QStringLiteral("background: transparent;"));
        place(area, {0, 0, design.width(), design.height()});
        content = new QWidget();
        content->setObjectName(QLatin1String(name) + QStringLiteral("_contenu"));
        place(content, {0, 0, design.width(), design.height()});
        area->setWidget(content);
        QScroller::grabGesture(area->viewport(), QScroller::LeftMouseButtonGesture);
        return area;
    };
    vsbfamille = makeArea("Rectanglefamille", "vsbfamille", "Familles", {462, 102, 525, 146}, familyContent);
    vsbarticle = makeArea("RectangleArticle", "vsbarticle", "Articles", {462, 304, 525, 320}, articleContent);

    auto* home =
        toolButton(this, "imagefamille0", "Familles principales", "⌂", "first.png", {462, 252, 60, 48});
    auto* back =
        toolButton(this, "ImageReculfamille", "Famille précédente", "◀", "prior.png", {526, 252, 60, 48});
    auto* hf = toolButton(this, "ImageHF", "Familles précédentes", "▲", "up.png", {862, 252, 60, 48});
    auto* bf = toolButton(this, "ImageBF", "Familles suivantes", "▼", "down.png", {926, 252, 60, 48});
    connect(home, &QPushButton::clicked, this, [this] { imagefamille0Click(); });
    connect(back, &QPushButton::clicked, this, [this] { ImageReculfamilleClick(); });
    // 72 design units is the step between rows of family buttons set in affichefamille.
    connect(hf, &QPushButton::clicked, this, [this] { scroll(vsbfamille, -72); });
    connect(bf, &QPushButton::clicked, this, [this] { scroll(vsbfamille, 72); });

    auto* ha = toolButton(this, "ImageHA", "Articles précédents", "▲", "up2.png", {462, 630, 60, 56});
    auto* ba = toolButton(this, "ImageBA", "Articles suivants", "▼", "down2.png", {526, 630, 60, 56});
    auto* search = toolButton(this, "btnrecherchearticle", "Rechercher un article", "Chercher", "search.png",
                              {600, 630, 80, 56});
    auto* eanArticle =
        toolButton(this, "btneanarticle", "Saisir un code-barres", "Code", "ean.png", {684, 630, 80, 56});
    connect(ha, &QPushButton::clicked, this, [this] { scroll(vsbarticle, -368); });
    connect(ba, &QPushButton::clicked, this, [this] { scroll(vsbarticle, 368); });
    connect(search, &QPushButton::clicked, m_codes, &EntryCodes::btnrecherchearticleClick);
    connect(eanArticle, &QPushButton::clicked, m_codes, &EntryCodes::btneanarticleClick);
    eanArticle->setVisible(m_ctx.ean);

    btnpm = new QPushButton(QStringLiteral("+"), this);
    btnpm->setObjectName(QStringLiteral("btnpm"));
    btnpm->setAccessibleName(QStringLiteral("Signe de la quantité"));
    btnpm->setStyleSheet(buttonStyle(QColor(0xFF, 0xFF, 0xFF)));
    place(btnpm, {790, 630, 70, 56}, 30);
    connect(btnpm, &QPushButton::clicked, this, [this] { btnpmClick(); });
    Labelqte = new QPushButton(QStringLiteral("1"), this);
    Labelqte->setObjectName(QStringLiteral("Labelqte"));
    Labelqte->setAccessibleName(QStringLiteral("Quantité"));
    Labelqte->setStyleSheet(buttonStyle(QColor(0xFF, 0xFF, 0xFF)));
    place(Labelqte, {864, 630, 122, 56}, 26);
    connect(Labelqte, &QPushButton::clicked, this, [this] { LabelqteClick(); });

    // Sized only after every control exists, so applyScale reaches all of them.
    fitScreen();
    // A scanner typing straight into the screen adds the article of its code.
    installEventFilter(&m_codes->reader());
    sg1->installEventFilter(&m_codes->reader());

    // The customer display is opened once; a port that cannot be opened is reported
    // once and the till goes on without it.
    try {
        ouvreafficheur(m_ctx);
    } catch (const UserError& e) {
        // The display's own messages already end with the advice; it is given once.
        const QString advice = QStringLiteral("Vérifiez les paramétrages de l'afficheur clients");
        // A message "X" becomes "X", a carriage return and the advice; a message already holding
        // the advice is kept as it is.
        m_displayError = e.text().contains(advice) ? e.text() : e.text() + u'\r' + advice;
    }
}

// The picture is looked up under DefaultImagesPath + "/skin/"; when found it replaces the caption.
// Buttons never take focus, so keys stay with the screen and the reader's filter. Captions of at
// most two characters, such as the arrows, get font 22, others 10.
QPushButton* Tsaisiefmx::toolButton(QWidget* parent, const QString& name, const QString& accessible,
                                    const QString& text, const QString& skinFile, QRectF design) {
    auto* b = new QPushButton(parent);
    b->setObjectName(name);
    b->setAccessibleName(accessible);
    b->setToolTip(accessible);
    b->setFocusPolicy(Qt::NoFocus);
    const QString file = m_ctx.DefaultImagesPath + QStringLiteral("/skin/") + skinFile;
    if (!m_ctx.DefaultImagesPath.isEmpty() && QFileInfo::exists(file)) {
        b->setIcon(QIcon(file));
        b->setProperty("qorIcon", true);
        b->setStyleSheet(QStringLiteral("QPushButton { border: none; background: transparent; }"));
    } else {
        b->setText(text);
        b->setStyleSheet(buttonStyle(QColor(0xF4, 0xF4, 0xF4), 8));
    }
    place(b, design, text.size() <= 2 ? 22 : 10);
    return b;
}

void Tsaisiefmx::applyScale(QWidget* root) {
    // The scale factors compare the current pixel size with the design size; the grid and article
    // font are refitted afterwards because both depend on real pixel sizes.
    const qreal sx = width() / qreal(designWidth), sy = height() / qreal(designHeight);
    DesignScale::apply(root, sx, sy);
    fitGrid();
    fitArticleFont();
}

void Tsaisiefmx::fitScreen() {
    // Height from the settings, width from the scale setting, in design units of the
    // screen it is on, never larger than that screen; the controls are scaled to it.
    const int h = m_ctx.HauteurMaxi > 0 ? m_ctx.HauteurMaxi : designHeight;
    // For example HauteurMaxi 700 and EchelleLargeurMaxi 0 give a width of round(700 × 1.43) =
    // 1001; a setting of 10 gives round(700 × 1.53) = 1071.
    const int w = static_cast<int>(std::nearbyint(h * (m_ctx.EchelleLargeurMaxi / 100.0 + 1.43)));
    const qreal s = DesignScale::factor(this);
    const QSize size = DesignScale::fitRatio(this, QSize(DesignScale::px(w, s), DesignScale::px(h, s)));
    // Resizing only on a change; applyScale still runs so the controls match even when the size is
    // unchanged.
    if (size != this->size()) resize(size);
    applyScale(this);
    DesignScale::centre(this);
}

// Rows are 31 design units high. Quantity, amount and user columns start at 50, 65 and 35 units
// scaled by sx, and each widens to its widest text plus two spaces and 6 px.
void Tsaisiefmx::fitGrid() {
    if (!sg1) return;
    const qreal sx = width() / qreal(designWidth), sy = height() / qreal(designHeight);
    sg1->verticalHeader()->setMinimumSectionSize(qRound(31 * sy));
    sg1->verticalHeader()->setDefaultSectionSize(qRound(31 * sy));
    // Quantity, amount and user columns are at least their design width and as wide as
    // their widest text (amounts of 100 euros and more included); the article name takes
    // what is left and wraps on a second line when it must.
    const QFontMetrics fm(sg1->font());
    const int pad = fm.horizontalAdvance(QLatin1Char(' ')) * 2 + 6;
    const int designWidths[] = {50, 205, 65, 35};
    int widths[4];
    for (int c : {0, 2, 3}) {
        widths[c] = qRound(designWidths[c] * sx);
        for (int r = 0; r < sg1->rowCount(); ++r)
            if (const QTableWidgetItem* item = sg1->item(r, c))
                widths[c] = std::max(widths[c], fm.horizontalAdvance(item->text()) + pad);
    }
    const int rowHeight = sg1->verticalHeader()->defaultSectionSize();
    // The scroll bar's width is taken off only when the rows are taller than the grid's inner
    // height.
    const bool scrolls = sg1->rowCount() * rowHeight > sg1->height() - 2 * sg1->frameWidth();
    const int room = sg1->width() - 2 * sg1->frameWidth() -
                     (scrolls ? sg1->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, sg1) : 0);
    // The name column takes what is left, but never less than 60 units scaled, even if the row
    // then runs wider than the grid.
    widths[1] = std::max(qRound(60 * sx), room - widths[0] - widths[2] - widths[3]);
    for (int c = 0; c < 4; ++c)
        sg1->setColumnWidth(c, widths[c]);
    // Rows grow so that a wrapped name shows its second line.
    sg1->resizeRowsToContents();
}

void Tsaisiefmx::fitArticleFont() {
    // One font for every article button: the design size (16 for wide buttons, else 13)
    // scaled to the screen, made smaller only as far as needed for every name to show
    // whole on at most two lines above its price.
    QList<QLabel*> labels;
    // Only labels of article buttons, named "btna…", are fitted.
    for (QLabel* l : articleContent->findChildren<QLabel*>())
        if (l->parentWidget()->objectName().startsWith(u"btna")) labels << l;
    if (labels.isEmpty()) return;
    const qreal sx = width() / qreal(designWidth), sy = height() / qreal(designHeight);
    const int lg = m_ctx.lgbtnarticle > 0 ? m_ctx.lgbtnarticle : 130;
    const qreal design = lg == 170 ? 16 : 13;
    QFont font = labels.first()->font();
    // The start is the design size scaled by the smaller of sx and sy; it never goes under 8.
    int size = std::max(8, qRound(design * std::min(sx, sy) * DesignScale::fontPixels));
    // The size drops one pixel at a time until every name fits; at 8 the loop stops and 8 is used
    // even if some name still does not fit.
    for (; size > 8; --size) {
        font.setPixelSize(size);
        const QFontMetrics fm(font);
        bool fits = true;
        for (const QLabel* l : labels) {
            const QRect room = l->contentsRect().adjusted(3, 2, -3, -2);
            // Only the name before the newline is measured; the price line is allowed for by the
            // room of one more line.
            const QString name = l->text().section(u'\n', 0, 0);
            const QRect needed =
                fm.boundingRect(QRect(0, 0, room.width(), 10000), Qt::AlignCenter | Qt::TextWordWrap, name);
            if (needed.width() > room.width() || needed.height() > 2 * fm.lineSpacing() ||
                needed.height() + fm.lineSpacing() > room.height()) {
                fits = false;
                break;
            }
        }
        if (fits) break;
    }
    font.setPixelSize(size);
    for (QLabel* l : labels)
        l->setFont(font);
}

void Tsaisiefmx::resizeEvent(QResizeEvent* e) {
    QDialog::resizeEvent(e);
    applyScale(this);
}

bool Tsaisiefmx::eventFilter(QObject* o, QEvent* e) {
    if (o == btnbougefenetre && e->type() == QEvent::MouseButtonPress) {
        // Each handled event is consumed so the widget does not act on it as well.
        if (windowHandle()) windowHandle()->startSystemMove();
        return true;
    }
    if (o == LabelTotal && e->type() == QEvent::MouseButtonRelease) {
        LabelTotalClick();
        return true;
    }
    if (o == btnimprimantetxt && e->type() == QEvent::MouseButtonDblClick) {
        m_ctx.imprimanteticket = QStringLiteral("TXT"); // no ticket printing until the next start
        return true;
    }
    return QDialog::eventFilter(o, e);
}

std::optional<KeypadValue> Tsaisiefmx::askKeypad(KeypadRequest r) {
    // Every keypad this screen opens is the touch keypad.
    r.pad = KeypadRequest::Pad::Touch;
    return Keypad::current().ask(r);
}

void Tsaisiefmx::showError(const QString& text) {
    Prompt::current().inform(text);
}

OrderEntryExit Tsaisiefmx::run(OpenOrder& order) {
    m_waiting = false;
    FormShow(order);
    exec();
    // The order is copied back from the store after exec, with every change made on the screen.
    order = m_store.order();
    // The customer display goes back to its idle text.
    try {
        affichelcdpub(m_ctx);
    } catch (const UserError& e) {
        showError(e.text());
    }
    // Waiting only when the hourglass closed a table that has lines; a payment or the close button
    // gives Closed.
    return m_waiting ? OrderEntryExit::Waiting : OrderEntryExit::Closed;
}

void Tsaisiefmx::FormShow(const OpenOrder& table) {
    fitScreen();
    // The customer is reloaded only for an existing order with lines.
    const bool has = m_store.openOrder(table);
    litsaisie();
    m_store.loadCustomer(has && !m_store.lines().isEmpty());
    majbarretitre();
    initarticle();
    // Browsing restarts at the root; affichefamille then moves the selection to the first family,
    // and familleClic(nullptr) shows that family's articles.
    m_selidfamille = QStringLiteral("0");
    m_lbidfam.clear();
    affichefamille();
    familleClic(nullptr);
    m_reglementok = true;
    m_paiementexpress = 0;
    // By default the marker sits under "...", normal payment; with margevestiaire1 set, the first
    // express button is marked, express method 1 is chosen and m_reglementok is false.
    QWidget* marker = m_express.value(2);
    if (!m_ctx.margevestiaire1.isEmpty()) {
        marker = m_express.value(0);
        m_reglementok = false;
        m_paiementexpress = 1;
    }
    if (marker) place(Recrouge, {DesignScale::placeOf(marker).x() + 4, 44, 112, 7});
    btnpm->setText(QStringLiteral("+"));
    Labelqte->setText(QStringLiteral("1"));
    RectangleBtn->setEnabled(true);
    applyScale(this);
}

void Tsaisiefmx::majbarretitre() {
    const OpenOrder& o = m_store.order();
    // The title is order number, room, table and customer, with the user and covers added when
    // those options are on.
    QString t = o.nosaisie + o.nomsalle + QStringLiteral(" - ") + o.nomtable +
                QStringLiteral(" - Client : ") + o.nomclidetail;
    if (m_ctx.utilisateurok) t += QStringLiteral(" - Utilisateur ") + m_ctx.nomutilisateur;
    if (m_ctx.couvertsOk) t += QStringLiteral(" - Nb couverts ") + QString::number(o.couvert);
    // The room name starts with a carriage return: the order number sits on its own line.
    BarreTitre->setText(t.replace(u'\r', u'\n'));
}

void Tsaisiefmx::affichefamille() {
    for (QWidget* w : familyContent->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (w->objectName().startsWith(u"btnf")) retire(w);
    // Families under the selected one; when there are any, the selection moves to the first of
    // them and takes its colour.
    const QList<EntryFamily> families = m_catalog.families(m_selidfamille.toInt());
    if (!families.isEmpty()) {
        m_selidfamille = QString::number(families.first().id);
        m_couleur1 = families.first().color;
    }
    qreal x = 5, y = 0;
    for (const EntryFamily& f : families) {
        const QString id = QString::number(f.id);
        const QString& name = f.name;
        const QColor c = hexColor(f.color);
        auto* b = new QPushButton(familyContent);
        b->setObjectName(QStringLiteral("btnf") + id);
        b->setProperty("tag", id.toInt());
        b->setAccessibleName(QStringLiteral("Famille ") + name);
        b->setFocusPolicy(Qt::NoFocus);
        b->setStyleSheet(buttonStyle(c));
        auto* label = new QLabel(QString(name).replace(u',', u'\n'), b);
        label->setAlignment(Qt::AlignCenter);
        label->setWordWrap(true);
        label->setAttribute(Qt::WA_TransparentForMouseEvents);
        label->setStyleSheet(
            QStringLiteral("color: %1; font-weight: bold; background: transparent;").arg(textOn(c).name()));
        place(b, {x, y, 82, 68});
        place(label, {0, 0, 82, 68}, 13);
        connect(b, &QPushButton::clicked, this, [this, b] { familleClic(b); });
        b->show();
        // Buttons are 82 wide, 85 apart from x = 5: they land at 5, 90, 175, 260, 345 and 430, and
        // after 430 (≥ 350) a new row starts 72 lower, so six to a row.
        if (x >= 350) {
            x = 5;
            y += 72;
        } else {
            x += 85;
        }
    }
    // When the last row is full, x is back at 5 and y already lies past it; otherwise one more row
    // of 72 is added. Thirteen families give y = 144, x = 90, so the height is 216; never under
    // 146.
    const qreal contentHeight = std::max<qreal>(146, (x == 5 ? y : y + 72));
    place(familyContent, {0, 0, 525, contentHeight});
    applyScale(vsbfamille);
    vsbfamille->verticalScrollBar()->setValue(0);
}

void Tsaisiefmx::familleClic(QWidget* sender) {
    // The call to m_ctx.tic() comes before anything else.
    m_ctx.tic();
    if (sender) m_selidfamille = QString::number(sender->property("tag").toInt());
    m_couleur1 = m_catalog.familyColor(m_selidfamille.toInt());
    initarticle();
    const QList<EntryArticle> articles = m_catalog.articles(m_selidfamille.toInt(), m_store);
    if (!articles.isEmpty()) affichearticle(articles);
    if (m_catalog.hasChildren(m_selidfamille.toInt())) {
        // m_lbidfam is the path of families with subfamilies; the same id is not pushed twice in a
        // row. The Back button walks it.
        if (m_lbidfam.isEmpty() || m_lbidfam.last() != m_selidfamille) m_lbidfam.append(m_selidfamille);
        affichefamille();
    }
}

void Tsaisiefmx::initarticle() {
    for (QWidget* w : articleContent->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (w->objectName().startsWith(u"btna")) retire(w);
    m_articleCount = 0;
}

void Tsaisiefmx::affichearticle(const QList<EntryArticle>& articles) {
    const int lg = m_ctx.lgbtnarticle > 0 ? m_ctx.lgbtnarticle : 130;
    // Buttons are lg wide and lg + 1 apart. At width 130, x takes 5, 136, 267 and 398 and wraps
    // after 398 (≥ 270), four to a row; width 99 uses limit 400 for five to a row; width 170 gives
    // three.
    const int limit = lg == 99 ? 400 : 270;
    qreal x = 5, y = 0;
    int n = 0;
    for (const EntryArticle& a : articles) {
        const QColor c = hexColor(a.color.isEmpty() ? m_couleur1 : a.color);
        const QString& name = a.name;
        const double price = a.price;
        auto* b = new QPushButton(articleContent);
        // Names btna0, btna1… follow the list order; Q2Click uses the index to attach component
        // keys.
        b->setObjectName(QStringLiteral("btna%1").arg(n));
        b->setProperty("tag", a.id);
        b->setProperty("prix", price);
        b->setProperty("designation", name);
        b->setAccessibleName(name + QStringLiteral(", ") + NumberText::fixed2(price) +
                             QStringLiteral(" euros"));
        b->setFocusPolicy(Qt::NoFocus);
        b->setStyleSheet(buttonStyle(c));
        auto* label = new QLabel(
            name + u'\n' + NumberText::padLeft(NumberText::fixed2(price), 8) + QStringLiteral("€"), b);
        label->setObjectName(QStringLiteral("lbtna%1").arg(n));
        label->setAlignment(Qt::AlignCenter);
        label->setWordWrap(true);
        label->setAttribute(Qt::WA_TransparentForMouseEvents);
        label->setStyleSheet(QStringLiteral("color: %1; font-family: Arial, 'Liberation Sans', sans-serif; "
                                            "font-weight: bold; background: transparent;")
                                 .arg(textOn(c).name()));
        place(b, {x, y, qreal(lg), 59});
        place(label, {0, 0, qreal(lg), 59}); // one font for all of them: fitArticleFont()
        connect(b, &QPushButton::clicked, this, [this, b] { Q2Click(b); });
        b->show();
        if (x < limit) {
            x += lg + 1;
        } else {
            x = 5;
            y += 61;
        }
        ++n;
    }
    m_articleCount = n;
    // Same rule as for families: one more 61-unit row when the last is not full, never under 320.
    const qreal contentHeight = std::max<qreal>(320, x == 5 ? y : y + 61);
    place(articleContent, {0, 0, 525, contentHeight});
    applyScale(vsbarticle);
    vsbarticle->verticalScrollBar()->setValue(0);
}

void Tsaisiefmx::scroll(QScrollArea* area, int designUnits) {
    const qreal sy = height() / qreal(designHeight);
    QScrollBar* bar = area->verticalScrollBar();
    // Design units are scaled by sy; the scroll bar keeps the value inside its range.
    bar->setValue(bar->value() + qRound(designUnits * sy));
}

void Tsaisiefmx::Q2Click(QWidget* sender) {
    m_ctx.tic();
    const int id = sender->property("tag").toInt();
    // The article is read again so one no longer sold is refused; name and price still come from
    // the button, which for components may differ from the catalog.
    const std::optional<CurrentArticle> a = m_catalog.article(id);
    if (!a) {
        showError(QStringLiteral("Cet article n'est plus en vente."));
        return;
    }
    m_current = *a;
    m_current.seldesarticle = sender->property("designation").toString();
    m_current.selprixarticle = sender->property("prix").toDouble();
    // The shown sign and quantity are taken and reset before selling, so they go back to "+1" even
    // when the sale fails.
    const QString sign = btnpm->text(), qty = Labelqte->text();
    btnpm->setText(QStringLiteral("+"));
    Labelqte->setText(QStringLiteral("1"));
    m_selidfamille = m_current.selidfamille;
    // A composed article writes its components too, or shows them to choose from.
    GroupSale sale;
    try {
        sale = GroupEntry(*m_ctx.db, m_store)
                   .sell(m_current, sign, qty, sender->property("component").toLongLong());
    } catch (const UserError& e) {
        showError(e.text());
        return;
    }
    // Nothing written: the grid is not redrawn.
    if (!sale.written) return;
    // For a composed article, the article area is replaced by its components, and button btna<i>
    // gets key i as "component", which its next click passes to sell.
    if (sale.choose) {
        initarticle();
        if (!sale.choices.isEmpty()) affichearticle(sale.choices);
        for (int i = 0; i < sale.choiceKeys.size(); ++i)
            if (QWidget* b = articleContent->findChild<QWidget*>(QStringLiteral("btna%1").arg(i)))
                b->setProperty("component", sale.choiceKeys.at(i));
    }
    litsaisie();
}

void Tsaisiefmx::litsaisie() {
    const QList<OrderLine>& lines = m_store.litsaisie();
    // Existing items are reused and only missing ones created; the rows follow the store's line
    // count.
    sg1->setRowCount(static_cast<int>(lines.size()));
    for (int i = 0; i < lines.size(); ++i) {
        const OrderLine& l = lines.at(i);
        const QString cells[] = {l.qte, l.designation, l.total, l.user, QString::number(l.key)};
        for (int c = 0; c < 5; ++c) {
            QTableWidgetItem* item = sg1->item(i, c);
            if (!item) {
                item = new QTableWidgetItem;
                sg1->setItem(i, c, item);
            }
            item->setText(cells[c]);
            item->setTextAlignment(c == 1 ? (Qt::AlignLeft | Qt::AlignVCenter)
                                          : (Qt::AlignRight | Qt::AlignVCenter));
        }
    }
    fitGrid();
    // The last line is selected and shown, so a line action without a new choice acts on the
    // latest line.
    if (!lines.isEmpty()) {
        sg1->selectRow(static_cast<int>(lines.size()) - 1);
        sg1->scrollToBottom();
    }
    const OrderTotals& t = m_store.totals();
    LabelRg->setText(t.labelRg);
    LabelMrg->setText(t.labelMrg);
    LabelTotal->setText(t.labelTotal);
    // The VAT memo is refreshed only while it is shown.
    if (!MemoTicket->isHidden()) MemoTicket->setText(m_lineActions.vatMemo().join(u'\n'));
    if (!m_displayError.isEmpty()) {
        // The message is cleared before showError, so a redraw during the message does not show it
        // again.
        const QString e = m_displayError;
        m_displayError.clear();
        showError(e);
    }
}

void Tsaisiefmx::showFoundArticles(const QList<EntryArticle>& articles) {
    initarticle();
    // Search results have no family, so white is the default button colour.
    m_couleur1 = QStringLiteral("FFFFFF");
    if (!articles.isEmpty()) affichearticle(articles);
}

std::pair<QString, QString> Tsaisiefmx::takeQuantity() {
    // The sign and quantity shown are handed over once, then reset to "+1".
    const std::pair<QString, QString> shown{btnpm->text(), Labelqte->text()};
    btnpm->setText(QStringLiteral("+"));
    Labelqte->setText(QStringLiteral("1"));
    return shown;
}

void Tsaisiefmx::imagefamille0Click() {
    btnpm->setText(QStringLiteral("+"));
    initarticle();
    m_selidfamille = QStringLiteral("0");
    m_lbidfam.clear();
    affichefamille();
}

void Tsaisiefmx::ImageReculfamilleClick() {
    btnpm->setText(QStringLiteral("+"));
    if (m_lbidfam.size() < 2) {
        m_selidfamille = QStringLiteral("0");
        m_lbidfam.clear();
    } else {
        // With path ["3", "7"], Back selects "3" and leaves ["3"]; one more Back finds fewer than
        // two entries and returns to the root "0".
        m_selidfamille = m_lbidfam.at(m_lbidfam.size() - 2);
        m_lbidfam.removeLast();
    }
    initarticle();
    affichefamille();
}

void Tsaisiefmx::LabelqteClick() {
    KeypadRequest s;
    s.title = QStringLiteral(" Quantité");
    s.preset = QStringLiteral("0");
    s.lgmax = 7;
    // Closing the keypad keeps the quantity shown.
    if (const auto v = askKeypad(s)) Labelqte->setText(NumberText::plain(std::abs(v->nb)));
}

void Tsaisiefmx::btnpmClick() {
    btnpm->setText(btnpm->text() == u"+" ? QStringLiteral("-") : QStringLiteral("+"));
}

void Tsaisiefmx::btncouvertClick() {
    KeypadRequest s;
    s.title = QStringLiteral(" Nb couverts");
    s.lgmax = 2;
    s.preset = QString::number(m_store.order().couvert);
    const auto v = askKeypad(s);
    if (!v) return; // closed: the covers stay as they were
    // The keypad value is made positive and cut to a whole number; up to two digits.
    m_store.setCovers(static_cast<int>(std::trunc(std::abs(v->nb))));
    majbarretitre();
}

void Tsaisiefmx::btnutilisateurClick() {
    const int row = sg1->currentRow();
    // One digit, shown: the first digit validates.
    const bool known = PinPrompt::askTouch(m_ctx, Users::input, 1, false);
    if (row >= 0) sg1->selectRow(row);
    if (!known) return; // a refused code changes nothing and says nothing
    majbarretitre();
    if (!Prompt::current().ask(QStringLiteral("Voulez-vous changer l'utilisateur\nde la ligne en cours ?")))
        return;
    // The row is checked against the store's lines before its key is used.
    if (row < 0 || row >= m_store.lines().size()) return;
    m_store.setLineUser(m_store.lines().at(row).key, m_ctx.idutilisateur);
    litsaisie();
    sg1->selectRow(row);
}

void Tsaisiefmx::btnexpress1Click(QWidget* sender) {
    // The button's tag is the payment method id, 0 when no method filled it; m_reglementok false
    // makes the next payment express.
    m_paiementexpress = static_cast<qint16>(sender->property("tag").toInt());
    place(Recrouge, {DesignScale::placeOf(sender).x() + 4, 44, 112, 7});
    applyScale(RectangleExpress);
    m_reglementok = false;
}

void Tsaisiefmx::btnexpress4Click() {
    m_paiementexpress = 0;
    place(Recrouge, {DesignScale::placeOf(m_express.value(2)).x() + 4, 44, 112, 7});
    applyScale(RectangleExpress);
    m_reglementok = true;
}

void Tsaisiefmx::btnpaiementClick() {
    litsaisie();
    PayRequest r;
    r.order = m_store.order();
    // The total is s2 rounded to money; a draft is always sent the express way.
    r.total = roundMoney(m_store.totals().s2);
    r.credit = m_store.loyaltyCredit();
    r.empty = m_store.lines().isEmpty();
    r.express = !m_reglementok;
    r.method = m_paiementexpress;
    r.draft = m_draft;
    if (m_draft) r.express = true;
    // The order screen narrows while the payment screen is up (it stays the modal
    // window underneath: hiding it would end it).
    const bool screen = showsPaymentScreen(m_ctx, r);
    if (screen) fermefenetre();
    const bool recorded = m_screens.pay && m_screens.pay(r);
    if (screen) ouvrefenetre();
    // Unless margevestiaire1 is set, each payment attempt resets the express choice to "...".
    if (m_ctx.margevestiaire1.isEmpty()) btnexpress4Click();
    litsaisie();
    if (!recorded) return;
    try {
        affichelcdpub(m_ctx);
    } catch (const UserError&) {
        // A failing display was reported when it was opened; the sale goes on.
    }
    if (m_ctx.encaissedirect != 0) {
        // Direct sale: the screen stays open on a new, empty order.
        m_store.openOrder(m_store.order());
        litsaisie();
        majbarretitre();
        return;
    }
    m_waiting = false;
    accept();
}

void Tsaisiefmx::btntiroirClick() {
    qor::btntiroirClick(m_ctx, [this] {
        // A masked four-digit keypad; closing it gives an empty password.
        auto v = askKeypad([] {
            KeypadRequest k;
            k.title = QStringLiteral(" Mot de passe");
            k.lgmax = 4;
            k.quickAmounts = false;
            k.masked = true;
            return k;
        }());
        return v ? v->nbtxt : QString();
    });
}

void Tsaisiefmx::btncloseClick(int tag) {
    m_waiting = false;
    // The table's state is written only when the order has lines; an empty table leaves as closed.
    if (m_store.hasLines()) {
        // The table's state for every workstation: waiting (1) or occupied (0).
        m_store.setTableWaiting(tag == 1);
        m_waiting = tag == 1;
    }
    accept();
}

// Escape does not leave the table: the close and hourglass buttons set its state.
void Tsaisiefmx::reject() {}

void Tsaisiefmx::closeEvent(QCloseEvent* e) {
    // Leaving is done with the close or hourglass button, which set the table's state.
    e->ignore();
}

void Tsaisiefmx::fermefenetre() {
    // The width is saved so ouvrefenetre can restore it; a saved width of 1 or less keeps the
    // current width.
    m_largeur = width();
    resize(1, height());
}

void Tsaisiefmx::ouvrefenetre() {
    resize(m_largeur > 1 ? m_largeur : width(), height());
}

qint64 Tsaisiefmx::selectedKey() const {
    const int row = sg1->currentRow();
    const QList<OrderLine>& lines = m_store.lines();
    // 0 when no row is current or nothing is selected; line actions receive it as the key.
    return row >= 0 && row < lines.size() && !sg1->selectedItems().isEmpty() ? lines.at(row).key : 0;
}

void Tsaisiefmx::lineDone(bool changed) {
    if (changed) litsaisie();
}

void Tsaisiefmx::btnchangetexteClick() {
    lineDone(m_lineActions.btnchangetexteClick(selectedKey()));
}

void Tsaisiefmx::btnchangeprixClick() {
    lineDone(m_lineActions.btnchangeprixClick(selectedKey()));
}

void Tsaisiefmx::btnremiseligneClick() {
    lineDone(m_lineActions.btnremiseligneClick(selectedKey()));
}

void Tsaisiefmx::btnrgClick() {
    lineDone(m_lineActions.btnrgClick());
}

void Tsaisiefmx::btnoffrirClick() {
    lineDone(m_lineActions.btnoffrirClick(selectedKey()));
}

void Tsaisiefmx::btnsupligneClick() {
    // The line buttons wait for the deletion, whichever way it ends.
    RectangleBtn->setEnabled(false);
    const auto enable = qScopeGuard([this] { RectangleBtn->setEnabled(true); });
    const DeleteOutcome done = m_lineActions.btnsupligneClick(selectedKey());
    if (done == DeleteOutcome::Deleted) litsaisie();
    // Only the Draft outcome goes on: the draft flag makes btnpaiementClick send the order as
    // express, and it is cleared afterwards.
    if (done != DeleteOutcome::Draft) return;
    // The last line: the order is recorded as a draft ticket, by the express road.
    m_draft = true;
    btnpaiementClick();
    m_draft = false;
}

void Tsaisiefmx::LabelTotalClick() {
    if (MemoTicket->isHidden()) {
        // The memo is filled when opened, and litsaisie keeps it current while it stays shown.
        MemoTicket->setText(m_lineActions.vatMemo().join(u'\n'));
        MemoTicket->show();
        MemoTicket->raise();
    } else {
        MemoTicket->hide();
    }
}

void Tsaisiefmx::imagesplitClick() {
    // Without a merge screen the button does nothing.
    if (!m_screens.tableMerge) return;
    m_screens.tableMerge(m_store.order());
    // Lines brought in may have given a new order its number, and its customer.
    m_store.openOrder(m_store.order());
    litsaisie();
    m_store.loadCustomer(!m_store.lines().isEmpty());
    majbarretitre();
}

void Tsaisiefmx::imagefichetechniqueClick() {
    // The notes screen gets the order's customer id, if that screen is available.
    if (m_screens.technicalNotesTouch) m_screens.technicalNotesTouch(m_store.order().idcli);
}

} // namespace qor
