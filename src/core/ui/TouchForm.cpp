/*
 * Builds the pieces of the layout-based touch dialogs: titleBand() puts a "titlebar" widget
 * holding a caption and a close button on top of the dialog's vertical layout, calculatorButton()
 * later finds that band by name and adds a button to it, and style() returns one sheet whose
 * selectors rely on those object names. The dialog needs its QVBoxLayout before titleBand() and
 * its band before calculatorButton(). fingerSized() affects only the buttons present when it runs,
 * so it comes after they are built.
 */
#include "core/ui/TouchForm.h"

#include "core/TillContext.h"
#include "core/ui/DesignScale.h"
#include "core/ui/TouchStyle.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace qor::TouchForm {

namespace {
// Design units as a pixel count string for the sheets, scaled by s.
QString n(qreal designUnits, qreal s) {
    return QString::number(DesignScale::px(designUnits, s));
}
} // namespace

void calculatorButton(QDialog* dialog) {
    auto* bar = dialog->findChild<QWidget*>(QStringLiteral("titlebar"));
    auto* calc =
        button(bar, QStringLiteral("Calc"), QStringLiteral("btncalc"), QStringLiteral("Calculatrice"));
    // Index 1 is between the caption (0) and the close button, so the calculator sits left of "X";
    // the cast holds because titleBand() gives the band a QHBoxLayout.
    static_cast<QHBoxLayout*>(bar->layout())->insertWidget(1, calc);
    QObject::connect(calc, &QPushButton::clicked, dialog, [] { TouchStyle::startCalculator(); });
}

QPushButton* button(QWidget* parent, const QString& text, const QString& name, const QString& accessible) {
    auto* b = new QPushButton(text, parent);
    b->setObjectName(name);
    b->setAccessibleName(accessible);
    b->setFocusPolicy(Qt::NoFocus);
    b->setAutoDefault(false);
    return b;
}

QPushButton* titleBand(QDialog* dialog, const QString& title, const QString& closeName) {
    auto* bar = new QWidget(dialog);
    bar->setObjectName(QStringLiteral("titlebar"));
    bar->setAttribute(Qt::WA_StyledBackground);
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(8, 2, 2, 2);
    auto* caption = new QLabel(title, bar);
    caption->setObjectName(QStringLiteral("LabelTitre"));
    caption->setAccessibleName(QStringLiteral("Titre"));
    // Stretch factor 1 lets the caption take the spare width, pushing the close button to the
    // right edge.
    row->addWidget(caption, 1);
    auto* close = button(bar, QStringLiteral("X"), closeName, QStringLiteral("Fermer"));
    QObject::connect(close, &QPushButton::clicked, dialog, &QDialog::reject);
    row->addWidget(close);
    // Only inserted when the dialog already has a QVBoxLayout, so callers set one first.
    if (auto* v = qobject_cast<QVBoxLayout*>(dialog->layout())) v->insertWidget(0, bar);
    return close;
}

// QString::arg with several strings fills %1 to %8 in order: the dialog's name for scoping,
// background, border (also the title band and checked buttons), title text, body text chosen by
// readableOn(), then 22, 18 and 17 design units for title, body and button fonts.
QString style(const TillContext& ctx, const QString& objectName, qreal s) {
    return QStringLiteral(
               "QDialog#%1 { background: %2; border: 3px solid %3; }"
               "#titlebar { background: %3; }"
               "#titlebar QLabel { color: %4; font-size: %6px; font-weight: bold; }"
               "#titlebar QPushButton { color: %4; background: transparent; border: none; font-size: %6px;"
               " font-weight: bold; }"
               "QLabel { color: %5; font-size: %7px; background: transparent; }"
               "QLineEdit, QDateEdit, QPlainTextEdit, QComboBox { background: white; color: #111;"
               " font-size: %7px; border: 2px solid #777; border-radius: 6px; padding: 2px 6px; }"
               "QCheckBox { color: %5; font-size: %7px; background: transparent; }"
               "QCheckBox::indicator { width: %7px; height: %7px; background: white; border: 2px solid #777;"
               " border-radius: 3px; }"
               "QCheckBox::indicator:checked { background: %3; }"
               "QPushButton { font-size: %8px; font-weight: bold; background: white; color: #222;"
               " border: 2px solid %3; border-radius: 8px; padding: 2px 8px; }"
               "QPushButton:checked { background: %3; color: %4; }"
               "QPushButton:disabled { color: #aaa; border-color: #ccc; }"
               "QPushButton[touchKey=\"true\"] { background: qlineargradient(x1:0, y1:0, x2:0, y2:1,"
               " stop:0 #ffffff, stop:1 #d8d8d8); border: 1px solid #888; padding: 0; }"
               "QTableView, QListView { background: white; color: #111; font-size: %7px; }"
               "QHeaderView::section { font-size: %7px; font-weight: bold; padding: 2px; }"
               "QTabWidget::pane { border: 2px solid %3; } QTabBar::tab { font-size: %7px; padding: 6px "
               "14px; }")
        .arg(objectName, TouchStyle::css(ctx.couleurfond), TouchStyle::css(ctx.couleurbordure),
             TouchStyle::css(ctx.couleurecrituretitre),
             TouchStyle::readableOn(ctx.couleurfond, ctx.couleurecriture), n(22, s), n(18, s), n(17, s));
}

// Only raises minimums: a button already 120 px wide keeps that width while a shorter height is
// lifted to the scaled touch size.
void fingerSized(QWidget* window, qreal s, int designMin) {
    const int touch = DesignScale::px(designMin, s);
    for (QPushButton* b : window->findChildren<QPushButton*>())
        b->setMinimumSize(std::max(b->minimumWidth(), touch), std::max(b->minimumHeight(), touch));
}

} // namespace qor::TouchForm
