#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// What a status line above or below the text can show.
enum class StatusItem : std::uint8_t {
    title,     // the book's title
    chapter,   // the title of the chapter the page is in
    page,      // "17/403": the page's number among all the book's pages
    percent,   // how far into the book the page is
    progress,  // a bar of the same, with a tick where each chapter starts
};

// The names the command line and the stored settings use ("title", "chapter", "page",
// "percent", "progress"), and back; nothing for an unknown name.
std::string_view StatusItemName(StatusItem item);
std::optional<StatusItem> StatusItemFromName(std::string_view name);
// A comma-separated list of names, in order ("" is no item); nothing when a name is unknown,
// with that name in unknown.
std::optional<std::vector<StatusItem>> ParseStatusItems(std::string_view list,
                                                        std::string* unknown = nullptr);
std::string StatusItemsName(const std::vector<StatusItem>& items);

// What the status lines need to know of a whole book, found by the plan from a first pass over
// it with the frame's room already taken: where every page starts (the cover's too) and which
// page each chapter starts on, the book's title, and the height of each band the lines take.
struct StatusFacts {
    struct Chapter {
        std::string title;  // UTF-8
        // The page holding its start, where the progress bar ticks.
        std::int64_t firstPage = 0;
        // The first page that starts inside it: firstPage when the chapter starts the page,
        // else the page after. The status line names the chapter a page starts in.
        std::int64_t shownFrom = 0;

        bool operator==(const Chapter&) const = default;
    };
    int headerHeight = 0;  // the header line and the gap below it, 0 without a header
    int footerHeight = 0;  // the gap above the footer line and the line itself
    int lineHeight = 0;    // of one status line
    std::string title;     // UTF-8
    std::vector<std::int64_t> pageStarts;
    std::vector<Chapter> chapters;  // in reading order: their first pages never go back

    bool operator==(const StatusFacts&) const = default;
};

// The facts held by every copy of the page parameters; equal when they say the same.
class SharedStatusFacts {
public:
    SharedStatusFacts() = default;
    explicit SharedStatusFacts(StatusFacts facts)
        : facts_(std::make_shared<const StatusFacts>(std::move(facts))) {}

    explicit operator bool() const { return facts_ != nullptr; }
    const StatusFacts& operator*() const { return *facts_; }
    const StatusFacts* operator->() const { return facts_.get(); }

    bool operator==(const SharedStatusFacts& other) const {
        if (facts_ == other.facts_) return true;
        return facts_ && other.facts_ && *facts_ == *other.facts_;
    }

private:
    std::shared_ptr<const StatusFacts> facts_;
};

// A header and a footer line drawn into every page of the text (not the cover), each a list of
// items in its own font height, and the room they take from the text. None: the text has the
// page within its margins, as ever.
struct StatusFrame {
    std::vector<StatusItem> header;
    std::vector<StatusItem> footer;
    // The status lines' font: the text's family at this height, as --font-height takes it
    // (negative: the character height); 0: the text's own height.
    int fontHeight = 0;
    // How thick the progress bar is, 1 to 4 pixels.
    int barHeight = 2;
    // Set by the plan of a book (see PlanFrame); until then the lines take no room and show
    // nothing.
    SharedStatusFacts facts;

    static constexpr int kMinBarHeight = 1;
    static constexpr int kMaxBarHeight = 4;
    static constexpr int kMaxFontHeight = 200;

    bool Any() const { return !header.empty() || !footer.empty(); }
    int HeaderHeight() const { return facts ? facts->headerHeight : 0; }
    int FooterHeight() const { return facts ? facts->footerHeight : 0; }

    bool operator==(const StatusFrame&) const = default;
};
