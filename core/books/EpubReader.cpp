#include "core/books/EpubReader.h"

#include <map>
#include <vector>

#include "core/books/BookError.h"
#include "core/books/ParagraphWriter.h"
#include "core/books/XmlDocument.h"
#include "core/books/ZipArchive.h"
#include "core/i18n/Tr.h"
#include "core/text/AsciiCase.h"

namespace {

bool IsBlock(std::string_view name) {
    return XmlDocument::IsOneOf(
        name,
        {"p",          "div",     "li",      "blockquote", "br",    "h1",     "h2",     "h3",    "h4",
         "h5",         "h6",      "ul",      "ol",         "dl",    "dt",     "dd",     "table", "tr",
         "pre",        "hr",      "section", "article",    "aside", "header", "footer", "nav",   "figure",
         "figcaption", "address", "center",  "caption",    "main",  "body",   "html"});
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// A reference as the package gives it ("Text/ch%201.xhtml#top") made a member name, taken
// from the folder of the document that names it. Throws when it climbs above the archive.
std::string ResolvePath(const std::string& folder, const std::string& reference, const std::string& book) {
    std::string href = reference.substr(0, reference.find('#'));
    std::string decoded;
    for (std::size_t i = 0; i < href.size(); ++i) {
        if (href[i] == '%' && i + 2 < href.size() && HexDigit(href[i + 1]) >= 0 &&
            HexDigit(href[i + 2]) >= 0) {
            decoded += static_cast<char>(HexDigit(href[i + 1]) * 16 + HexDigit(href[i + 2]));
            i += 2;
        } else {
            decoded += href[i];
        }
    }
    // A path from the root of the file system is as far out as a path can climb.
    if (!decoded.empty() && decoded.front() == '/')
        throw EBookError(book, Tr("the path %1 climbs out of the archive", {reference}));
    const std::string joined = folder + decoded;
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (start <= joined.size()) {
        std::size_t end = joined.find('/', start);
        if (end == std::string::npos) end = joined.size();
        const std::string part = joined.substr(start, end - start);
        if (part == "..") {
            if (parts.empty())
                throw EBookError(book, Tr("the path %1 climbs out of the archive", {reference}));
            parts.pop_back();
        } else if (!part.empty() && part != ".") {
            parts.push_back(part);
        }
        start = end + 1;
    }
    std::string path;
    for (const std::string& part : parts) path += (path.empty() ? "" : "/") + part;
    return path;
}

std::string FolderOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string PackagePath(ZipArchive& zip, const std::string& book) {
    const std::string containerName = "META-INF/container.xml";
    if (!zip.Has(containerName)) throw EBookError(book, Tr("the archive lacks %1", {containerName}));
    const std::string bytes = zip.Read(containerName);
    const XmlDocument container(bytes, XmlDocument::Syntax::Xml, book, containerName);
    std::string found;
    XmlDocument::Walk(
        container.Root(),
        [&](xmlNode* node) {
            if (node->type != XML_ELEMENT_NODE || !found.empty()) return false;
            if (XmlDocument::LocalName(node) == "rootfile") found = XmlDocument::Attribute(node, "full-path");
            return true;
        },
        [](xmlNode*) {});
    if (found.empty()) throw EBookError(book, Tr("%1 names no package document", {containerName}));
    return ResolvePath("", found, book);
}

struct Package {
    std::string title;
    std::string author;
    std::vector<std::string> spine;  // member names, in reading order
};

Package ReadPackage(ZipArchive& zip, const std::string& book) {
    const std::string path = PackagePath(zip, book);
    const std::string bytes = zip.Read(path);
    const XmlDocument document(bytes, XmlDocument::Syntax::Xml, book, path);
    const std::string folder = FolderOf(path);

    Package package;
    std::map<std::string, std::pair<std::string, std::string>> manifest;  // id: href, media type
    std::vector<std::string> itemRefs;
    XmlDocument::Walk(
        document.Root(),
        [&](xmlNode* node) {
            if (node->type != XML_ELEMENT_NODE) return false;
            const std::string_view name = XmlDocument::LocalName(node);
            if (name == "title" && package.title.empty()) {
                package.title = ParagraphWriter::Collapsed(XmlDocument::TextOf(node));
            } else if (name == "creator") {
                const std::string author = ParagraphWriter::Collapsed(XmlDocument::TextOf(node));
                if (!author.empty()) package.author += (package.author.empty() ? "" : ", ") + author;
            } else if (name == "item") {
                manifest.emplace(XmlDocument::Attribute(node, "id"),
                                 std::make_pair(XmlDocument::Attribute(node, "href"),
                                                LowerAscii(XmlDocument::Attribute(node, "media-type"))));
            } else if (name == "itemref") {
                itemRefs.push_back(XmlDocument::Attribute(node, "idref"));
            }
            return true;
        },
        [](xmlNode*) {});
    for (const std::string& id : itemRefs) {
        const auto item = manifest.find(id);
        if (item == manifest.end())
            throw EBookError(book, Tr("the spine names the item %1, which the manifest lacks", {id}));
        // Pictures and other documents without text in the spine are passed over.
        const std::string& type = item->second.second;
        if (!type.empty() && type.find("html") == std::string::npos) continue;
        package.spine.push_back(ResolvePath(folder, item->second.first, book));
    }
    if (package.spine.empty())
        throw EBookError(book, Tr("the package document %1 names no documents to read", {path}));
    return package;
}

void ReadDocument(const std::string& bytes, const std::string& book, const std::string& member,
                  ParagraphWriter& writer) {
    const XmlDocument document(bytes, XmlDocument::Syntax::Html, book, member);
    int titles = 0;
    XmlDocument::Walk(
        document.Root(),
        [&](xmlNode* node) {
            if (node->type == XML_TEXT_NODE || node->type == XML_CDATA_SECTION_NODE) {
                if (node->content != nullptr) writer.Text(reinterpret_cast<const char*>(node->content));
                return false;
            }
            if (node->type != XML_ELEMENT_NODE) return false;
            const std::string name = LowerAscii(XmlDocument::LocalName(node));
            if (XmlDocument::IsOneOf(name, {"head", "script", "style", "title", "noscript", "template"}))
                return false;
            if (name == "h1" || name == "h2") writer.StartChapter();
            if (IsBlock(name)) writer.EndParagraph();
            if (name.size() == 2 && name[0] == 'h' && name[1] >= '1' && name[1] <= '6')
                writer.SetTitle(++titles > 0);
            if (name == "td" || name == "th") writer.Space();
            return true;
        },
        [&](xmlNode* node) {
            const std::string name = LowerAscii(XmlDocument::LocalName(node));
            if (IsBlock(name)) writer.EndParagraph();
            if (name.size() == 2 && name[0] == 'h' && name[1] >= '1' && name[1] <= '6')
                writer.SetTitle(--titles > 0);
            if (name == "td" || name == "th") writer.Space();
        });
    writer.EndParagraph();
    writer.SetTitle(false);
}

}  // namespace

Book ReadEpub(std::string_view zipBytes, const std::string& book, bool chapterBreaks) {
    ZipArchive zip(zipBytes, book);
    const Package package = ReadPackage(zip, book);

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
    for (const std::string& member : package.spine) {
        if (ZipArchive::IsSafeName(member) && !zip.Has(member))
            throw EBookError(book, Tr("the spine names %1, which the archive lacks", {member}));
        const std::string bytes = zip.Read(member);
        writer.StartChapter();
        ReadDocument(bytes, book, member, writer);
    }
    result.text = writer.Take();
    return result;
}
