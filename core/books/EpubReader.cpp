#include "core/books/EpubReader.h"

#include <vector>

#include "core/books/BookError.h"
#include "core/books/EpubDocument.h"
#include "core/books/EpubPackage.h"
#include "core/books/ParagraphWriter.h"
#include "core/books/ZipArchive.h"

namespace {

// One line for every document read as HTML for broken XML: the first, and how many more.
std::string RecoveryNote(const std::string& book, const std::vector<std::string>& reasons) {
    if (reasons.empty()) return {};
    std::string note = "The book " + book + ": " + reasons.front() + "; read as HTML, as a browser would";
    if (reasons.size() > 1)
        note += " (and " + std::to_string(reasons.size() - 1) + " more document" +
                (reasons.size() > 2 ? "s" : "") + ")";
    return note;
}

}  // namespace

Book ReadEpub(std::string_view zipBytes, const std::string& book, bool chapterBreaks) {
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
    std::vector<std::string> recovered;
    for (const EpubPackage::Document& document : package.spine) {
        if (ZipArchive::IsSafeName(document.member) && !zip.Has(document.member))
            throw EBookError(book, "the spine names " + document.member + ", which the archive lacks");
        const std::string bytes = zip.Read(document.member);
        writer.StartChapter();
        std::string reason = ReadContentDocument(bytes, document.syntax, book, document.member, writer);
        if (!reason.empty()) recovered.push_back(std::move(reason));
    }
    result.text = writer.Take();
    if (!recovered.empty()) result.notes.push_back(RecoveryNote(book, recovered));
    return result;
}
