#pragma once
#include <QString>
#include <functional>

class QDialog;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

namespace qor {

// The look the catalogue's windows share: sized to the screen they are on (from
// 800 x 600 up), finger-sized buttons, each control named and described.
namespace BackOfficeLook {

// A button with its control name, caption and what it does.
QPushButton* button(QWidget* parent, const char* name, const QString& text, const QString& accessible);
// A square that shows the colour typed in field (six hexadecimal digits RRGGBB).
QLabel* colourSwatch(QWidget* parent, QLineEdit* field);
// Fonts and button heights for the screen of window, and its size: the given share of
// the screen's free area, centred on it.
void fit(QDialog* window, qreal widthShare, qreal heightShare);

// How the catalogue shows its modal windows; tests replace it to act on a window
// while it is up. The default runs the window's own modal loop.
using ShowModal = std::function<void(QDialog&)>;
ShowModal defaultShowModal();

} // namespace BackOfficeLook
} // namespace qor
