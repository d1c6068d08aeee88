#include "customers/ui/TZoomClientsForm.h"

#include "core/Clock.h"
#include "core/DbError.h"
#include "core/Prompt.h"
#include "core/TextEntry.h"
#include "core/TillContext.h"
#include "core/ui/DesignScale.h"
#include "core/ui/TouchForm.h"
#include "core/ui/TouchKeyboard.h"
#include "core/ui/TouchStyle.h"
#include "customers/CustomerExport.h"
#include "customers/CustomerStore.h"
#include "customers/ui/CustomerModel.h"
#include "customers/ui/Tclientform.h"

#include <QDesktopServices>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QScroller>
#include <QTableView>
#include <QUrl>
#include <QVBoxLayout>

namespace qor {

TZoomClientsForm::TZoomClientsForm(TillContext& ctx, Tclientform& record, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint), m_ctx(ctx), m_record(record), m_list(*ctx.db) {
    setObjectName(QStringLiteral("TZoomClientsForm"));
    setAccessibleName(QStringLiteral("Gestion des clients"));
    setModal(true);
    openFile = [](const QString& path) { QDesktopServices::openUrl(QUrl::fromLocalFile(path)); };

    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 8);
    TouchForm::titleBand(this, QStringLiteral(" Gestion des clients"), QStringLiteral("btnclose"));
    auto* bar = findChild<QWidget*>(QStringLiteral("titlebar"));
    auto* calc = TouchForm::button(bar, QStringLiteral("Calc"), QStringLiteral("btncalc"),
                                   QStringLiteral("Calculatrice"));
    static_cast<QHBoxLayout*>(bar->layout())->insertWidget(1, calc);
    connect(calc, &QPushButton::clicked, this, [] { TouchStyle::startCalculator(); });

    auto* body = new QVBoxLayout;
    body->setContentsMargins(10, 6, 10, 0);
    auto* tools = new QHBoxLayout;
    const struct {
        const char* name;
        const char* text;
        const char* accessible;
        void (TZoomClientsForm::*slot)();
    } buttons[] = {
        {"btnajouter", "Ajouter", "Ajouter un client", &TZoomClientsForm::btnajouterClick},
        {"btnmodifier", "Modifier", "Modifier la fiche du client choisi",
         &TZoomClientsForm::btnmodifierClick},
        {"btnsupprimer", "Supprimer", "Supprimer la fiche en cours", &TZoomClientsForm::btnsupprimerClick},
        {"btnexporter", "Exporter", "Exporter la selection", &TZoomClientsForm::btnexporterClick},
        {"btnemail", "E-mails", "Préparer un fichier d'envoi d'email(s)", &TZoomClientsForm::btnemailClick},
    };
    for (const auto& b : buttons) {
        auto* w = TouchForm::button(this, QString::fromUtf8(b.text), QLatin1String(b.name),
                                    QString::fromUtf8(b.accessible));
        w->setToolTip(QString::fromUtf8(b.accessible));
        connect(w, &QPushButton::clicked, this, b.slot);
        tools->addWidget(w);
    }
    tools->addStretch();
    body->addLayout(tools);

    auto* searchRow = new QHBoxLayout;
    btnnom = TouchForm::button(this, QStringLiteral("Nom"), QStringLiteral("btnnom"),
                               QStringLiteral("Chercher par nom"));
    btnprenom = TouchForm::button(this, QStringLiteral("Prenom"), QStringLiteral("btnprenom"),
                                  QStringLiteral("Chercher par prénom"));
    for (QPushButton* b : {btnnom, btnprenom}) {
        b->setCheckable(true);
        b->setAutoExclusive(true);
        searchRow->addWidget(b);
        // Choosing the field empties the search.
        connect(b, &QPushButton::clicked, this, [this] {
            editrecherche->clear();
            search();
        });
    }
    btnnom->setChecked(true);
    editrecherche = new QLineEdit(this);
    editrecherche->setObjectName(QStringLiteral("editrecherche"));
    editrecherche->setAccessibleName(QStringLiteral("Rechercher un client"));
    searchRow->addWidget(editrecherche, 1);
    body->addLayout(searchRow);
    // Typed in upper case; every change searches again.
    connect(editrecherche, &QLineEdit::textChanged, this, [this](const QString& t) {
        if (t != t.toUpper()) {
            const int at = editrecherche->cursorPosition();
            editrecherche->setText(t.toUpper());
            editrecherche->setCursorPosition(at);
            return;
        }
        search();
    });

