/*
 * Implements the modal payment screen, used in two ways. prepareNormal() sets it up for an open
 * order, whose payments are written straight to the database through Payments. prepareCorrection()
 * sets it up for a recorded ticket, where a PaymentCorrection holds the changes in memory until
 * record() hands it to correctPayments(). showEvent() resets the per-display state, and
 * CalculMontant() redraws the grid and totals after each change. record() checks the amounts, then
 * either corrects or calls validerenregistrement(), and modifok tells the caller whether anything
 * was recorded.
 */
#include "checkout/ui/Tpaiementform.h"

#include "checkout/Checkout.h"
#include "checkout/PaymentCorrection.h"
#include "checkout/Payments.h"
#include "checkout/ui/Tticketfichefmx.h"
#include "core/DbError.h"
#include "core/Digest.h"
#include "core/Keypad.h"
#include "core/Money.h"
#include "core/Prompt.h"
#include "core/TillContext.h"
#include "core/ui/DesignScale.h"
#include "core/ui/Skin.h"
#include "core/ui/TouchStyle.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace qor {

namespace {
// The draft state lives only in this button's text: draft() compares against draftYes, so the two
// strings must stay different.
const QString draftNo = QStringLiteral("Brouillon -> NON");
const QString draftYes = QStringLiteral("Brouillon -> OUI");
} // namespace

// Buttons never take keyboard focus, so touching one leaves focus where it was.
QPushButton* Tpaiementform::button(const QString& text, const QString& name, const QString& accessible) {
    auto* b = new QPushButton(text, this);
    b->setObjectName(name);
    b->setAccessibleName(accessible);
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}

