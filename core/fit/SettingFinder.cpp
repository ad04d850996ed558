#include "core/fit/SettingFinder.h"

#include <algorithm>
#include <cstdlib>
#include <exception>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <thread>
#include <tuple>
#include <utility>

#include <unicode/uchar.h>
#include <unicode/uscript.h>

#include "core/base/Exceptions.h"
#include "core/base/Processors.h"
#include "core/gfx/Bitmap.h"
#include "core/gfx/FontFace.h"
#include "core/gfx/InstalledFonts.h"
#include "core/i18n/Tr.h"
#include "core/legibility/LetterShapes.h"
#include "core/legibility/PageInk.h"
#include "core/render/PageLayout.h"
#include "core/text/CodePage.h"
#include "core/text/Utf8.h"
#include "core/typography/Hyphenator.h"

namespace {

// A text up to this long is laid out whole; a longer one by kWindows stretches of kPagesEach
// pages spread evenly over it, which lays out the same for any length.
constexpr std::size_t kWholeText = 1 << 13;
constexpr int kWindows = 12;
constexpr int kPagesEach = 3;
// Bitmap fonts are asked for every character height in this range; each of their own sizes
// answers some of them.
constexpr int kLeastBitmapHeight = 5;
constexpr int kMostBitmapHeight = 32;

// Calls f for every character of the text as it is drawn: a byte through the code page, or a
// character of the UTF-8 text in the Unicode layout.
template <class F>
void ForEachChar(std::string_view text, const PageParams& params, F&& f) {
    if (params.unicode) {
        for (std::size_t i = 0; i < text.size();) f(DecodeUtf8(text, i));
        return;
    }
    const auto& table = CodePageTable(CodePageForCharset(params.font.Charset()));
    for (const char b : text) f(table[static_cast<std::uint8_t>(b)]);
}

// The characters a font must draw: blanks, controls and soft hyphens draw no ink of their own.
std::vector<char32_t> InkedChars(std::string_view text, const PageParams& params) {
    std::set<char32_t> chars;
    ForEachChar(text, params, [&](char32_t c) {
        if (c > 0x20 && c != 0xA0 && c != 0xAD && c != 0xFEFF && !u_iscntrl(static_cast<UChar32>(c)))
            chars.insert(c);
    });
    return {chars.begin(), chars.end()};
}

// Characters of text[from, to): what a reader counts, so line breaks are left out.
std::int64_t CountChars(std::string_view text, std::int64_t from, std::int64_t to, bool unicode) {
    std::int64_t count = 0;
    for (std::int64_t p = std::max<std::int64_t>(from, 1); p < to && p <= std::ssize(text); ++p) {
        const auto b = static_cast<std::uint8_t>(text[static_cast<std::size_t>(p - 1)]);
        if (b == '\n' || b == '\r' || (unicode && (b & 0xC0) == 0x80)) continue;
        ++count;
    }
    return count;
}

struct Sample {
    std::vector<std::int64_t> starts;
    int pagesEach = 0;  // 0: to the text's end
};

Sample MakeSample(std::string_view text) {
    if (text.size() <= kWholeText) return {{1}, 0};
    Sample sample{{}, kPagesEach};
    for (int k = 0; k < kWindows; ++k) {
        // Each stretch starts a line, where a paragraph may start.
        std::size_t at = text.size() * static_cast<std::size_t>(k) / kWindows;
        if (k > 0) {
            const std::size_t line = text.find('\n', at);
            if (line != std::string_view::npos && line + 1 < text.size()) at = line + 1;
        }
        sample.starts.push_back(static_cast<std::int64_t>(at) + 1);
    }
    return sample;
}

struct Measured {
    std::int64_t pages = 0;
    std::int64_t chars = 0;
    BookLegibility figures;
    std::int64_t worstStart = 1;
};

Measured MeasureSample(const PageParams& params, std::string_view text, const Sample& sample) {
    Measured measured;
    const PageLayout layout(params);
    PageInk ink;
    TBitmap bmp;
    const auto length = std::ssize(text);
    for (const std::int64_t from : sample.starts) {
        PageLayout::PageRunState state;
        state.ink = &ink;
        std::int64_t start = from;
        for (int k = 0; start <= length && (sample.pagesEach == 0 || k < sample.pagesEach); ++k) {
            const std::int64_t next = layout.RunPage(text, start, bmp, &state);
            const PageLegibility figures =
                PageLegibility::Measure(ink, params.TextWidth(), params.TextHeight());
            const std::int64_t before = measured.figures.worstPage;
            measured.figures.Add(measured.pages, figures);
            if (measured.figures.worstPage != before) measured.worstStart = start;
            ++measured.pages;
            measured.chars += CountChars(text, start, next, params.unicode);
            start = next;
        }
    }
    return measured;
}

// One font at one size with one typography and letter space: the least line space that stays
// within the limit is what is worth knowing.
struct Job {
    PageParams params;
    bool book = false;
};

bool WithinLimit(const BookLegibility& figures, const FitRequest& request) {
    if (request.maxCollisions >= 0) return figures.worst.Collisions() <= request.maxCollisions;
    const auto letters = static_cast<double>(figures.letters);
    return static_cast<double>(figures.touchingLetters) <= request.maxTouchingShare * letters &&
           static_cast<double>(figures.lineCollisions) <= request.maxLineShare * letters;
}

// More room between lines does not part letters that touch.
bool LettersBeyondLimit(const BookLegibility& figures, const FitRequest& request) {
    if (request.maxCollisions >= 0) return figures.worst.touchingLetters > request.maxCollisions;
    return static_cast<double>(figures.touchingLetters) >
           request.maxTouchingShare * static_cast<double>(figures.letters);
}

// Whether a font at a size draws the text's letters apart: the same for every spacing and
// typography, so found once for each and shared by the workers.
class LetterCheck {
public:
    explicit LetterCheck(std::vector<char32_t> letters) : letters_(std::move(letters)) {}

