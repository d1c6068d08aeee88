/*
 * Touch dialog for a customer's technical notes, built on a TechNoteEditor whose title and text
 * fields it places in its own layout. run calls FormShow, which opens the customer and reloads.
 * reload fills the list and calls display, which selects the row and enables the buttons. The six
 * buttons live in m_buttons, and both the connects and display address them by position, so the
 * order of the buttons array matters. Fonts and sizes follow the design scale and are recomputed
 * on show and on every resize.
 */
#include "customers/ui/Tfichetechfmx.h"

#include "core/TillContext.h"
#include "core/ui/DesignScale.h"
#include "core/ui/TouchStyle.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QScroller>
#include <QVBoxLayout>

namespace qor {

// The editor is built with this dialog as the screen, so its fields already belong to the dialog
// before being added to the layout below.
Tfichetechfmx::Tfichetechfmx(TillContext& ctx, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint), m_ctx(ctx), m_editor(ctx, this) {
    setObjectName(QStringLiteral("Tfichetechfmx"));
    setAccessibleName(QStringLiteral("Fiche technique"));
    setWindowTitle(QStringLiteral(" Fiche technique"));
    setModal(true);
    setStyleSheet(QStringLiteral("#Tfichetechfmx { background: %1; border: 3px solid %2; }"
                                 "QLabel { color: %3; }"
                                 "QListWidget, QLineEdit, QPlainTextEdit { background: white; color: black;"
                                 " border: 1px solid #888; }"
                                 "QListWidget::item { border-bottom: 1px solid #ddd; }"
                                 "QListWidget::item:selected { background: #2f6db5; color: white; }"
                                 "QPushButton { font-weight: bold; color: #222; background: #f4f4f4;"
                                 " border: 1px solid #888; border-radius: 8px; }"
                                 "QPushButton:disabled { color: #aaa; }"
                                 "QPushButton#btnvalider { background: #2e7d32; color: white; }")
                      .arg(TouchStyle::css(ctx.couleurfond), TouchStyle::css(ctx.couleurbordure),
                           TouchStyle::readableOn(ctx.couleurfond, ctx.couleurecriture)));

    auto* root = new QVBoxLayout(this);
    m_title = new QLabel(QStringLiteral(" Fiche technique"), this);
    m_title->setObjectName(QStringLiteral("LabelTitre"));
    m_title->setAccessibleName(QStringLiteral("Fiche technique"));
    root->addWidget(m_title);

    auto* body = new QHBoxLayout;
    lbfiches = new QListWidget(this);
    lbfiches->setObjectName(QStringLiteral("lbfiches"));
    lbfiches->setAccessibleName(QStringLiteral("Fiches du client"));
    lbfiches->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    lbfiches->setWordWrap(true);
    // Lets a finger drag scroll the list instead of selecting as it moves.
    QScroller::grabGesture(lbfiches->viewport(), QScroller::LeftMouseButtonGesture);
    connect(lbfiches, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* i) { display(lbfiches->row(i)); });
    body->addWidget(lbfiches, 2);

    auto* note = new QVBoxLayout;
    edittitre = m_editor.edittitre;
    memodescriptif = m_editor.memodescriptif;
    edittitre->setMaxLength(TechNotes::maxTitle);
    // Only characters from TechNotes::titleCharacters can be typed. They are escaped so characters
    // special inside a bracket class stay literal.
    edittitre->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("[") + QRegularExpression::escape(TechNotes::titleCharacters()) +
                           QStringLiteral("]*")),
        edittitre));
    // At most the characters the note keeps: what is typed beyond is taken back.
    connect(memodescriptif, &QPlainTextEdit::textChanged, this, [this] {
        const QString t = memodescriptif->toPlainText();
        if (t.size() <= TechNotes::maxText) return;
        memodescriptif->setPlainText(t.left(TechNotes::maxText));
        memodescriptif->moveCursor(QTextCursor::End);
    });
    note->addWidget(edittitre);
    note->addWidget(memodescriptif, 1);
    body->addLayout(note, 5);
    root->addLayout(body, 1);

    auto* row = new QHBoxLayout;
    const struct {
        const char* name;
        const char* text;
        const char* accessible;
    } buttons[] = {
        {"btnajouter", "Ajouter", "Ajouter une fiche"},
        {"btnvalider", "Valider", "Enregistrer la fiche et fermer"},
        {"btnimprimer", "Imprimer", "Imprimer la fiche"},
        {"btnsupprimer", "Supprimer", "Supprimer la fiche"},
        {"btnclavier", "Clavier", "Clavier visuel"},
        {"btnfermer", "Fermer", "Fermer sans enregistrer"},
    };
    for (const auto& d : buttons) {
        auto* b = new QPushButton(QString::fromUtf8(d.text), this);
        b->setObjectName(QLatin1String(d.name));
        b->setAccessibleName(QString::fromUtf8(d.accessible));
        // NoFocus keeps a tap from taking focus away from the title or text. Disabling autoDefault
        // keeps Enter from pressing a button.
        b->setFocusPolicy(Qt::NoFocus);
        b->setAutoDefault(false);
        row->addWidget(b);
        m_buttons << b;
    }
    root->addLayout(row);
    // Positions 0 to 5 follow the buttons array: Ajouter, Valider, Imprimer, Supprimer, Clavier,
    // Fermer.
    connect(m_buttons[0], &QPushButton::clicked, this, &Tfichetechfmx::btnajouterClick);
    connect(m_buttons[1], &QPushButton::clicked, this, &Tfichetechfmx::btnvaliderClick);
    connect(m_buttons[2], &QPushButton::clicked, this, &Tfichetechfmx::btnimprimerClick);
    connect(m_buttons[3], &QPushButton::clicked, this, &Tfichetechfmx::btnsupprimerClick);
    connect(m_buttons[4], &QPushButton::clicked, this, [this] {
        m_ctx.freevk();
        edittitre->setFocus();
    });
    connect(m_buttons[5], &QPushButton::clicked, this, &QDialog::reject);
}