Tpaiementform::Tpaiementform(TillContext& ctx, const Skin* skin, QWidget* parent)
    : QDialog(parent), m_ctx(ctx), m_skin(skin) {
    setObjectName(QStringLiteral("Tpaiementform"));
    setAccessibleName(QStringLiteral("Réglement"));
    setWindowTitle(QStringLiteral("Réglement"));
    setWindowFlag(Qt::FramelessWindowHint);
    setModal(true);

    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 8);
    auto* titleBar = new QWidget(this);
    titleBar->setObjectName(QStringLiteral("titlebar"));
    auto* tl = new QHBoxLayout(titleBar);
    auto* caption = new QLabel(QStringLiteral(" Paiement"), titleBar);
    caption->setObjectName(QStringLiteral("LabelTitre"));
    tl->addWidget(caption, 1);
    auto* calc = button(QStringLiteral("Calc"), QStringLiteral("btncalc"), QStringLiteral("Calculatrice"));
    connect(calc, &QPushButton::clicked, this, [] { TouchStyle::startCalculator(); });
    tl->addWidget(calc);
    BtnClose = button(QStringLiteral("X"), QStringLiteral("BtnClose"), QStringLiteral("Fermer le paiement"));
    connect(BtnClose, &QPushButton::clicked, this, &QDialog::reject);
    tl->addWidget(BtnClose);
    if (m_skin) {
        TouchStyle::setPicture(calc, m_skin->picture(QStringLiteral("SKIN/CALC.PNG")));
        TouchStyle::setPicture(BtnClose, m_skin->picture(QStringLiteral("SKIN/CLOSE.PNG")));
    }
    root->addWidget(titleBar);

    auto* body = new QHBoxLayout;
    body->setContentsMargins(10, 6, 10, 0);
    body->setSpacing(12);
    root->addLayout(body, 1);

    // Left: the method buttons in two columns, then the multiplier.
    auto* left = new QVBoxLayout;
    auto* methods = new QGridLayout;
    methods->setSpacing(6);
    // Sixteen method buttons fill two columns: index i goes to row i/2, column i%2, so i=4 lands
    // on row 2, left column.
    for (int i = 0; i < 16; ++i) {
        LabelP[i] = button({}, QStringLiteral("LabelP%1").arg(i + 1),
                           QStringLiteral("Mode de paiement %1").arg(i + 1));
        methods->addWidget(LabelP[i], i / 2, i % 2);
        connect(LabelP[i], &QPushButton::clicked, this, [this, i] { LabelP1Click(i); });
    }
    left->addLayout(methods);
    auto* qty = new QHBoxLayout;
    qty->setSpacing(4);
    // Nine exclusive multiplier buttons; the one touched sets nbreglement, which is passed with
    // the next payment entered.
    for (int i = 0; i < 9; ++i) {
        Q[i] = button(QString::number(i + 1), QStringLiteral("Q%1").arg(i + 1),
                      QStringLiteral("Multiplier le paiement par %1").arg(i + 1));
        Q[i]->setCheckable(true);
        Q[i]->setAutoExclusive(true);
        connect(Q[i], &QPushButton::clicked, this, [this, i] { nbreglement = i + 1; });
        qty->addWidget(Q[i]);
    }
    left->addLayout(qty);
    body->addLayout(left, 5);

    // Right: the payments grid, the totals, loyalty, draft and recording.
    auto* right = new QVBoxLayout;
    auto* gridRow = new QHBoxLayout;
    // Column 0 holds the payment id, hidden but read by deleteSelected; columns 1 and 2 show the
    // method and the amount.
    sgreglement = new QTableWidget(0, 3, this);
    sgreglement->setObjectName(QStringLiteral("sgreglement"));
    sgreglement->setAccessibleName(QStringLiteral("Règlements saisis"));
    sgreglement->setHorizontalHeaderLabels(
        {QStringLiteral("id"), QStringLiteral("Mode"), QStringLiteral("Montant")});
    sgreglement->hideColumn(0);
    sgreglement->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    sgreglement->verticalHeader()->hide();
    sgreglement->setSelectionBehavior(QAbstractItemView::SelectRows);
    sgreglement->setSelectionMode(QAbstractItemView::SingleSelection);
    sgreglement->setEditTriggers(QAbstractItemView::NoEditTriggers);
    gridRow->addWidget(sgreglement, 1);
    auto* gridTools = new QVBoxLayout;
    auto* up = button(QStringLiteral("▲"), QStringLiteral("btnhaut"), QStringLiteral("Règlement précédent"));
    auto* down = button(QStringLiteral("▼"), QStringLiteral("btnbas"), QStringLiteral("Règlement suivant"));
    btnsupligne = button(QStringLiteral("Suppr."), QStringLiteral("btnsupligne"),
                         QStringLiteral("Supprimer le règlement choisi"));
    Btnsuptout = button(QStringLiteral("Tout\nsuppr."), QStringLiteral("Btnsuptout"),
                        QStringLiteral("Supprimer tous les règlements"));
    // Up stops at row 0 and down stops at the last row; with no current row, up selects row 0.
    connect(up, &QPushButton::clicked, this,
            [this] { sgreglement->selectRow(std::max(0, sgreglement->currentRow() - 1)); });
    connect(down, &QPushButton::clicked, this, [this] {
        sgreglement->selectRow(std::min(sgreglement->rowCount() - 1, sgreglement->currentRow() + 1));
    });
    connect(btnsupligne, &QPushButton::clicked, this, &Tpaiementform::deleteSelected);
    connect(Btnsuptout, &QPushButton::clicked, this, &Tpaiementform::deleteAll);
    if (m_skin) {
        TouchStyle::setPicture(btnsupligne, m_skin->picture(QStringLiteral("SKIN/deleteline.png")));
        TouchStyle::setPicture(Btnsuptout, m_skin->picture(QStringLiteral("SKIN/deleteline2.png")));
    }
    for (QPushButton* b : {up, down, btnsupligne, Btnsuptout})
        gridTools->addWidget(b);
    gridRow->addLayout(gridTools);
    right->addLayout(gridRow, 1);

    auto* totals = new QGridLayout;
    // Each total takes one row: a caption, a right-aligned value starting at 0.00 and a euro sign.
    // The value label is returned so it can be updated later.
    auto addTotal = [&](int row, const QString& text, const QString& name, const QString& accessible) {
        auto* l = new QLabel(text, this);
        auto* v = new QLabel(QStringLiteral("0.00"), this);
        v->setObjectName(name);
        v->setAccessibleName(accessible);
        v->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        totals->addWidget(l, row, 0);
        totals->addWidget(v, row, 1);
        totals->addWidget(new QLabel(QStringLiteral("€"), this), row, 2);
        return v;
    };
    labeltotal =
        addTotal(0, QStringLiteral("Total"), QStringLiteral("labeltotal"), QStringLiteral("Montant dû"));
    LabelFact =
        addTotal(1, QStringLiteral("En cours"), QStringLiteral("LabelFact"), QStringLiteral("Montant réglé"));
    LabelRendu =
        addTotal(2, QStringLiteral("Reste"), QStringLiteral("LabelRendu"), QStringLiteral("Reste à régler"));
    right->addLayout(totals);

    PanelFidelite = new QWidget(this);
    PanelFidelite->setObjectName(QStringLiteral("PanelFidelite"));
    auto* fl = new QHBoxLayout(PanelFidelite);
    fl->setContentsMargins(0, 0, 0, 0);
    LabelFideliteSolde = new QLabel(QStringLiteral("Fidelité : 0"), PanelFidelite);
    LabelFideliteSolde->setObjectName(QStringLiteral("LabelFideliteSolde"));
    LabelFidelite = button(QStringLiteral("Utiliser"), QStringLiteral("LabelFidelite"),
                           QStringLiteral("Payer avec le crédit fidélité"));
    connect(LabelFidelite, &QPushButton::clicked, this, &Tpaiementform::LabelFideliteClick);
    fl->addWidget(LabelFideliteSolde, 1);
    fl->addWidget(LabelFidelite);
    right->addWidget(PanelFidelite);

    btnbrouillon =
        button(draftNo, QStringLiteral("btnbrouillon"), QStringLiteral("Ticket brouillon oui ou non"));
    connect(btnbrouillon, &QPushButton::clicked, this, [this] { setDraft(!draft()); });
    right->addWidget(btnbrouillon);

    auto* rec = new QHBoxLayout;
    Imagesave = button(QStringLiteral("Enregistrer"), QStringLiteral("Imagesave"),
                       QStringLiteral("Enregistrer sans imprimer"));
    Imagesaveandprint =
        button(QStringLiteral("Enregistrer\net imprimer"), QStringLiteral("Imagesaveandprint"),
               QStringLiteral("Enregistrer et imprimer le ticket"));
    Imagesaveandprint2 =
        button(QStringLiteral("Enregistrer\n2 tickets"), QStringLiteral("Imagesaveandprint2"),
               QStringLiteral("Enregistrer et imprimer deux tickets"));
    const char* pictures[] = {"SKIN/save.png", "SKIN/saveandprint.png", "SKIN/saveandprint2.png"};
    int mode = 0;
    // mode counts 0, 1, 2 in button order and becomes record()'s impnum: save only, save and
    // print, save and print two.
    for (QPushButton* b : {Imagesave, Imagesaveandprint, Imagesaveandprint2}) {
        if (m_skin) TouchStyle::setPicture(b, m_skin->picture(QLatin1String(pictures[mode])));
        connect(b, &QPushButton::clicked, this, [this, mode] { record(mode); });
        rec->addWidget(b);
        ++mode;
    }
    right->addLayout(rec);
    body->addLayout(right, 6);

    // Methods from the table, in button order; the loyalty method is not a button.
    const auto list = Payments::methods(*ctx.db);
    // Methods fill the buttons in the order Payments::methods returns them. Buttons past the end
    // of the list are blank, disabled and carry id -1, and methods beyond sixteen get no button.
    for (int i = 0; i < 16; ++i) {
        const bool used = i < list.size();
        LabelP[i]->setText(used ? list.at(i).name : QString());
        LabelP[i]->setAccessibleName(used ? QStringLiteral("Payer en ") + list.at(i).name
                                          : QStringLiteral("Mode de paiement libre"));
        m_methodIds[i] = used ? list.at(i).id : -1;
        LabelP[i]->setEnabled(used);
    }
    fitScreen();
}

