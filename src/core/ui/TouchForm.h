#pragma once
#include <QString>

class QDialog;
class QLabel;
class QPushButton;
class QWidget;

namespace qor {

struct TillContext;

// The look shared by the dialogs built with layouts (text box, barcode dialog,
// customer screens): a title band with the window's title and its close button,
// then the body. Sizes are design units scaled to the screen the window is on.
namespace TouchForm {

// Puts the title band at the top of the dialog's vertical layout; returns its close
// button (named closeName), which rejects the dialog unless the caller connects it.
QPushButton* titleBand(QDialog* dialog, const QString& title, const QString& closeName);
// Adds the "Calc" button, which starts the calculator, to the title band.
void calculatorButton(QDialog* dialog);
// A button that never takes the focus (a scanner's Enter never presses it).
QPushButton* button(QWidget* parent, const QString& text, const QString& name, const QString& accessible);
// The style sheet of such a dialog, for the factor s of its screen.
QString style(const TillContext& ctx, const QString& objectName, qreal s);
// Every button of the window at least a finger's size (scaled), fonts set by style().
void fingerSized(QWidget* window, qreal s, int designMin = 52);

} // namespace TouchForm
} // namespace qor