void Tfichetechfmx::run(int idcli) {
    FormShow(idcli);
    exec();
}

void Tfichetechfmx::FormShow(int idcli) {
    m_editor.open(idcli);
    reload();
}

void Tfichetechfmx::reload(qint64 show) {
    const int row = m_editor.reload(show);
    lbfiches->clear();
    for (const TechNote& n : m_editor.notes()) {
        const QString title = n.titre.isEmpty() ? QStringLiteral("(sans titre)") : n.titre;
        // The title and date go on two lines of one item; the list wraps words and has no
        // horizontal scroll bar.
        lbfiches->addItem(title + u'\n' + n.date.toString(QStringLiteral("dd/MM/yyyy")));
    }
    display(row);
}

void Tfichetechfmx::display(int row) {
    m_editor.display(row);
    // Rows 1 to 3 are Valider, Imprimer and Supprimer, enabled only while a note is current.
    // Ajouter, Clavier and Fermer stay usable with no notes.
    if (m_editor.current()) lbfiches->setCurrentRow(row);
    for (QPushButton* b : {m_buttons[1], m_buttons[2], m_buttons[3]})
        b->setEnabled(m_editor.current().has_value());
}

void Tfichetechfmx::btnajouterClick() {
    // The note is written to the database at once, and the reload shows it by its new id.
    reload(m_editor.add());
    edittitre->setFocus();
}

void Tfichetechfmx::btnvaliderClick() {
    // Validates with the touch title and length limits, and closes only when the write was
    // accepted.
    if (m_editor.validate(true)) accept();
}

void Tfichetechfmx::btnimprimerClick() {
    m_editor.print(TechNotes::Layout::Touch);
}

void Tfichetechfmx::btnsupprimerClick() {
    // After a confirmed deletion the reload shows the last remaining note, or empty fields if none
    // remain.
    if (m_editor.remove()) reload();
}

void Tfichetechfmx::showEvent(QShowEvent* e) {
    const qreal s = DesignScale::factor(this);
    // Sized from the 940×640 design. Margins are 12 design pixels, and every button is at least
    // 110 pixels wide and fingerSize tall.
    resize(DesignScale::fit(this, QSizeF(designWidth, designHeight)));
    layout()->setContentsMargins(QMargins(1, 1, 1, 1) * DesignScale::px(12, s));
    for (QPushButton* b : std::as_const(m_buttons))
        b->setMinimumSize(DesignScale::px(110, s), DesignScale::px(TouchStyle::fingerSize, s));
    DesignScale::centre(this);
    QDialog::showEvent(e);
}

void Tfichetechfmx::resizeEvent(QResizeEvent* e) {
    const qreal s = DesignScale::factor(this);
    QFont f = font();
    f.setPixelSize(DesignScale::px(18, s));
    // Every child is set to 18 pixels first, and then the title, text and heading are enlarged.
    // Running these steps in the other order would shrink them back.
    for (QWidget* w : findChildren<QWidget*>())
        w->setFont(f);
    // Title and text in large type.
    QFont big = f;
    big.setPixelSize(DesignScale::px(26, s));
    edittitre->setFont(big);
    memodescriptif->setFont(big);
    QFont bold = big;
    bold.setBold(true);
    m_title->setFont(bold);
    // Notes a finger can touch.
    lbfiches->setStyleSheet(QStringLiteral("QListWidget::item { min-height: %1px; padding: %2px; }")
                                .arg(DesignScale::px(60, s))
                                .arg(DesignScale::px(4, s)));
    QDialog::resizeEvent(e);
}

} // namespace qor