Tpaiementform::~Tpaiementform() = default;

// Runs from the constructor and again on each show, so the size follows the screen the dialog
// appears on.
void Tpaiementform::fitScreen() {
    // Design size 1000 x 680, scaled to the screen the payment is shown on: fonts and
    // touch sizes follow, the window never leaves the screen.
    const qreal s = DesignScale::factor(this);
    const auto px = [s](qreal units) { return DesignScale::px(units, s); };
    setStyleSheet(TouchStyle::paymentScreen(m_ctx, s));
    // Buttons a little under a finger's design size, so that the sixteen methods and the
    // column of grid tools fit the design height.
    const int touch = px(52);
    // Every button, title bar included, gets the touch minimum; method and multiplier buttons are
    // then widened.
    for (QPushButton* b : findChildren<QPushButton*>())
        b->setMinimumSize(touch, touch);
    for (QPushButton* b : LabelP)
        b->setMinimumWidth(px(170));
    for (QPushButton* b : Q)
        b->setMinimumWidth(px(46));
    if (auto* bar = findChild<QWidget*>(QStringLiteral("titlebar")))
        bar->layout()->setContentsMargins(px(8), px(3), px(3), px(3));
    for (QPushButton* b : {Imagesave, Imagesaveandprint, Imagesaveandprint2}) {
        b->setMinimumHeight(px(80));
        if (!b->icon().isNull()) b->setIconSize(QSize(px(64), px(64)));
    }
    sgreglement->verticalHeader()->setDefaultSectionSize(px(40));
    // expandedTo keeps at least the minimum size hint, so the scaled size never squeezes the
    // layout.
    resize(DesignScale::fit(this, {1000, 680}).expandedTo(minimumSizeHint()));
}

