/*
 * Builds the shared chrome of a back-office dialog and styles it for touch. The constructor makes
 * the given dialog a frameless modal window and stacks a draggable title band above an empty body
 * layout, which the owning screen fills. fit() must come after the screen has added its widgets,
 * because it styles the window and sizes only the line edits and buttons that are among the
 * window's children at that moment, then resizes and centres the window. The frame keeps
 * references to the dialog and the till context, so both must outlive it.
 */
#include "closing/ui/BackOfficeFrame.h"

#include "core/TillContext.h"
#include "core/ui/DesignScale.h"
#include "core/ui/Skin.h"
#include "core/ui/TitleDrag.h"
#include "core/ui/TouchStyle.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace qor {

BackOfficeFrame::BackOfficeFrame(QDialog* window, const TillContext& ctx, const Skin* skin,
                                 const QString& caption, const QString& closeName)
    : m_window(window), m_ctx(ctx) {
    window->setWindowFlag(Qt::FramelessWindowHint);
    window->setModal(true);
    // Zero margins and spacing let the title band run edge to edge against the window border; the
    // body gets its own margins later, in fit().
    auto* root = new QVBoxLayout(window);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);
    auto* bar = new QWidget(window);
    bar->setObjectName(QStringLiteral("titlebar"));
    auto* tl = new QHBoxLayout(bar);
    m_caption = new QLabel(caption, bar);
    m_caption->setObjectName(QStringLiteral("LabelTitre"));
    // Stretch factor 1 gives the caption all the width the two buttons leave.
    tl->addWidget(m_caption, 1);
    auto* calc = button(QStringLiteral("Calc"), QStringLiteral("btncalc"), QStringLiteral("Calculatrice"));
    QObject::connect(calc, &QPushButton::clicked, window, [] { TouchStyle::startCalculator(); });
    tl->addWidget(calc);
    m_close = button(QStringLiteral("X"), closeName, QStringLiteral("Fermer la fenêtre"));
    // Closing through reject() makes exec() return Rejected, the same as pressing Escape.
    QObject::connect(m_close, &QPushButton::clicked, window, &QDialog::reject);
    tl->addWidget(m_close);
    // Without a skin, the buttons keep their "Calc" and "X" text.
    if (skin) {
        TouchStyle::setPicture(calc, skin->picture(QStringLiteral("SKIN/CALC.PNG")));
        TouchStyle::setPicture(m_close, skin->picture(QStringLiteral("SKIN/CLOSE.PNG")));
    }
    TitleDrag::install(bar, window);
    root->addWidget(bar);
    m_body = new QVBoxLayout;
    root->addLayout(m_body, 1);
}

QPushButton* BackOfficeFrame::button(const QString& text, const QString& name,
                                     const QString& accessible) const {
    auto* b = new QPushButton(text, m_window);
    b->setObjectName(name);
    b->setAccessibleName(accessible);
    // With no focus policy, tapping a button leaves keyboard focus in the line edit that had it.
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}

void BackOfficeFrame::fit(qreal designWidth, qreal designHeight) const {
    const qreal s = DesignScale::factor(m_window);
    const auto px = [s](qreal units) { return DesignScale::px(units, s); };
    const QString border = TouchStyle::css(m_ctx.couleurbordure);
    // %1 to %4 take the background, the text colour readable on it, the border (also the band's
    // background) and the title text colour. Each later arg() fills the lowest number left, so %5
    // to %9 get px(18), px(20), px(22), px(14) and px(6): labels, buttons, edits and title, group
    // box top margin, and paddings.
    m_window->setStyleSheet(
        QStringLiteral("QDialog { background: %1; border: 3px solid %3; }"
                       "QLabel { color: %2; font-size: %5px; }"
                       "QLabel[figure=\"true\"] { font-weight: bold; }"
                       "QGroupBox { color: %2; font-size: %5px; font-weight: bold; border: 2px solid %3;"
                       " border-radius: 6px; margin-top: %8px; padding: %9px; }"
                       "QGroupBox::title { subcontrol-origin: margin; left: %9px; }"
                       "QPushButton { font-size: %6px; font-weight: bold; background: white; color: #222;"
                       " border: 2px solid %3; border-radius: 8px; padding: 0 %9px; }"
                       "QPushButton:disabled { color: #aaa; border-color: #ccc; }"
                       "QLineEdit { font-size: %7px; background: white; color: #111; border: 2px solid #777;"
                       " border-radius: 6px; padding: 0 %9px; }"
                       "QTableWidget, QTextBrowser { font-size: %5px; background: white; color: #111; }"
                       "QHeaderView::section { font-size: %5px; font-weight: bold; }"
                       "#titlebar { background: %3; } #titlebar QLabel { color: %4; font-weight: bold;"
                       " font-size: %7px; }"
                       "#titlebar QPushButton { color: %4; background: transparent; border: none; }")
            .arg(TouchStyle::css(m_ctx.couleurfond),
                 TouchStyle::readableOn(m_ctx.couleurfond, m_ctx.couleurecriture), border,
                 TouchStyle::css(m_ctx.couleurecrituretitre))
            .arg(px(18))
            .arg(px(20))
            .arg(px(22))
            .arg(px(14))
            .arg(px(6)));
    // Touch minimums are 80 percent of the finger size, scaled like the fonts; icons are 6 pixels
    // smaller than their button so the picture stays inside it.
    const int touch = px(TouchStyle::fingerSize * 0.8);
    for (QLineEdit* e : m_window->findChildren<QLineEdit*>())
        e->setMinimumHeight(touch);
    for (QPushButton* b : m_window->findChildren<QPushButton*>()) {
        b->setMinimumSize(touch, touch);
        if (!b->icon().isNull()) b->setIconSize(QSize(touch - 6, touch - 6));
    }
    if (auto* bar = m_window->findChild<QWidget*>(QStringLiteral("titlebar")))
        bar->layout()->setContentsMargins(px(8), px(3), px(3), px(3));
    m_body->setContentsMargins(px(12), px(10), px(12), px(10));
    m_body->setSpacing(px(8));
    // expandedTo keeps the window at least as large as its layout needs, so a small scaled design
    // size never clips the content.
    m_window->resize(
        DesignScale::fit(m_window, {designWidth, designHeight}).expandedTo(m_window->minimumSizeHint()));
    DesignScale::centre(m_window);
}

} // namespace qor