    m_model = new CustomerModel({{QStringLiteral("CIVILITE"), [](const Customer& c) { return c.civilite; }},
                                 {QStringLiteral("NOM"), [](const Customer& c) { return c.nom; }},
                                 {QStringLiteral("PRENOM"), [](const Customer& c) { return c.prenom; }},
                                 {QStringLiteral("ADRESSE"), [](const Customer& c) { return c.adr1; }},
                                 {QStringLiteral("CP"), [](const Customer& c) { return c.cp; }},
                                 {QStringLiteral("VILLE"), [](const Customer& c) { return c.ville; }},
                                 {QStringLiteral("NAISSANCE"),
                                  [](const Customer& c) { return Customer::birthDateText(c.datenaiss); }}},
                                this);
    m_model->beforeShow = [this](const QList<const Customer*>& page) { m_list.complete(page); };
    grille = new QTableView(this);
    grille->setObjectName(QStringLiteral("grille"));
    grille->setAccessibleName(QStringLiteral("Liste des clients"));
    grille->setModel(m_model);
    grille->setSelectionBehavior(QAbstractItemView::SelectRows);
    grille->setSelectionMode(QAbstractItemView::SingleSelection);
    grille->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grille->verticalHeader()->hide();
    grille->horizontalHeader()->setStretchLastSection(true);
    QScroller::grabGesture(grille->viewport(), QScroller::LeftMouseButtonGesture);
    connect(grille, &QTableView::doubleClicked, this, [this] { btnmodifierClick(); });
    body->addWidget(grille, 1);

    m_keyboard = new TouchKeyboard(editrecherche, TouchKeyboard::Keys::Letters, this);
    body->addWidget(m_keyboard);
    root->addLayout(body, 1);
}

CustomerList::Field TZoomClientsForm::field() const {
    return btnprenom->isChecked() ? CustomerList::Field::Prenom : CustomerList::Field::Nom;
}

void TZoomClientsForm::reload() {
    m_list.reload();
    search();
}

void TZoomClientsForm::search() {
    m_model->setCustomers(m_list.search(field(), editrecherche->text()));
    if (m_model->rowCount() > 0) grille->selectRow(0);
    CustomerModel::fitColumns(grille, {63, 182, 114, 220, 61, 200, 105}, DesignScale::factor(this));
}

int TZoomClientsForm::selectedId() const {
    const QModelIndexList rows =
        grille->selectionModel() ? grille->selectionModel()->selectedRows() : QModelIndexList{};
    const Customer* c = rows.isEmpty() ? nullptr : m_model->at(rows.first().row());
    return c ? c->id : 0;
}

void TZoomClientsForm::select(int id) {
    const int row = m_model->rowOf(id);
    if (row < 0) return;
    grille->selectRow(row);
    grille->scrollTo(m_model->index(row, 0));
}

void TZoomClientsForm::btnajouterClick() {
    TextEntryRequest r;
    r.title = QStringLiteral("Ajouter un client");
    r.label = QStringLiteral("Nom du client :");
    const std::optional<QString> name = TextEntry::current().ask(r);
    if (!name) return;
    const int id = CustomerStore(*m_ctx.db, m_ctx.idCliPassage).add(*name);
    if (id == 0) return; // an empty name adds nothing
    editrecherche->clear();
    reload();
    select(id);
}

void TZoomClientsForm::btnmodifierClick() {
    const int id = selectedId();
    if (id == 0) return;
    idclient = id;
    for (const Customer* c : m_model->customers())
        if (c->id == id) nomCli = c->nomCli();
    m_record.edit(idclient);
    reload();
    select(idclient);
}

void TZoomClientsForm::btnsupprimerClick() {
    const int id = selectedId();
    if (id == 0) return;
    try {
        if (!CustomerStore(*m_ctx.db, m_ctx.idCliPassage).remove(id, Clock::now())) return;
    } catch (const UserError& e) {
        Prompt::current().inform(e.text());
        return;
    }
    reload();
}

void TZoomClientsForm::btnexporterClick() {
    QList<const Customer*> selection;
    for (const Customer* c : m_model->customers())
        if (c->id != m_ctx.idCliPassage) selection << c;
    m_list.complete(selection);
    const QString path = m_ctx.dataFile(CustomerExport::fileName());
    try {
        CustomerExport::writeCsv(path, selection);
    } catch (const UserError& e) {
        Prompt::current().inform(e.text());
        return;
    }
    Prompt::current().inform(CustomerExport::doneText());
    if (openFile) openFile(path);
}

void TZoomClientsForm::btnemailClick() {
    QList<const Customer*> selection = m_model->customers();
    m_list.complete(selection);
    const QString path = m_ctx.dataFile(CustomerExport::emailFileName());
    try {
        CustomerExport::writeEmails(path, selection);
    } catch (const UserError& e) {
        Prompt::current().inform(e.text());
        return;
    }
    if (openFile) openFile(path);
}

void TZoomClientsForm::showEvent(QShowEvent* e) {
    origine = QStringLiteral("menu");
    editrecherche->blockSignals(true);
    editrecherche->clear();
    editrecherche->blockSignals(false);
    const qreal s = DesignScale::factor(this);
    setStyleSheet(TouchForm::style(m_ctx, objectName(), s));
    ensurePolished();
    reload();
    m_keyboard->setKeySize(DesignScale::px(52, s), DesignScale::px(44, s), DesignScale::px(20, s));
    TouchForm::fingerSized(this, s, 48);
    grille->verticalHeader()->setDefaultSectionSize(DesignScale::px(34, s));
    resize(DesignScale::fit(this, {1000, 720}).expandedTo(minimumSizeHint()));
    DesignScale::centre(this);
    editrecherche->setFocus();
    QDialog::showEvent(e);
}

} // namespace qor
