/*
 * Shows one customer's record in a modal dialog and saves it only when the operator validates. The
 * constructor builds a two-column grid of line edits keyed by database column name, plus a tab
 * widget holding the ticket journal, a technical-notes button and a memo. edit clears the saved
 * number, calls load to fill the fields and the journal tickets, then runs the dialog. valider
 * turns the fields into a Customer through edited and saves it against the record as opened,
 * keeping the returned number in m_saved. m_opened is both the base that edited copies and the
 * reference it compares the loyalty and visit fields against.
 */
#include "customers/ui/Tclientform.h"

#include "core/DbError.h"
#include "core/Money.h"
#include "core/Prompt.h"
#include "core/TillContext.h"
#include "core/ui/DesignScale.h"
#include "core/ui/TouchForm.h"
#include "customers/CustomerStore.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

namespace qor {

// Puts the label in grid column col*2 and the edit in col*2+1, so logical column 0 uses grid
// columns 0–1 and column 1 uses 2–3. Both widgets are registered under the column name, which
// field() and load's visibility loop look up later. A repeated column name would replace the
// earlier map entries.
QLineEdit* Tclientform::addField(QGridLayout* grid, int row, int col, const QString& column,
                                 const QString& label, const QString& accessible) {
    auto* l = new QLabel(label, this);
    auto* e = new QLineEdit(this);
    e->setObjectName(column);
    e->setAccessibleName(accessible);
    grid->addWidget(l, row, col * 2);
    grid->addWidget(e, row, col * 2 + 1);
    m_fields.insert(column, e);
    m_labels.insert(column, l);
    return e;
}

Tclientform::Tclientform(TillContext& ctx, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint), m_ctx(ctx) {
    setObjectName(QStringLiteral("Tclientform"));
    setAccessibleName(QStringLiteral("Fiche client"));
    setModal(true);
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 10);
    TouchForm::titleBand(this, QStringLiteral(" Fiche client"), QStringLiteral("btnclose"));
    TouchForm::calculatorButton(this);

