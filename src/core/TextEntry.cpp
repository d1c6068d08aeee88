/*
 * Keeps the installed TextEntry and falls back to a built-in one whose ask answers no value at
 * once. accepted filters a typed text by the request's rules.
 */
#include "core/TextEntry.h"

namespace qor {

namespace {
class ClosedTextEntry final : public TextEntry {
  public:
    std::optional<QString> ask(const TextEntryRequest&) override { return std::nullopt; }
};
ClosedTextEntry closed;
TextEntry* installed = nullptr;
} // namespace

TextEntry& TextEntry::current() {
    return installed ? *installed : closed;
}

void TextEntry::install(TextEntry* t) {
    installed = t;
}

QString TextEntry::accepted(const TextEntryRequest& request, const QString& typed) {
    QString out;
    for (const QChar c : typed) {
        // Characters that are not allowed are dropped without counting toward the limit: with
        // characters "0123456789" and maxLength 3, "1a2b34" gives "123".
        if (!request.characters.isEmpty() && !request.characters.contains(c)) continue;
        if (request.maxLength > 0 && out.size() >= request.maxLength) break;
        out += c;
    }
    return out;
}

} // namespace qor
