/*
 * Runs the article record dialog. edit loads an ArticleRecord, fills every field and the family
 * and VAT lists, hides the rows the till's options turn off and shows the window modally. valider
 * gathers the fields back into a copy of the loaded record and saves it with an optional stock
 * movement. Numeric fields are read-only and are filled through the back-office keypad. The price
 * without VAT is never typed; refreshHt recomputes it when the price including VAT or the rate
 * changes. The group editor is made on first use and borrows this window's showModal.
 */
#include "catalogue/ui/Teditarticleform.h"

#include "catalogue/ArticleLabel.h"
#include "catalogue/Families.h"
#include "catalogue/ui/Tdetailgroupeform.h"
#include "core/Keypad.h"
#include "core/Money.h"
#include "core/Prompt.h"
#include "core/TillContext.h"
#include "core/ui/Tchoixcouleurfmx.h"
#include "core/ui/TouchStyle.h"
#include "order/BarcodeKeys.h"
#include "order/NumberText.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDesktopServices>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QUrl>
#include <QVBoxLayout>

namespace qor {

namespace {

// File-level, so it lasts from one opening of the form to the next; valider sets it only after a
// successful save that carried a stock movement.
QString lastReason; // the reason chosen last, offered first next time

double number(const QLineEdit* e) {
    return e->text().trimmed().toDouble();
}

// A row of a label and its controls, kept together so that it can be hidden whole.
// Its caption is named "caption" so that the captions of a column line up (alignCaptions).
QWidget* row(QWidget* parent, const QString& caption, QList<QWidget*> controls) {
    auto* w = new QWidget(parent);
    auto* l = new QHBoxLayout(w);
    l->setContentsMargins(0, 0, 0, 0);
    auto* label = new QLabel(caption, w);
    label->setObjectName(QStringLiteral("caption"));
    l->addWidget(label);
    for (QWidget* c : controls) {
        c->setParent(w);
        // Line edits and combo boxes take the spare width with stretch 1; buttons and check boxes
        // keep their own size.
        l->addWidget(c, qobject_cast<QLineEdit*>(c) || qobject_cast<QComboBox*>(c) ? 1 : 0);
    }
    return w;
}

// Gives the captions of each column the width of the widest, at the font now set.
void alignCaptions(const QList<QLayout*>& columns) {
    for (QLayout* column : columns) {
        QList<QLabel*> captions;
        // Only widgets placed directly in the column layout are scanned, but findChildren searches
        // their whole subtree, so the Ean rows inside m_eanRow are found too.
        for (int i = 0; i < column->count(); ++i)
            if (QWidget* w = column->itemAt(i)->widget())
                for (QLabel* l : w->findChildren<QLabel*>(QStringLiteral("caption")))
                    captions << l;
        int widest = 0;
        for (QLabel* l : captions)
            widest = std::max(widest, l->fontMetrics().horizontalAdvance(l->text()) + 4);
        for (QLabel* l : captions)
            l->setFixedWidth(widest);
    }
}

} // namespace

Teditarticleform::Teditarticleform(TillContext& ctx, QWidget* parent)
    : QDialog(parent), m_ctx(ctx), m_articles(*ctx.db) {
    setObjectName(QStringLiteral("Teditarticleform"));
    setWindowTitle(QStringLiteral(" Fiche article"));
    // openLabel is a replaceable member; by default it hands the label page to the desktop's
    // handler for local files.
    openLabel = [](const QString& page) { QDesktopServices::openUrl(QUrl::fromLocalFile(page)); };
    build();
}

Teditarticleform::~Teditarticleform() = default;

QLineEdit* Teditarticleform::keyField(const char* name, const QString& accessible, const char* button,
                                      const QString& caption, const std::function<void()>& onTouch) {
    auto* e = new QLineEdit(this);
    e->setObjectName(QLatin1String(name));
    e->setAccessibleName(accessible);
    // Read-only so a value only enters through the keypad; the keypad button is not laid out here
    // but hung on the field's keypadButton property, for build to place beside it.
    e->setReadOnly(true);
    e->setAlignment(Qt::AlignRight);
    QPushButton* b = BackOfficeLook::button(this, button, caption, accessible + QStringLiteral(" : saisir"));
    connect(b, &QPushButton::clicked, this, onTouch);
    e->setProperty("keypadButton", QVariant::fromValue<QObject*>(b));
    return e;
}

void Teditarticleform::build() {
    auto* root = new QVBoxLayout(this);
    root->setSpacing(4);
    m_title = new QLabel(this);
    m_title->setObjectName(QStringLiteral("titre"));
    root->addWidget(m_title);
    auto* columns = new QHBoxLayout;
    root->addLayout(columns, 1);
    auto* left = new QVBoxLayout;
    m_left = left;
    auto* right = new QVBoxLayout;
    m_right = right;
    columns->addLayout(left, 1);
    columns->addLayout(right, 1);
    auto button = [this](QLineEdit* e) {
        // Fetches the button that keyField stored on the field, so each row shows a field and its
        // own button.
        return qobject_cast<QWidget*>(e->property("keypadButton").value<QObject*>());
    };

    editdesignation = new QLineEdit(this);
    editdesignation->setObjectName(QStringLiteral("editdesignation"));
    editdesignation->setAccessibleName(QStringLiteral("Désignation courte"));
    editdesignation->setMaxLength(Articles::maxName);
    left->addWidget(row(this, QStringLiteral("Designation courte"), {editdesignation}));
    editlongue = new QLineEdit(this);
    editlongue->setObjectName(QStringLiteral("editlongue"));
    editlongue->setAccessibleName(QStringLiteral("Désignation longue"));
    editlongue->setMaxLength(Articles::maxLongName);
    left->addWidget(row(this, QStringLiteral("Designation longue"), {editlongue}));
    cbfamille = new QComboBox(this);
    cbfamille->setObjectName(QStringLiteral("cbfamille"));
    cbfamille->setAccessibleName(QStringLiteral("Famille de l'article"));
    left->addWidget(row(this, QStringLiteral("Famille"), {cbfamille}));
    cbtva = new QComboBox(this);
    cbtva->setObjectName(QStringLiteral("cbtva"));
    cbtva->setAccessibleName(QStringLiteral("Taux de TVA"));
    // activated fires only on a user choice and not on setCurrentIndex, which is why edit calls
    // refreshHt itself once the fields are filled.
    connect(cbtva, &QComboBox::activated, this, &Teditarticleform::refreshHt);
    left->addWidget(row(this, QStringLiteral("TVA"), {cbtva}));
    editprixttc = keyField("editprixttc", QStringLiteral("Prix TTC"), "btnprixttc", QStringLiteral("…"),
                           [this] { priceTtc(); });
    left->addWidget(row(this, QStringLiteral("Prix TTC"), {editprixttc, button(editprixttc)}));
    editprixht = new QLineEdit(this);
    editprixht->setObjectName(QStringLiteral("editprixht"));
    editprixht->setAccessibleName(QStringLiteral("Prix HT, calculé"));
    // Read-only and written only by refreshHt, so the price without VAT always follows the price
    // including VAT and the rate.
    editprixht->setReadOnly(true);
    editprixht->setAlignment(Qt::AlignRight);
    left->addWidget(row(this, QStringLiteral("Prix HT"), {editprixht}));
    editprixachat = keyField("editprixachat", QStringLiteral("Prix d'achat HT"), "btnprixachat",
                             QStringLiteral("…"), [this] { purchase(); });
    // When checked, entering a purchase price goes on to ask a coefficient and then rewrites the
    // price including VAT from both.
    cbcoef = new QCheckBox(QStringLiteral("coef pvttc"), this);
    cbcoef->setObjectName(QStringLiteral("cbcoef"));
    left->addWidget(row(this, QStringLiteral(" Prix achat"), {editprixachat, button(editprixachat), cbcoef}));
    editcoef = new QLineEdit(this);
    editcoef->setObjectName(QStringLiteral("editcoef"));
    editcoef->setAccessibleName(QStringLiteral("Coefficient de vente"));
    editcoef->setReadOnly(true);
    editcoef->setAlignment(Qt::AlignRight);
    left->addWidget(row(this, QStringLiteral(" Coef"), {editcoef}));
    editfidelite =
        keyField("editfidelite", QStringLiteral("Fidélité"), "btnfidelite", QStringLiteral("…"), [this] {
            KeypadRequest r;
            r.pad = KeypadRequest::Pad::BackOffice;
            r.title = QStringLiteral(" Fidelité");
            r.lgmax = 7;
            r.signVisible = true;
            // Starts from the shown value, or from 0 when the field is blank; the answer is kept
            // with two decimals.
            r.preset = editfidelite->text().trimmed().isEmpty() ? QStringLiteral("0")
                                                                : editfidelite->text().trimmed();
            if (const auto v = Keypad::current().ask(r)) editfidelite->setText(NumberText::fixed2(v->nb));
        });
    m_loyaltyRow = row(this, QStringLiteral("Fidélité"), {editfidelite, button(editfidelite)});
    left->addWidget(m_loyaltyRow);
    editcouleur = new QLineEdit(this);
    editcouleur->setObjectName(QStringLiteral("editcouleur"));
    editcouleur->setAccessibleName(QStringLiteral("Couleur du bouton, vide pour celle de la famille"));
    editcouleur->setMaxLength(6);
    editcouleur->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9A-Fa-f]{0,6}")), editcouleur));
    QPushButton* pick = BackOfficeLook::button(this, "btncouleur", QStringLiteral("Choisir…"),
                                               QStringLiteral("Choisir la couleur"));
    connect(pick, &QPushButton::clicked, this, [this] {
        Tchoixcouleurfmx picker(this);
        // Shown through showModal, like this window, so the picker is shown the same way as this
        // form.
        showModal(picker);
        editcouleur->setText(picker.couleur); // the background gives the family's colour
    });
    left->addWidget(row(this, QStringLiteral("Couleur"),
                        {editcouleur, BackOfficeLook::colourSwatch(this, editcouleur), pick}));
    left->addStretch();

