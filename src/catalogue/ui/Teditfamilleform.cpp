/*
 * Builds and runs the modal family editor: a form with designation, parent choice, a two-letter
 * upper-case category, a discount entered only through the keypad, and a hex button colour with a
 * swatch and a picker. edit loads one family into the fields and rebuilds the parent list, then
 * shows the dialog and reports whether it was accepted. valider copies the fields over the loaded
 * record and saves it. The dialog is accepted only when the save raised no UserError, so a refused
 * entry leaves it open with the operator's input. The loaded family is kept in m_family so that
 * fields the form does not show are saved unchanged.
 */
#include "catalogue/ui/Teditfamilleform.h"

#include "core/Keypad.h"
#include "core/Prompt.h"
#include "core/TillContext.h"
#include "core/ui/Tchoixcouleurfmx.h"
#include "order/NumberText.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

namespace qor {

Teditfamilleform::Teditfamilleform(TillContext& ctx, QWidget* parent)
    : QDialog(parent), m_ctx(ctx), m_families(*ctx.db) {
    setObjectName(QStringLiteral("Teditfamilleform"));
    setWindowTitle(QStringLiteral(" Fiche famille"));
    auto* root = new QVBoxLayout(this);
    m_title = new QLabel(this);
    m_title->setObjectName(QStringLiteral("titre"));
    root->addWidget(m_title);
    auto* form = new QFormLayout;
    form->setLabelAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    root->addLayout(form);

    editdesignation = new QLineEdit(this);
    editdesignation->setObjectName(QStringLiteral("editdesignation"));
    editdesignation->setAccessibleName(QStringLiteral("Désignation de la famille"));
    editdesignation->setMaxLength(Families::maxName);
    form->addRow(QStringLiteral("Designation"), editdesignation);

    cbparent = new QComboBox(this);
    cbparent->setObjectName(QStringLiteral("cbparent"));
    cbparent->setAccessibleName(QStringLiteral("Famille parente"));
    form->addRow(QStringLiteral("Parent"), cbparent);

    editcategorie = new QLineEdit(this);
    editcategorie->setObjectName(QStringLiteral("editcategorie"));
    editcategorie->setAccessibleName(QStringLiteral("Catégorie"));
    editcategorie->setMaxLength(2);
    // Upper-cases as the operator types. The comparison rewrites the text only when it differs, so
    // upper-case input is left alone. textEdited is not emitted by setText, so the rewrite does
    // not trigger itself again.
    connect(editcategorie, &QLineEdit::textEdited, this, [this](const QString& t) {
        if (t != t.toUpper()) editcategorie->setText(t.toUpper());
    });
    form->addRow(QStringLiteral("Categorie"), editcategorie);

    auto* discountRow = new QHBoxLayout;
    editremise = new QLineEdit(this);
    editremise->setObjectName(QStringLiteral("editremise"));
    editremise->setAccessibleName(QStringLiteral("Remise de la famille"));
    // Read-only because the discount is entered only through the keypad button, so the field holds
    // text formatted by NumberText::fixed2.
    editremise->setReadOnly(true);
    QPushButton* remise =
        BackOfficeLook::button(this, "btnremise", QStringLiteral("…"), QStringLiteral("Saisir la remise"));
    connect(remise, &QPushButton::clicked, this, [this] {
        KeypadRequest r;
        r.pad = KeypadRequest::Pad::BackOffice;
        r.title = QStringLiteral("Remise");
        r.lgmax = 7;
        r.signVisible = true;
        // The keypad opens with the sign of the current value and with that value as preset. An
        // empty field presets "0". When ask returns nothing, as on cancel, the field is left
        // unchanged.
        r.negative = editremise->text().trimmed().startsWith(u'-');
        r.preset =
            editremise->text().trimmed().isEmpty() ? QStringLiteral("0") : editremise->text().trimmed();
        if (const auto v = Keypad::current().ask(r)) editremise->setText(NumberText::fixed2(v->nb));
    });
    cbclients = new QCheckBox(QStringLiteral("clients uniquement"), this);
    cbclients->setObjectName(QStringLiteral("cbclients"));
    discountRow->addWidget(editremise, 1);
    discountRow->addWidget(remise);
    discountRow->addWidget(cbclients);
    form->addRow(QStringLiteral("Remise"), discountRow);

    auto* colourRow = new QHBoxLayout;
    editcouleur = new QLineEdit(this);
    editcouleur->setObjectName(QStringLiteral("editcouleur"));
    editcouleur->setAccessibleName(QStringLiteral("Couleur du bouton"));
    editcouleur->setMaxLength(6);
    // Accepts zero to six hex digits in either case, including an empty field. valider upper-cases
    // the colour before saving.
    editcouleur->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9A-Fa-f]{0,6}")), editcouleur));
    QPushButton* pick = BackOfficeLook::button(this, "btncouleur", QStringLiteral("Choisir…"),
                                               QStringLiteral("Choisir la couleur"));
    connect(pick, &QPushButton::clicked, this, [this] {
        Tchoixcouleurfmx picker(this);
        showModal(picker);
        editcouleur->setText(picker.couleur); // the background gives no colour of its own
    });
    colourRow->addWidget(editcouleur, 1);
    colourRow->addWidget(BackOfficeLook::colourSwatch(this, editcouleur));
    colourRow->addWidget(pick);
    form->addRow(QStringLiteral("Couleur"), colourRow);

