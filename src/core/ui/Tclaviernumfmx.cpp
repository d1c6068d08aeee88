/*
 * Builds a borderless, always-on-top modal numeric touch keypad. The entry lives in the Editnum
 * line edit plus the m_negative flag, not in a stored KeypadEntry. Each edit goes through entry(),
 * which packs lgmax, the edit text and the sign into a fresh KeypadEntry; append() is tried on
 * that copy, and only an accepted result is written back to Editnum. validate() turns the same
 * snapshot into nb and nbtxt and accepts, while reject() leaves them untouched. showEvent() resets
 * valide and m_closing so the form can be shown again after prepare(), and resizeEvent() makes
 * fonts and icon sizes follow the window height.
 */
#include "core/ui/Tclaviernumfmx.h"

#include "core/DbError.h"
#include "core/Prompt.h"
#include "core/TillContext.h"
#include "core/ui/DesignScale.h"
#include "core/ui/Skin.h"
#include "core/ui/TouchStyle.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <cmath>

namespace qor {

namespace {
QPixmap skinPicture(const TillContext& ctx, const QString& name) {
    // With no images path, or no matching file, the result is a null pixmap and the tile keeps its
    // text caption.
    if (ctx.DefaultImagesPath.isEmpty()) return {};
    const QString file = Skin::findFile(ctx.DefaultImagesPath, name);
    return file.isEmpty() ? QPixmap() : QPixmap(file);
}
} // namespace

Tclaviernumfmx::Tclaviernumfmx(TillContext& ctx, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint), m_ctx(ctx) {
    setObjectName(QStringLiteral("Tclaviernumfmx"));
    setAccessibleName(QStringLiteral("Pavé numérique tactile"));
    setModal(true);
    setStyleSheet(TouchStyle::touchKeypad(ctx));

    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(14, 10, 14, 14);
    root->setSpacing(10);

    auto* top = new QHBoxLayout;
    LabelTitre = new QLabel(this);
    LabelTitre->setObjectName(QStringLiteral("LabelTitre"));
    LabelTitre->setAccessibleName(QStringLiteral("Titre de la saisie (touchez pour changer le signe)"));
    // The filter lets a touch on the title toggle the sign (see eventFilter).
    LabelTitre->installEventFilter(this);
    top->addWidget(LabelTitre, 1);
    auto* close = new QPushButton(QStringLiteral("✕"), this);
    close->setObjectName(QStringLiteral("btnclose"));
    close->setAccessibleName(QStringLiteral("Fermer sans valider"));
    close->setProperty("tile", true);
    close->setFocusPolicy(Qt::NoFocus);
    TouchStyle::setPicture(close, skinPicture(ctx, QStringLiteral("skin/close.png")));
    connect(close, &QPushButton::clicked, this, &Tclaviernumfmx::reject);
    // The close button joins m_tiles so fitScreen and resizeEvent size it and set its font like
    // the other tiles.
    m_tiles << close;
    top->addWidget(close);
    root->addLayout(top);

    auto* line = new QHBoxLayout;
    m_signLabel = new QLabel(QStringLiteral("+"), this);
    m_signLabel->setObjectName(QStringLiteral("LabelSigne"));
    m_signLabel->setAccessibleName(QStringLiteral("Signe de la saisie"));
    line->addWidget(m_signLabel);
    Editnum = new QLineEdit(this);
    Editnum->setObjectName(QStringLiteral("Editnum"));
    Editnum->setAccessibleName(QStringLiteral("Nombre saisi"));
    // The edit cannot be typed into or focused; changes come only from the tiles and the dialog's
    // keyPressEvent.
    Editnum->setReadOnly(true);
    Editnum->setFocusPolicy(Qt::NoFocus);
    Editnum->setAlignment(Qt::AlignRight);
    line->addWidget(Editnum, 1);
    root->addLayout(line);

    Layout1025 = new QWidget(this);
    Layout1025->setObjectName(QStringLiteral("Layout1025"));
    Layout1025->setAccessibleName(QStringLiteral("Montants rapides"));
    auto* quick = new QHBoxLayout(Layout1025);
    quick->setContentsMargins(0, 0, 0, 0);
    quick->setSpacing(10);
    for (int amount : {10, 15, 20, 25}) {
        QPushButton* b =
            tile(QString::number(amount), QStringLiteral("btn%1").arg(amount),
                 QStringLiteral("Montant rapide %1").arg(amount), QStringLiteral("skin/S%1.png").arg(amount));
        // Each quick amount replaces the entry and validates at once through quickAmount.
        connect(b, &QPushButton::clicked, this, [this, amount] { quickAmount(amount); });
        quick->addWidget(b);
    }
    // The quick-amount row and the digit grid share the height 2 to 8.
    root->addWidget(Layout1025, 2);

    auto* grid = new QGridLayout;
    grid->setSpacing(10);
    const char* digits[3][3] = {{"7", "8", "9"}, {"4", "5", "6"}, {"1", "2", "3"}};
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) {
            const QString t = QString::fromLatin1(digits[r][c]);
            QPushButton* b = tile(t, QStringLiteral("btn") + t, QStringLiteral("Chiffre ") + t,
                                  QStringLiteral("skin/S%1.png").arg(t));
            connect(b, &QPushButton::clicked, this, [this, t] { typeChar(t.at(0)); });
            grid->addWidget(b, r, c);
        }
    QPushButton* zero = tile(QStringLiteral("0"), QStringLiteral("btn0"), QStringLiteral("Chiffre 0"),
                             QStringLiteral("skin/S0.png"));
    connect(zero, &QPushButton::clicked, this, [this] { typeChar(u'0'); });
    // The zero tile spans the first two columns of the last row.
    grid->addWidget(zero, 3, 0, 1, 2);
    QPushButton* point = tile(QStringLiteral("."), QStringLiteral("btnpoint"), QStringLiteral("Virgule"),
                              QStringLiteral("skin/SDOT.png"));
    connect(point, &QPushButton::clicked, this, [this] { typeChar(u'.'); });
    grid->addWidget(point, 3, 2);
    QPushButton* clear = tile(QStringLiteral("C"), QStringLiteral("btnc"), QStringLiteral("Tout effacer"),
                              QStringLiteral("skin/bgnumc.png"));
    // Clear and delete change the edit text directly, without going through KeypadEntry.
    connect(clear, &QPushButton::clicked, this, [this] { Editnum->clear(); });
    grid->addWidget(clear, 0, 3);
    QPushButton* del = tile(QStringLiteral("⌫"), QStringLiteral("btnc1"),
                            QStringLiteral("Effacer le dernier chiffre"), QStringLiteral("skin/bgnumc1.png"));
    connect(del, &QPushButton::clicked, this, [this] {
        QString t = Editnum->text();
        t.chop(1);
        Editnum->setText(t);
    });
    grid->addWidget(del, 1, 3);
    btnneg = tile(QStringLiteral("+"), QStringLiteral("btnneg"), QStringLiteral("Changer le signe"),
                  QStringLiteral("skin/bgnum.png"));
    connect(btnneg, &QPushButton::clicked, this, [this] { setSign(!m_negative); });
    grid->addWidget(btnneg, 2, 3);
    QPushButton* ok = tile(QStringLiteral("OK"), QStringLiteral("btnok"), QStringLiteral("Valider"),
                           QStringLiteral("skin/SOK.png"));
    connect(ok, &QPushButton::clicked, this, &Tclaviernumfmx::validate);
    grid->addWidget(ok, 3, 3);
    for (int r = 0; r < 4; ++r)
        grid->setRowStretch(r, 1);
    root->addLayout(grid, 8);