    editstock = new QLineEdit(this);
    editstock->setObjectName(QStringLiteral("editstock"));
    editstock->setAccessibleName(QStringLiteral("Stock actuel"));
    editstock->setReadOnly(true);
    editstock->setAlignment(Qt::AlignRight);
    editvariation = keyField("editvariation", QStringLiteral("Variation du stock"), "btnvariation",
                             QStringLiteral("…"), [this] { variation(); });
    right->addWidget(row(this, QStringLiteral("Stock actuel"), {editstock}));
    cbmotif = new QComboBox(this);
    cbmotif->setObjectName(QStringLiteral("cbmotif"));
    cbmotif->setAccessibleName(QStringLiteral("Motif de la variation du stock"));
    // edit preselects in this list the reason that was saved last.
    cbmotif->addItems(Articles::stockReasons());
    right->addWidget(row(this, QStringLiteral("Variation stock"), {editvariation, button(editvariation)}));
    right->addWidget(row(this, QStringLiteral("Motif"), {cbmotif}));
    editnouveaustock = new QLineEdit(this);
    editnouveaustock->setObjectName(QStringLiteral("editnouveaustock"));
    editnouveaustock->setAccessibleName(QStringLiteral("Nouveau stock"));
    editnouveaustock->setReadOnly(true);
    editnouveaustock->setAlignment(Qt::AlignRight);
    editstockmini =
        keyField("editstockmini", QStringLiteral("Stock mini"), "btnstockmini", QStringLiteral("…"), [this] {
            KeypadRequest r;
            r.pad = KeypadRequest::Pad::BackOffice;
            r.title = QStringLiteral(" Stock mini");
            r.lgmax = 7;
            r.signVisible = true;
            // Unlike the loyalty field, the keypad starts at 0 and not from the shown minimum.
            r.preset = QStringLiteral("0");
            if (const auto v = Keypad::current().ask(r)) editstockmini->setText(NumberText::plain(v->nb));
        });
    right->addWidget(row(this, QStringLiteral("Nouveau stock"), {editnouveaustock}));
    right->addWidget(row(this, QStringLiteral("Stock mini"), {editstockmini, button(editstockmini)}));

