#pragma once
#include <QString>
#include <optional>

namespace qor {

// How a text is asked: the box's title, the prompt above the entry, the text it
// starts with, and what may be typed (a length limit, and a set of characters).
struct TextEntryRequest {
    QString title;
    QString label;
    QString preset;
    int maxLength = 0;  // 0: no limit
    QString characters; // empty: every character
};

// The one seam through which screens ask the operator for a text (a name to add, a
// word to search). The program installs the touch text box; tests install answers.
class TextEntry {
  public:
    virtual ~TextEntry() = default;
    // The validated text; no value when the box was closed without validating.
    virtual std::optional<QString> ask(const TextEntryRequest& request) = 0;

    static TextEntry& current();
    // Installs t (not owned); nullptr restores the default, which is closed at once.
    static void install(TextEntry* t);

    // What a request lets through of a typed text: the allowed characters, cut to the limit.
    static QString accepted(const TextEntryRequest& request, const QString& typed);
};

} // namespace qor
