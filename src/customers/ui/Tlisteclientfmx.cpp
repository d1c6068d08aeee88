/*
 * Lays out a touch dialog around a CustomerSearch, which owns the search edit, field buttons, grid
 * and keyboard; the dialog adopts those widgets and adds the action buttons. choose stores the
 * order's customer, runs the dialog modally and returns idclient, which only the walk-in and
 * validate buttons change. On every show the search is cleared, the list reread and the current
 * customer reselected before the dialog is scaled and sized. Modifying a customer goes through the
 * record dialog and then rereads the list.
 */
#include "customers/ui/Tlisteclientfmx.h"

#include "core/TillContext.h"
#include "core/ui/DesignScale.h"
#include "core/ui/TouchForm.h"
#include "core/ui/TouchKeyboard.h"
#include "customers/ui/Tclientform.h"
#include "customers/ui/Tinfoclientfmx.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTableView>
#include <QVBoxLayout>
#include <cmath>

namespace qor {

Tlisteclientfmx::Tlisteclientfmx(TillContext& ctx, Tclientform& record, Tinfoclientfmx& card, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint), m_ctx(ctx), m_record(record), m_card(card),
      m_search(ctx, this,
               {{QStringLiteral("CIVILITE"), [](const Customer& c) { return c.civilite; }},
                {QStringLiteral("NOM"), [](const Customer& c) { return c.nom; }},
                {QStringLiteral("PRENOM"), [](const Customer& c) { return c.prenom; }},
                {QStringLiteral("TELEPHONE"), [](const Customer& c) { return c.telephone; }},
                {QStringLiteral("VILLE"), [](const Customer& c) { return c.ville; }},
                {QStringLiteral("ANNIVERSAIRE"),
                 [](const Customer& c) { return Customer::birthDateText(c.datenaiss); }}},
               {51, 158, 158, 105, 140, 70}, QStringLiteral("Clients trouvés")) {
    setObjectName(QStringLiteral("Tlisteclientfmx"));
    setAccessibleName(QStringLiteral("Liste clients"));
    setModal(true);
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 8);
    TouchForm::titleBand(this, QStringLiteral("Liste clients"), QStringLiteral("btnclose"));

    auto* body = new QHBoxLayout;
    body->setContentsMargins(10, 6, 10, 0);
    auto* left = new QVBoxLayout;
    editrecherche = m_search.editrecherche;
    btnnom = m_search.btnnom;
    btnprenom = m_search.btnprenom;
    grille = m_search.grille;
    editrecherche->setMaxLength(20);
    // The pattern is one character class of the escaped allowed characters, repeated, so any other
    // character is refused as it is typed, while setMaxLength caps the length at 20.
    editrecherche->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("[") + QRegularExpression::escape(searchCharacters()) +
                           QStringLiteral("]*")),
        editrecherche));
    connect(editrecherche, &QLineEdit::textChanged, this, [this] { search(); });
    left->addLayout(m_search.searchRow);
    // A touch of the NOM or PRENOM header chooses the search field.
    connect(grille->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int section) {
        // Sections 1 and 2 are the NOM and PRENOM columns, in the order the columns are given to
        // m_search; a touch on any other header does nothing.
        if (section == 1) m_search.chooseField(CustomerList::Field::Nom);
        if (section == 2) m_search.chooseField(CustomerList::Field::Prenom);
    });
    connect(grille, &QTableView::doubleClicked, this, [this] { btnvaliderClick(); });
    left->addWidget(grille, 1);
    left->addWidget(m_search.keyboard);
    body->addLayout(left, 1);

    auto* right = new QVBoxLayout;
    const struct {
        const char* name;
        const char* text;
        const char* accessible;
        void (Tlisteclientfmx::*slot)();
    } buttons[] = {
        {"btnajouter", "Ajouter", "Ajouter un client", &Tlisteclientfmx::btnajouterClick},
        {"btnmodifier", "Modifier", "Modifier la fiche du client choisi", &Tlisteclientfmx::btnmodifierClick},
        {"btnpassage", "Client de\npassage", "Client de passage", &Tlisteclientfmx::btnpassageClick},
        {"btnvalider", "Valider", "Choisir ce client", &Tlisteclientfmx::btnvaliderClick},
    };
    // Each table entry becomes a touch button, wired through its pointer to member to the matching
    // click handler.
    for (const auto& b : buttons) {
        auto* w = TouchForm::button(this, QString::fromUtf8(b.text), QLatin1String(b.name),
                                    QString::fromUtf8(b.accessible));
        connect(w, &QPushButton::clicked, this, b.slot);
        right->addWidget(w);
    }
    auto* kb = TouchForm::button(this, QStringLiteral("Clavier"), QStringLiteral("btnkb"),
                                 QStringLiteral("Clavier visuel"));
    connect(kb, &QPushButton::clicked, this, [this] { m_ctx.freevk(); });
    right->addWidget(kb);
    right->addStretch();
    body->addLayout(right);
    root->addLayout(body, 1);
}

