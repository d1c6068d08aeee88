/*
 * Builds the updater window from UpdateTarget::all and drives one Updater. A button click disables
 * every button and calls start. The updater's progress signal moves the label and bar, and its
 * done signal re-enables the buttons. After a failure it also resets the display, and after a
 * success it closes the window.
 */
#include "updater/ui/UpdaterWindow.h"

#include "core/Prompt.h"
#include "updater/UpdateTarget.h"
#include "updater/Updater.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace qor {

namespace {

// Makes a centred, wrapping label with the given font size, weight and text colour for the warning
// band.
QLabel* bandLabel(const QString& text, const QString& color, int pointSize, bool bold) {
    auto* l = new QLabel(text);
    l->setAlignment(Qt::AlignCenter);
    l->setWordWrap(true);
    QFont f = l->font();
    f.setPointSize(pointSize);
    f.setBold(bold);
    l->setFont(f);
    l->setStyleSheet(QStringLiteral("color: %1;").arg(color));
    return l;
}

} // namespace

UpdaterWindow::UpdaterWindow(Updater* updater, QWidget* parent) : QWidget(parent), m_updater(updater) {
    setObjectName(QStringLiteral("TForm1"));
    setWindowTitle(QStringLiteral("Mise à jour"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowCloseButtonHint |
                   Qt::WindowTitleHint);
    setFixedSize(300, 367);

    auto* band = new QWidget;
    band->setAutoFillBackground(true);
    band->setStyleSheet(QStringLiteral("background-color: khaki;"));
    auto* bandLayout = new QVBoxLayout(band);
    bandLayout->addWidget(bandLabel(QStringLiteral("Version 9-80301"), QStringLiteral("black"), 10, false));
    bandLayout->addWidget(
        bandLabel(QStringLiteral("!!! IMPORTANT !!!"), QStringLiteral("crimson"), 14, true));
    bandLayout->addWidget(bandLabel(QStringLiteral("Vous devez avoir fait une sauvegarde"),
                                    QStringLiteral("crimson"), 10, true));
    bandLayout->addWidget(
        bandLabel(QStringLiteral("avant de faire la mise à jour."), QStringLiteral("crimson"), 9, true));

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(band);
    // Each target's tag is stored in the "Tag" property, which Button1Click and button read back
    // to find the target.
    for (const UpdateTarget& t : UpdateTarget::all()) {
        auto* b = new QPushButton(t.buttonText);
        b->setObjectName(QStringLiteral("Button%1").arg(t.tag));
        b->setAccessibleName(QStringLiteral("Mettre à jour %1").arg(t.file));
        b->setProperty("Tag", t.tag);
        b->setMinimumHeight(48);
        connect(b, &QPushButton::clicked, this, &UpdaterWindow::Button1Click);
        layout->addWidget(b);
        m_buttons << b;
    }
    layout->addStretch();
    m_label = new QLabel(QStringLiteral("0 %"));
    m_label->setObjectName(QStringLiteral("lblprogress"));
    m_label->setAccessibleName(QStringLiteral("Avancement du téléchargement"));
    m_label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    layout->addWidget(m_label);
    m_bar = new QProgressBar;
    m_bar->setObjectName(QStringLiteral("pb1"));
    m_bar->setAccessibleName(QStringLiteral("Barre d'avancement"));
    m_bar->setTextVisible(false);
    m_bar->setRange(0, 100);
    m_bar->setValue(0);
    layout->addWidget(m_bar);

    connect(m_updater, &Updater::progress, this, [this](qint64 received, qint64 total, const QString& label) {
        // The bar counts in per mille so that files above 2 GB stay in range.
        if (total > 0) {
            // Counts in per mille: 300000 received of 1200000 gives 250, and the product is
            // computed in 64 bits before the division.
            m_bar->setRange(0, 1000);
            m_bar->setValue(static_cast<int>(received * 1000 / total));
        } else {
            // A range of 0 to 0 shows an indeterminate bar while the total is unknown, as after
            // start's first signal.
            m_bar->setRange(0, 0);
        }
        m_label->setText(label);
    });
    connect(m_updater, &Updater::done, this, &UpdaterWindow::onDone);
}

QPushButton* UpdaterWindow::button(int tag) const {
    for (QPushButton* b : m_buttons)
        if (b->property("Tag").toInt() == tag) return b;
    return nullptr;
}

void UpdaterWindow::Button1Click() {
    // sender() is the clicked button; a tag with no target, or a click while an update runs, does
    // nothing.
    const UpdateTarget* target = UpdateTarget::byTag(sender()->property("Tag").toInt());
    if (!target || m_updater->busy()) return;
    // The buttons stay disabled until done arrives and onDone enables them again.
    for (QPushButton* b : m_buttons)
        b->setEnabled(false);
    m_updater->start(*target);
}

void UpdaterWindow::onDone(bool ok, const QString& message) {
    for (QPushButton* b : m_buttons)
        b->setEnabled(true);
    if (!ok) {
        // After a failure the bar returns to its initial range of 0 to 100 at zero, matching the
        // "0 %" label.
        m_bar->setRange(0, 100);
        m_bar->setValue(0);
        m_label->setText(QStringLiteral("0 %"));
    }
    // The message is passed to Prompt for both outcomes; only a success then closes the window.
    Prompt::current().inform(message);
    if (ok) close();
}

} // namespace qor