bool Tpaiementform::draft() const {
    return btnbrouillon->text() == draftYes;
}
void Tpaiementform::setDraft(bool d) {
    btnbrouillon->setText(d ? draftYes : draftNo);
}
double Tpaiementform::total() const {
    return m_total;
}
// In correction mode the paid amount comes from the in-memory correction; otherwise it is read
// from the order's payments in the database on every call.
double Tpaiementform::paid() const {
    if (m_correction) return m_correction->paid();
    return Payments(*m_ctx.db, m_order.nosaisie).paid();
}

// Leaves correction mode and shows every button that mode hides. The loyalty credit the order
// earns is kept in mtcreditfidelite.
void Tpaiementform::prepareNormal(const OpenOrder& order, double total, double credit) {
    m_order = order;
    m_total = total;
    labeltotal->setText(moneyText(total));
    mtcreditfidelite = credit;
    correctionok = false;
    m_correction.reset();
    for (QPushButton* b :
         {Imagesaveandprint, Imagesaveandprint2, BtnClose, btnsupligne, Btnsuptout, btnbrouillon})
        b->setVisible(true);
}

// Correction mode hides the print, delete and draft buttons, leaving only plain recording. The
// total is the recorded ticket's, and no loyalty credit is offered.
void Tpaiementform::prepareCorrection(const QString& order) {
    m_correction = std::make_unique<PaymentCorrection>(*m_ctx.db, order);
    m_order = OpenOrder{};
    m_order.nosaisie = order;
    m_total = m_correction->total();
    labeltotal->setText(moneyText(m_total));
    mtcreditfidelite = 0;
    correctionok = true;
    for (QPushButton* b : {Imagesaveandprint, Imagesaveandprint2, btnsupligne, Btnsuptout, btnbrouillon})
        b->setVisible(false);
    BtnClose->setVisible(true);
}

// Every display starts with multiplier 1, draft off and modifok false, whatever the previous use
// left behind.
void Tpaiementform::showEvent(QShowEvent* e) {
    nbreglement = 1;
    Q[0]->setChecked(true);
    fidelite = 0;
    setDraft(false);
    modifok = false;
    // Loyalty is offered only when it is enabled and the customer is not number 1; the balance is
    // read again on each display.
    const bool loyalty = m_ctx.fideliteok && m_order.idcli != 1;
    PanelFidelite->setVisible(loyalty);
    if (loyalty) {
        fidelite = Payments::loyaltyBalance(*m_ctx.db, m_order.idcli);
        LabelFideliteSolde->setText(QStringLiteral("Fidelité : ") + numberText(fidelite));
    }
    CalculMontant();
    // In the middle of the screen, never beside it (order entry underneath is narrowed).
    fitScreen();
    DesignScale::centre(this);
    QDialog::showEvent(e);
}

