/*
 * Forwards questions to the touch yes/no dialog and messages to the touch message dialog.
 */
#include "core/ui/TouchPrompt.h"

#include "core/ui/Touinonfmx.h"
#include "core/ui/Tshowmessagefmx.h"

namespace qor {

bool TouchPrompt::ask(const QString& question) {
    return m_question.ask(question);
}

void TouchPrompt::inform(const QString& message) {
    m_message.showMessage(message);
}

} // namespace qor