    auto* body = new QVBoxLayout;
    body->setContentsMargins(12, 6, 12, 0);
    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(4);
    // Two columns of fields, as typed on the record.
    addField(grid, 0, 0, QStringLiteral("CIVILITE"), QStringLiteral(" Civilité"), QStringLiteral("Civilité"));
    addField(grid, 1, 0, QStringLiteral("NOM"), QStringLiteral(" Nom"), QStringLiteral("Nom"));
    addField(grid, 2, 0, QStringLiteral("PRENOM"), QStringLiteral(" Prénom"), QStringLiteral("Prénom"));
    addField(grid, 3, 0, QStringLiteral("ADR1"), QStringLiteral(" Adresse 1"),
             QStringLiteral("Adresse, ligne 1"));
    addField(grid, 4, 0, QStringLiteral("ADR2"), QStringLiteral(" Adresse 2"),
             QStringLiteral("Adresse, ligne 2"));
    addField(grid, 5, 0, QStringLiteral("ADR3"), QStringLiteral(" Adresse 3"),
             QStringLiteral("Adresse, ligne 3"));
    addField(grid, 6, 0, QStringLiteral("CP"), QStringLiteral(" Cp"), QStringLiteral("Code postal"));
    addField(grid, 7, 0, QStringLiteral("VILLE"), QStringLiteral(" Ville"), QStringLiteral("Ville"));
    addField(grid, 0, 1, QStringLiteral("EMAIL"), QStringLiteral(" Email"), QStringLiteral("Adresse e-mail"));
    addField(grid, 1, 1, QStringLiteral("TELEPHONE"), QStringLiteral(" Tel"), QStringLiteral("Téléphone"));
    addField(grid, 2, 1, QStringLiteral("MOBILE"), QStringLiteral(" Mobile"),
             QStringLiteral("Téléphone mobile"));
    // The placeholder shows the date format that the birth-date text is expected to follow.
    addField(grid, 3, 1, QStringLiteral("DATENAISS"), QStringLiteral(" Anniversaire"),
             QStringLiteral("Date de naissance, JJ/MM/AAAA"))
        ->setPlaceholderText(QStringLiteral("JJ/MM/AAAA"));
    addField(grid, 4, 1, QStringLiteral("CB"), QStringLiteral(" Carte client"),
             QStringLiteral("Code de la carte client"));
    addField(grid, 5, 1, QStringLiteral("CL_RESIDUAL_LOYALTY"), QStringLiteral(" Credit Fidelité"),
             QStringLiteral("Crédit fidélité en euros"));
    addField(grid, 6, 1, QStringLiteral("MODEREGLEMENT"), QStringLiteral("Mode de réglement"),
             QStringLiteral("Mode de règlement habituel"));
    addField(grid, 7, 1, QStringLiteral("CodeCompta_Client"), QStringLiteral("Code Compta"),
             QStringLiteral("Code comptable"));
    addField(grid, 8, 1, QStringLiteral("CL_MOVE"), QStringLiteral("Nb passages"),
             QStringLiteral("Nombre de passages"));
    // Spans grid columns 0–1 of row 8, the left pair opposite the visit count, so it lines up with
    // the labels and edits above it.
    PrixAchat = new QCheckBox(QStringLiteral("Prix d'achat"), this);
    PrixAchat->setObjectName(QStringLiteral("CL_CLIENTTYPE"));
    PrixAchat->setAccessibleName(QStringLiteral("Vendre au prix d'achat plus TVA"));
    grid->addWidget(PrixAchat, 8, 0, 1, 2);
    // Columns 1 and 3 hold the edits, so any extra width widens the fields rather than the labels.
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);
    body->addLayout(grid);
    field(QStringLiteral("CP"))->setMaxLength(10);
    // Postcode and town are typed in upper case.
    for (const char* column : {"CP", "VILLE"}) {
        QLineEdit* e = field(QLatin1String(column));
        // textEdited fires only for typing, not for setText, so the setText in load does not
        // trigger this and the lambda's own setText does not run it again. The cursor is restored
        // because setText moves it to the end, which would make a letter typed mid-word jump the
        // cursor.
        connect(e, &QLineEdit::textEdited, e, [e](const QString& t) {
            const int at = e->cursorPosition();
            e->setText(t.toUpper());
            e->setCursorPosition(at);
        });
    }

    Onglets = new QTabWidget(this);
    Onglets->setObjectName(QStringLiteral("Onglets"));
    auto* journal = new QWidget;
    journal->setObjectName(QStringLiteral("Journal"));
    auto* jl = new QVBoxLayout(journal);
    auto* nav = new QHBoxLayout;
    const struct {
        const char* name;
        const char* text;
        const char* accessible;
    } moves[] = {{"btnpremier", "|<", "Premier ticket"},
                 {"btnprecedent", "<", "Ticket précédent"},
                 {"btnsuivant", ">", "Ticket suivant"},
                 {"btndernier", ">|", "Dernier ticket"}};
    // Button index i chooses the move: 0 first, 1 previous but not below 0, 2 next but not past
    // the last, 3 last. For example, with 5 tickets and ticket 4 on show, "next" asks for min(4,
    // 5) = 4 and stays put. With no tickets, last is -1 and showTicket turns any index into -1.
    for (int i = 0; i < 4; ++i) {
        auto* b = TouchForm::button(journal, QLatin1String(moves[i].text), QLatin1String(moves[i].name),
                                    QString::fromUtf8(moves[i].accessible));
        nav->addWidget(b);
        connect(b, &QPushButton::clicked, this, [this, i] {
            const int last = int(m_tickets.size()) - 1;
            showTicket(i == 0   ? 0
                       : i == 1 ? std::max(0, m_ticket - 1)
                       : i == 2 ? std::min(last, m_ticket + 1)
                                : last);
        });
    }
    LabelDateTicket = new QLabel(journal);
    LabelDateTicket->setObjectName(QStringLiteral("LabelDateTicket"));
    LabelDateTicket->setAccessibleName(QStringLiteral("Date du ticket"));
    nav->addWidget(LabelDateTicket, 1);
    LabelTotalTicket = new QLabel(journal);
    LabelTotalTicket->setObjectName(QStringLiteral("LabelTotalTicket"));
    LabelTotalTicket->setAccessibleName(QStringLiteral("Total du ticket"));
    nav->addWidget(LabelTotalTicket);
    jl->addLayout(nav);
    // Three read-only columns (quantity, article, total); the article column takes the stretch.
    GridJournal = new QTableWidget(0, 3, journal);
    GridJournal->setObjectName(QStringLiteral("GridJournal"));
    GridJournal->setAccessibleName(QStringLiteral("Lignes du ticket"));
    GridJournal->setHorizontalHeaderLabels(
        {QStringLiteral("Qté"), QStringLiteral("Article"), QStringLiteral("Total")});
    GridJournal->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    GridJournal->verticalHeader()->hide();
    GridJournal->setEditTriggers(QAbstractItemView::NoEditTriggers);
    jl->addWidget(GridJournal, 1);
    Onglets->addTab(journal, QStringLiteral("Journal"));

    auto* notes = new QWidget;
    notes->setObjectName(QStringLiteral("FicheTechnique"));
    auto* nl = new QVBoxLayout(notes);
    btnfichetechnique = TouchForm::button(notes, QStringLiteral("Ouvrir les fiches techniques"),
                                          QStringLiteral("btnfichetechnique"),
                                          QStringLiteral("Ouvrir les fiches techniques du client"));
    // Does nothing unless a callback was supplied and the opened record has a positive id, so a
    // blank or unsaved record cannot open notes.
    connect(btnfichetechnique, &QPushButton::clicked, this, [this] {
        if (openTechnicalNotes && m_opened.id > 0) openTechnicalNotes(m_opened.id);
    });
    nl->addWidget(btnfichetechnique, 0, Qt::AlignCenter);
    Onglets->addTab(notes, QStringLiteral("Fiche Technique"));

    Memo = new QPlainTextEdit;
    Memo->setObjectName(QStringLiteral("CL_MEMO"));
    Memo->setAccessibleName(QStringLiteral("Mémo"));
    Onglets->addTab(Memo, QStringLiteral("Memo"));
    body->addWidget(Onglets, 1);

    btnvalider = TouchForm::button(this, QStringLiteral("Valider la fiche en cours"),
                                   QStringLiteral("btnvalider"), QStringLiteral("Valider la fiche en cours"));
    // Closes only after a successful save; on refusal valider has already informed the operator
    // and the dialog stays open.
    connect(btnvalider, &QPushButton::clicked, this, [this] {
        if (valider()) accept();
    });
    body->addWidget(btnvalider, 0, Qt::AlignRight);
    root->addLayout(body, 1);
}

