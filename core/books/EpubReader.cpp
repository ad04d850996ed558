#include "core/books/EpubReader.h"

#include <map>
#include <set>
#include <vector>

#include "core/books/BookError.h"
#include "core/books/ParagraphWriter.h"
#include "core/books/XmlDocument.h"
#include "core/books/ZipArchive.h"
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
        throw EBookError(book, "the path " + reference + " climbs out of the archive");
    const std::string joined = folder + decoded;
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (start <= joined.size()) {
        std::size_t end = joined.find('/', start);
        if (end == std::string::npos) end = joined.size();
        const std::string part = joined.substr(start, end - start);
        if (part == "..") {
            if (parts.empty()) throw EBookError(book, "the path " + reference + " climbs out of the archive");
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
    if (!zip.Has(containerName)) throw EBookError(book, "the archive lacks " + containerName);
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
    if (found.empty()) throw EBookError(book, containerName + " names no package document");
    return ResolvePath("", found, book);
}

struct Package {
    std::string title;
    std::string author;
    std::vector<std::string> spine;  // member names, in reading order
    std::string nav;                 // the navigation document's member name, or ""
    std::string ncx;                 // the NCX's member name, or ""
};

// One entry of the book's own table of contents: the member it leads to and the id in it
// ("" for the member's start).
struct ContentsEntry {
    std::string title;
    int level = 0;
    std::string member;
    std::string fragment;
};

Package ReadPackage(ZipArchive& zip, const std::string& book) {
    const std::string path = PackagePath(zip, book);
    const std::string bytes = zip.Read(path);
    const XmlDocument document(bytes, XmlDocument::Syntax::Xml, book, path);
    const std::string folder = FolderOf(path);

    Package package;
    std::map<std::string, std::pair<std::string, std::string>> manifest;  // id: href, media type
    std::vector<std::string> itemRefs;
    std::string tocId;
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
                const std::string href = XmlDocument::Attribute(node, "href");
                const std::string type = LowerAscii(XmlDocument::Attribute(node, "media-type"));
                manifest.emplace(XmlDocument::Attribute(node, "id"), std::make_pair(href, type));
                const std::string properties = " " + XmlDocument::Attribute(node, "properties") + " ";
                if (properties.find(" nav ") != std::string::npos && package.nav.empty())
                    package.nav = ResolvePath(folder, href, book);
                if (type == "application/x-dtbncx+xml" && package.ncx.empty())
                    package.ncx = ResolvePath(folder, href, book);
            } else if (name == "spine") {
                tocId = XmlDocument::Attribute(node, "toc");
            } else if (name == "itemref") {
                itemRefs.push_back(XmlDocument::Attribute(node, "idref"));
            }
            return true;
        },
        [](xmlNode*) {});
    if (const auto toc = manifest.find(tocId); !tocId.empty() && toc != manifest.end())
        package.ncx = ResolvePath(folder, toc->second.first, book);
    for (const std::string& id : itemRefs) {
        const auto item = manifest.find(id);
        if (item == manifest.end())
            throw EBookError(book, "the spine names the item " + id + ", which the manifest lacks");
        // Pictures and other documents without text in the spine are passed over.
        const std::string& type = item->second.second;
        if (!type.empty() && type.find("html") == std::string::npos) continue;
        package.spine.push_back(ResolvePath(folder, item->second.first, book));
    }
    if (package.spine.empty())
        throw EBookError(book, "the package document " + path + " names no documents to read");
    return package;
}

ContentsEntry EntryFor(const std::string& folder, const std::string& title, int level,
                       const std::string& href, const std::string& book) {
    const std::size_t hash = href.find('#');
    return {ParagraphWriter::Collapsed(title), level, ResolvePath(folder, href, book),
            hash == std::string::npos ? std::string() : href.substr(hash + 1)};
}

// The navigation document's table of contents (its nav of type toc, or its first nav): every
// link, as deep as its lists are nested.
std::vector<ContentsEntry> ReadNav(const std::string& bytes, const std::string& member,
                                   const std::string& book) {
    const XmlDocument document(bytes, XmlDocument::Syntax::Xml, book, member);
    const std::string folder = FolderOf(member);
    std::vector<ContentsEntry> entries;
    xmlNode* toc = nullptr;
    XmlDocument::Walk(
        document.Root(),
        [&](xmlNode* node) {
            if (node->type != XML_ELEMENT_NODE || toc != nullptr) return false;
            if (XmlDocument::LocalName(node) != "nav") return true;
            const std::string type = " " + XmlDocument::Attribute(node, "type") + " ";
            if (type.find(" toc ") != std::string::npos) toc = node;
            return false;
        },
        [](xmlNode*) {});
    if (toc == nullptr)
        toc = [&] {
            xmlNode* first = nullptr;
            XmlDocument::Walk(
                document.Root(),
                [&](xmlNode* node) {
                    if (node->type != XML_ELEMENT_NODE || first != nullptr) return false;
                    if (XmlDocument::LocalName(node) == "nav") first = node;
                    return first == nullptr;
                },
                [](xmlNode*) {});
            return first;
        }();
    if (toc == nullptr) return entries;
    int lists = 0;
    XmlDocument::Walk(
        toc,
        [&](xmlNode* node) {
            if (node->type != XML_ELEMENT_NODE) return false;
            const std::string_view name = XmlDocument::LocalName(node);
            if (name == "ol" || name == "ul") ++lists;
            if (name == "a") {
                const std::string href = XmlDocument::Attribute(node, "href");
                if (!href.empty())
                    entries.push_back(EntryFor(folder, XmlDocument::TextOf(node), lists - 1, href, book));
                return false;
            }
            return true;
        },
        [&](xmlNode* node) {
            const std::string_view name = XmlDocument::LocalName(node);
            if (name == "ol" || name == "ul") --lists;
        });
    return entries;
}

