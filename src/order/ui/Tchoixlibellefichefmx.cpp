/*
 * A modal, frameless, always-on-top list for choosing a split-bill label. choose fills the list
 * and blocks in exec until OK, then returns the selected label. With one label or none, choose
 * returns the first label or an empty string without showing the dialog. Its signature fits the
 * Chooser taken by SplitBillLabels::ask.
 */
#include "order/ui/Tchoixlibellefichefmx.h"

#include "core/TillContext.h"
#include "core/ui/DesignScale.h"
#include "core/ui/Skin.h"
#include "core/ui/TouchStyle.h"

#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScroller>
#include <QVBoxLayout>

namespace qor {

Tchoixlibellefichefmx::Tchoixlibellefichefmx(TillContext& ctx, const Skin* skin, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint), m_ctx(ctx) {
    setObjectName(QStringLiteral("Tchoixlibellefichefmx"));
    setAccessibleName(QStringLiteral("Libellé de la fiche"));
    setModal(true);
    auto* root = new QVBoxLayout(this);
    auto* title = new QLabel(QStringLiteral("La fiche compte des :"), this);
    title->setObjectName(QStringLiteral("LabelTitre"));
    root->addWidget(title);
    ListBox1 = new QListWidget(this);
    ListBox1->setObjectName(QStringLiteral("ListBox1"));
    ListBox1->setAccessibleName(QStringLiteral("Libellés de fiche"));
    QScroller::grabGesture(ListBox1->viewport(), QScroller::LeftMouseButtonGesture);
    root->addWidget(ListBox1, 1);
    Image1 = new QPushButton(QStringLiteral("OK"), this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setAccessibleName(QStringLiteral("Valider le libellé choisi"));
    Image1->setFocusPolicy(Qt::NoFocus);
    // Without a skin the button keeps its "OK" text.
    if (skin) TouchStyle::setPicture(Image1, skin->picture(QStringLiteral("skin/sok.png")));
    root->addWidget(Image1, 0, Qt::AlignHCenter);
    connect(Image1, &QPushButton::clicked, this, [this] {
        // With no current item, m_chosen keeps the first label set by choose.
        if (QListWidgetItem* item = ListBox1->currentItem()) m_chosen = item->text();
        accept();
    });
}

QString Tchoixlibellefichefmx::choose(const QStringList& labels) {
    // value(0) gives an empty string for an empty list.
    m_chosen = labels.value(0);
    if (labels.size() > 1) {
        ListBox1->clear();
        ListBox1->addItems(labels);
        // The first row is preselected, so OK alone picks the default.
        ListBox1->setCurrentRow(0);
        // Closing by Escape leaves m_chosen at the first label.
        exec();
    }
    return m_chosen;
}

void Tchoixlibellefichefmx::showEvent(QShowEvent* e) {
    const qreal s = DesignScale::factor(this);
    setStyleSheet(
        TouchStyle::messageDialog(m_ctx, s) +
        QStringLiteral(
            "QListWidget { background: white; color: black; } QListWidget::item { min-height: %1px; } "
            "QListWidget::item:selected { background: #2e6fb0; color: white; } QPushButton { font-size: "
            "%2px; } #LabelTitre { font-size: %2px; font-weight: bold; }")
            .arg(DesignScale::px(TouchStyle::fingerSize, s))
            .arg(DesignScale::px(22, s)));
    QFont f = ListBox1->font();
    f.setPixelSize(DesignScale::px(24, s));
    ListBox1->setFont(f);
    layout()->setContentsMargins(QMargins(1, 1, 1, 1) * DesignScale::px(12, s));
    Image1->setFixedSize(DesignScale::px(150, s), DesignScale::px(72, s));
    if (!Image1->icon().isNull()) Image1->setIconSize(Image1->size() - QSize(4, 4));
    // Fitted from a 400 × 480 design size, then centred.
    resize(DesignScale::fit(this, QSizeF(400, 480)));
    DesignScale::centre(this);
    QDialog::showEvent(e);
}

} // namespace qor