    bool Apart(const PageParams& params) {
        const std::pair<std::string, int> key{params.font.Name(), params.font.Height()};
        {
            const std::lock_guard<std::mutex> lock(lock_);
            if (const auto known = apart_.find(key); known != apart_.end()) return known->second;
        }
        const bool apart = LetterShapes::Legible(params.GlyphFont(), letters_);
        const std::lock_guard<std::mutex> lock(lock_);
        apart_.emplace(key, apart);
        return apart;
    }

private:
    const std::vector<char32_t> letters_;
    std::mutex lock_;
    std::map<std::pair<std::string, int>, bool> apart_;
};

std::optional<FitSetting> RunJob(const Job& job, const FitRequest& request, std::string_view text,
                                 const Sample& sample, std::int64_t textChars, LetterCheck& letters) {
    if (!letters.Apart(job.params)) return std::nullopt;
    for (int lineSpace = SettingFinder::kLeastLineSpace; lineSpace <= SettingFinder::kMostLineSpace;
         ++lineSpace) {
        PageParams params = job.params;
        params.lineSpace = lineSpace;
        const Measured measured = MeasureSample(params, text, sample);
        if (measured.pages == 0) return std::nullopt;
        if (WithinLimit(measured.figures, request)) {
            FitSetting setting;
            setting.params = params;
            setting.bookTypography = job.book;
            setting.charsPerPage = static_cast<double>(measured.chars) / static_cast<double>(measured.pages);
            setting.pagesEstimated = sample.pagesEach > 0;
            setting.pages = setting.pagesEstimated && measured.chars > 0
                                ? (textChars * measured.pages + measured.chars - 1) / measured.chars
                                : measured.pages;
            setting.figures = measured.figures;
            setting.worstStart = measured.worstStart;
            return setting;
        }
        if (LettersBeyondLimit(measured.figures, request)) return std::nullopt;
    }
    return std::nullopt;
}

// The heights to try a font at: an outline font's range, or one height for each of a bitmap
// font's own sizes: of the heights that find it, the one nearest its cell, as a reader would ask.
std::vector<int> HeightsOf(const InstalledFont& font, const PageParams& base) {
    std::vector<int> heights;
    if (font.scalable) {
        for (int h = SettingFinder::kLeastOutlineHeight; h <= SettingFinder::kMostOutlineHeight; ++h)
            heights.push_back(-h);
        return heights;
    }
    std::map<std::tuple<std::string, int, int, int>, int> sizes;  // a strike: the height that asks for it
    for (int h = kLeastBitmapHeight; h <= kMostBitmapHeight; ++h) {
        TFont probe;
        probe.Assign(base.font);
        probe.SetName(font.name);
        probe.SetHeight(-h);
        const FontFace& face = probe.Face();
        const auto [known, added] =
            sizes.try_emplace({face.FilePath(), face.Ascent(), face.Descent(), face.Advance('n')}, h);
        if (!added && std::abs(h - face.CellHeight()) < std::abs(known->second - face.CellHeight()))
            known->second = h;
    }
    for (const auto& [strike, h] : sizes) heights.push_back(-h);
    std::sort(heights.begin(), heights.end(), std::greater<>());
    return heights;
}

bool Denser(const FitSetting& a, const FitSetting& b) {
    if (a.charsPerPage != b.charsPerPage) return a.charsPerPage > b.charsPerPage;
    if (a.figures.Collisions() != b.figures.Collisions())
        return a.figures.Collisions() < b.figures.Collisions();
    if (a.figures.LineFill() != b.figures.LineFill()) return a.figures.LineFill() > b.figures.LineFill();
    // Then the larger letters, the more room and the plainer page.
    const auto key = [](const FitSetting& s) {
        return std::make_tuple(s.params.font.Height(), -s.params.letterSpace, -s.params.lineSpace,
                               s.bookTypography, s.params.font.Name());
    };
    return key(a) < key(b);
}

}  // namespace

