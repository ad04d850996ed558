#include "core/books/EpubReader.h"

#include <algorithm>
#include <map>
#include <optional>
#include <set>
#include <utility>
#include <vector>

#include "core/books/Base64.h"
#include "core/books/BookError.h"
#include "core/books/EpubContents.h"
#include "core/books/EpubDocument.h"
#include "core/books/EpubPackage.h"
#include "core/books/ParagraphWriter.h"
#include "core/books/XmlDocument.h"
#include "core/books/ZipArchive.h"
#include "core/text/AsciiCase.h"

namespace {

// One line for every document read as HTML for broken XML: the first, and how many more.
std::string RecoveryNote(const std::string& book, const std::vector<std::string>& reasons) {
    if (reasons.empty()) return {};
    if (reasons.size() == 1)
        return Tr("The book %1: %2; read as HTML, as a browser would", {book, reasons.front()});
    const long long more = static_cast<long long>(reasons.size()) - 1;
    return TrN("The book %1: %2; read as HTML, as a browser would (and %3 more document)",
               "The book %1: %2; read as HTML, as a browser would (and %3 more documents)", more,
               {book, reasons.front(), std::to_string(more)});
}

// The cover's bytes into the book, read last so that a picture past the archive's limits costs
// the text nothing; for one that cannot be had, why.
void ReadCover(ZipArchive& zip, const std::string& member, Book& into) {
    try {
        into.coverName = member;
        into.cover = zip.Read(member);
    } catch (const EBookError& e) {
        into.coverProblem = e.Reason();
    }
}

// A picture the text shows, from its document's reference: an archive member (each read once
// however often it is shown), or a data: URI's own bytes; for one that cannot be had, why.
Book::Picture TakePicture(ZipArchive& zip, const std::string& document, const std::string& reference,
                          const std::string& book, std::map<std::string, Book::Picture>& read) {
    Book::Picture picture;
    if (reference.rfind("data:", 0) == 0) {
        const std::size_t comma = reference.find(',');
        picture.name = reference.substr(0, std::min<std::size_t>(comma, 40));
        const std::string head = reference.substr(0, comma);
        std::optional<std::string> bytes;
        if (comma != std::string::npos && head.size() >= 7 &&
            head.compare(head.size() - 7, 7, ";base64") == 0)
            bytes = DecodeBase64(std::string_view(reference).substr(comma + 1));
        if (bytes)
            picture.bytes = std::move(*bytes);
        else
            picture.problem = Tr("it is not base64");
        return picture;
    }
    try {
        picture.name = ResolveEpubPath(EpubFolderOf(document), reference, book);
    } catch (const EBookError& e) {
        picture.name = reference;
        picture.problem = e.Reason();
        return picture;
    }
    const auto known = read.find(picture.name);
    if (known != read.end()) return known->second;
    try {
        picture.bytes = zip.Read(picture.name);
    } catch (const EBookError& e) {
        picture.problem = e.Reason();
    }
    read.emplace(picture.name, picture);
    return picture;
}

}  // namespace

