#include "core/plan/BookFit.h"

FitRequest FitRequestOf(const BookPlan& plan, std::string_view text) {
    const PageParams& params = plan.params;
    FitRequest request;
    request.base = params;
    // The numbers of contents pages hold for the setting they were planned for alone.
    request.base.contents = SharedContents();
    request.paragraphs = params.paragraphs != ParagraphMode::none
                             ? params.paragraphs
                             : ParagraphModeFor(plan.loaded, ParagraphMode::automatic);
    request.hyphenation =
        !params.hyphenation.empty() ? params.hyphenation : SettingFinder::LanguageOf(text, params);
    return request;
}