void Tclientform::load(int idclient) {
    CustomerStore store(*m_ctx.db, m_ctx.idCliPassage);
    // A positive id that cannot be read leaves c empty, and the form then shows a blank Customer.
    // Only idclient <= 0 falls back to the store's first customer.
    std::optional<Customer> c = idclient > 0 ? store.read(idclient) : std::nullopt;
    if (!c && idclient <= 0) c = store.first();
    m_opened = c.value_or(Customer{});
    const Customer& o = m_opened;
    // Keys must match the names given to addField, because field() returns null for an unknown
    // key.
    const QMap<QString, QString> values = {
        {QStringLiteral("CIVILITE"), o.civilite},
        {QStringLiteral("NOM"), o.nom},
        {QStringLiteral("PRENOM"), o.prenom},
        {QStringLiteral("ADR1"), o.adr1},
        {QStringLiteral("ADR2"), o.adr2},
        {QStringLiteral("ADR3"), o.adr3},
        {QStringLiteral("CP"), o.cp},
        {QStringLiteral("VILLE"), o.ville},
        {QStringLiteral("EMAIL"), o.email},
        {QStringLiteral("TELEPHONE"), o.telephone},
        {QStringLiteral("MOBILE"), o.mobile},
        {QStringLiteral("DATENAISS"), Customer::birthDateText(o.datenaiss)},
        {QStringLiteral("CB"), o.cb},
        {QStringLiteral("CL_RESIDUAL_LOYALTY"), moneyText(o.loyalty)},
        {QStringLiteral("MODEREGLEMENT"), o.modereglement},
        {QStringLiteral("CodeCompta_Client"), o.codecompta},
        {QStringLiteral("CL_MOVE"), QString::number(o.visits)}};
    for (auto it = values.begin(); it != values.end(); ++it)
        field(it.key())->setText(it.value());
    PrixAchat->setChecked(o.prixAchat);
    Memo->setPlainText(o.memo);
    // Settings choose which parts of the record show.
    for (const auto& [column, shown] : {std::pair{QStringLiteral("CB"), m_ctx.cbCliOk},
                                        std::pair{QStringLiteral("CL_RESIDUAL_LOYALTY"), m_ctx.fideliteok},
                                        std::pair{QStringLiteral("CodeCompta_Client"), m_ctx.comptaOk}}) {
        field(column)->setVisible(shown);
        m_labels.value(column)->setVisible(shown);
    }
    // Tab 1 is the technical-notes tab. It shows only when the setting allows it and a callback
    // exists. The journal tab is then made current for each customer loaded.
    Onglets->setTabVisible(1, m_ctx.FTOk && bool(openTechnicalNotes));
    Onglets->setCurrentIndex(0);
    // Only a stored customer (id > 0) has a journal; otherwise the list is emptied so no tickets
    // from the previous customer remain.
    m_tickets = o.id > 0 ? CustomerJournal::tickets(*m_ctx.db, o.id) : QList<CustomerJournal::Ticket>{};
    showTicket(int(m_tickets.size()) - 1); // the most recent
}