std::string SettingFinder::LanguageOf(std::string_view text, const PageParams& params) {
    std::int64_t cyrillic = 0;
    std::int64_t latin = 0;
    ForEachChar(text, params, [&](char32_t c) {
        if (!u_isalpha(static_cast<UChar32>(c))) return;
        UErrorCode error = U_ZERO_ERROR;
        const UScriptCode script = uscript_getScript(static_cast<UChar32>(c), &error);
        if (script == USCRIPT_CYRILLIC) ++cyrillic;
        if (script == USCRIPT_LATIN) ++latin;
    });
    const std::string language = cyrillic > latin ? "ru" : "en";
    try {
        Hyphenator::Load(language);
    } catch (const Exception&) {
        return {};
    }
    return language;
}

std::vector<FitSetting> SettingFinder::Find(const FitRequest& request, std::string_view text,
                                            const std::atomic<bool>* stop) {
    const std::vector<char32_t> inked = InkedChars(text, request.base);
    // Blanks alone fill no page, so every font and size would tie at the text's length.
    if (inked.empty()) throw Exception(Tr("The text has no characters to lay out"));
    const std::vector<InstalledFont> fonts = InstalledFonts::Covering(inked, request.onlyFont);
    if (fonts.empty()) {
        if (!request.onlyFont.empty())
            throw Exception(Tr("The font %1 lacks some of the text's characters", {request.onlyFont}));
        throw Exception(Tr("No installed font has every character of the text"));
    }

    PageParams plain = request.base;
    plain.paragraphs = ParagraphMode::none;
    plain.justify = false;
    plain.hyphenation.clear();
    PageParams book = plain;
    book.paragraphs = request.paragraphs;
    book.justify = true;
    book.hyphenation = request.hyphenation;
    // The reader's widows and orphans act in the book layout only.
    plain.widows = 0;
    plain.orphans = 0;

    std::vector<Job> jobs;
    for (const InstalledFont& font : fonts)
        for (const int height : HeightsOf(font, request.base))
            for (const bool withBook : {false, true})
                for (int letterSpace = kLeastLetterSpace; letterSpace <= kMostLetterSpace; ++letterSpace) {
                    Job job{withBook ? book : plain, withBook};
                    job.params.font.SetName(font.name);
                    job.params.font.SetHeight(height);
                    job.params.letterSpace = letterSpace;
                    jobs.push_back(std::move(job));
                }

    const Sample sample = MakeSample(text);
    const std::int64_t textChars = CountChars(text, 1, std::ssize(text) + 1, request.base.unicode);
    LetterCheck letters(LetterShapes::LettersOf(text, request.base));
    std::vector<std::optional<FitSetting>> found(jobs.size());
    std::atomic<std::size_t> next{0};
    std::mutex failureLock;
    std::exception_ptr failure;
    const auto work = [&] {
        for (std::size_t k; (k = next.fetch_add(1)) < jobs.size();) {
            if (stop && stop->load(std::memory_order_relaxed)) return;
            try {
                found[k] = RunJob(jobs[k], request, text, sample, textChars, letters);
            } catch (...) {
                const std::lock_guard<std::mutex> lock(failureLock);
                if (!failure) failure = std::current_exception();
            }
        }
    };
    const int threads = std::clamp(request.threads > 0 ? request.threads : UsableProcessors(), 1,
                                   static_cast<int>(std::max<std::size_t>(jobs.size(), 1)));
    std::vector<std::thread> workers;
    for (int t = 1; t < threads; ++t) workers.emplace_back(work);
    work();
    for (std::thread& worker : workers) worker.join();
    if (failure) std::rethrow_exception(failure);

    std::vector<FitSetting> settings;
    for (auto& setting : found)
        if (setting) settings.push_back(std::move(*setting));
    std::sort(settings.begin(), settings.end(), Denser);
    return settings;
}
