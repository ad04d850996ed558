/*
 * Splits a comma-separated list into inclusive page ranges, keeping the lowest and highest page as
 * it goes; membership is a scan over those ranges, which may overlap and stand in any order.
 */
#include "cli/PageList.h"

#include <algorithm>
#include <charconv>
#include <string_view>

#include "cli/UsageError.h"
#include "core/i18n/Tr.h"

namespace {

bool ParseNumber(std::string_view text, std::int64_t& value) {
    if (text.empty()) return false;
    // The number must fill the text, so "12x" fails; "3--5" hands "-5" to this parse, and the sign
    // test refuses it.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() && end == text.data() + text.size() && value >= 0;
}

}  // namespace

PageList PageList::Parse(const std::string& text) {
    const UsageError invalid(Tr("Invalid page list: %1", {text}));
    PageList list;
    std::string_view rest = text;
    if (rest.empty()) throw invalid;
    while (true) {
        const std::size_t comma = rest.find(',');
        const std::string_view item = rest.substr(0, comma);
        const std::size_t dash = item.find('-');
        std::int64_t first = 0;
        std::int64_t last = 0;
        if (!ParseNumber(item.substr(0, dash), first)) throw invalid;
        last = first;
        if (dash != std::string_view::npos && (!ParseNumber(item.substr(dash + 1), last) || last < first))
            throw invalid;
        list.ranges_.emplace_back(first, last);
        // The first range sets first_ outright, since its initial 0 would win every minimum:
        // "7-9,3" gives 7, then 3, while last_ stays 9.
        list.first_ = list.ranges_.size() == 1 ? first : std::min(list.first_, first);
        list.last_ = std::max(list.last_, last);
        if (comma == std::string_view::npos) break;
        rest.remove_prefix(comma + 1);
    }
    return list;
}

bool PageList::Contains(std::int64_t page) const {
    return std::any_of(ranges_.begin(), ranges_.end(),
                       [page](const auto& range) { return page >= range.first && page <= range.second; });
}