    // One container for the three code rows, so edit can hide them all with one call.
    m_eanRow = new QWidget(this);
    auto* eanLayout = new QVBoxLayout(m_eanRow);
    eanLayout->setContentsMargins(0, 0, 0, 0);
    eanLayout->setSpacing(4);
    for (int i = 0; i < 3; ++i) {
        editean[i] = new QLineEdit(this);
        editean[i]->setObjectName(QStringLiteral("editean%1").arg(i + 1));
        editean[i]->setAccessibleName(QStringLiteral("Code barre %1").arg(i + 1));
        editean[i]->setMaxLength(50);
        QLineEdit* e = editean[i];
        // A scanner set as a French keyboard types the symbols of the digit row.
        connect(e, &QLineEdit::textEdited, this, [e](const QString& t) {
            // Only rewrites the field when translation changed something. setText moves the cursor
            // to the end, so its position is put back. setText does not emit textEdited, so the
            // handler does not run again.
            const QString digits = BarcodeKeys::translate(t);
            if (digits != t) {
                const int at = e->cursorPosition();
                e->setText(digits);
                e->setCursorPosition(at);
            }
        });
        QList<QWidget*> controls{e};
        // The label button sits on the first row only, and label reads only the first code.
        if (i == 0) {
            m_label = BackOfficeLook::button(this, "btnetiquette", QStringLiteral("Étiquettes"),
                                             QStringLiteral("Imprimer des étiquettes de rayon"));
            connect(m_label, &QPushButton::clicked, this, &Teditarticleform::label);
            controls << m_label;
        }
        eanLayout->addWidget(row(m_eanRow, QStringLiteral("Ean %1").arg(i + 1), controls));
    }
    right->addWidget(m_eanRow);
    editcompta = new QLineEdit(this);
    editcompta->setObjectName(QStringLiteral("editcompta"));
    editcompta->setAccessibleName(QStringLiteral("Code comptable"));
    editcompta->setMaxLength(50);
    m_accountRow = row(this, QStringLiteral("Code compta"), {editcompta});
    right->addWidget(m_accountRow);

