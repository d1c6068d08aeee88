/*
 * Shows a frameless, always-on-top touch dialog that lists the names as large buttons in a scroll
 * area that follows finger drags. Touching a button stores its name in current and accepts the
 * dialog. Closing it any other way leaves current at the first name, or empty when there are no
 * names. pick() builds, centres and runs the dialog modally, then returns current.
 */
#include "checkout/ui/Tlibellefichefmx.h"

#include "core/TillContext.h"
#include "core/ui/DesignScale.h"
#include "core/ui/TouchStyle.h"

#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScroller>
#include <QVBoxLayout>

namespace qor {

Tlibellefichefmx::Tlibellefichefmx(TillContext& ctx, const QStringList& names, QWidget* parent)
    : QDialog(parent), current(names.value(0)) {
    setObjectName(QStringLiteral("Tlibellefichefmx"));
    setAccessibleName(QStringLiteral("Choix de ce que compte la fiche"));
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    const qreal s = DesignScale::factor(this);
    setStyleSheet(
        TouchStyle::documentChoice(ctx, s) +
        QStringLiteral("QLabel { font-size: %1px; font-weight: bold; }").arg(DesignScale::px(22, s)));
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(DesignScale::px(16, s), DesignScale::px(12, s), DesignScale::px(16, s),
                             DesignScale::px(16, s));
    auto* title = new QLabel(QStringLiteral("La fiche compte des :"), this);
    title->setObjectName(QStringLiteral("LabelTitre"));
    root->addWidget(title);
    auto* scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    // The left-button gesture lets a finger drag scroll the list.
    QScroller::grabGesture(scroll->viewport(), QScroller::LeftMouseButtonGesture);
    auto* list = new QWidget(scroll);
    auto* l = new QVBoxLayout(list);
    l->setSpacing(DesignScale::px(8, s));
    int i = 0;
    for (const QString& name : names) {
        auto* b = new QPushButton(name, list);
        // Buttons are numbered from 1: ListBox1_1, ListBox1_2, and so on.
        b->setObjectName(QStringLiteral("ListBox1_%1").arg(++i));
        b->setAccessibleName(QStringLiteral("Compter des ") + name);
        b->setMinimumHeight(DesignScale::px(TouchStyle::fingerSize, s));
        connect(b, &QPushButton::clicked, this, [this, name] {
            current = name;
            accept();
        });
        l->addWidget(b);
    }
    l->addStretch(1);
    scroll->setWidget(list);
    root->addWidget(scroll, 1);
    // The height grows with up to six names and then stops, and the rest scroll. Six or more names
    // give 90 + 6*80 = 570 design units.
    const int rows = std::min<int>(int(names.size()), 6);
    resize(DesignScale::fit(this, {420, 90.0 + rows * 80.0}).expandedTo(minimumSizeHint()));
}

QString Tlibellefichefmx::pick(TillContext& ctx, const QStringList& names, QWidget* parent) {
    Tlibellefichefmx d(ctx, names, parent);
    DesignScale::centre(&d);
    d.exec();
    return d.current;
}

} // namespace qor
