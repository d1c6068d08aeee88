#pragma once
#include <QColor>
#include <QPixmap>
#include <QString>

class QAbstractButton;

namespace qor {

struct TillContext;

// Colours, sizes and style sheets shared by the touch windows, the keypads and the
// screens. Sizes in the sheets are design units (see DesignScale) multiplied by the
// factor s of the screen the window is on.
namespace TouchStyle {

// A Windows colour value (red in the low byte) as a colour.
inline QColor winColor(int value) {
    return QColor(value & 0xFF, (value >> 8) & 0xFF, (value >> 16) & 0xFF);
}
// "#RRGGBB" of a Windows colour value, for style sheets.
inline QString css(int value) {
    return winColor(value).name();
}
// Six hexadecimal digits red, green, blue of the catalogue as a colour; grey when empty
// or wrong.
QColor hexColor(const QString& rrggbb);

// The text colour that reads best on a background: white or near-black, whichever
// contrasts more (relative luminance, as the accessibility guidelines measure it).
QColor textOn(const QColor& background);
// The text colour for a background of the settings: white when white reads best,
// else the given dark text colour when it is dark enough, else near-black. "#RRGGBB".
QString readableOn(int background, int darkText);

// Smallest side of anything a finger touches, in design units.
constexpr int fingerSize = 64;

// Puts a skin picture on a button when there is one; the button keeps its text otherwise.
void setPicture(QAbstractButton* button, const QPixmap& picture);

// Starts a desktop calculator found on the PATH; nothing when there is none.
void startCalculator();

// Style sheets. s is the screen factor; colours come from the till's settings.
// A flat coloured button (family and article buttons, order-entry tools); fonts are set
// by the screen.
QString colourButton(const QColor& background, int radius = 5);
// The touch yes/no question and the touch message.
QString questionDialog(qreal s);
QString messageDialog(const TillContext& ctx, qreal s);
// A square of the colour picker.
QString colourSquare(const QString& rrggbb);
// The room screen: menu bar, room bar, the plan's scroll bars, its panel and the frame
// of a table being moved.
QString roomScreen(qreal s);
// The payment screen and the choice of document after it.
QString paymentScreen(const TillContext& ctx, qreal s);
// The back-office keypad and the touch keypad.
QString backOfficeKeypad(const TillContext& ctx, qreal s);
QString touchKeypad(const TillContext& ctx);

} // namespace TouchStyle
} // namespace qor
