/*
 * Builds the shared back-office controls and look through DesignScale. Buttons carry an object
 * name and an accessible name, and a colour square follows a hex field. fit scales the fonts, the
 * finger-sized button, field and row heights and the window's size to the screen the dialog is on.
 * Call fit only after the window's tables exist, since it styles only the QTableWidget children
 * present at that moment. defaultShowModal gives the ShowModal hook its normal behaviour of
 * running the dialog's own exec loop.
 */
#include "catalogue/ui/BackOfficeLook.h"

#include "core/ui/DesignScale.h"
#include "core/ui/TouchStyle.h"

#include <QDialog>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>

namespace qor {

QPushButton* BackOfficeLook::button(QWidget* parent, const char* name, const QString& text,
                                    const QString& accessible) {
    auto* b = new QPushButton(text, parent);
    b->setObjectName(QLatin1String(name));
    b->setAccessibleName(accessible);
    // In a QDialog a focused auto-default button becomes the one Return presses; turning it off
    // keeps Return in a field from clicking whichever button last had focus.
    b->setAutoDefault(false);
    b->setProperty("backOffice", true);
    return b;
}

QLabel* BackOfficeLook::colourSwatch(QWidget* parent, QLineEdit* field) {
    auto* swatch = new QLabel(parent);
    // The swatch's name is the field's name plus a suffix, e.g. editcouleur gives
    // editcouleurapercu, so each swatch is named apart as long as its field is.
    swatch->setObjectName(field->objectName() + QStringLiteral("apercu"));
    swatch->setAccessibleName(QStringLiteral("Aperçu de la couleur"));
    // Two line heights of the field's font wide, so the square grows with the font that fit sets.
    swatch->setMinimumWidth(field->fontMetrics().height() * 2);
    QObject::connect(field, &QLineEdit::textChanged, swatch, [swatch](const QString& t) {
        // Any text of exactly six characters goes into the style sheet as a colour, e.g. FF8000
        // fills the square. An empty or shorter entry shows the dashed empty frame. The article
        // form's field accepts only hex digits.
        swatch->setStyleSheet(t.size() == 6
                                  ? QStringLiteral("background: #%1; border: 1px solid #8a8177;").arg(t)
                                  : QStringLiteral("border: 1px dashed #8a8177;"));
    });
    // The starting look is set here because no textChanged has fired yet; a later setText on the
    // field emits textChanged and repaints the square.
    swatch->setStyleSheet(QStringLiteral("border: 1px dashed #8a8177;"));
    return swatch;
}

void BackOfficeLook::fit(QDialog* window, qreal widthShare, qreal heightShare) {
    const qreal f = DesignScale::factor(window);
    const QRect area = DesignScale::area(window);
    QFont font = window->font();
    // Each scaled size has a floor for small screens: the font never drops below 11 px, buttons
    // below 40, fields below 30 and check box indicators below 22.
    font.setPixelSize(std::max(11, DesignScale::px(16, f)));
    window->setFont(font);
    const int finger = std::max(40, DesignScale::px(52, f));
    // %1 is used for both min-height and min-width, so a one-character button such as the arrows
    // stays a square finger target.
    window->setStyleSheet(QStringLiteral("QPushButton { min-height: %1px; min-width: %1px; padding: 0 %2px; "
                                         "background: #f2efe9; border: 1px solid "
                                         "#8a8177; border-radius: 4px; color: #1d1b19; }"
                                         "QPushButton:pressed { background: #d9d2c7; }"
                                         "QPushButton:disabled { color: #9b948c; }"
                                         "QLineEdit, QComboBox { min-height: %3px; }"
                                         "QCheckBox::indicator { width: %4px; height: %4px; }"
                                         "QLabel#titre { font-weight: bold; }")
                              .arg(finger)
                              .arg(DesignScale::px(6, f))
                              .arg(std::max(30, DesignScale::px(38, f)))
                              .arg(std::max(22, DesignScale::px(28, f))));
    // Rows a finger can pick.
    for (QTableWidget* grid : window->findChildren<QTableWidget*>()) {
        // Only tables that already exist when fit runs get the taller rows and the header font;
        // tables made later keep the defaults.
        grid->verticalHeader()->setDefaultSectionSize(std::max(30, DesignScale::px(40, f)));
        grid->horizontalHeader()->setFont(font);
    }
    // The shares apply to DesignScale::area, so 0.9 and 0.9 give a window 90% as wide and as high
    // as that area, which is then centred.
    window->resize(int(area.width() * widthShare), int(area.height() * heightShare));
    DesignScale::centre(window);
}

BackOfficeLook::ShowModal BackOfficeLook::defaultShowModal() {
    // The lambda captures nothing, so a ShowModal can be copied from one window to another, as the
    // article form hands its own to the group editor.
    return [](QDialog& d) { d.exec(); };
}

} // namespace qor