    auto* printing = new QGroupBox(QStringLiteral("Options d'impression"), this);
    auto* printLayout = new QGridLayout(printing);
    printLayout->setContentsMargins(4, 4, 4, 4);
    cbticket = new QCheckBox(QStringLiteral(" Ticket"), printing);
    cbticket->setObjectName(QStringLiteral("cbticket"));
    printLayout->addWidget(cbticket, 0, 0);
    for (int i = 0; i < 3; ++i) {
        cbprod[i] = new QCheckBox(QStringLiteral(" Production %1").arg(i + 1), printing);
        cbprod[i]->setObjectName(QStringLiteral("cbprod%1").arg(i + 1));
        // i = 0, 1, 2 land at (0,1), (1,0) and (1,1), beside and below the ticket box at (0,0).
        printLayout->addWidget(cbprod[i], (i + 1) / 2, (i + 1) % 2);
    }
    right->addWidget(printing);
    right->addStretch();

    auto* buttons = new QHBoxLayout;
    root->addLayout(buttons);
    m_groups = BackOfficeLook::button(this, "btngroupe", QStringLiteral("Articles composés"),
                                      QStringLiteral("Composition de l'article (menu)"));
    connect(m_groups, &QPushButton::clicked, this, [this] {
        Tdetailgroupeform& g = groupEditor();
        g.showModal = showModal;
        // askGroup changes only in m_record here and reaches the database on Valider; closing
        // without Valider drops it, while the components the group editor changed are already
        // written.
        m_record.askGroup = g.edit(m_record.id, editdesignation->text(), m_record.askGroup);
    });
    QPushButton* calc = BackOfficeLook::button(this, "btncalculatrice", QStringLiteral("Calculatrice"),
                                               QStringLiteral("Ouvrir la calculatrice"));
    connect(calc, &QPushButton::clicked, this, [] { TouchStyle::startCalculator(); });
    QPushButton* ok = BackOfficeLook::button(this, "btnvalider", QStringLiteral("Valider"),
                                             QStringLiteral("Enregistrer l'article"));
    QPushButton* close = BackOfficeLook::button(this, "btnfermer", QStringLiteral("Fermer"),
                                                QStringLiteral("Fermer sans enregistrer"));
    connect(ok, &QPushButton::clicked, this, &Teditarticleform::valider);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    buttons->addWidget(m_groups);
    buttons->addWidget(calc);
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(close);
}

Tdetailgroupeform& Teditarticleform::groupEditor() {
    // Made once and parented to this window, so it is deleted with it and reused on each opening.
    if (!m_groupEditor) m_groupEditor = new Tdetailgroupeform(m_ctx, this);
    return *m_groupEditor;
}

