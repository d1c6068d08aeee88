/*
 * Builds the entry that stands for a screen not built yet: it only tells the operator so.
 */
#include "core/ui/Screens.h"

#include "core/Prompt.h"

namespace qor {

std::function<void()> Screens::notYetAvailable(const QString& screen) {
    return [screen] {
        Prompt::current().inform(screen + QStringLiteral(" n'est pas encore disponible dans cette version."));
    };
}

} // namespace qor