Book ReadEpub(std::string_view zipBytes, const std::string& book, bool chapterBreaks, bool pictures) {
    ZipArchive zip(zipBytes, book);
    const EpubPackage package = ReadEpubPackage(zip, book);
    std::vector<std::string> members;
    for (const EpubPackage::Document& document : package.spine) members.push_back(document.member);
    zip.CheckDeclaredSizes(members);

    Book result;
    result.kind = BookKind::Epub;
    result.title = package.title;
    result.author = package.author;
    ParagraphWriter writer(chapterBreaks);
    writer.SetTitle(true);
    writer.Text(result.title);
    writer.EndParagraph();
    writer.Text(result.author);
    writer.EndParagraph();
    writer.SetTitle(false);
    std::vector<EpubContentsEntry> contents = ReadEpubContents(zip, package, book);
    // The archive forgives a name in another letter case, and so does the table of contents.
    const std::set<std::string> exact(members.begin(), members.end());
    std::map<std::string, std::string> spelled;
    for (const std::string& member : members) spelled.emplace(LowerAscii(member), member);
    for (EpubContentsEntry& entry : contents) {
        const auto member = spelled.find(LowerAscii(entry.member));
        if (member != spelled.end() && exact.count(entry.member) == 0) entry.member = member->second;
    }
    std::map<std::string, EpubDocumentMarks> marks;
    for (const EpubContentsEntry& entry : contents)
        if (!entry.fragment.empty()) marks[entry.member].wanted.insert(entry.fragment);
    std::map<std::string, std::size_t> starts;
    std::vector<std::string> recovered;
    std::string cover = package.cover;
    // The pictures the text shows: the document of each and its reference, read once the text is.
    std::vector<std::pair<std::string, std::string>> shown;
    bool first = true;
    const bool coverRead = std::any_of(package.spine.begin(), package.spine.end(), [&](const auto& read) {
        return !package.coverDocument.empty() && read.member == package.coverDocument;
    });
    for (const EpubPackage::Document& document : package.spine) {
        if (ZipArchive::IsSafeName(document.member) && !zip.Has(document.member))
            throw EBookError(book, Tr("the spine names %1, which the archive lacks", {document.member}));
        const std::string bytes = zip.Read(document.member);
        writer.StartChapter();
        starts.emplace(document.member, writer.Line());
        EpubDocumentMarks& marked = marks[document.member];
        marked.pictures = pictures;
        std::string reason =
            ReadContentDocument(bytes, document.syntax, book, document.member, writer, &marked);
        for (std::string& reference : std::exchange(marked.shown, {}))
            shown.emplace_back(document.member, std::move(reference));
        if (!reason.empty()) recovered.push_back(std::move(reason));
        // A book whose manifest names no cover picture shows the first picture of the cover's
        // page it names, when it reads that page, else of its first document; one whose path
        // climbs out of the archive names none.
        const bool coverPage = coverRead ? document.member == package.coverDocument : first;
        if (coverPage && cover.empty() && !marked.firstPicture.empty()) {
            try {
                cover = ResolveEpubPath(EpubFolderOf(document.member), marked.firstPicture, book);
            } catch (const EBookError&) {
            }
        }
        first = false;
    }
    result.text = writer.Take();
    result.chapters = writer.TakeChapters();
    // The book's own table of contents, where it has one, names the chapters; its entries that
    // lead nowhere in the spine, or have no title, are left out.
    std::vector<TextChapter> listed;
    for (const EpubContentsEntry& entry : contents) {
        const auto start = starts.find(entry.member);
        if (start == starts.end() || ParagraphWriter::Blank(entry.title)) continue;
        const auto& lines = marks[entry.member].lines;
        const auto anchor = lines.find(entry.fragment);
        listed.push_back({entry.title, entry.level, anchor != lines.end() ? anchor->second : start->second});
    }
    // A contents may list a document the spine reads later (one marked linear="no", read last):
    // the chapters go in reading order, as the header, the progress bar and the contents pages
    // count on, those of one line as the contents lists them.
    std::stable_sort(listed.begin(), listed.end(),
                     [](const TextChapter& a, const TextChapter& b) { return a.line < b.line; });
    if (!listed.empty()) result.chapters = std::move(listed);
    if (!recovered.empty()) result.notes.push_back(RecoveryNote(book, recovered));
    if (!cover.empty()) ReadCover(zip, cover, result);
    // Read after the text and the cover, so that pictures past the archive's limits cost
    // neither anything.
    std::map<std::string, Book::Picture> read;
    if (!result.cover.empty())
        read.emplace(result.coverName, Book::Picture{result.coverName, result.cover, {}});
    for (const auto& [document, reference] : shown)
        result.pictures.push_back(TakePicture(zip, document, reference, book, read));
    return result;
}
