#include "core/books/FictionBookReader.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <map>
#include <optional>
#include <string_view>
#include <vector>

#include "core/base/Exceptions.h"
#include "core/base/FileDescriptor.h"
#include "core/books/Base64.h"
#include "core/books/BookError.h"
#include "core/books/ParagraphWriter.h"
#include "core/books/XmlDocument.h"
#include "core/books/XmlStream.h"
#include "core/i18n/Tr.h"

namespace {

// A title is missing here because Start and End treat it apart, switching title mode as well.
bool IsBlock(std::string_view name) {
    return XmlDocument::IsOneOf(name, {"p", "v", "subtitle", "text-author", "date", "epigraph", "cite",
                                       "poem", "stanza", "section", "body", "annotation", "table", "tr"});
}

// Adds a piece of the description, its white space collapsed, after a space.
void AppendWord(std::string& to, std::string_view word) {
    // A blank piece adds no space: "Ann", "" and "Lee" give "Ann Lee".
    const std::string clean = ParagraphWriter::Collapsed(word);
    if (clean.empty()) return;
    if (!to.empty()) to += ' ';
    to += clean;
}

// Follows the book element by element. The description gives the title and the author; the
// bodies give the paragraphs.
class FictionBookHandler : public XmlStream::Handler {
public:
    FictionBookHandler(Book& book, ParagraphWriter& writer, bool pictures)
        : book_(book), writer_(writer), pictures_(pictures) {}

    void Start(std::string_view name, const XmlStream::Attributes& attributes) override {
        const bool inSection = !open_.empty() && open_.back().name == "section";
        const bool afterStanza = !open_.empty() && open_.back().lastChild == "stanza";
        open_.push_back({std::string(name), {}});
        if (open_.size() == 1) {
            if (name != "FictionBook") refusal_ = Tr("the root element is %1, not FictionBook", {name});
            return;
        }
        if (skipped_ > 0 || description_ > 0) {
            if (description_ > 0) ++description_;
            if (skipped_ > 0) ++skipped_;
            if (description_ > 0) StartInDescription(name);
            if (description_ > 0 && name == "image" && open_.size() >= 4 && open_[2].name == "title-info" &&
                open_[open_.size() - 2].name == "coverpage" && coverId_.empty()) {
                const std::string href = attributes.Value("href");
                if (href.size() > 1 && href[0] == '#') coverId_ = href.substr(1);
            }
            return;
        }
        if (open_.size() == 2) {
            if (name == "description") {
                description_ = 1;
            } else if (name == "body") {
                if (bodies_++ > 0) writer_.StartLaterChapter();
            } else {
                skipped_ = 1;  // binaries, style sheets
                const std::string id = name == "binary" ? attributes.Value("id") : std::string();
                inCover_ = !id.empty() && id == coverId_ && !coverFound_;
                coverFound_ = coverFound_ || inCover_;
                // Binaries come after the bodies: the ids the text shows are known by then.
                const auto wanted = binaries_.find(id);
                inPicture_ =
                    wanted != binaries_.end() && !wanted->second ? &wanted->second.emplace() : nullptr;
            }
            return;
        }
        if (XmlDocument::IsOneOf(name, {"binary", "image", "stylesheet"})) {
            skipped_ = 1;
            if (name == "image" && pictures_) ShowPicture(attributes.Value("href"));
        } else if (name == "a" && noteDepth_ == 0 &&
                   (attributes.Value("type") == "note" || IsInnerLink(attributes))) {
            // A note, or a link to a place in the book that may turn out to be one: set as a
            // superscript, or holding one, as books made without the note type have them.
            noteDepth_ = open_.size();
            note_.clear();
            noteKnown_ = attributes.Value("type") == "note" ||
                         (open_.size() >= 2 && open_[open_.size() - 2].name == "sup");
        } else if (name == "sup" && noteDepth_ + 1 == open_.size()) {
            noteKnown_ = true;
        } else if (name == "empty-line") {
            writer_.EmptyLine();
        } else if (name == "section" && bodies_ > 1) {
            // A later body is named by its own title, which comes before its sections: an
            // untitled one of notes is not named after its first note's number.
            writer_.EndName();
            writer_.EndParagraph();
        } else if (name == "title") {
            // A section's title comes first in it: this is where a chapter begins.
            if (inSection && bodies_ == 1) writer_.StartChapter(SectionDepth() - 1);
            writer_.EndParagraph();
            writer_.SetTitle(++titles_ > 0);
        } else if (IsBlock(name)) {
            if (name == "stanza" && afterStanza) writer_.EmptyLine();
            writer_.EndParagraph();
        } else if (name == "td" || name == "th") {
            writer_.Space();
        }
    }