bool Teditarticleform::edit(int id) {
    // Throws UserError when the article no longer loads; otherwise the return value says whether
    // valider saved it.
    const std::optional<ArticleRecord> a = m_articles.load(id);
    if (!a) throw UserError(QStringLiteral("Cet article a été supprimé sur un autre poste."));
    m_record = *a;
    // The VAT combo is filled from m_rates in the same order, so combo index i is m_rates[i],
    // which refreshHt and valider rely on.
    m_rates = vatRates(*m_ctx.db);
    m_title->setText(QStringLiteral(" Fiche article n° %1").arg(id));
    setWindowTitle(QString::number(id));
    editdesignation->setText(a->name);
    editlongue->setText(a->longName);
    cbfamille->clear();
    for (const Family& f : Families(*m_ctx.db).list())
        cbfamille->addItem(f.name + QStringLiteral("(") + QString::number(f.id) + QStringLiteral(")"), f.id);
    // Families in alphabetical order, as the list has always shown them.
    cbfamille->model()->sort(0);
    cbfamille->setCurrentIndex(cbfamille->findData(a->family));
    cbtva->clear();
    for (const VatRate& r : m_rates)
        cbtva->addItem(r.label(), r.code);
    // A new article takes the default rate; an article whose rate vanished shows none.
    int vatIndex = -1;
    // A new article is one still pending with no name. tvapardefaut is used as an index into
    // m_rates, capped at the last one, e.g. a default of 3 with two rates selects index 1. With no
    // rates the cap is -1, which selects nothing.
    if (a->pending && a->name.isEmpty())
        vatIndex = std::min<int>(m_ctx.tvapardefaut, int(m_rates.size()) - 1);
    else
        vatIndex = cbtva->findData(a->vatCode);
    cbtva->setCurrentIndex(vatIndex);
    editprixttc->setText(NumberText::fixed2(a->price));
    editprixachat->setText(NumberText::fixed2(a->purchase));
    editcoef->setText(QString::number(a->coefficient, 'f', 3));
    // The coefficient step is off at each opening whatever it was last time.
    cbcoef->setChecked(false);
    // A pending article has no stock yet, so the database is not asked.
    const double stock = a->pending ? 0 : m_articles.stock(id);
    editstock->setText(NumberText::plain(stock));
    editvariation->setText(QStringLiteral("0"));
    editnouveaustock->setText(NumberText::plain(stock));
    // indexOf gives -1 when lastReason is empty or not in the list; max turns that into the first
    // reason.
    cbmotif->setCurrentIndex(std::max(0, int(Articles::stockReasons().indexOf(lastReason))));
    editstockmini->setText(NumberText::plain(a->stockMini));
    for (int i = 0; i < 3; ++i)
        editean[i]->setText(a->ean[i]);
    editcompta->setText(a->accountCode);
    cbticket->setChecked(a->printTicket);
    for (int i = 0; i < 3; ++i)
        cbprod[i]->setChecked(a->production[i]);
    editfidelite->setText(NumberText::fixed2(a->loyalty));
    editcouleur->setText(a->color);
    refreshHt();

    // Rows for optional features follow the till's flags at each opening.
    m_accountRow->setVisible(m_ctx.comptaOk);
    m_groups->setVisible(m_ctx.famGroupeOk);
    m_eanRow->setVisible(m_ctx.ean);
    m_loyaltyRow->setVisible(m_ctx.fideliteok);
    // fit sets the font first, so alignCaptions measures the captions at the size they will be
    // shown in.
    BackOfficeLook::fit(this, 0.96, 0.96);
    alignCaptions({m_left, m_right});
    // Reset to Rejected so that a result left from an earlier opening, or a showModal that returns
    // without closing, counts as not saved.
    setResult(QDialog::Rejected);
    showModal(*this);
    return result() == QDialog::Accepted;
}

void Teditarticleform::refreshHt() {
    const int at = cbtva->currentIndex();
    if (at < 0 || at >= m_rates.size()) {
        editprixht->clear();
        return;
    }
    // The price without VAT is the price including VAT divided by one plus the rate, to the cent,
    // e.g. 12.00 at 20 % gives 10.00.
    editprixht->setText(NumberText::fixed2(VatPrices::excluding(number(editprixttc), m_rates.at(at).rate)));
}

void Teditarticleform::priceTtc() {
    KeypadRequest r;
    // The back-office keypad: the first key replaces the price shown.
    r.pad = KeypadRequest::Pad::BackOffice;
    r.title = QStringLiteral(" Prix TTC");
    r.lgmax = 7;
    r.signVisible = true;
    // The sign travels in negative and the preset holds the magnitude, so a shown -3.50 opens with
    // negative set and 3.50's absolute value.
    r.negative = number(editprixttc) < 0;
    r.preset = NumberText::plain(std::abs(number(editprixttc)));
    if (const auto v = Keypad::current().ask(r)) {
        editprixttc->setText(NumberText::fixed2(v->nb));
        refreshHt();
    }
}

