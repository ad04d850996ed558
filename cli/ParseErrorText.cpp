#include "cli/ParseErrorText.h"

#include <string_view>
#include <vector>

#include "core/i18n/Tr.h"

namespace {

// The forms CLI11 2.x words its errors in (CLI/Error.hpp, CLI/Validators.hpp), written as the
// catalogue's messages: the English original is the parser's own text with %1... for its parts.
// The more particular form comes first ("Value ... not in range" before "... not in ...").
const char* const kForms[] = {
    TR_NOOP("%1 is required"),
    TR_NOOP("The following argument was not expected: %1"),
    TR_NOOP("The following arguments were not expected: %1"),
    TR_NOOP("%1 excludes %2"),
    TR_NOOP("%1 requires %2"),
    TR_NOOP("%1: Value %2 not in range %3 to %4"),
    TR_NOOP("%1: %2 not in %3"),
    TR_NOOP("The value %1 is not an allowed value for %2"),
    TR_NOOP("Could not convert: %1 = %2"),
    TR_NOOP("%1: %2 required %3 missing"),
    TR_NOOP("Expected exactly %1 arguments to %2, got %3"),
    TR_NOOP("Expected at least %1 arguments to %2, got %3"),
    TR_NOOP("%1: too many inputs for a flag"),
    TR_NOOP("%1: Should be true/false or a number"),
};

// Whether text is form with its %1... each standing for some non-empty part, the earlier parts as
// short as they can be; the parts in order of their numbers.
bool Match(std::string_view form, std::string_view text, std::vector<std::string_view>& parts) {
    const std::size_t mark = form.find('%');
    if (mark == std::string_view::npos) return form == text;
    if (text.substr(0, mark) != form.substr(0, mark)) return false;
    const std::size_t index = static_cast<std::size_t>(form[mark + 1] - '1');
    const std::string_view restForm = form.substr(mark + 2);
    text.remove_prefix(mark);
    for (std::size_t length = 1; length <= text.size(); ++length) {
        if (restForm.empty() && length != text.size()) continue;
        if (parts.size() <= index) parts.resize(index + 1);
        parts[index] = text.substr(0, length);
        if (Match(restForm, text.substr(length), parts)) return true;
    }
    return false;
}

}  // namespace

std::string ParseErrorText(const std::string& parserText) {
    for (const char* form : kForms) {
        std::vector<std::string_view> parts;
        if (!Match(form, parserText, parts)) continue;
        parts.resize(4);
        return Tr(form, {parts[0], parts[1], parts[2], parts[3]});
    }
    return parserText;
}