    void End(std::string_view name) override {
        open_.pop_back();
        if (!open_.empty()) open_.back().lastChild = name;
        if (skipped_ > 0) {
            if (--skipped_ == 0) {
                inCover_ = false;
                inPicture_ = nullptr;
            }
            return;
        }
        if (noteDepth_ > open_.size()) {
            if (noteKnown_)
                writer_.Reference(ParagraphWriter::NoteReference(note_));
            else
                writer_.Text(note_);
            noteDepth_ = 0;
        }
        if (description_ > 0) {
            EndInDescription(name);
            if (--description_ == 0) WriteTitleAndAuthor();
            return;
        }
        if (name == "title") {
            writer_.EndParagraph();
            writer_.SetTitle(--titles_ > 0);
        } else if (IsBlock(name)) {
            writer_.EndParagraph();
        } else if (name == "td" || name == "th") {
            writer_.Space();
        }
    }

    void Text(std::string_view utf8) override {
        if (skipped_ > 0) {
            if (inCover_ && skipped_ == 1) coverText_.append(utf8);
            if (inPicture_ != nullptr && skipped_ == 1) inPicture_->append(utf8);
            return;
        }
        if (description_ > 0) {
            if (collecting_ != nullptr) collecting_->append(utf8);
            return;
        }
        if (noteDepth_ > 0) {
            note_.append(utf8);
            return;
        }
        writer_.Text(utf8);
    }

    // Empty unless the root element had the wrong name.
    std::string Refusal() const override { return refusal_; }

    // The cover the description names into the book, from its binary, or why it cannot be had.
    void TakeCover() {
        if (coverId_.empty()) return;
        book_.coverName = coverId_;
        std::optional<std::string> bytes;
        if (coverFound_) bytes = DecodeBase64(coverText_);
        if (bytes)
            book_.cover = std::move(*bytes);
        else
            book_.coverProblem =
                coverFound_ ? Tr("its binary is not base64") : Tr("the book holds no binary of that id");
    }

    // The pictures the text shows into the book, in order, from their binaries.
    void TakePictures() {
        for (const std::string& id : shown_) {
            Book::Picture picture;
            picture.name = id;
            const auto binary = binaries_.find(id);
            if (binary != binaries_.end() && binary->second) {
                picture.bytes = *binary->second;
                picture.base64 = true;
            } else {
                picture.problem = Tr("the book holds no binary of that id");
            }
            book_.pictures.push_back(std::move(picture));
        }
    }

private:
    // An image in a body: a picture line, its binary's id wanted ("" for a link to no binary
    // of this book, which is then told as missing).
    void ShowPicture(const std::string& href) {
        const std::string id = href.size() > 1 && href[0] == '#' ? href.substr(1) : std::string();
        writer_.Picture();
        shown_.push_back(id.empty() ? href : id);
        if (!id.empty()) binaries_.try_emplace(id);
    }

    int SectionDepth() const {
        int depth = 0;
        for (const Element& element : open_) depth += element.name == "section" ? 1 : 0;
        return depth;
    }

    static bool IsInnerLink(const XmlStream::Attributes& attributes) {
        return attributes.Value("href").rfind('#', 0) == 0;
    }

    struct Element {
        std::string name;
        std::string lastChild;  // the name of the last child element that ended
    };

    // Depth 1 is the description itself, 2 title-info, 3 its book-title and authors, 4 names.
    void StartInDescription(std::string_view name) {
        // Index 0 is the root, 1 the description and 2 its child, so an author in a child other
        // than title-info is ignored.
        const bool inTitleInfo = open_.size() >= 3 && open_[2].name == "title-info";
        collecting_ = nullptr;
        if (!inTitleInfo) return;
        if (description_ == 3 && name == "book-title" && book_.title.empty()) collecting_ = &title_;
        // Cleared for each author, or one without a middle name would take over that of the author
        // before.
        if (description_ == 3 && name == "author") parts_ = {};
        if (description_ == 4 && open_[3].name == "author") {
            if (name == "first-name") collecting_ = &parts_[0];
            if (name == "middle-name") collecting_ = &parts_[1];
            if (name == "last-name") collecting_ = &parts_[2];
            if (name == "nickname") collecting_ = &parts_[3];
        }
    }