void Teditarticleform::purchase() {
    KeypadRequest r;
    r.pad = KeypadRequest::Pad::BackOffice;
    r.title = QStringLiteral(" Prix achat HT");
    r.lgmax = 7;
    r.preset = NumberText::plain(number(editprixachat));
    const auto v = Keypad::current().ask(r);
    // The purchase price is kept even when the coefficient step is then cancelled.
    if (!v) return;
    editprixachat->setText(NumberText::fixed2(v->nb));
    if (!cbcoef->isChecked()) return;
    KeypadRequest c;
    c.pad = KeypadRequest::Pad::BackOffice;
    c.title = QStringLiteral(" Coef pv ttc");
    // The coefficient is asked only with cbcoef checked and starts from 1. Answering rewrites both
    // the coefficient and the price including VAT, e.g. a purchase of 4.00 with 2.5 gives 10.00.
    c.lgmax = 5;
    c.preset = QStringLiteral("1");
    const auto k = Keypad::current().ask(c);
    if (!k) return;
    editcoef->setText(QString::number(k->nb, 'f', 3));
    editprixttc->setText(NumberText::fixed2(VatPrices::fromPurchase(v->nb, k->nb)));
    refreshHt();
}

void Teditarticleform::variation() {
    KeypadRequest r;
    r.pad = KeypadRequest::Pad::BackOffice;
    r.title = QStringLiteral(" Variation stock");
    r.lgmax = 7;
    r.signVisible = true;
    r.preset = QStringLiteral("0");
    const auto v = Keypad::current().ask(r);
    if (!v) return;
    // Each entry replaces the earlier variation instead of adding to it: the new stock is always
    // the shown stock plus the latest value, e.g. 10 and -3 give 7. Nothing is written before
    // valider.
    editvariation->setText(NumberText::plain(v->nb));
    editnouveaustock->setText(NumberText::plain(number(editstock) + v->nb));
}

void Teditarticleform::label() {
    const QString folder = m_ctx.DefaultAliasPath;
    // Stops before asking anything when the template is absent from the alias folder.
    if (!QFileInfo::exists(ArticleLabel::templatePath(folder))) {
        Prompt::current().inform(QStringLiteral("Le modèle d'étiquette %1 est introuvable.")
                                     .arg(ArticleLabel::templatePath(folder)));
        return;
    }
    KeypadRequest r;
    r.title = QStringLiteral(" Nb d'étiquette(s)");
    r.lgmax = 3;
    r.preset = QStringLiteral("1");
    // Up to three digits of label count; int() drops any decimals before the page is written.
    r.quickAmounts = false;
    const auto v = Keypad::current().ask(r);
    if (!v) return;
    // The label takes the fields as shown, saved or not: the short name, the price including VAT
    // and the first code.
    const QString page = ArticleLabel::write(folder, editdesignation->text(), number(editprixttc),
                                             editean[0]->text().trimmed(), int(v->nb));
    openLabel(page);
    // The page is opened first; printing on the default printer is a separate yes or no.
    if (Prompt::current().ask(QStringLiteral("Imprimer les étiquettes sur l'imprimante par défaut ?")))
        ArticleLabel::print(page);
}

void Teditarticleform::valider() {
    // Starts from the loaded record, so what the form does not show, such as the id, the pending
    // flag and askGroup, is saved unchanged.
    ArticleRecord a = m_record;
    a.name = editdesignation->text();
    a.longName = editlongue->text();
    a.family = cbfamille->currentData().toInt();
    const int at = cbtva->currentIndex();
    // -1 when no rate is selected, which is refused just below.
    a.vatCode = at >= 0 && at < m_rates.size() ? m_rates.at(at).code : -1;
    a.price = number(editprixttc);
    a.purchase = number(editprixachat);
    a.coefficient = number(editcoef);
    a.stockMini = number(editstockmini);
    for (int i = 0; i < 3; ++i)
        a.ean[i] = editean[i]->text().trimmed();
    a.accountCode = editcompta->text();
    a.printTicket = cbticket->isChecked();
    for (int i = 0; i < 3; ++i)
        a.production[i] = cbprod[i]->isChecked();
    a.loyalty = number(editfidelite);
    // The colour is stored in upper case whatever case was typed.
    a.color = editcouleur->text().toUpper();
    std::optional<StockMovement> movement;
    // A movement is only sent for a nonzero variation, with the reason shown in the combo.
    if (number(editvariation) != 0) movement = StockMovement{number(editvariation), cbmotif->currentText()};
    try {
        if (a.vatCode < 0)
            throw UserError(
                QStringLiteral("Le taux de TVA de cet article n'existe plus : choisissez-en un autre."));
        m_articles.save(a, movement);
    } catch (const UserError& e) {
        Prompt::current().inform(e.text());
        return;
    }
    // The reason is remembered only once the save with a movement has succeeded.
    if (movement) lastReason = movement->reason;
    accept();
}

} // namespace qor