    auto* buttons = new QHBoxLayout;
    root->addStretch();
    root->addLayout(buttons);
    buttons->addStretch();
    QPushButton* ok = BackOfficeLook::button(this, "btnvalider", QStringLiteral("Valider"),
                                             QStringLiteral("Enregistrer la famille"));
    QPushButton* close = BackOfficeLook::button(this, "btnfermer", QStringLiteral("Fermer"),
                                                QStringLiteral("Fermer sans enregistrer"));
    buttons->addWidget(ok);
    buttons->addWidget(close);
    connect(ok, &QPushButton::clicked, this, &Teditfamilleform::valider);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
}

bool Teditfamilleform::edit(int id) {
    // A family missing from the database raises a UserError to the caller instead of opening an
    // empty form.
    const std::optional<Family> f = m_families.find(id);
    if (!f) throw UserError(QStringLiteral("Cette famille a été supprimée sur un autre poste."));
    // Kept whole so that valider starts from the stored record.
    m_family = *f;
    m_title->setText(QStringLiteral(" Fiche famille n° %1").arg(id));
    editdesignation->setText(f->name);
    editcategorie->setText(f->category);
    editremise->setText(NumberText::fixed2(f->discount));
    cbclients->setChecked(f->customersOnly);
    editcouleur->setText(f->color);
    // Rebuilt on every edit. The first entry is blank with data 0, meaning no parent. It is
    // followed by the choices parentChoices gives for this id, each labelled "name_id" so that two
    // families with the same name stay distinct, e.g. "Boissons_12".
    cbparent->clear();
    cbparent->addItem(QString(), 0);
    for (const Family& p : m_families.parentChoices(id))
        cbparent->addItem(p.name + u'_' + QString::number(p.id), p.id);
    // findData gives -1 when the stored parent is not among the choices, and std::max then falls
    // back to index 0, the blank "no parent" entry.
    cbparent->setCurrentIndex(std::max(0, cbparent->findData(f->parent)));
    BackOfficeLook::fit(this, 0.6, 0.6);
    // Reset before showing, so true is returned only if valider reached accept during this run and
    // not because of a result left from an earlier edit.
    setResult(QDialog::Rejected);
    showModal(*this);
    return result() == QDialog::Accepted;
}

void Teditfamilleform::valider() {
    Family f = m_family;
    f.name = editdesignation->text();
    f.parent = cbparent->currentData().toInt();
    f.category = editcategorie->text().toUpper();
    f.discount = editremise->text().toDouble();
    f.customersOnly = cbclients->isChecked();
    f.color = editcouleur->text().toUpper();
    // On a UserError the reason is shown and the dialog stays open with the entries as typed.
    // accept is not reached.
    try {
        m_families.save(f);
    } catch (const UserError& e) {
        Prompt::current().inform(e.text());
        return;
    }
    accept();
}

} // namespace qor
