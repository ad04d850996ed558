#include "core/books/EpubContents.h"

#include <algorithm>
#include <memory>
#include <utility>

#include "core/books/BookError.h"
#include "core/books/EpubPackage.h"
#include "core/books/ParagraphWriter.h"
#include "core/books/XmlDocument.h"
#include "core/books/ZipArchive.h"

namespace {

EpubContentsEntry EntryFor(const std::string& folder, const std::string& title, int level,
                           const std::string& href, const std::string& book) {
    const std::size_t hash = href.find('#');
    return {ParagraphWriter::Collapsed(title), level, ResolveEpubPath(folder, href, book),
            hash == std::string::npos ? std::string() : href.substr(hash + 1)};
}

// The first nav element that the test accepts, or null.
template <class Accept>
xmlNode* FindNav(const XmlDocument& document, Accept&& accept) {
    xmlNode* found = nullptr;
    XmlDocument::Walk(
        document.Root(),
        [&](xmlNode* node) {
            if (node->type != XML_ELEMENT_NODE || found != nullptr) return false;
            if (XmlDocument::LocalName(node) != "nav") return true;
            if (accept(node)) found = node;
            return false;
        },
        [](xmlNode*) {});
    return found;
}

// Every link of the navigation document's table of contents, as deep as its lists nest.
std::vector<EpubContentsEntry> ReadNav(const std::string& bytes, const std::string& member,
                                       const std::string& book) {
    // A navigation document that is broken XML is read as HTML, as its book's documents are.
    std::unique_ptr<XmlDocument> parsed;
    try {
        parsed = std::make_unique<XmlDocument>(bytes, XmlDocument::Syntax::Xml, book, member);
    } catch (const EBookError&) {
        parsed = std::make_unique<XmlDocument>(bytes, XmlDocument::Syntax::Html, book, member);
    }
    const XmlDocument& document = *parsed;
    const std::string folder = EpubFolderOf(member);
    xmlNode* toc = FindNav(document, [](xmlNode* nav) {
        return (" " + XmlDocument::Attribute(nav, "type") + " ").find(" toc ") != std::string::npos;
    });
    if (toc == nullptr) toc = FindNav(document, [](xmlNode*) { return true; });
    std::vector<EpubContentsEntry> entries;
    if (toc == nullptr) return entries;
    int lists = 0;
    XmlDocument::Walk(
        toc,
        [&](xmlNode* node) {
            if (node->type != XML_ELEMENT_NODE) return false;
            const std::string_view name = XmlDocument::LocalName(node);
            if (name == "ol" || name == "ul") ++lists;
            if (name != "a") return true;
            const std::string href = XmlDocument::Attribute(node, "href");
            if (!href.empty())
                entries.push_back(
                    EntryFor(folder, XmlDocument::TextOf(node), std::max(lists - 1, 0), href, book));
            return false;
        },
        [&](xmlNode* node) {
            const std::string_view name = XmlDocument::LocalName(node);
            if (name == "ol" || name == "ul") --lists;
        });
    return entries;
}

// The NCX's navigation points, as deep as they nest.
std::vector<EpubContentsEntry> ReadNcx(const std::string& bytes, const std::string& member,
                                       const std::string& book) {
    const XmlDocument document(bytes, XmlDocument::Syntax::Xml, book, member);
    const std::string folder = EpubFolderOf(member);
    std::vector<EpubContentsEntry> entries;
    int points = 0;
    XmlDocument::Walk(
        document.Root(),
        [&](xmlNode* node) {
            if (node->type != XML_ELEMENT_NODE) return false;
            const std::string_view name = XmlDocument::LocalName(node);
            if (XmlDocument::IsOneOf(name, {"pageList", "navList"})) return false;
            if (name != "navPoint") return true;
            ++points;
            const xmlNode* label = XmlDocument::Child(node, "navLabel");
            const xmlNode* content = XmlDocument::Child(node, "content");
            const std::string href =
                content == nullptr ? std::string() : XmlDocument::Attribute(content, "src");
            if (!href.empty())
                entries.push_back(EntryFor(folder,
                                           label == nullptr ? std::string() : XmlDocument::TextOf(label),
                                           points - 1, href, book));
            return true;
        },
        [&](xmlNode* node) {
            if (node->type == XML_ELEMENT_NODE && XmlDocument::LocalName(node) == "navPoint") --points;
        });
    return entries;
}

}  // namespace

std::vector<EpubContentsEntry> ReadEpubContents(ZipArchive& zip, const EpubPackage& package,
                                                const std::string& book) {
    using Reader =
        std::vector<EpubContentsEntry> (*)(const std::string&, const std::string&, const std::string&);
    const std::pair<const std::string*, Reader> tables[] = {{&package.nav, &ReadNav},
                                                            {&package.ncx, &ReadNcx}};
    for (const auto& [member, read] : tables) {
        if (member->empty() || !ZipArchive::IsSafeName(*member) || !zip.Has(*member)) continue;
        try {
            std::vector<EpubContentsEntry> entries = read(zip.Read(*member), *member, book);
            if (!entries.empty()) return entries;
        } catch (const EBookError&) {
        }
    }
    return {};
}
