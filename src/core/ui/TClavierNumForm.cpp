/*
 * Builds a borderless modal numeric keypad that keeps the typed number in a KeypadEntry (m_entry).
 * Every edit changes m_entry first, then refresh() copies its text, masked text and sign into the
 * display labels and the sign button. Callers run prepare() (the constructor already runs it with
 * defaults) and then exec(). showEvent() rescales the window and resets egalok, startok and
 * m_closing, so one instance can be shown again. Tiles, keys and the close button end either in
 * validate(), which copies the entry's result into nb and nbtxt and accepts, or in reject(), which
 * sets nb to 0 and nbtxt to "0".
 */
#include "core/ui/TClavierNumForm.h"

#include "core/DbError.h"
#include "core/Prompt.h"
#include "core/TillContext.h"
#include "core/ui/DesignScale.h"
#include "core/ui/Skin.h"
#include "core/ui/TitleDrag.h"
#include "core/ui/TouchStyle.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace qor {

TClavierNumForm::TClavierNumForm(TillContext& ctx, const Skin* skin, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint), m_ctx(ctx) {
    setObjectName(QStringLiteral("TClavierNumForm"));
    setAccessibleName(QStringLiteral("Pavé numérique"));
    setModal(true);
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(3, 3, 3, 10);
    root->setSpacing(8);

    // Title bar: title text, calculator, close; dragging it moves the window.
    m_titleBar = new QWidget(this);
    m_titleBar->setObjectName(QStringLiteral("titlebar"));
    m_titleBar->setAttribute(Qt::WA_StyledBackground);
    TitleDrag::install(m_titleBar, this);
    auto* tb = new QHBoxLayout(m_titleBar);
    tb->setContentsMargins(10, 2, 4, 2);
    LabelTitre = new QLabel(m_titleBar);
    LabelTitre->setObjectName(QStringLiteral("LabelTitre"));
    LabelTitre->setAccessibleName(QStringLiteral("Titre de la saisie"));
    // Mouse events on the title text pass through to the title bar beneath, so pressing on the
    // text still drags the window.
    LabelTitre->setAttribute(Qt::WA_TransparentForMouseEvents);
    tb->addWidget(LabelTitre, 1);
    auto* calc = new QPushButton(QStringLiteral("⊞"), m_titleBar);
    calc->setObjectName(QStringLiteral("btncalc"));
    calc->setAccessibleName(QStringLiteral("Calculatrice"));
    // The title buttons and tiles never take focus, so keyboard focus stays on the dialog and
    // keyPressEvent keeps receiving typed digits after a tile is touched.
    calc->setFocusPolicy(Qt::NoFocus);
    connect(calc, &QPushButton::clicked, this, [] { TouchStyle::startCalculator(); });
    auto* close = new QPushButton(QStringLiteral("✕"), m_titleBar);
    close->setObjectName(QStringLiteral("btnclose"));
    close->setAccessibleName(QStringLiteral("Fermer sans valider"));
    close->setFocusPolicy(Qt::NoFocus);
    connect(close, &QPushButton::clicked, this, &TClavierNumForm::closeWithoutValue);
    if (skin) {
        TouchStyle::setPicture(calc, skin->picture(QStringLiteral("SKIN/CALC.PNG")));
        TouchStyle::setPicture(close, skin->picture(QStringLiteral("SKIN/CLOSE.PNG")));
    }
    tb->addWidget(calc);
    tb->addWidget(close);
    root->addWidget(m_titleBar);

    // Display line: sign at the left, right-aligned entry, masking panel over it.
    auto* line = new QHBoxLayout;
    line->setContentsMargins(10, 0, 10, 0);
    btnneg = new QPushButton(QStringLiteral("+"), this);
    btnneg->setObjectName(QStringLiteral("btnneg"));
    btnneg->setAccessibleName(QStringLiteral("Signe"));
    btnneg->setFocusPolicy(Qt::NoFocus);
    // setSign refreshes, so the button caption follows the new sign at once.
    connect(btnneg, &QPushButton::clicked, this, [this] { setSign(!m_entry.negative); });
    line->addWidget(btnneg);
    // Only one of Editnum and PanelMask is visible at a time; setMasked chooses which, and
    // isMasked reads the choice back from the stack.
    m_displayStack = new QStackedWidget(this);
    Editnum = new QLabel(m_displayStack);
    Editnum->setObjectName(QStringLiteral("Editnum"));
    Editnum->setAccessibleName(QStringLiteral("Nombre saisi"));
    Editnum->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    PanelMask = new QLabel(m_displayStack);
    PanelMask->setObjectName(QStringLiteral("PanelMask"));
    PanelMask->setAccessibleName(QStringLiteral("Code masqué"));
    PanelMask->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_displayStack->addWidget(Editnum);
    m_displayStack->addWidget(PanelMask);
    line->addWidget(m_displayStack, 1);
    root->addLayout(line);

    // Tiles: 7 8 9 / 4 5 6 / 1 2 3 / 0 . = with the correction tile beside the top row.
    auto* grid = new QGridLayout;
    grid->setContentsMargins(10, 0, 10, 0);
    grid->setSpacing(8);
    const char* rows[4][3] = {{"7", "8", "9"}, {"4", "5", "6"}, {"1", "2", "3"}, {"0", ".", "="}};
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 3; ++c) {
            const QString t = QString::fromLatin1(rows[r][c]);
            QPushButton* b = nullptr;
            if (t == u"=") {
                b = tile(t, QStringLiteral("btnegal"), QStringLiteral("Valider"));
                connect(b, &QPushButton::clicked, this, &TClavierNumForm::validate);
            } else if (t == u".") {
                b = tile(t, QStringLiteral("btnpoint"), QStringLiteral("Virgule"));
                connect(b, &QPushButton::clicked, this, [this] { typeChar(u'.'); });
            } else {
                b = tile(t, QStringLiteral("btn") + t, QStringLiteral("Chiffre ") + t);
                // t is captured by value, so each tile passes its own single character to
                // typeChar.
                connect(b, &QPushButton::clicked, this, [this, t] { typeChar(t.at(0)); });
            }
            grid->addWidget(b, r, c);
        }
    QPushButton* corr = tile(QStringLiteral("⌫"), QStringLiteral("btncorrection"),
                             QStringLiteral("Effacer le dernier chiffre"));
    connect(corr, &QPushButton::clicked, this, &TClavierNumForm::correction);
    // The correction tile spans all four rows of the fourth column.
    grid->addWidget(corr, 0, 3, 4, 1);
    root->addLayout(grid);

    // Sizes are set before prepare; the defaults are an empty title, 10 characters, the sign
    // shown, no masking and an empty preset.
    fitScreen();
    prepare(QString(), 10, true, false);
}