void Tlisteclientfmx::search() {
    m_search.search();
}

void Tlisteclientfmx::select(int id) {
    m_search.select(id);
}

int Tlisteclientfmx::choose(int current) {
    idclient = current;
    exec();
    return idclient;
}

void Tlisteclientfmx::btnajouterClick() {
    m_search.addCustomer();
}

void Tlisteclientfmx::btnmodifierClick() {
    const Customer* c = m_search.selected();
    if (!c) return;
    // The id is copied before editing, so the same customer can be reselected once the list has
    // been reread.
    const int id = c->id;
    m_record.edit(id);
    m_search.reload();
    select(id);
}

void Tlisteclientfmx::btnpassageClick() {
    // A walk-in customer number of zero or less in the context falls back to row 1.
    idclient = m_ctx.idCliPassage > 0 ? m_ctx.idCliPassage : 1;
    nomCli = QStringLiteral("Client de passage");
    accept();
}

void Tlisteclientfmx::btnvaliderClick() {
    const Customer* c = m_search.selected();
    if (!c) return;
    idclient = c->id;
    nomCli = c->nomCli();
    // The card is filled and shown modally before the list closes, so the waiter sees the
    // customer's details first.
    m_card.fill(idclient, nomCli);
    m_card.exec();
    accept();
}

void Tlisteclientfmx::showEvent(QShowEvent* e) {
    m_search.clearSearch();
    const qreal s = DesignScale::factor(this);
    setStyleSheet(TouchForm::style(m_ctx, objectName(), s));
    ensurePolished();
    m_search.reload();
    // Reselecting idclient after the reload highlights the order's current customer, as set by
    // choose.
    select(idclient);
    m_search.keyboard->setKeySize(DesignScale::px(50, s), DesignScale::px(46, s), DesignScale::px(20, s));
    TouchForm::fingerSized(this, s);
    for (const char* name : {"btnajouter", "btnmodifier", "btnpassage", "btnvalider", "btnkb"})
        if (auto* b = findChild<QPushButton*>(QLatin1String(name)))
            b->setMinimumSize(DesignScale::px(130, s), DesignScale::px(64, s));
    grille->verticalHeader()->setDefaultSectionSize(DesignScale::px(40, s));
    // The touch dialog's height, and its width from the scale setting.
    const int h = m_ctx.HauteurMaxi > 0 ? m_ctx.HauteurMaxi : 692;
    // Example: HauteurMaxi 692 and EchelleLargeurMaxi 0 give 692 × 1.43 = 989.56, rounded to 990;
    // a setting of 10 gives 692 × 1.53 = 1058.76, so 1059. A HauteurMaxi of zero or less falls
    // back to 692.
    const int w = int(std::nearbyint(h * (m_ctx.EchelleLargeurMaxi / 100.0 + 1.43)));
    // Both sides are scaled and fitted keeping their ratio, but never below the layout's minimum
    // size hint.
    resize(DesignScale::fitRatio(this, QSize(DesignScale::px(w, s), DesignScale::px(h, s)))
               .expandedTo(minimumSizeHint()));
    DesignScale::centre(this);
    QDialog::showEvent(e);
}

} // namespace qor