    fitScreen();
}

QPushButton* Tclaviernumfmx::tile(const QString& text, const QString& name, const QString& accessible,
                                  const QString& picture) {
    auto* b = new QPushButton(text, this);
    b->setObjectName(name);
    b->setAccessibleName(accessible);
    b->setProperty("tile", true);
    b->setFocusPolicy(Qt::NoFocus);
    b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    const QPixmap p = skinPicture(m_ctx, picture);
    // When the skin picture is found, its icon replaces the text caption.
    if (!p.isNull()) {
        b->setIcon(p);
        b->setText({});
    }
    m_tiles << b;
    return b;
}

void Tclaviernumfmx::prepare(const QString& title, int maxLength, bool showSign, bool masked,
                             bool quickAmounts, const QString& preset) {
    LabelTitre->setText(title);
    lgmax = maxLength;
    btnneg->setVisible(showSign);
    // setSign also resets the sign tile's caption and the sign label.
    setSign(false);
    setMasked(masked);
    // Disabling greys out the whole row; quickAmount checks the same state.
    Layout1025->setEnabled(quickAmounts);
    Editnum->setText(preset);
}

void Tclaviernumfmx::setMasked(bool masked) {
    Editnum->setEchoMode(masked ? QLineEdit::Password : QLineEdit::Normal);
}

void Tclaviernumfmx::setSign(bool negative) {
    m_negative = negative;
    // The tile shows the minus sign character, while the label next to the entry shows a hyphen
    // and stays empty for a positive sign.
    btnneg->setText(negative ? QStringLiteral("−") : QStringLiteral("+"));
    m_signLabel->setText(negative ? QStringLiteral("-") : QString());
}

// A new snapshot is built on each call, so edits to the copy change nothing until its text is
// written back.
KeypadEntry Tclaviernumfmx::entry() const {
    KeypadEntry e;
    e.lgmax = lgmax;
    e.text = Editnum->text();
    e.negative = m_negative;
    return e;
}

