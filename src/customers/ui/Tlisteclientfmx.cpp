#include "customers/ui/Tlisteclientfmx.h"

#include "core/TextEntry.h"
#include "core/TillContext.h"
#include "core/ui/DesignScale.h"
#include "core/ui/TouchForm.h"
#include "core/ui/TouchKeyboard.h"
#include "customers/CustomerStore.h"
#include "customers/ui/CustomerModel.h"
#include "customers/ui/Tclientform.h"
#include "customers/ui/Tinfoclientfmx.h"

#include <QGridLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QScroller>
#include <QTableView>
#include <QVBoxLayout>
#include <cmath>

namespace qor {

Tlisteclientfmx::Tlisteclientfmx(TillContext& ctx, Tclientform& record, Tinfoclientfmx& card, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint), m_ctx(ctx), m_record(record), m_card(card),
      m_list(*ctx.db) {
    setObjectName(QStringLiteral("Tlisteclientfmx"));
    setAccessibleName(QStringLiteral("Liste clients"));
    setModal(true);
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 8);
    TouchForm::titleBand(this, QStringLiteral("Liste clients"), QStringLiteral("btnclose"));

    auto* body = new QHBoxLayout;
    body->setContentsMargins(10, 6, 10, 0);
    auto* left = new QVBoxLayout;
    auto* searchRow = new QHBoxLayout;
    btnnom = TouchForm::button(this, QStringLiteral("Nom"), QStringLiteral("btnnom"),
                               QStringLiteral("Chercher par nom"));
    btnprenom = TouchForm::button(this, QStringLiteral("Prenom"), QStringLiteral("btnprenom"),
                                  QStringLiteral("Chercher par prénom"));
    for (QPushButton* b : {btnnom, btnprenom}) {
        b->setCheckable(true);
        b->setAutoExclusive(true);
        searchRow->addWidget(b);
    }
    btnnom->setChecked(true);
    connect(btnnom, &QPushButton::clicked, this, [this] { chooseField(false); });
    connect(btnprenom, &QPushButton::clicked, this, [this] { chooseField(true); });
    editrecherche = new QLineEdit(this);
    editrecherche->setObjectName(QStringLiteral("editrecherche"));
    editrecherche->setAccessibleName(QStringLiteral("Rechercher un client"));
    editrecherche->setMaxLength(20);
    editrecherche->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("[") + QRegularExpression::escape(searchCharacters()) +
                           QStringLiteral("]*")),
        editrecherche));
    connect(editrecherche, &QLineEdit::textChanged, this, [this] { search(); });
    searchRow->addWidget(editrecherche, 1);
    left->addLayout(searchRow);

    m_model = new CustomerModel({{QStringLiteral("CIVILITE"), [](const Customer& c) { return c.civilite; }},
                                 {QStringLiteral("NOM"), [](const Customer& c) { return c.nom; }},
                                 {QStringLiteral("PRENOM"), [](const Customer& c) { return c.prenom; }},
                                 {QStringLiteral("TELEPHONE"), [](const Customer& c) { return c.telephone; }},
                                 {QStringLiteral("VILLE"), [](const Customer& c) { return c.ville; }},
                                 {QStringLiteral("ANNIVERSAIRE"),
                                  [](const Customer& c) { return Customer::birthDateText(c.datenaiss); }}},
                                this);
    m_model->beforeShow = [this](const QList<const Customer*>& page) { m_list.complete(page); };
    grille = new QTableView(this);
    grille->setObjectName(QStringLiteral("grille"));
    grille->setAccessibleName(QStringLiteral("Clients trouvés"));
    grille->setModel(m_model);
    grille->setSelectionBehavior(QAbstractItemView::SelectRows);
    grille->setSelectionMode(QAbstractItemView::SingleSelection);
    grille->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grille->verticalHeader()->hide();
    grille->horizontalHeader()->setStretchLastSection(true);
    QScroller::grabGesture(grille->viewport(), QScroller::LeftMouseButtonGesture);
    // A touch of the NOM or PRENOM header chooses the search field.
    connect(grille->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int section) {
        if (section == 1) chooseField(false);
        if (section == 2) chooseField(true);
    });
    connect(grille, &QTableView::doubleClicked, this, [this] { btnvaliderClick(); });
    left->addWidget(grille, 1);
    m_keyboard = new TouchKeyboard(editrecherche, TouchKeyboard::Keys::Letters, this);
    left->addWidget(m_keyboard);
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