QPushButton* TClavierNumForm::tile(const QString& text, const QString& name, const QString& accessible) {
    auto* b = new QPushButton(text, this);
    b->setObjectName(name);
    // fitScreen finds the tiles by this property to give them their minimum size.
    b->setProperty("tile", true);
    b->setAccessibleName(accessible);
    b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}

void TClavierNumForm::prepare(const QString& title, int maxLength, bool showSign, bool masked,
                              const QString& preset) {
    LabelTitre->setText(title);
    // lgmax is a public field that callers may also set directly, so it is copied into m_entry
    // again in refresh and typeChar rather than only here.
    lgmax = maxLength;
    btnneg->setVisible(showSign);
    // Only the sign is reset here. startok is set by showEvent, so the first typed character
    // replaces the preset.
    m_entry.negative = false;
    m_entry.text = preset;
    setMasked(masked);
    refresh();
}

void TClavierNumForm::setMasked(bool masked) {
    m_displayStack->setCurrentWidget(masked ? PanelMask : Editnum);
}

bool TClavierNumForm::isMasked() const {
    return m_displayStack->currentWidget() == PanelMask;
}

void TClavierNumForm::setDisplay(const QString& text) {
    m_entry.text = text;
    refresh();
}

void TClavierNumForm::setSign(bool negative) {
    m_entry.negative = negative;
    refresh();
}

void TClavierNumForm::refresh() {
    // Keeps m_entry's limit in step with the public lgmax before the masked text and sign are
    // read.
    m_entry.lgmax = lgmax;
    Editnum->setText(m_entry.text);
    PanelMask->setText(m_entry.masked());
    btnneg->setText(m_entry.sign());
}

