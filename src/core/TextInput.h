#pragma once
#include <QString>
#include <optional>

namespace qor {

// How a text is asked: the prompt above the entry, the text shown first and the
// longest text the entry takes.
struct TextRequest {
    QString prompt;
    QString initial;
    int maxLength = 50;
};

// The one seam through which screens ask the operator for a line of text. The
// program installs the touch text keyboard; tests install answers given in advance.
class TextInput {
  public:
    virtual ~TextInput() = default;
    // The validated text; no value when the entry was closed without validating.
    virtual std::optional<QString> ask(const TextRequest& request) = 0;

    static TextInput& current();
    // Installs t (not owned); nullptr restores the default, which is closed at once.
    static void install(TextInput* t);
};

} // namespace qor
