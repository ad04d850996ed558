#include "core/render/Txt2Bmp.h"

#include <algorithm>
#include <cstdint>

#include "core/gfx/Bitmap.h"
#include "core/typography/Hyphenator.h"

TTxt2Bmp::TTxt2Bmp() = default;

void TTxt2Bmp::SetWidth(int value) {
    params_.width = value;
    ChangePreview();
}

void TTxt2Bmp::SetHeight(int value) {
    params_.height = value;
    ChangePreview();
}

void TTxt2Bmp::SetLetterSpace(int value) {
    params_.letterSpace = value;
    ChangePreview();
}

void TTxt2Bmp::SetOrientation(TTextOrientation value) {
    params_.orientation = value;
    ChangePreview();
}

void TTxt2Bmp::SetFont(const TFont& value) {
    params_.font.Assign(value);
    ChangePreview();
}

void TTxt2Bmp::SetLineSpace(int value) {
    params_.lineSpace = value;
    ChangePreview();
}

void TTxt2Bmp::SetWhollyWords(bool value) {
    params_.wholeWords = value;
    ChangePreview();
}

void TTxt2Bmp::SetPreview(const TPicture&) {}

void TTxt2Bmp::SetText(const TStrings& value) {
    text_.Assign(value);
    ChangePreview();
}

void TTxt2Bmp::SetColor(TColor value) {
    params_.color = value;
    ChangePreview();
}

void TTxt2Bmp::SetParagraphs(ParagraphMode value) {
    params_.paragraphs = value;
    ChangePreview();
}

void TTxt2Bmp::SetIndent(int value) {
    params_.indent = value;
    ChangePreview();
}

void TTxt2Bmp::SetParagraphGap(int value) {
    params_.paragraphGap = value;
    ChangePreview();
}

void TTxt2Bmp::SetJustify(bool value) {
    params_.justify = value;
    ChangePreview();
}

void TTxt2Bmp::SetWidows(int value) {
    params_.widows = value;
    ChangePreview();
}

void TTxt2Bmp::SetOrphans(int value) {
    params_.orphans = value;
    ChangePreview();
}

void TTxt2Bmp::SetHyphenation(const std::string& value) {
    // Loaded here, once a process, so that a language that cannot be had is told at once.
    if (!value.empty()) Hyphenator::Load(value);
    params_.hyphenation = value;
    ChangePreview();
}

void TTxt2Bmp::SetChapterBreaks(bool value) {
    params_.chapterBreaks = value;
    ChangePreview();
}

void TTxt2Bmp::SetUnicode(bool value) {
    params_.unicode = value;
    ChangePreview();
}

void TTxt2Bmp::SetFallback(bool value) {
    params_.fallback = value;
    ChangePreview();
}

void TTxt2Bmp::ChangePreview() {
    TBitmap page;
    GeneratePage(text_.Text(), 1, page);
    preview_.Bitmap().Assign(page);
    if (OnParamsChanged) OnParamsChanged(*this);
}

void TTxt2Bmp::SetParams(const PageParams& value) {
    if (!value.hyphenation.empty()) Hyphenator::Load(value.hyphenation);
    params_ = value;
    ChangePreview();
}

std::int64_t TTxt2Bmp::GeneratePage(std::string_view text, std::int64_t start, TBitmap& bmp) const {
    return PageLayout(params_).GeneratePage(text, start, bmp);
}

std::int64_t TTxt2Bmp::RunPage(std::string_view text, std::int64_t start, TBitmap& bmp,
                               PageRunState* state) const {
    return PageLayout(params_).RunPage(text, start, bmp, state);
}

std::int64_t TTxt2Bmp::SkipPage(std::string_view text, std::int64_t start, PageRunState* state) const {
    return PageLayout(params_).SkipPage(text, start, state);
}

void TTxt2Bmp::Execute() {
    if (!OnNewPage) return;
    const auto handler = [this](std::int64_t numPage, int percentText, TBitmap& bmp) {
        OnNewPage(*this, numPage, percentText, bmp);
    };
    if (layoutAhead_) {
        PageLayout(params_).Run(text_.Text(), true, handler);
        return;
    }
    // The lines are kept joined, so the text is joined once for the whole run; the loop bound
    // and the share done stay with the length taken here. A parameter set by the handler counts
    // from the next page on, and a text set there is read from the page's position on.
    const std::int64_t length = static_cast<std::int64_t>(text_.Text().size());
    std::uint64_t textVersion = text_.ChangeCount();
    // The book layout is made once a run: its dictionary and paragraph mode serve every page.
    PageRunState state;
    std::int64_t numPage = 0;
    // One page image for the run: each page is painted over whole, and the handler gets it as
    // a new image would be (opaque, a device-independent bitmap).
    TBitmap bmp;
    std::int64_t j = PageLayout(params_).FirstStart();
    // The cover and the contents pages, as every run starts with them; none of the text is
    // done yet.
    for (; j < 1; ++numPage) {
        j = RunPage(text_.Text(), j, bmp, nullptr);
        handler(numPage, 0, bmp);
    }
    while (j <= length) {
        if (text_.ChangeCount() != textVersion) {
            state.memo = WordMemo{};
            state.windows.Reset();
            textVersion = text_.ChangeCount();
        }
        const std::int64_t next = RunPage(text_.Text(), j, bmp, &state);
        handler(numPage, PageLayout::ShareDone(next, length), bmp);
        ++numPage;
        j = next;
    }
}
