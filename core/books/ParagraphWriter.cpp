/*
 * Turns loose pieces of text into finished lines in one string, while a list of chapters with
 * titles and line numbers grows beside it. Text opens a paragraph at its first word and
 * EndParagraph closes it. A chapter start only sets flags, which the next paragraph opened acts
 * on, so its page break and line number land on the first line that holds something. Take and
 * TakeChapters then hand over the results.
 */
#include "core/books/ParagraphWriter.h"

#include <algorithm>
#include <utility>

#include "core/books/TextChapters.h"
#include "core/pictures/PictureMark.h"
#include "core/text/Utf8.h"

void ParagraphWriter::Open() {
    if (pendingBreak_) {
        out_ += '\f';
        pendingBreak_ = false;
    }
    // Empty lines may have come since StartChapter noted a line, so the chapter's line is set
    // again here.
    if (chapterOpening_) {
        found_.back().line = lines_;
        chapterOpening_ = false;
    }
    if (!title_) naming_ = false;
    open_ = true;
    pendingSpace_ = false;
}

void ParagraphWriter::Text(std::string_view utf8) {
    const auto blank = [](unsigned char byte) {
        return byte == ' ' || byte == '\t' || byte == '\n' || byte == '\r';
    };
    const auto control = [](unsigned char byte) { return byte < 0x20 || byte == 0x7F; };
    std::size_t at = 0;
    while (at < utf8.size()) {
        const auto byte = static_cast<unsigned char>(utf8[at]);
        if (blank(byte)) {
            // White space is only remembered, and written when another word follows, so none is
            // left at either end of a line.
            pendingSpace_ = open_;
            titleSpace_ = true;
            ++at;
            continue;
        }
        if (control(byte)) {
            // A dropped control character leaves no space: the parts on both sides of it join into
            // one word.
            ++at;
            continue;
        }
        // A word goes over in one piece.
        std::size_t end = at + 1;
        while (end < utf8.size() && !blank(static_cast<unsigned char>(utf8[end])) &&
               !control(static_cast<unsigned char>(utf8[end])))
            ++end;
        if (!open_) {
            Open();
        } else if (pendingSpace_) {
            out_ += ' ';
            pendingSpace_ = false;
        }
        out_.append(utf8.data() + at, end - at);
        if (naming_ && title_) {
            const std::string word = WithoutSoftHyphens(utf8.substr(at, end - at));
            std::string& name = found_.back().title;
            // A word of soft hyphens alone adds nothing to the name and leaves the space owed to
            // the next word.
            if (!word.empty()) {
                if (titleSpace_ && !name.empty()) name += ' ';
                titleSpace_ = false;
                name += word;
            }
        }
        at = end;
    }
}

void ParagraphWriter::Reference(std::string_view utf8) {
    const bool naming = std::exchange(naming_, false);
    Text(utf8);
    naming_ = naming;
}

void ParagraphWriter::EndParagraph() {
    if (!open_) return;
    out_ += '\n';
    ++lines_;
    // Title paragraphs join with a space: "Part One" and "The Sea" name the chapter "Part One The
    // Sea".
    titleSpace_ = true;
    open_ = false;
    pendingSpace_ = false;
    if (!title_) bodySinceChapter_ = true;
}

std::size_t ParagraphWriter::Picture() {
    EndParagraph();
    Open();
    out_ += PictureMarkLine(pictures_);
    EndParagraph();
    return pictures_++;
}

void ParagraphWriter::EmptyLine() {
    EndParagraph();
    if (pendingBreak_) return;
    out_ += '\n';
    ++lines_;
}

void ParagraphWriter::StartChapter(int level) {
    EndParagraph();
    found_.push_back({std::string(), level, lines_});
    chapterOpening_ = true;
    naming_ = true;
    titleSpace_ = false;
    if (!chapterBreaks_) return;
    // A part's title followed at once by its first chapter gives no break, as no body text came
    // between; the chapter after that text does.
    if (chapters_++ > 0 && bodySinceChapter_) pendingBreak_ = true;
    bodySinceChapter_ = false;
}

void ParagraphWriter::StartLaterChapter() {
    // Counting one chapter beforehand lets the text above it earn the break.
    if (chapters_ == 0) chapters_ = 1;
    StartChapter();
}

std::string ParagraphWriter::Take() {
    EndParagraph();
    return std::exchange(out_, std::string());
}

std::vector<TextChapter> ParagraphWriter::TakeChapters() {
    std::vector<TextChapter> chapters = std::exchange(found_, {});
    // Untitled chapters go before the lift, so levels 0 (untitled), 1, 1 become 0, 0.
    std::erase_if(chapters, [](const TextChapter& chapter) { return Blank(chapter.title); });
    // A book whose chapters are all one level down (only h2 headings) has them at the top.
    LiftChaptersToTop(chapters);
    return chapters;
}

bool ParagraphWriter::Blank(std::string_view utf8) {
    for (std::size_t i = 0; i < utf8.size();) {
        const char32_t c = DecodeUtf8(utf8, i);
        const bool blank = c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == 0xA0 || c == 0xAD ||
                           (c >= 0x2000 && c <= 0x200D) || c == 0x202F || c == 0x205F || c == 0x2060 ||
                           c == 0x3000 || c == 0xFEFF;
        if (!blank) return false;
    }
    return true;
}

std::string ParagraphWriter::Collapsed(std::string_view utf8) {
    ParagraphWriter writer(false);
    writer.Text(WithoutSoftHyphens(utf8));
    std::string line = writer.Take();
    // Take ends the paragraph with a line feed, which a name must not carry.
    if (!line.empty()) line.pop_back();
    return line;
}

std::string ParagraphWriter::NoteReference(std::string_view utf8) {
    const std::string text = Collapsed(utf8);
    // The front and back looked at below need at least one character.
    if (text.empty()) return text;
    const std::string_view open = "[({<", close = "])}>";
    if (open.find(text.front()) != std::string_view::npos ||
        close.find(text.back()) != std::string_view::npos)
        return text;
    // "1" becomes "[1]", while "1)" stays as it is.
    return "[" + text + "]";
}