void Tpaiementform::CalculMontant() {
    // Correction rows get an empty id cell; the delete buttons are hidden in this mode.
    if (m_correction) {
        // The ticket's payments, then those the correction adds.
        const auto& recorded = m_correction->recorded();
        const auto& added = m_correction->added();
        sgreglement->setRowCount(int(recorded.size() + added.size()));
        int row = 0;
        const auto put = [&](const QString& method, double value) {
            sgreglement->setItem(row, 0, new QTableWidgetItem(QString()));
            sgreglement->setItem(row, 1, new QTableWidgetItem(method));
            auto* amount = new QTableWidgetItem(moneyText(value));
            amount->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            sgreglement->setItem(row++, 2, amount);
        };
        for (const Payments::Entry& e : recorded)
            put(e.method, e.value);
        for (const PaymentCorrection::Entry& e : added)
            put(e.name, e.value);
        // The last row is selected, so the delete button acts on the most recent payment unless
        // the operator moves.
        if (row > 0) sgreglement->selectRow(row - 1);
        LabelFact->setText(moneyText(m_correction->paid()));
        // The value is negative while payments fall short: a total of 25.00 with 20.00 paid shows
        // -5.00. A positive value is change due.
        LabelRendu->setText(moneyText(m_correction->paid() - m_total));
        return;
    }
    Payments pay(*m_ctx.db, m_order.nosaisie);
    const double paid = pay.paid();
    LabelFact->setText(moneyText(paid));
    const auto rows = pay.open();
    sgreglement->setRowCount(int(rows.size()));
    for (int i = 0; i < rows.size(); ++i) {
        sgreglement->setItem(i, 0, new QTableWidgetItem(QString::number(rows.at(i).id)));
        sgreglement->setItem(i, 1, new QTableWidgetItem(rows.at(i).method));
        auto* amount = new QTableWidgetItem(moneyText(rows.at(i).value));
        amount->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        sgreglement->setItem(i, 2, amount);
    }
    if (!rows.isEmpty()) sgreglement->selectRow(int(rows.size()) - 1);
    LabelRendu->setText(moneyText(paid - m_total));
}

// Returns the keypad's text, or an empty string when the keypad was closed; callers treat empty as
// no entry.
QString Tpaiementform::askAmount(const QString& title, int maxLength, bool sign, const QString& preset) {
    KeypadRequest r;
    r.pad = KeypadRequest::Pad::BackOffice;
    r.title = title;
    r.lgmax = maxLength;
    r.signVisible = sign;
    r.preset = preset;
    const std::optional<KeypadValue> v = Keypad::current().ask(r);
    return v ? v->nbtxt : QString();
}

void Tpaiementform::setMultiplier(int n) {
    // Out-of-range values are clamped, so 0 gives 1 and 12 gives 9; the matching button is checked
    // to show the value.
    nbreglement = std::clamp(n, 1, 9);
    Q[nbreglement - 1]->setChecked(true);
}

void Tpaiementform::enterPayment(int method, const QString& amountText) {
    // Empty or zero text, including a closed keypad, writes nothing and leaves the multiplier as
    // it was.
    if (amountText.trimmed().isEmpty() || amountText.toDouble() == 0) return;
    if (m_correction)
        m_correction->add(method, amountText, nbreglement);
    else
        Payments(*m_ctx.db, m_order.nosaisie).add(method, amountText, nbreglement);
    CalculMontant();
    // The multiplier returns to 1 after each payment, so it applies to one entry only.
    setMultiplier(1);
}

