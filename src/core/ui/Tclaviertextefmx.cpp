/*
 * Builds a borderless modal touch keyboard for free text: a title, an optional prompt, a line
 * edit, a grid of digit, letter, punctuation and accented keys, and a bottom row with cancel,
 * space and OK. Every character key inserts its current caption into Edittexte, so the one-shot
 * capitals switch works by rewriting the letter captions. prepare() sets up the edit from a
 * TextEntryRequest (maximum length, allowed characters through a reused validator, preset) and
 * clears valide; ask() wraps prepare(), exec() and reading the result. OK, or Return in the edit,
 * sets valide and accepts; cancel leaves valide false.
 */
#include "core/ui/Tclaviertextefmx.h"

#include "core/TillContext.h"
#include "core/ui/DesignScale.h"
#include "core/ui/TouchStyle.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

namespace qor {

namespace {
// Design size of the keyboard; it is scaled to the screen it is on.
constexpr int designWidth = 900;
constexpr int designHeight = 470;
} // namespace

Tclaviertextefmx::Tclaviertextefmx(TillContext& ctx, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint), m_ctx(ctx) {
    setObjectName(QStringLiteral("Tclaviertextefmx"));
    setAccessibleName(QStringLiteral("Clavier tactile"));
    setModal(true);
    setStyleSheet(
        QStringLiteral("#Tclaviertextefmx { background: %1; border: 3px solid %2; border-radius: 12px; }"
                       "QLabel#LabelTitre { color: %3; font-weight: bold; } QLabel#LabelInvite { color: %3; }"
                       "QLineEdit#Edittexte { background: white; color: #111; border: 2px solid #777;"
                       " border-radius: 8px; padding: 0 8px; }"
                       "QPushButton { font-weight: bold; color: #222;"
                       " background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #ffffff, stop:1 #d4d4d4);"
                       " border: 1px solid #888; border-radius: 8px; }"
                       "QPushButton:pressed { background: #b8b8b8; }"
                       "QPushButton#btnok { background: #2e7d32; color: white; }"
                       "QPushButton#btnannuler { background: #b71c1c; color: white; }"
                       "QPushButton#btneffacer, QPushButton#btnretour { background: #f3d9a4; }")
            .arg(TouchStyle::css(ctx.couleurfond), TouchStyle::css(ctx.couleurbordure),
                 TouchStyle::readableOn(ctx.couleurfond, ctx.couleurecriture)));

    auto* root = new QVBoxLayout(this);
    root->setSpacing(8);
    LabelTitre = new QLabel(this);
    LabelTitre->setObjectName(QStringLiteral("LabelTitre"));
    LabelTitre->setAccessibleName(QStringLiteral("Texte demandé"));
    root->addWidget(LabelTitre);
    LabelInvite = new QLabel(this);
    LabelInvite->setObjectName(QStringLiteral("LabelInvite"));
    root->addWidget(LabelInvite);
    Edittexte = new QLineEdit(this);
    Edittexte->setObjectName(QStringLiteral("Edittexte"));
    Edittexte->setAccessibleName(QStringLiteral("Texte saisi"));
    root->addWidget(Edittexte);
    // One validator, parented to the edit, is reused: prepare either swaps its expression or
    // detaches it.
    m_characters = new QRegularExpressionValidator(Edittexte);

    auto* grid = new QGridLayout;
    grid->setSpacing(6);
    const QStringList rows = {QStringLiteral("1234567890"), QStringLiteral("azertyuiop"),
                              QStringLiteral("qsdfghjklm"), QStringLiteral("wxcvbn'-.,")};
    for (int r = 0; r < rows.size(); ++r)
        for (int c = 0; c < rows.at(r).size(); ++c) {
            const QString t = rows.at(r).mid(c, 1);
            QPushButton* b = key(t, QStringLiteral("btntouche_") + t, QStringLiteral("Touche ") + t);
            if (t.at(0).isLetter()) m_letters << b;
            // The caption is read at click time, so it carries the current capitals state.
            connect(b, &QPushButton::clicked, this, [this, b] { type(b->text()); });
            grid->addWidget(b, r, c);
        }
    const QString accents = QStringLiteral("éèàçùê");
    for (int c = 0; c < accents.size(); ++c) {
        const QString t = accents.mid(c, 1);
        QPushButton* b = key(t, QStringLiteral("btntouche_") + t, QStringLiteral("Touche ") + t);
        m_letters << b;
        connect(b, &QPushButton::clicked, this, [this, b] { type(b->text()); });
        // Accents fill columns 0 to 5 of the fifth row; capitals, back and clear (spanning two
        // columns) fill the rest.
        grid->addWidget(b, 4, c);
    }
    QPushButton* caps = key(QStringLiteral("⇧"), QStringLiteral("btnmaj"), QStringLiteral("Majuscules"));
    connect(caps, &QPushButton::clicked, this, [this] { setCapitals(!m_capitals); });
    grid->addWidget(caps, 4, 6);
    QPushButton* back =
        key(QStringLiteral("⌫"), QStringLiteral("btnretour"), QStringLiteral("Effacer le dernier caractère"));
    connect(back, &QPushButton::clicked, this, [this] { Edittexte->backspace(); });
    grid->addWidget(back, 4, 7);
    QPushButton* clear =
        key(QStringLiteral("C"), QStringLiteral("btneffacer"), QStringLiteral("Tout effacer"));
    connect(clear, &QPushButton::clicked, this, [this] { Edittexte->clear(); });
    grid->addWidget(clear, 4, 8, 1, 2);
    root->addLayout(grid, 1);

    auto* bottom = new QHBoxLayout;
    bottom->setSpacing(6);
    QPushButton* cancel =
        key(QStringLiteral("Annuler"), QStringLiteral("btnannuler"), QStringLiteral("Fermer sans valider"));
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    QPushButton* space = key(QStringLiteral("Espace"), QStringLiteral("btnespace"), QStringLiteral("Espace"));
    connect(space, &QPushButton::clicked, this, [this] { type(QStringLiteral(" ")); });
    QPushButton* ok = key(QStringLiteral("OK"), QStringLiteral("btnok"), QStringLiteral("Valider le texte"));
    connect(ok, &QPushButton::clicked, this, [this] {
        valide = true;
        accept();
    });
    // Return in the edit clicks OK, so both go through the same path that sets valide.
    connect(Edittexte, &QLineEdit::returnPressed, ok, &QPushButton::click);
    bottom->addWidget(cancel, 2);
    bottom->addWidget(space, 5);
    bottom->addWidget(ok, 2);
    root->addLayout(bottom);
    fitScreen();
}

QPushButton* Tclaviertextefmx::key(const QString& text, const QString& name, const QString& accessible) {
    auto* b = new QPushButton(text, this);
    b->setObjectName(name);
    b->setAccessibleName(accessible);
    b->setFocusPolicy(Qt::NoFocus);
    // A dialog presses its default button on Enter, and auto-default buttons can become that
    // default; turning this off leaves Enter to the edit's returnPressed.
    b->setAutoDefault(false);
    b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    m_keys << b;
    return b;
}

void Tclaviertextefmx::prepare(const TextEntryRequest& r) {
    LabelTitre->setText(r.title);
    LabelInvite->setText(r.label);
    LabelInvite->setVisible(!r.label.isEmpty());
    // A length of zero or less means no practical limit: 32767 is QLineEdit's default maximum.
    Edittexte->setMaxLength(r.maxLength > 0 ? r.maxLength : 32767);
    if (r.characters.isEmpty()) {
        Edittexte->setValidator(nullptr);
    } else {
        // For example, characters "0123456789" give "[0123456789]*"; escaping keeps any special
        // character literal inside the class.
        m_characters->setRegularExpression(QRegularExpression(
            QStringLiteral("[") + QRegularExpression::escape(r.characters) + QStringLiteral("]*")));
        Edittexte->setValidator(m_characters);
    }
    // The preset is first passed through TextEntry::accepted; selecting it makes the first key
    // replace it.
    Edittexte->setText(TextEntry::accepted(r, r.preset));
    Edittexte->selectAll();
    setCapitals(false);
    valide = false;
}

std::optional<QString> Tclaviertextefmx::ask(const TextEntryRequest& r) {
    prepare(r);
    exec();
    // Cancel, or any close without OK, gives no value.
    if (!valide) return std::nullopt;
    return Edittexte->text();
}

void Tclaviertextefmx::type(const QString& text) {
    m_ctx.tic();
    // The text first shown is selected: the first key replaces it, as in an input box.
    Edittexte->insert(text);
    // Capitals last for one character only.
    if (m_capitals) setCapitals(false);
}

void Tclaviertextefmx::setCapitals(bool on) {
    m_capitals = on;
    for (QPushButton* b : std::as_const(m_letters))
        b->setText(on ? b->text().toUpper() : b->text().toLower());
}

void Tclaviertextefmx::showEvent(QShowEvent* e) {
    fitScreen();
    DesignScale::centre(this);
    QDialog::showEvent(e);
    // Focus on the edit lets a physical keyboard type into it and lets Return reach returnPressed.
    Edittexte->setFocus();
}

void Tclaviertextefmx::fitScreen() {
    const qreal s = DesignScale::factor(this);
    // Text keys are three quarters of the finger size, so the wider grid fits the design width.
    const int finger = DesignScale::px(TouchStyle::fingerSize * 0.75, s);
    for (QPushButton* b : std::as_const(m_keys))
        b->setMinimumSize(finger, finger);
    layout()->setContentsMargins(QMargins(1, 1, 1, 1) * DesignScale::px(14, s));
    resize(DesignScale::fit(this, QSizeF(designWidth, designHeight)));
}

void Tclaviertextefmx::resizeEvent(QResizeEvent* e) {
    const int h = height();
    QFont keyFont = font();
    // For example, a 470-pixel-high window gives 23-pixel keys, a 29-pixel edit and prompt, and a
    // 52-pixel minimum edit height.
    keyFont.setPixelSize(std::max(16, h / 20));
    keyFont.setBold(true);
    for (QPushButton* b : std::as_const(m_keys))
        b->setFont(keyFont);
    QFont big = keyFont;
    big.setBold(false);
    big.setPixelSize(std::max(18, h / 16));
    Edittexte->setFont(big);
    Edittexte->setMinimumHeight(h / 9);
    LabelTitre->setFont(keyFont);
    LabelInvite->setFont(big);
    QDialog::resizeEvent(e);
}

} // namespace qor
