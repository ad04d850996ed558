/*
 * Turns status items into names and back through one table that both directions search, so a list
 * of items found there, once written out, parses back to the same items in order.
 */
#include "core/render/StatusFrame.h"

#include <array>
#include <utility>

namespace {

constexpr std::array<std::pair<StatusItem, std::string_view>, 5> kNames = {{
    {StatusItem::title, "title"},
    {StatusItem::chapter, "chapter"},
    {StatusItem::page, "page"},
    {StatusItem::percent, "percent"},
    {StatusItem::progress, "progress"},
}};

}  // namespace

std::string_view StatusItemName(StatusItem item) {
    for (const auto& [known, name] : kNames)
        if (known == item) return name;
    return {};
}

std::optional<StatusItem> StatusItemFromName(std::string_view name) {
    for (const auto& [item, known] : kNames)
        if (known == name) return item;
    return std::nullopt;
}

std::optional<std::vector<StatusItem>> ParseStatusItems(std::string_view list, std::string* unknown) {
    std::vector<StatusItem> items;
    // Without this the loop would look up one empty name and fail.
    if (list.empty()) return items;
    for (std::size_t from = 0;;) {
        // After the last comma find gives npos, which min brings down to the list's end.
        const std::size_t comma = std::min(list.find(',', from), list.size());
        const std::string_view name = list.substr(from, comma - from);
        const std::optional<StatusItem> item = StatusItemFromName(name);
        if (!item) {
            if (unknown) *unknown = std::string(name);
            return std::nullopt;
        }
        items.push_back(*item);
        // "page," does not stop here: from becomes 5, and the empty name there fails the list.
        if (comma == list.size()) break;
        from = comma + 1;
    }
    return items;
}

std::string StatusItemsName(const std::vector<StatusItem>& items) {
    std::string names;
    for (const StatusItem item : items) {
        // No items give "", which parses back to none.
        if (!names.empty()) names += ',';
        names += StatusItemName(item);
    }
    return names;
}