void Tclaviernumfmx::showEvent(QShowEvent* e) {
    valide = false;
    m_closing = false;
    fitScreen();
    DesignScale::centre(this);
    QDialog::showEvent(e);
    setFocus();
}

void Tclaviernumfmx::fitScreen() {
    // HauteurMaxi high (640 when not set) and 85 % of that wide, in design units, scaled
    // to the screen and never larger than it.
    const qreal s = DesignScale::factor(this);
    // For example, HauteurMaxi 0 gives 640 design units high and 640 × 0.85 = 544 wide, scaled by
    // s and then kept within the screen with that ratio.
    const int height = m_ctx.HauteurMaxi > 0 ? m_ctx.HauteurMaxi : 640;
    const int finger = DesignScale::px(TouchStyle::fingerSize, s);
    for (QPushButton* b : std::as_const(m_tiles))
        b->setMinimumSize(finger, finger);
    // The close button is fixed at finger size, while the other tiles may grow beyond their
    // minimum.
    if (auto* close = findChild<QPushButton*>(QStringLiteral("btnclose")))
        close->setFixedSize(finger, finger);
    resize(DesignScale::fitRatio(this, QSize(DesignScale::px(height * 0.85, s), DesignScale::px(height, s))));
}

void Tclaviernumfmx::resizeEvent(QResizeEvent* e) {
    // The content scales with the window: fonts follow its height.
    const int h = height();
    QFont tileFont = font();
    // For example, a 640-pixel-high window gives 35-pixel tiles, a 42-pixel entry and sign, a
    // 29-pixel title and a 64-pixel minimum entry height; small windows stop at 20, 24 and 20
    // pixels.
    tileFont.setPixelSize(std::max(20, h / 18));
    tileFont.setBold(true);
    for (QPushButton* b : m_tiles) {
        b->setFont(tileFont);
        if (!b->icon().isNull()) b->setIconSize(b->size() - QSize(6, 6));
    }
    QFont big = tileFont;
    big.setPixelSize(std::max(24, h / 15));
    Editnum->setFont(big);
    Editnum->setMinimumHeight(h / 10);
    m_signLabel->setFont(big);
    QFont title = tileFont;
    title.setPixelSize(std::max(20, h / 22));
    LabelTitre->setFont(title);
    QDialog::resizeEvent(e);
}

void Tclaviernumfmx::typeChar(QChar c) {
    m_ctx.tic();
    KeypadEntry e = entry();
    // A refused character leaves the edit unchanged and never triggers the one-character
    // validation.
    if (!e.append(c)) return;
    Editnum->setText(e.text);
    if (lgmax == 1) validate();
}

void Tclaviernumfmx::quickAmount(int amount) {
    // This also covers direct calls while the row is disabled.
    if (!Layout1025->isEnabled()) return;
    Editnum->setText(QString::number(amount));
    validate();
}

void Tclaviernumfmx::validate() {
    // After accept or reject, repeated OK touches or Return presses do nothing until showEvent
    // clears the flag.
    if (m_closing) return;
    KeypadEntry::Result r;
    try {
        // A UserError from the snapshot's validate is shown to the operator and the keypad stays
        // open.
        r = entry().validate();
    } catch (const UserError& e) {
        Prompt::current().inform(e.text());
        return;
    }
    // An empty entry is shown as "0" only after r has already been computed from the empty text.
    if (Editnum->text().isEmpty()) Editnum->setText(QStringLiteral("0"));
    nb = r.nb;
    nbtxt = r.nbtxt;
    valide = true;
    m_closing = true;
    accept();
}

void Tclaviernumfmx::reject() {
    // Closing keeps nb and nbtxt as they were.
    if (Editnum->text().isEmpty()) Editnum->setText(QStringLiteral("0"));
    valide = false;
    m_closing = true;
    QDialog::reject();
}

void Tclaviernumfmx::keyPressEvent(QKeyEvent* e) {
    const int key = e->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        validate();
    } else if (key == Qt::Key_Escape) {
        reject();
    } else if (key == Qt::Key_Backspace) {
        // Backspace removes the last character of the edit text without going through KeypadEntry.
        QString t = Editnum->text();
        t.chop(1);
        Editnum->setText(t);
    } else if (e->text().size() == 1) {
        KeypadEntry en = entry();
        // Single typed characters follow the same accept-then-write path as the digit tiles.
        if (en.append(e->text().at(0))) {
            Editnum->setText(en.text);
            if (lgmax == 1) validate();
        }
    }
}

bool Tclaviernumfmx::eventFilter(QObject* watched, QEvent* event) {
    // isHidden reflects prepare's showSign choice. Returning true consumes the release so the
    // label does nothing else with it.
    if (watched == LabelTitre && event->type() == QEvent::MouseButtonRelease && !btnneg->isHidden()) {
        setSign(!m_negative);
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace qor