void Tlisteclientfmx::chooseField(bool prenom) {
    (prenom ? btnprenom : btnnom)->setChecked(true);
    editrecherche->clear();
    search();
}

void Tlisteclientfmx::search() {
    m_model->setCustomers(
        m_list.search(btnprenom->isChecked() ? CustomerList::Field::Prenom : CustomerList::Field::Nom,
                      editrecherche->text()));
    if (m_model->rowCount() > 0) grille->selectRow(0);
    CustomerModel::fitColumns(grille, {51, 158, 158, 105, 140, 70}, DesignScale::factor(this));
}

void Tlisteclientfmx::select(int id) {
    const int row = m_model->rowOf(id);
    if (row < 0) return;
    grille->selectRow(row);
    grille->scrollTo(m_model->index(row, 0));
}

const Customer* Tlisteclientfmx::selected() const {
    const QModelIndexList rows = grille->selectionModel()->selectedRows();
    return rows.isEmpty() ? nullptr : m_model->at(rows.first().row());
}

int Tlisteclientfmx::choose(int current) {
    idclient = current;
    exec();
    return idclient;
}

void Tlisteclientfmx::btnajouterClick() {
    TextEntryRequest r;
    r.title = QStringLiteral("Ajouter un client");
    r.label = QStringLiteral("Nom du client :");
    const std::optional<QString> name = TextEntry::current().ask(r);
    if (!name) return;
    const int id = CustomerStore(*m_ctx.db, m_ctx.idCliPassage).add(*name);
    if (id == 0) return;
    editrecherche->blockSignals(true);
    editrecherche->clear();
    editrecherche->blockSignals(false);
    m_list.reload();
    search();
    select(id);
}

void Tlisteclientfmx::btnmodifierClick() {
    const Customer* c = selected();
    if (!c) return;
    const int id = c->id;
    m_record.edit(id);
    m_list.reload();
    search();
    select(id);
}

void Tlisteclientfmx::btnpassageClick() {
    idclient = m_ctx.idCliPassage > 0 ? m_ctx.idCliPassage : 1;
    nomCli = QStringLiteral("Client de passage");
    accept();
}

void Tlisteclientfmx::btnvaliderClick() {
    const Customer* c = selected();
    if (!c) return;
    idclient = c->id;
    nomCli = c->nomCli();
    m_card.fill(idclient, nomCli);
    m_card.exec();
    accept();
}

void Tlisteclientfmx::showEvent(QShowEvent* e) {
    editrecherche->blockSignals(true);
    editrecherche->clear();
    editrecherche->blockSignals(false);
    const qreal s = DesignScale::factor(this);
    setStyleSheet(TouchForm::style(m_ctx, objectName(), s));
    ensurePolished();
    m_list.reload();
    search();
    select(idclient);
    m_keyboard->setKeySize(DesignScale::px(50, s), DesignScale::px(46, s), DesignScale::px(20, s));
    TouchForm::fingerSized(this, s);
    for (const char* name : {"btnajouter", "btnmodifier", "btnpassage", "btnvalider", "btnkb"})
        if (auto* b = findChild<QPushButton*>(QLatin1String(name)))
            b->setMinimumSize(DesignScale::px(130, s), DesignScale::px(64, s));
    grille->verticalHeader()->setDefaultSectionSize(DesignScale::px(40, s));
    // The touch dialog's height, and its width from the scale setting.
    const int h = m_ctx.HauteurMaxi > 0 ? m_ctx.HauteurMaxi : 692;
    const int w = int(std::nearbyint(h * (m_ctx.EchelleLargeurMaxi / 100.0 + 1.43)));
    resize(DesignScale::fitRatio(this, QSize(DesignScale::px(w, s), DesignScale::px(h, s)))
               .expandedTo(minimumSizeHint()));
    DesignScale::centre(this);
    QDialog::showEvent(e);
}

} // namespace qor