void Tpaiementform::LabelP1Click(int index) {
    if (LabelP[index]->text().isEmpty() || m_methodIds[index] < 0) return;
    // The keypad is preset with what is still due: a total of 25.00 with 20.00 paid proposes 5.00.
    const QString due = moneyText(m_total - paid());
    enterPayment(m_methodIds[index], askAmount(QStringLiteral(" Reglement"), 7, true, due));
}

void Tpaiementform::enterLoyalty(const QString& amountText) {
    if (amountText.trimmed().isEmpty() || amountText.toDouble() == 0) return;
    Payments(*m_ctx.db, m_order.nosaisie).addLoyalty(amountText, fidelite);
    fidelite = amountText.toDouble();
    CalculMontant();
}

void Tpaiementform::LabelFideliteClick() {
    Payments pay(*m_ctx.db, m_order.nosaisie);
    // Only one loyalty payment is allowed per order; a second one is refused before the keypad
    // opens.
    if (pay.hasLoyalty()) {
        Prompt::current().inform(Payments::secondLoyaltyText());
        return;
    }
    // The keypad is preset with the current balance. A UserError raised while adding is shown to
    // the operator instead of leaving the click handler.
    try {
        enterLoyalty(askAmount(QStringLiteral(" Fidelité"), 5, false, numberText(fidelite)));
    } catch (const UserError& e) {
        Prompt::current().inform(e.text());
    }
}

void Tpaiementform::deleteSelected() {
    const int row = sgreglement->currentRow();
    // Nothing happens without a current row or an id cell, and the operator must confirm before
    // the payment is removed.
    if (row < 0 || !sgreglement->item(row, 0)) return;
    if (!Prompt::current().ask(QStringLiteral("Etes-vous sur de vouloir supprimer cette ligne ?"))) return;
    Payments(*m_ctx.db, m_order.nosaisie).remove(sgreglement->item(row, 0)->text().toLongLong());
    CalculMontant();
}

void Tpaiementform::deleteAll() {
    if (!Prompt::current().ask(QStringLiteral("Etes-vous sur de vouloir supprimer les reglements ?"))) return;
    Payments(*m_ctx.db, m_order.nosaisie).removeAll();
    CalculMontant();
}

bool Tpaiementform::record(int impnum) {
    // A ticket's payments match its total to the cent; a draft is not paid (the
    // recording refuses it while the order has payments).
    if ((correctionok || !draft()) && !Payments::matches(m_total, paid())) {
        Prompt::current().inform(Payments::incompleteText());
        return false;
    }
    // The question comes over the screen: hiding a modal screen would end it.
    if (impnum == 0 && !correctionok &&
        !Prompt::current().ask(QStringLiteral("Enregistrer le ticket sans imprimer ?")))
        return false;
    if (m_correction) {
        // One unit: written whole when touched, or refused and nothing written.
        CheckoutResult r;
        // A refused correction leaves the screen open for adjustment. A successful one closes the
        // screen before any problems are shown.
        try {
            r = correctPayments(m_ctx, *m_correction);
        } catch (const UserError& e) {
            Prompt::current().inform(e.text());
            return false;
        }
        modifok = true;
        accept();
        for (const QString& p : r.problems)
            Prompt::current().inform(p);
        return true;
    }
    CheckoutRequest request;
    request.order = m_order;
    request.total = m_total;
    request.draft = draft();
    request.impnum = impnum;
    request.logPayment = true;
    CheckoutSteps steps;
    // The print choice and the split-bill labels are asked on dialogs owned by this screen.
    steps.choose = [this] {
        Tticketfichefmx choice(m_ctx, this);
        return choice.choose();
    };
    steps.chooseLabel = splitBillLabel;
    // Once the ticket is recorded the screen closes before the receipt, the drawer
    // and the archive: nothing on it can reach the ticket's payments any more.
    steps.recorded = [this](const RecordedTicket&) {
        modifok = true;
        accept();
    };
    // Problems reported by recording are shown after the screen has closed, and record() still
    // returns true.
    const CheckoutResult r = validerenregistrement(m_ctx, request, steps);
    for (const QString& p : r.problems)
        Prompt::current().inform(p);
    return true;
}

} // namespace qor