void TClavierNumForm::fitScreen() {
    // Design size 420 x 520, scaled to the screen the keypad is shown on.
    const qreal s = DesignScale::factor(this);
    setStyleSheet(TouchStyle::backOfficeKeypad(m_ctx, s));
    const int finger = DesignScale::px(TouchStyle::fingerSize, s);
    m_titleBar->setFixedHeight(DesignScale::px(56, s));
    for (QPushButton* b : m_titleBar->findChildren<QPushButton*>()) {
        b->setFixedSize(DesignScale::px(52, s), DesignScale::px(52, s));
        // Icons fill the 52-unit title buttons less 4 pixels.
        if (!b->icon().isNull()) b->setIconSize(b->size() - QSize(4, 4));
    }
    btnneg->setFixedSize(finger, finger);
    m_displayStack->setFixedHeight(finger);
    for (QPushButton* b : findChildren<QPushButton*>())
        if (b->property("tile").toBool()) b->setMinimumSize(DesignScale::px(80, s), DesignScale::px(80, s));
    // The fixed size is the 420 x 520 design fitted to the screen.
    setFixedSize(DesignScale::fit(this, {420, 520}));
}

void TClavierNumForm::showEvent(QShowEvent* e) {
    fitScreen();
    DesignScale::centre(this);
    egalok = false;
    // While startok is true, the next typed character or key empties the display first.
    startok = true;
    m_closing = false;
    refresh();
    QDialog::showEvent(e);
    setFocus();
}

void TClavierNumForm::typeChar(QChar c) {
    m_ctx.tic();
    // For example, with a preset of "12", touching 5 gives "5", not "125".
    if (startok) m_entry.text.clear();
    startok = false;
    m_entry.lgmax = lgmax;
    m_entry.append(c);
    refresh();
    // With a limit of one character, the first character that leaves a non-empty entry validates
    // at once.
    if (lgmax == 1 && !m_entry.text.isEmpty()) validate();
}

void TClavierNumForm::correction() {
    // Unlike a typed key, the correction tile keeps the preset: "12" then ⌫ gives "1", and later
    // digits are appended to it.
    startok = false;
    m_entry.backspace();
    refresh();
}

void TClavierNumForm::validate() {
    // Once accept or reject has run, further = touches or Return presses do nothing until the next
    // showEvent.
    if (m_closing) return;
    m_ctx.tic();
    KeypadEntry::Result r;
    // If m_entry rejects the number with a UserError, its text is shown and the keypad stays open
    // with the entry unchanged.
    try {
        r = m_entry.validate();
    } catch (const UserError& e) {
        Prompt::current().inform(e.text());
        return;
    }
    nb = r.nb;
    nbtxt = r.nbtxt;
    egalok = true;
    m_closing = true;
    accept();
}

void TClavierNumForm::closeWithoutValue() {
    reject();
}

// As an override, this also runs for the close button, Escape and any other QDialog rejection, so
// each of them clears nb and nbtxt.
void TClavierNumForm::reject() {
    nb = 0;
    nbtxt = QStringLiteral("0");
    egalok = false;
    m_closing = true;
    QDialog::reject();
}

void TClavierNumForm::keyPressEvent(QKeyEvent* e) {
    const int key = e->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        validate();
        return;
    }
    if (key == Qt::Key_Escape) {
        reject();
        return;
    }
    // Any key other than Return or Escape first empties the preset, even Backspace or a character
    // that append refuses. A first Backspace therefore clears everything, unlike the correction
    // tile.
    if (startok) m_entry.text.clear();
    startok = false;
    if (key == Qt::Key_Backspace) {
        m_entry.backspace();
    } else {
        const QString t = e->text();
        // Keys with no single-character text, such as arrows, only refresh.
        if (t.size() == 1) {
            m_entry.lgmax = lgmax;
            // When the character is accepted and the limit is one, the display is refreshed before
            // validating; the return then skips the final refresh.
            if (m_entry.append(t.at(0)) && lgmax == 1) {
                refresh();
                validate();
                return;
            }
        }
    }
    refresh();
}

} // namespace qor
