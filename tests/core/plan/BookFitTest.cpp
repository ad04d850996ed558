// The search for the densest setting asks the same of a planned book from the window and the
// command line: the paragraph mode chosen wins, a book's own comes next, a text's is automatic.
#include <gtest/gtest.h>

#include <optional>

#include "core/plan/BookFit.h"

namespace {

TEST(BookFitTest, TriesTheParagraphModeChosenElseTheBooksOwn) {
    const struct {
        ParagraphMode chosen;
        std::optional<ParagraphMode> book;
        ParagraphMode tried;
    } cases[] = {
        {ParagraphMode::none, std::nullopt, ParagraphMode::automatic},
        {ParagraphMode::blank, std::nullopt, ParagraphMode::blank},
        {ParagraphMode::lines, std::nullopt, ParagraphMode::lines},
        {ParagraphMode::none, ParagraphMode::lines, ParagraphMode::lines},
        {ParagraphMode::automatic, ParagraphMode::lines, ParagraphMode::automatic},
    };
    for (const auto& c : cases) {
        BookPlan plan;
        plan.loaded.paragraphs = c.book;
        plan.params.paragraphs = c.chosen;
        plan.params.hyphenation = "xx";
        const FitRequest request = FitRequestOf(plan, "Text");
        EXPECT_EQ(request.paragraphs, c.tried) << ParagraphModeName(c.chosen);
        EXPECT_EQ(request.base, plan.params);
        // A dictionary chosen is kept, whatever the text's language.
        EXPECT_EQ(request.hyphenation, "xx");
    }
}

}  // namespace
