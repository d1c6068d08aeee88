/*
 * Shows a modal, always-on-top black window with one coloured square per palette entry. Touching a
 * square stores its six hexadecimal digits in couleur and accepts; touching the background clears
 * couleur and rejects. The constructor places the squares in design units of designWidth x
 * designHeight through DesignScale::place, and showEvent() fits the window to the screen and
 * rescales those placements. Because couleur is cleared at each showing, an empty value after
 * exec() means no square was chosen.
 */
#include "core/ui/Tchoixcouleurfmx.h"

#include "core/ui/DesignScale.h"
#include "core/ui/TouchStyle.h"

#include <QMouseEvent>
#include <QPushButton>

namespace qor {

const QStringList& Tchoixcouleurfmx::palette() {
    // As a function-local static, the list is built once on the first call and shared by every
    // instance; splitting on spaces gives one six-digit entry per colour.
    static const QStringList colours =
        QStringLiteral("F0FFFF F5F5DC FFE4C4 DEB887 5F9EA0 D2691E FF7F50 6495ED FFF8DC 008B8B BDB76B E9967A "
                       "8FBC8F 00CED1 "
                       "1E90FF FFFAF0 228B22 DCDCDC F8F8FF FFD700 DAA520 ADFF2F F0FFF0 FF69B4 CD5C5C F0E68C "
                       "FFF0F5 ADD8E6 "
                       "F08080 E0FFFF 90EE90 FFB6C1 FFA07A 87CEFA B0C4DE FFFFE0 C0C0C0 C0DCC0 F0CAA6 F0FBFF "
                       "32CD32 FAF0E6 "
                       "FF00FF 66CDAA 9370DB 3CB371 00FA9A 48D1CC F5FFFA FFE4E1 FFE4B5 808000 6B8E23 FFA500 "
                       "FF4500 EEE8AA "
                       "98FB98 AFEEEE DB7093 FFEFD5 CD853F FFC0CB B0E0E6 FF0000 BC8F8F FA8072 F4A460 2E8B57 "
                       "FFF5EE 708090 "
                       "FFFAFA 00FF7F D2B48C D8BFD8 40E0D0 EE82EE FFFFFF F5F5F5 FFFF00 9ACD32")
            .split(u' ');
    return colours;
}

Tchoixcouleurfmx::Tchoixcouleurfmx(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint) {
    setObjectName(QStringLiteral("Tchoixcouleurfmx"));
    setAccessibleName(QStringLiteral("Choix de la couleur (touchez le fond pour aucune couleur)"));
    setModal(true);
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("#Tchoixcouleurfmx { background: black; }"));
    // Flow: squares of 60 with a gap of 4, ten to a row, centred in the window.
    const int step = 64, perRow = 10;
    // Rounds up: for example, 80 entries give (80 + 9) / 10 = 8 rows.
    const int rows = int((palette().size() + perRow - 1) / perRow);
    // The +4 drops the gap after the last square. Ten squares span 10 × 64 − 4 = 636, so left =
    // (650 − 636) / 2 = 7; eight rows give top = (570 − 508) / 2 = 31.
    const int left = (designWidth - perRow * step + 4) / 2, top = (designHeight - rows * step + 4) / 2;
    for (int i = 0; i < palette().size(); ++i) {
        const QString digits = palette().at(i);
        auto* square = new QPushButton(this);
        square->setObjectName(QStringLiteral("btnc") + digits);
        square->setAccessibleName(QStringLiteral("Couleur ") + digits);
        square->setFocusPolicy(Qt::NoFocus);
        DesignScale::place(square, QRectF(left + (i % perRow) * step, top + (i / perRow) * step, 60, 60));
        square->setStyleSheet(TouchStyle::colourSquare(digits));
        connect(square, &QPushButton::clicked, this, [this, digits] { choose(digits); });
    }
}

void Tchoixcouleurfmx::choose(const QString& digits) {
    couleur = digits;
    accept();
}

void Tchoixcouleurfmx::showEvent(QShowEvent* e) {
    // Clears any earlier choice, so a later exec() never reports a stale colour.
    couleur.clear();
    // The squares keep their flow at the size the screen gives.
    setFixedSize(DesignScale::fit(this, {designWidth, designHeight}));
    // Width and height are scaled separately, so the squares stretch with the window the screen
    // allows.
    DesignScale::apply(this, width() / qreal(designWidth), height() / qreal(designHeight));
    DesignScale::centre(this);
    QDialog::showEvent(e);
}

void Tchoixcouleurfmx::mouseReleaseEvent(QMouseEvent* e) {
    // A touch on the background, outside the squares: no colour of its own.
    couleur.clear();
    e->accept();
    reject();
}

} // namespace qor
