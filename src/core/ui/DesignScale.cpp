/*
 * Turns design-unit geometry into pixels for the screen a widget is on. screenOf picks the screen,
 * area takes what it leaves to windows, and factor takes the smaller of the width and height
 * ratios to the 1024 x 768 reference; fit, fitRatio, fitText and centre build on these three.
 * place stores a control's design rectangle and font size as dynamic properties, and apply reads
 * them back later, so a control is laid out only after place was called on it.
 */
#include "core/ui/DesignScale.h"

#include <QAbstractButton>
#include <QGuiApplication>
#include <QLabel>
#include <QLayout>
#include <QScreen>
#include <QVariant>
#include <QWidget>
#include <algorithm>
#include <cmath>

namespace qor {

namespace {
// Property names shared by place, placeOf and apply; apply skips any widget without designProp.
const char* const designProp = "qorDesign";
const char* const fontProp = "qorFont";
} // namespace

QScreen* DesignScale::screenOf(const QWidget* w) {
    if (w) {
        // A parent's top window decides first, so a dialog goes to its owner's screen.
        if (const QWidget* parent = w->parentWidget()) return parent->window()->screen();
        if (QScreen* s = w->screen()) return s;
    }
    return QGuiApplication::primaryScreen();
}

QRect DesignScale::area(const QWidget* w) {
    const QScreen* s = screenOf(w);
    return s ? s->availableGeometry() : QRect(0, 0, referenceWidth, referenceHeight);
}

qreal DesignScale::factor(const QWidget* w) {
    const QRect a = area(w);
    // Example: a 1920 x 1040 area gives min(1.875, 1.354) = 1.354, so the design keeps its
    // proportions and fits the height.
    return std::min(a.width() / qreal(referenceWidth), a.height() / qreal(referenceHeight));
}

int DesignScale::px(qreal designUnits, qreal factor) {
    // At least one pixel, so 0.3 units at factor 1 still gives 1, not 0.
    return std::max(1, int(std::lround(designUnits * factor)));
}

QSize DesignScale::fit(const QWidget* w, QSizeF design) {
    const QRect a = area(w);
    const qreal f = factor(w);
    return {std::min(px(design.width(), f), a.width()), std::min(px(design.height(), f), a.height())};
}

QSize DesignScale::fitRatio(const QWidget* w, QSize maxSize) {
    const QRect a = area(w);
    // An empty size comes back as is, which also avoids dividing by a zero width or height.
    if (maxSize.isEmpty()) return maxSize;
    // Capped at 1, so it only shrinks: 2048 x 1536 on a 1024 x 700 area gives k = 0.456 and 933 x
    // 700.
    const qreal k = std::min({1.0, a.width() / qreal(maxSize.width()), a.height() / qreal(maxSize.height())});
    return {std::max(1, int(maxSize.width() * k)), std::max(1, int(maxSize.height() * k))};
}

void DesignScale::fitText(QWidget* window, QLabel* label, QSizeF design) {
    const QRect a = area(window);
    const QSize base = fit(window, design);
    window->setMinimumSize(0, 0);
    window->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    // Polishing first applies the style, so margins and font are final before measuring.
    window->ensurePolished();
    label->setWordWrap(true);
    QLayout* layout = window->layout();
    const QMargins m = layout ? layout->contentsMargins() : QMargins();
    const QMargins lm = label->contentsMargins();
    const int around = m.left() + m.right() + lm.left() + lm.right() + label->margin() * 2 + 2;
    const QFontMetrics fm(label->font());
    int longest = 0;
    for (const QString& line : label->text().split(u'\n'))
        longest = std::max(longest, fm.horizontalAdvance(line));
    // The longest line plus margins, at least the design width, at most nine tenths of the screen
    // width.
    const int width = std::clamp(longest + around, base.width(), std::max(base.width(), a.width() * 9 / 10));
    int height = base.height();
    // Height follows the wrapped text at that width, then is capped by the screen.
    if (layout) height = std::max(height, layout->totalHeightForWidth(width));
    window->setFixedSize(width, std::min(height, a.height()));
}

void DesignScale::centre(QWidget* window) {
    const QRect a = area(window);
    const QSize size = window->size().boundedTo(a.size());
    if (size != window->size()) window->resize(size);
    QPoint at = a.center() - QPoint(size.width() / 2, size.height() / 2);
    // The max keeps the range valid when the window is as wide as the area.
    at.setX(std::clamp(at.x(), a.left(), std::max(a.left(), a.right() + 1 - size.width())));
    at.setY(std::clamp(at.y(), a.top(), std::max(a.top(), a.bottom() + 1 - size.height())));
    window->move(at);
}

void DesignScale::place(QWidget* w, const QRectF& design, qreal fontUnits) {
    w->setProperty(designProp, design);
    if (fontUnits > 0) w->setProperty(fontProp, fontUnits);
}

QRectF DesignScale::placeOf(const QWidget* w) {
    return w->property(designProp).toRectF();
}

void DesignScale::apply(QWidget* root, qreal sx, qreal sy) {
    const qreal sf = std::min(sx, sy);
    QList<QWidget*> all = root->findChildren<QWidget*>();
    all.prepend(root);
    for (QWidget* w : std::as_const(all)) {
        const QVariant d = w->property(designProp);
        if (!d.isValid()) continue;
        const QRectF r = d.toRectF();
        // Edges rounded rather than sizes, so that neighbours keep their gaps.
        const int left = qRound(r.x() * sx), top = qRound(r.y() * sy);
        w->setGeometry(left, top, std::max(1, qRound(r.right() * sx) - left),
                       std::max(1, qRound(r.bottom() * sy) - top));
        const QVariant f = w->property(fontProp);
        if (f.isValid()) {
            QFont font = w->font();
            // Design units times scale times 1.2, at least 8: 10 units at 1.5 give 18 pixels.
            font.setPixelSize(std::max(8, qRound(f.toReal() * sf * fontPixels)));
            w->setFont(font);
        }
        // Icon-only buttons fill their size less two pixels on each side.
        if (auto* b = qobject_cast<QAbstractButton*>(w); b && !b->icon().isNull() && b->text().isEmpty())
            b->setIconSize(b->size() - QSize(4, 4));
    }
}

} // namespace qor
