#pragma once
#include <QRect>
#include <QRectF>
#include <QSize>

class QLabel;
class QScreen;
class QWidget;

namespace qor {

// Screens are drawn in design units: pixels of the 1024 x 768 screen the till was
// laid out for. A window multiplies them by the factor of the screen it is on, so
// that it fits from 800 x 600 and grows with larger screens (1920 x 1080 and up).
//
// Windows placed control by control (order entry) give each control its rectangle in
// the window's own design size with place(), and apply() lays them out again at the
// window's actual size.
class DesignScale {
  public:
    static constexpr int referenceWidth = 1024;
    static constexpr int referenceHeight = 768;
    // Font sizes given with place() are the design's type sizes, drawn this many pixels
    // each at the reference size.
    static constexpr qreal fontPixels = 1.2;

    // The screen a window is on, or will be shown on: its parent window's, else its own.
    static QScreen* screenOf(const QWidget* w);
    // What the screen leaves to windows (without panels and task bars).
    static QRect area(const QWidget* w);
    // Design units to pixels on the screen of w.
    static qreal factor(const QWidget* w);
    // A length in design units as pixels, at least one.
    static int px(qreal designUnits, qreal factor);
    // A size in pixels scaled to the screen of w, never larger than what the screen leaves.
    static QSize fit(const QWidget* w, QSizeF design);
    // Largest size of the given width/height ratio that fits the screen of w within at most maxSize.
    static QSize fitRatio(const QWidget* w, QSize maxSize);
    // Sizes a message window so that its label shows every word: the design size at
    // least, wider up to the screen for long lines, then the text broken into lines.
    static void fitText(QWidget* window, QLabel* label, QSizeF design);
    // Puts a window in the middle of the screen it is on, wholly on it.
    static void centre(QWidget* window);

    // Rectangle (and font size, in design units) of a control in its window's design.
    static void place(QWidget* w, const QRectF& design, qreal fontUnits = 0);
    static QRectF placeOf(const QWidget* w);
    // Lays out root and every control under it that has a place, at sx by sy pixels per
    // design unit; fonts follow the smaller of the two.
    static void apply(QWidget* root, qreal sx, qreal sy);
};

} // namespace qor