// The NCX's navigation points, as deep as they are nested.
std::vector<ContentsEntry> ReadNcx(const std::string& bytes, const std::string& member,
                                   const std::string& book) {
    const XmlDocument document(bytes, XmlDocument::Syntax::Xml, book, member);
    const std::string folder = FolderOf(member);
    std::vector<ContentsEntry> entries;
    int points = 0;
    XmlDocument::Walk(
        document.Root(),
        [&](xmlNode* node) {
            if (node->type != XML_ELEMENT_NODE) return false;
            const std::string_view name = XmlDocument::LocalName(node);
            if (XmlDocument::IsOneOf(name, {"pageList", "navList"})) return false;
            if (name != "navPoint") return true;
            ++points;
            xmlNode* label = XmlDocument::Child(node, "navLabel");
            xmlNode* content = XmlDocument::Child(node, "content");
            const std::string href =
                content == nullptr ? std::string() : XmlDocument::Attribute(content, "src");
            if (!href.empty())
                entries.push_back(EntryFor(folder,
                                           label == nullptr ? std::string() : XmlDocument::TextOf(label),
                                           points - 1, href, book));
            return true;
        },
        [&](xmlNode* node) {
            if (XmlDocument::LocalName(node) == "navPoint") --points;
        });
    return entries;
}

// The book's own table of contents: the navigation document's, else the NCX's. One that cannot
// be read leaves the book without it rather than unread.
std::vector<ContentsEntry> ReadContents(ZipArchive& zip, const Package& package, const std::string& book) {
    for (const auto& [member, read] : {std::pair{package.nav, &ReadNav}, std::pair{package.ncx, &ReadNcx}}) {
        if (member.empty() || !ZipArchive::IsSafeName(member) || !zip.Has(member)) continue;
        try {
            std::vector<ContentsEntry> entries = read(zip.Read(member), member, book);
            if (!entries.empty()) return entries;
        } catch (const EBookError&) {
        }
    }
    return {};
}

// Where the table of contents leads in one document: its start and the ids it names.
struct Anchors {
    std::set<std::string> wanted;
    std::map<std::string, std::size_t> lines;
};

void ReadDocument(const std::string& bytes, const std::string& book, const std::string& member,
                  ParagraphWriter& writer, Anchors& anchors) {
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
            if (name == "h1" || name == "h2") writer.StartChapter(name == "h1" ? 0 : 1);
            if (IsBlock(name)) writer.EndParagraph();
            if (!anchors.wanted.empty()) {
                for (const std::string& id :
                     {XmlDocument::Attribute(node, "id"), XmlDocument::Attribute(node, "name")})
                    if (!id.empty() && anchors.wanted.count(id) != 0)
                        anchors.lines.emplace(id, writer.Line());
            }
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
    const std::vector<ContentsEntry> contents = ReadContents(zip, package, book);
    std::map<std::string, Anchors> anchors;
    for (const ContentsEntry& entry : contents)
        if (!entry.fragment.empty()) anchors[entry.member].wanted.insert(entry.fragment);
    std::map<std::string, std::size_t> starts;
    for (const std::string& member : package.spine) {
        if (ZipArchive::IsSafeName(member) && !zip.Has(member))
            throw EBookError(book, "the spine names " + member + ", which the archive lacks");
        const std::string bytes = zip.Read(member);
        writer.StartChapter();
        starts.emplace(member, writer.Line());
        ReadDocument(bytes, book, member, writer, anchors[member]);
    }
    result.text = writer.Take();
    result.chapters = writer.TakeChapters();
    // The book's own table of contents, where it has one, names the chapters; its entries that
    // lead nowhere in the spine are left out.
    if (!contents.empty()) {
        std::vector<TextChapter> chapters;
        for (const ContentsEntry& entry : contents) {
            const auto start = starts.find(entry.member);
            if (start == starts.end() || entry.title.empty()) continue;
            const auto& lines = anchors[entry.member].lines;
            const auto anchor = lines.find(entry.fragment);
            chapters.push_back(
                {entry.title, entry.level, anchor != lines.end() ? anchor->second : start->second});
        }
        if (!chapters.empty()) result.chapters = std::move(chapters);
    }
    return result;
}
