/*
 * Holds the colour arithmetic and the style sheet builders of the touch windows. luminance() and
 * contrast() feed textOn() and readableOn(), which pick text that stays readable on a till's
 * configured background; the builders combine those picks with fixed colours and with sizes scaled
 * from design units by n(). Each sheet keys on object names and properties such as tile that the
 * windows set on their widgets, so renaming a widget drops its styling.
 */
#include "core/ui/TouchStyle.h"

#include "core/TillContext.h"
#include "core/ui/DesignScale.h"

#include <QAbstractButton>
#include <QProcess>
#include <QStandardPaths>
#include <cmath>

namespace qor::TouchStyle {

namespace {

// Relative luminance of a colour, 0 for black to 1 for white.
double luminance(const QColor& c) {
    // Linearises an sRGB channel: 0..255 to 0..1, then the low linear segment or the 2.4 power
    // curve.
    const auto channel = [](int v) {
        const double x = v / 255.0;
        return x <= 0.03928 ? x / 12.92 : std::pow((x + 0.055) / 1.055, 2.4);
    };
    // Green weighs most and blue least, following the eye's sensitivity.
    return 0.2126 * channel(c.red()) + 0.7152 * channel(c.green()) + 0.0722 * channel(c.blue());
}

// Ratio from 1 (same colour) to 21 (black on white: 1.05 / 0.05); the order of a and b does not
// matter.
double contrast(const QColor& a, const QColor& b) {
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The dark text choice; its contrast with a background is what textOn() weighs against white's.
const QColor nearBlack(0x20, 0x20, 0x20);

QString n(qreal designUnits, qreal s) {
    return QString::number(DesignScale::px(designUnits, s));
}

} // namespace

// Prefixing '#' lets QColor parse the digits; the length check also turns away forms QColor would
// take, such as three or eight digits, so "ff8800" is orange but "f80" is grey B0B0B0.
QColor hexColor(const QString& rrggbb) {
    const QString digits = rrggbb.trimmed();
    const QColor c(QLatin1Char('#') + digits);
    return digits.size() == 6 && c.isValid() ? c : QColor(0xB0, 0xB0, 0xB0);
}

// Ties go to white. Example: black gets white (21 against about 1.3), white gets near-black.
QColor textOn(const QColor& background) {
    return contrast(background, Qt::white) >= contrast(background, nearBlack) ? QColor(Qt::white) : nearBlack;
}

// Both ints are Windows colour values, e.g. 0x0000FF is red. White is returned whenever textOn()
// picks it; otherwise the dark text is kept only at a ratio of 4.5 or more against the background,
// the level the accessibility guidelines ask of body text, and near-black replaces it below that.
QString readableOn(int background, int darkText) {
    const QColor bg = winColor(background);
    if (textOn(bg) == QColor(Qt::white)) return QStringLiteral("#ffffff");
    const QColor text = winColor(darkText);
    return contrast(bg, text) >= 4.5 ? text.name() : nearBlack.name();
}

// A null picture leaves the button untouched. The icon is 4 px smaller than the button each way; a
// button not yet sized, or empty, gets a fingerSize square instead. The text is cleared so only
// the picture shows.
void setPicture(QAbstractButton* button, const QPixmap& picture) {
    if (picture.isNull()) return;
    button->setIcon(picture);
    button->setIconSize(button->size().isValid() && !button->size().isEmpty()
                            ? button->size() - QSize(4, 4)
                            : QSize(fingerSize, fingerSize));
    button->setText({});
}

// Tries the names in order and starts the first one found on the PATH, detached so the call does
// not wait for it.
void startCalculator() {
    for (const char* name :
         {"gnome-calculator", "galculator", "kcalc", "mate-calc", "qalculate-gtk", "xcalc"}) {
        const QString program = QStandardPaths::findExecutable(QString::fromLatin1(name));
        if (!program.isEmpty()) {
            QProcess::startDetached(program, {});
            return;
        }
    }
}

// The first arg() fills %1 to %3 (background, its best text colour, a border at darker(130),
// brightness divided by 1.3), the second the radius %4, the third %5, the pressed shade at
// darker(120).
QString colourButton(const QColor& bg, int radius) {
    return QStringLiteral(
               "QPushButton { background: %1; color: %2; border: 1px solid %3; border-radius: %4px; "
               "font-weight: bold; padding: 0; } QPushButton:pressed { background: %5; } "
               "QPushButton:disabled { color: #888; }")
        .arg(bg.name(), textOn(bg).name(), bg.darker(130).name())
        .arg(radius)
        .arg(bg.darker(120).name());
}

// Fixed black and white colours, only sizes scale: 22 design units for the message, 24 for the
// buttons; yes is green, no red.
QString questionDialog(qreal s) {
    return QStringLiteral(
               "#Touinonfmx { background: black; border: 2px dotted #d0d0d0; }"
               "QLabel#LabelMessage { color: white; font-family: Arial; font-size: %1px; }"
               "QPushButton { color: white; font-size: %2px; font-weight: bold; border-radius: 10px; }"
               "QPushButton#btnoui { background: #2e7d32; } QPushButton#btnnon { background: #b71c1c; }"
               "QPushButton:pressed { background: #555; }")
        .arg(n(22, s), n(24, s));
}

// Takes its background, border and text from the settings, unlike questionDialog().
QString messageDialog(const TillContext& ctx, qreal s) {
    return QStringLiteral("#Tshowmessagefmx { background: %1; border: 2px solid %2; }"
                          "QLabel#labelmessage { color: %3; font-family: Arial; font-size: %4px; }"
                          "QPushButton#btnok { color: white; background: #2e7d32; font-size: %5px;"
                          " font-weight: bold; border-radius: 10px; }"
                          "QPushButton#btnok:pressed { background: #555; }")
        .arg(css(ctx.couleurfond), css(ctx.couleurbordure), readableOn(ctx.couleurfond, ctx.couleurecriture),
             n(22, s), n(24, s));
}

// A pressed square gets a thick white border to show the touch.
QString colourSquare(const QString& rrggbb) {
    return QStringLiteral("QPushButton { background: #%1; border: 1px solid #444; border-radius: 4px; }"
                          "QPushButton:pressed { border: 3px solid white; }")
        .arg(rrggbb);
}

QString roomScreen(qreal s) {
    const QString button = QStringLiteral(
        "QPushButton { color: white; background: #333; border: 1px solid #666; border-radius: 6px;"
        " font-size: %1px; font-weight: bold; padding: 0; }"
        "QPushButton:pressed { background: #666; }"
        "QPushButton:disabled { color: #777; background: #222; }"
        "QPushButton:checked { background: #7a1e26; border: 3px solid #ffd54f; }");
    // One button template serves two places: once with every "QPushButton" scoped under #menubar,
    // once scoped to direct children of #roombar, so buttons nested deeper take their look from
    // the third part. Each copy's %1 is filled with 15 design units before joining, so the third
    // part's %1 (20 units) does not reach them.
    const QString scoped =
        QString(button).replace(QStringLiteral("QPushButton"), QStringLiteral("#menubar QPushButton"));
    // Third part's placeholders in design units: %1 date 20, %2 strip and move label 18, %3 strip
    // padding 14, %4 scroll bar thickness 30, %5 date padding 6, %6 the two arrow buttons 26, %7
    // minimum handle length 60.
    return scoped.arg(n(15, s)) +
           QString(button)
               .replace(QStringLiteral("QPushButton"), QStringLiteral("#roombar > QPushButton"))
               .arg(n(15, s)) +
           QStringLiteral(
               "#menubar, #roombar, #roomscroll, #roomstrip { background: black; }"
               "QLabel#lbldate { color: white; font-size: %1px; font-weight: bold; padding: 0 %5px; }"
               "QLabel#lblmovetable { color: #ffd54f; font-size: %2px; font-weight: bold; }"
               "#btnsallesprec, #btnsallessuiv { font-size: %6px; }"
               "#roomstrip QPushButton { color: white; font-size: %2px; font-weight: bold; border-radius: "
               "8px;"
               " padding: 0 %3px; border: 2px solid #555; background: qlineargradient(x1:0, y1:0, x2:0,"
               " y2:1, stop:0 #4a4a4a, stop:1 #262626); text-align: center; }"
               "#roomstrip QPushButton:checked { border: 3px solid #ffd54f; background: qlineargradient(x1:0,"
               " y1:0, x2:0, y2:1, stop:0 #7a1e26, stop:1 #4a0f16); }"
               "#roomstrip QPushButton:disabled { color: #888; }"
               "#planscroll { background: transparent; }"
               "#planscroll > QWidget > QWidget#qt_scrollarea_viewport { background: transparent; }"
               "#planscroll QScrollBar:vertical { background: #1c1c1c; width: %4px; margin: 0; }"
               "#planscroll QScrollBar:horizontal { background: #1c1c1c; height: %4px; margin: 0; }"
               "#planscroll QScrollBar::handle { background: #8a8a8a; border-radius: 8px; margin: 3px; }"
               "#planscroll QScrollBar::handle:vertical { min-height: %7px; }"
               "#planscroll QScrollBar::handle:horizontal { min-width: %7px; }"
               "#planscroll QScrollBar::add-line, #planscroll QScrollBar::sub-line { width: 0; height: 0; }"
               "#planscroll QScrollBar::add-page, #planscroll QScrollBar::sub-page { background: none; }"
               "#tableau { background: rgba(255, 255, 255, 18); border: 1px solid #4a4440; border-radius: "
               "10px; }"
               "#framemove { border: 3px dashed #ffd54f; background: rgba(255, 213, 79, 70);"
               " border-radius: 6px; }")
               .arg(n(20, s), n(18, s), n(14, s), n(30, s), n(6, s), n(26, s), n(60, s));
}

// The border colour %3 also fills checked buttons and the title band; the three named labels get
// 30 design units against 20 for other labels.
QString paymentScreen(const TillContext& ctx, qreal s) {
    return QStringLiteral("QDialog#Tpaiementform { background: %1; border: 3px solid %3; }"
                          "QLabel { color: %2; font-size: %5px; }"
                          "QLabel#labeltotal, QLabel#LabelFact, QLabel#LabelRendu { font-size: %6px; "
                          "font-weight: bold; }"
                          "QPushButton { font-size: %7px; font-weight: bold; background: white; color: #222;"
                          " border: 2px solid %3; border-radius: 8px; padding: 2px; }"
                          "QPushButton:checked { background: %3; color: white; }"
                          "QPushButton:disabled { color: #aaa; border-color: #ccc; }"
                          "QTableWidget { font-size: %5px; }"
                          "#titlebar { background: %3; } #titlebar QLabel { color: %4; font-weight: bold; }")
        .arg(css(ctx.couleurfond), readableOn(ctx.couleurfond, ctx.couleurecriture), css(ctx.couleurbordure),
             css(ctx.couleurecrituretitre), n(20, s), n(30, s), n(18, s));
}

// Design unit sizes: title 22, title band buttons 26, the sign button and both display labels 34,
// tiles 30.
QString backOfficeKeypad(const TillContext& ctx, qreal s) {
    return QStringLiteral(
               "#TClavierNumForm { background: %1; border: 3px solid %2; }"
               "#titlebar { background: %2; }"
               "QLabel#LabelTitre { color: %3; font-size: %5px; font-weight: bold; }"
               "#titlebar QPushButton { color: %3; background: transparent; border: none; font-size: %6px;"
               " font-weight: bold; }"
               "QPushButton#btnneg { color: %4; background: transparent; border: 1px solid #999;"
               " border-radius: 8px; font-size: %7px; font-weight: bold; }"
               "QLabel#Editnum, QLabel#PanelMask { background: white; color: #111; border: 2px solid #777;"
               " border-radius: 6px; font-size: %7px; font-weight: bold; padding: 0 10px; }"
               "QPushButton[tile=\"true\"] { font-size: %8px; font-weight: bold; color: #222;"
               " background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #ffffff, stop:1 #d8d8d8);"
               " border: 1px solid #888; border-radius: 8px; }"
               "QPushButton[tile=\"true\"]:pressed { background: #bbb; }"
               "QPushButton#btnegal { background: #2e7d32; color: white; }")
        .arg(css(ctx.couleurfond), css(ctx.couleurbordure), css(ctx.couleurecrituretitre),
             readableOn(ctx.couleurfond, ctx.couleurecriture), n(22, s), n(26, s), n(34, s), n(30, s));
}

// Takes no screen factor: it sets colours, borders and radii only, leaving font sizes out of the
// sheet.
QString touchKeypad(const TillContext& ctx) {
    return QStringLiteral(
               "#Tclaviernumfmx { background: %1; border: 3px solid %2; border-radius: 12px; }"
               "QLabel#LabelTitre, QLabel#LabelSigne { color: %3; font-weight: bold; }"
               "QLineEdit#Editnum { background: white; color: #111; border: 2px solid #777;"
               " border-radius: 8px; font-weight: bold; padding: 0 10px; }"
               "QPushButton[tile=\"true\"] { font-weight: bold; color: #222;"
               " background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #ffffff, stop:1 #d4d4d4);"
               " border: 1px solid #888; border-radius: 10px; }"
               "QPushButton[tile=\"true\"]:pressed { background: #b8b8b8; }"
               "QPushButton[tile=\"true\"]:disabled { color: #aaa; background: #e6e6e6; }"
               "QPushButton#btnok { background: #2e7d32; color: white; }"
               "QPushButton#btnc, QPushButton#btnc1 { background: #f3d9a4; }"
               "QPushButton#btnclose { background: #b71c1c; color: white; }")
        .arg(css(ctx.couleurfond), css(ctx.couleurbordure), readableOn(ctx.couleurfond, ctx.couleurecriture));
}

} // namespace qor::TouchStyle