void Tclientform::showTicket(int index) {
    // Clamps a valid index into range, for example index 7 with 3 tickets gives 2, and index -1
    // with tickets gives 0. Gives -1 only when there are no tickets.
    m_ticket = m_tickets.isEmpty() ? -1 : std::clamp(index, 0, int(m_tickets.size()) - 1);
    // The grid is emptied first so lines from the previous ticket never remain, including in the
    // "Aucun ticket" case.
    GridJournal->setRowCount(0);
    if (m_ticket < 0) {
        LabelDateTicket->setText(QStringLiteral("Aucun ticket"));
        LabelTotalTicket->clear();
        return;
    }
    const CustomerJournal::Ticket& t = m_tickets.at(m_ticket);
    LabelDateTicket->setText(
        QStringLiteral("%1 %2").arg(t.date.toString(QStringLiteral("dd/MM/yyyy")), t.hour));
    // The lines are read from the database each time a ticket is shown; nothing is cached per
    // ticket.
    const QList<CustomerJournal::Line> lines = CustomerJournal::lines(*m_ctx.db, t.order);
    GridJournal->setRowCount(int(lines.size()));
    for (int i = 0; i < lines.size(); ++i) {
        const CustomerJournal::Line& l = lines.at(i);
        GridJournal->setItem(i, 0, new QTableWidgetItem(QString::number(l.quantity)));
        GridJournal->setItem(i, 1, new QTableWidgetItem(l.label));
        auto* total = new QTableWidgetItem(moneyText(l.total));
        total->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        GridJournal->setItem(i, 2, total);
    }
    // The total comes from CustomerJournal::total, not from adding up the displayed lines.
    LabelTotalTicket->setText(QStringLiteral("Total : ") +
                              moneyText(CustomerJournal::total(*m_ctx.db, t.order)) + QStringLiteral(" €"));
}

Customer Tclientform::edited() const {
    // Starting from m_opened carries over every member that has no field on the form, such as the
    // id.
    Customer c = m_opened;
    auto text = [this](const char* column) { return field(QLatin1String(column))->text(); };
    c.civilite = text("CIVILITE");
    c.nom = text("NOM");
    c.prenom = text("PRENOM");
    c.adr1 = text("ADR1");
    c.adr2 = text("ADR2");
    c.adr3 = text("ADR3");
    c.cp = text("CP");
    c.ville = text("VILLE");
    c.email = text("EMAIL");
    c.telephone = text("TELEPHONE");
    c.mobile = text("MOBILE");
    c.datenaiss = Customer::parseBirthDate(text("DATENAISS"));
    c.cb = text("CB").trimmed();
    c.modereglement = text("MODEREGLEMENT");
    c.codecompta = text("CodeCompta_Client");
    c.prixAchat = PrixAchat->isChecked();
    c.memo = Memo->toPlainText();
    // Credit and visits: a hand correction only when the field was changed.
    const QString credit = text("CL_RESIDUAL_LOYALTY").trimmed().replace(u',', u'.');
    if (credit != moneyText(m_opened.loyalty)) {
        bool ok = false;
        c.loyalty = credit.isEmpty() ? 0 : credit.toDouble(&ok);
        if (!credit.isEmpty() && !ok)
            throw UserError(
                QStringLiteral("Le crédit fidélité « %1 » n'est pas un montant.").arg(credit.left(20)));
    }
    // Same rule for visits: empty gives 0, and text that is not an integer is refused. "-3" parses
    // but is refused by the c.visits < 0 test.
    const QString visits = text("CL_MOVE").trimmed();
    if (visits != QString::number(m_opened.visits)) {
        bool ok = false;
        c.visits = visits.isEmpty() ? 0 : visits.toInt(&ok);
        if ((!visits.isEmpty() && !ok) || c.visits < 0)
            throw UserError(QStringLiteral("Le nombre de passages « %1 » n'est pas un nombre entier.")
                                .arg(visits.left(20)));
    }
    return c;
}

bool Tclientform::valider() {
    try {
        // edited runs before save, so a UserError from either one leaves m_saved unchanged and
        // skips to the catch.
        m_saved = CustomerStore(*m_ctx.db, m_ctx.idCliPassage).save(m_opened, edited());
        return true;
    } catch (const UserError& e) {
        // The record stays open with what was typed.
        Prompt::current().inform(e.text());
        return false;
    }
}

int Tclientform::edit(int idclient) {
    // Reset so that a cancelled run cannot return the number saved by an earlier run.
    m_saved = 0;
    load(idclient);
    return exec() == QDialog::Accepted ? m_saved : 0;
}

void Tclientform::showEvent(QShowEvent* e) {
    // Style, touch sizing and size are recomputed at each show from the current scale factor. The
    // window fits the 960×700 design size but never shrinks below its minimum size hint.
    const qreal s = DesignScale::factor(this);
    setStyleSheet(TouchForm::style(m_ctx, objectName(), s));
    TouchForm::fingerSized(this, s, 48);
    for (QLineEdit* f : std::as_const(m_fields))
        f->setMinimumHeight(DesignScale::px(30, s));
    resize(DesignScale::fit(this, {960, 700}).expandedTo(minimumSizeHint()));
    DesignScale::centre(this);
    QDialog::showEvent(e);
}

} // namespace qor
