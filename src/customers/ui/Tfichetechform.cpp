/*
 * Back-office dialog for a customer's technical notes, sharing TechNoteEditor with the touch
 * screen. It shows the notes as a date and title table and adds a Copy button. m_adding is set by
 * Ajouter and Copier and cleared by FormShow or a confirmed deletion. While it is set, table
 * clicks are ignored and Ajouter and Copier stay disabled, so the new note remains the current
 * one. Validation skips the touch limits, and printing uses the back-office layout.
 */
#include "customers/ui/Tfichetechform.h"

#include "core/TillContext.h"
#include "core/ui/DesignScale.h"
#include "core/ui/TouchStyle.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace qor {

Tfichetechform::Tfichetechform(TillContext& ctx, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint), m_ctx(ctx), m_editor(ctx, this) {
    setObjectName(QStringLiteral("Tfichetechform"));
    setAccessibleName(QStringLiteral("Fiches techniques du client"));
    setWindowTitle(QStringLiteral(" Fiche technique"));
    setModal(true);
    setStyleSheet(
        QStringLiteral("#Tfichetechform { border: 2px solid %1; }").arg(TouchStyle::css(ctx.couleurbordure)));

    auto* root = new QVBoxLayout(this);
    // The title band of the back-office windows.
    auto* band = new QLabel(QStringLiteral(" Fiche technique"), this);
    band->setObjectName(QStringLiteral("LabelTitre"));
    band->setAccessibleName(QStringLiteral("Fiche technique"));
    band->setStyleSheet(
        QStringLiteral("background: %1; color: %2; font-weight: bold; padding: 4px;")
            .arg(TouchStyle::css(ctx.couleurbordure), TouchStyle::css(ctx.couleurecrituretitre)));
    root->addWidget(band);
    grille = new QTableWidget(0, 2, this);
    grille->setObjectName(QStringLiteral("grille"));
    grille->setAccessibleName(QStringLiteral("Fiches du client"));
    grille->setHorizontalHeaderLabels({QStringLiteral("Date"), QStringLiteral("Titre")});
    grille->verticalHeader()->hide();
    grille->setSelectionBehavior(QAbstractItemView::SelectRows);
    grille->setSelectionMode(QAbstractItemView::SingleSelection);
    grille->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grille->horizontalHeader()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    grille->horizontalHeader()->setStretchLastSection(true);
    connect(grille, &QTableWidget::cellClicked, this, [this](int row, int) {
        // Ignored while a note is being added, so a click cannot swap the new note for another
        // one.
        if (!m_adding) display(row);
    });
    root->addWidget(grille, 2);

    edittitre = m_editor.edittitre;
    memodescriptif = m_editor.memodescriptif;
    root->addWidget(edittitre);
    root->addWidget(memodescriptif, 3);

    auto* row = new QHBoxLayout;
    btnajouter =
        button(QStringLiteral("btnajouter"), QStringLiteral("Ajouter"), QStringLiteral("Ajouter une fiche"));
    btncopier = button(QStringLiteral("btncopier"), QStringLiteral("Copier"),
                       QStringLiteral("Nouvelle fiche copiée de la fiche choisie"));
    btnvalider = button(QStringLiteral("btnvalider"), QStringLiteral("Valider"),
                        QStringLiteral("Enregistrer la fiche et fermer"));
    btnimprimer = button(QStringLiteral("btnimprimer"), QStringLiteral("Imprimer"),
                         QStringLiteral("Imprimer la fiche"));
    btnsupprimer = button(QStringLiteral("btnsupprimer"), QStringLiteral("Supprimer"),
                          QStringLiteral("Supprimer la fiche"));
    btnfermer = button(QStringLiteral("btnfermer"), QStringLiteral("Fermer"),
                       QStringLiteral("Fermer sans enregistrer"));
    for (QPushButton* b : {btnajouter, btncopier, btnvalider, btnimprimer, btnsupprimer, btnfermer})
        row->addWidget(b);
    root->addLayout(row);
    connect(btnajouter, &QPushButton::clicked, this, &Tfichetechform::btnajouterClick);
    connect(btncopier, &QPushButton::clicked, this, &Tfichetechform::btncopierClick);
    connect(btnvalider, &QPushButton::clicked, this, &Tfichetechform::btnvaliderClick);
    connect(btnimprimer, &QPushButton::clicked, this, &Tfichetechform::btnimprimerClick);
    connect(btnsupprimer, &QPushButton::clicked, this, &Tfichetechform::btnsupprimerClick);
    connect(btnfermer, &QPushButton::clicked, this, &QDialog::reject);
}