    void EndInDescription(std::string_view name) {
        collecting_ = nullptr;
        const bool inTitleInfo = open_.size() >= 3 && open_[2].name == "title-info";
        if (!inTitleInfo || description_ != 3) return;
        if (name == "book-title" && book_.title.empty()) AppendWord(book_.title, title_);
        if (name == "author") {
            std::string author;
            for (int i = 0; i < 3; ++i) AppendWord(author, parts_[i]);
            if (author.empty()) AppendWord(author, parts_[3]);
            // A book that repeats an author (once for each of its parts, say) names them once.
            if (author.empty() || std::find(authors_.begin(), authors_.end(), author) != authors_.end())
                return;
            authors_.push_back(author);
            if (!book_.author.empty()) book_.author += ", ";
            book_.author += author;
        }
    }

    void WriteTitleAndAuthor() {
        writer_.SetTitle(true);
        writer_.Text(book_.title);
        writer_.EndParagraph();
        writer_.Text(book_.author);
        writer_.EndParagraph();
        writer_.SetTitle(false);
    }

    Book& book_;
    ParagraphWriter& writer_;
    std::vector<Element> open_;
    std::string refusal_;
    int skipped_ = 0;
    int description_ = 0;
    int titles_ = 0;
    int bodies_ = 0;
    std::string* collecting_ = nullptr;
    std::string title_;
    std::array<std::string, 4> parts_;  // first, middle and last name, nickname
    std::vector<std::string> authors_;
    // A note reference open at that depth of open_ (0: none) and its text so far.
    std::size_t noteDepth_ = 0;
    bool noteKnown_ = false;
    std::string note_;
    // The coverpage's picture: its binary's id, whether the binary was met, its base64 text.
    std::string coverId_;
    bool coverFound_ = false;
    bool inCover_ = false;
    std::string coverText_;
    // The pictures the text shows: the id of each, and the base64 text of every binary wanted
    // (none until it is met), with the one being read.
    bool pictures_;
    std::vector<std::string> shown_;
    std::map<std::string, std::optional<std::string>> binaries_;
    std::string* inPicture_ = nullptr;
};

}  // namespace

Book ReadFictionBook(std::string_view xml, const std::string& book, const std::string& member,
                     bool chapterBreaks, bool pictures) {
    Book result;
    result.kind = BookKind::FictionBook;
    ParagraphWriter writer(chapterBreaks);
    // The text is rarely longer than the XML, and the lines joined with CR LF never twice that.
    writer.Reserve(2 * xml.size() + 2);
    FictionBookHandler handler(result, writer, pictures);
    XmlStream::Parse(xml, handler, book, member);
    handler.TakeCover();
    handler.TakePictures();
    result.text = writer.Take();
    result.chapters = writer.TakeChapters();
    return result;
}

Book ReadFictionBookFile(const std::string& path, bool chapterBreaks, bool pictures) {
    const FileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (file.Get() < 0) throw EFOpenError(path, errno);
    Book result;
    result.kind = BookKind::FictionBook;
    ParagraphWriter writer(chapterBreaks);
    struct stat info {};
    if (::fstat(file.Get(), &info) == 0 && S_ISREG(info.st_mode) && info.st_size > 0) {
        const auto size = static_cast<std::uint64_t>(info.st_size);
        if (size > kFictionBookFileLimit)
            throw EBookError(path, Tr("the file is %1 MB, past %2 MB for a whole book",
                                      {std::to_string((size + (1u << 20) - 1) >> 20),
                                       std::to_string(kFictionBookFileLimit >> 20)}));
        writer.Reserve(2 * static_cast<std::size_t>(size) + 2);
    }
    FictionBookHandler handler(result, writer, pictures);
    XmlStream::ParseFile(file.Get(), handler, path);
    handler.TakeCover();
    handler.TakePictures();
    result.text = writer.Take();
    result.chapters = writer.TakeChapters();
    return result;
}
