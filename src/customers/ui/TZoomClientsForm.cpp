/*
 * Lays out the customer management dialog around a CustomerSearch that has seven columns and their
 * design widths. The tool buttons are built from one table. The search line is kept in upper case
 * and searches on every change, and a double click modifies the chosen customer. Modify and delete
 * reload the list afterwards; export and e-mail write files into the data folder and open them
 * through openFile. Each time the dialog is shown, it empties the search, restyles and rescales
 * itself, reloads and refocuses.
 */
#include "customers/ui/TZoomClientsForm.h"

#include "core/Clock.h"
#include "core/DbError.h"
#include "core/Prompt.h"
#include "core/TextEntry.h"
#include "core/TillContext.h"
#include "core/ui/DesignScale.h"
#include "core/ui/TouchForm.h"
#include "core/ui/TouchKeyboard.h"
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

// Columns and widths pair by position: 63 for CIVILITE through 105 for NAISSANCE. m_search is
// built after m_ctx and m_record, in declaration order.
TZoomClientsForm::TZoomClientsForm(TillContext& ctx, Tclientform& record, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint), m_ctx(ctx), m_record(record),
      m_search(ctx, this,
               {{QStringLiteral("CIVILITE"), [](const Customer& c) { return c.civilite; }},
                {QStringLiteral("NOM"), [](const Customer& c) { return c.nom; }},
                {QStringLiteral("PRENOM"), [](const Customer& c) { return c.prenom; }},
                {QStringLiteral("ADRESSE"), [](const Customer& c) { return c.adr1; }},
                {QStringLiteral("CP"), [](const Customer& c) { return c.cp; }},
                {QStringLiteral("VILLE"), [](const Customer& c) { return c.ville; }},
                {QStringLiteral("NAISSANCE"),
                 [](const Customer& c) { return Customer::birthDateText(c.datenaiss); }}},
               {63, 182, 114, 220, 61, 200, 105}, QStringLiteral("Liste des clients")) {
    setObjectName(QStringLiteral("TZoomClientsForm"));
    setAccessibleName(QStringLiteral("Gestion des clients"));
    setModal(true);
    openFile = [](const QString& path) { QDesktopServices::openUrl(QUrl::fromLocalFile(path)); };

    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 8);
    TouchForm::titleBand(this, QStringLiteral(" Gestion des clients"), QStringLiteral("btnclose"));
    TouchForm::calculatorButton(this);

    auto* body = new QVBoxLayout;
    body->setContentsMargins(10, 6, 10, 0);
    auto* tools = new QHBoxLayout;
    // Each entry gives the object name, caption, accessible name and tooltip, and the member
    // function the button's click calls.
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

    // These are aliases only; the widgets belong to m_search and are children of this dialog.
    editrecherche = m_search.editrecherche;
    btnnom = m_search.btnnom;
    btnprenom = m_search.btnprenom;
    grille = m_search.grille;
    body->addLayout(m_search.searchRow);
    // Typed in upper case; every change searches again.
    connect(editrecherche, &QLineEdit::textChanged, this, [this](const QString& t) {
        // setText fires textChanged again with the upper-case text, and that second call does the
        // search, so this call returns to avoid searching twice. The cursor is put back because
        // setText moves it to the end; for example, "DUd" becomes "DUD".
        if (t != t.toUpper()) {
            const int at = editrecherche->cursorPosition();
            editrecherche->setText(t.toUpper());
            editrecherche->setCursorPosition(at);
            return;
        }
        search();
    });
    connect(grille, &QTableView::doubleClicked, this, [this] { btnmodifierClick(); });
    body->addWidget(grille, 1);
    body->addWidget(m_search.keyboard);
    root->addLayout(body, 1);
}

void TZoomClientsForm::reload() {
    m_search.reload();
}

void TZoomClientsForm::search() {
    m_search.search();
}

void TZoomClientsForm::select(int id) {
    m_search.select(id);
}

void TZoomClientsForm::btnajouterClick() {
    m_search.addCustomer();
}

// idclient and nomCli are set before m_record.edit, which reads this choice. The list is reloaded
// and the customer selected again afterwards, since the edit may change the customer's row.
void TZoomClientsForm::btnmodifierClick() {
    const Customer* c = m_search.selected();
    if (!c) return;
    idclient = c->id;
    nomCli = c->nomCli();
    m_record.edit(idclient);
    reload();
    select(idclient);
}

void TZoomClientsForm::btnsupprimerClick() {
    const Customer* c = m_search.selected();
    if (!c) return;
    // The number is copied because reload replaces the list that c points into.
    const int id = c->id;
    try {
        // false means the operator declined, so nothing is reloaded. A refusal arrives as a
        // UserError and is only shown.
        if (!CustomerStore(*m_ctx.db, m_ctx.idCliPassage).remove(id, Clock::now())) return;
    } catch (const UserError& e) {
        Prompt::current().inform(e.text());
        return;
    }
    reload();
}

// Exports every customer the search found, not only the pages shown, except the walk-in customer.
// complete reads the details of customers not yet shown. A failed write is reported and no file is
// opened.
void TZoomClientsForm::btnexporterClick() {
    QList<const Customer*> selection;
    for (const Customer* c : m_search.model->customers())
        if (c->id != m_ctx.idCliPassage) selection << c;
    m_search.list().complete(selection);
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

// Unlike the export, this keeps the walk-in customer and shows no completion message.
void TZoomClientsForm::btnemailClick() {
    QList<const Customer*> selection = m_search.model->customers();
    m_search.list().complete(selection);
    const QString path = m_ctx.dataFile(CustomerExport::emailFileName());
    try {
        CustomerExport::writeEmails(path, selection);
    } catch (const UserError& e) {
        Prompt::current().inform(e.text());
        return;
    }
    if (openFile) openFile(path);
}

// origine goes back to "menu" at every show, and the search is emptied before reload so the full
// list appears. The style sheet is applied and polished before sizing, so minimumSizeHint already
// counts its fonts and padding. The 1000×720 design size is scaled down to fit but never made
// smaller than that hint.
void TZoomClientsForm::showEvent(QShowEvent* e) {
    origine = QStringLiteral("menu");
    m_search.clearSearch();
    const qreal s = DesignScale::factor(this);
    setStyleSheet(TouchForm::style(m_ctx, objectName(), s));
    ensurePolished();
    reload();
    m_search.keyboard->setKeySize(DesignScale::px(52, s), DesignScale::px(44, s), DesignScale::px(20, s));
    TouchForm::fingerSized(this, s, 48);
    grille->verticalHeader()->setDefaultSectionSize(DesignScale::px(34, s));
    resize(DesignScale::fit(this, {1000, 720}).expandedTo(minimumSizeHint()));
    DesignScale::centre(this);
    editrecherche->setFocus();
    QDialog::showEvent(e);
}

} // namespace qor