// autoDefault is off so Enter in the title or text does not press the first button.
QPushButton* Tfichetechform::button(const QString& name, const QString& text, const QString& accessible) {
    auto* b = new QPushButton(text, this);
    b->setObjectName(name);
    b->setAccessibleName(accessible);
    b->setAutoDefault(false);
    return b;
}

void Tfichetechform::run(int idcli) {
    FormShow(idcli);
    exec();
}

void Tfichetechform::FormShow(int idcli) {
    m_editor.open(idcli);
    // Cleared on each opening, because an earlier run may have left it set after an addition.
    m_adding = false;
    reload();
    grille->setFocus();
}

void Tfichetechform::reload(qint64 show) {
    const int row = m_editor.reload(show);
    const QList<TechNote>& notes = m_editor.notes();
    grille->setRowCount(int(notes.size()));
    for (int i = 0; i < notes.size(); ++i) {
        grille->setItem(i, 0, new QTableWidgetItem(notes.at(i).date.toString(QStringLiteral("dd/MM/yyyy"))));
        grille->setItem(i, 1, new QTableWidgetItem(notes.at(i).titre));
    }
    display(row);
}

void Tfichetechform::display(int row) {
    m_editor.display(row);
    const bool has = m_editor.current().has_value();
    // Enabled states for each case: with no notes, only Ajouter and Fermer are usable. After an
    // addition, Ajouter and Copier are off while Valider, Imprimer and Supprimer stay on.
    if (has) grille->selectRow(row);
    btnajouter->setEnabled(!m_adding);
    btncopier->setEnabled(!m_adding && has);
    for (QPushButton* b : {btnvalider, btnimprimer, btnsupprimer})
        b->setEnabled(has);
}

void Tfichetechform::btnajouterClick() {
    const qint64 id = m_editor.add();
    // m_adding is set before the reload so that display already disables Ajouter and Copier.
    m_adding = true;
    reload(id);
    edittitre->setFocus();
}

void Tfichetechform::btncopierClick() {
    // Copies the title and text as typed, including unsaved edits, not the stored version. Nothing
    // happens when no note is current.
    const std::optional<TechNote> from = m_editor.typed();
    if (!from) return;
    const qint64 id = m_editor.add(from->titre, from->descriptif);
    m_adding = true;
    reload(id);
    edittitre->setFocus();
}

void Tfichetechform::btnvaliderClick() {
    if (m_editor.validate(false)) accept();
}

void Tfichetechform::btnimprimerClick() {
    m_editor.print(TechNotes::Layout::BackOffice);
}

void Tfichetechform::btnsupprimerClick() {
    // m_adding is cleared only when the operator confirmed the deletion, so after a refusal the
    // screen stays locked on the new note.
    if (!m_editor.remove()) return;
    m_adding = false;
    reload();
}

void Tfichetechform::showEvent(QShowEvent* e) {
    // The window is resized before the scale factor is read. Fonts are 15 design pixels and
    // buttons at least 48 tall.
    resize(DesignScale::fit(this, QSizeF(designWidth, designHeight)));
    const qreal s = DesignScale::factor(this);
    QFont f = font();
    f.setPixelSize(DesignScale::px(15, s));
    for (QWidget* w : findChildren<QWidget*>())
        w->setFont(f);
    for (QPushButton* b : {btnajouter, btncopier, btnvalider, btnimprimer, btnsupprimer, btnfermer})
        b->setMinimumHeight(DesignScale::px(48, s));
    DesignScale::centre(this);
    QDialog::showEvent(e);
}

} // namespace qor
