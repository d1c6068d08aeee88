/*
 * Application object of the till: it names itself "qor" with the build's version and turns an
 * exception escaping an event handler into an error box instead of ending the program.
 */
#include "core/ui/TillApplication.h"

#include "core/DbError.h"
#include "core/ui/DialogPrompt.h"

#include <QMessageBox>

namespace qor {

TillApplication::TillApplication(int& argc, char** argv) : QApplication(argc, argv) {
    setApplicationName(QStringLiteral("qor"));
    setApplicationVersion(QStringLiteral(QOR_VERSION));
}

void TillApplication::showError(const QString& text) {
    QMessageBox::critical(activeWindow(), QStringLiteral("qor"), DialogPrompt::display(text));
}

// DbError shows display(), UserError its text(), others what(); a caught exception leaves the
// event reported as unhandled (false), and other kinds pass through.
bool TillApplication::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (const DbError& e) {
        showError(e.display());
    } catch (const UserError& e) {
        showError(e.text());
    } catch (const std::exception& e) {
        showError(QString::fromUtf8(e.what()));
    }
    return false;
}

} // namespace qor
