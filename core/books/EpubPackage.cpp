#include "core/books/EpubPackage.h"

#include <algorithm>
#include <map>
#include <set>

#include "core/books/BookError.h"
#include "core/books/ParagraphWriter.h"
#include "core/books/XmlDocument.h"
#include "core/books/ZipArchive.h"
#include "core/i18n/Tr.h"
#include "core/text/AsciiCase.h"

namespace {

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Every element under the root, in document order, with its local name.
template <class Visit>
void EachElement(const XmlDocument& document, Visit&& visit) {
    XmlDocument::Walk(
        document.Root(),
        [&](xmlNode* node) {
            if (node->type != XML_ELEMENT_NODE) return false;
            visit(node, XmlDocument::LocalName(node));
            return true;
        },
        [](xmlNode*) {});
}

std::string PackagePath(ZipArchive& zip, const std::string& book) {
    const std::string containerName = "META-INF/container.xml";
    if (!zip.Has(containerName)) throw EBookError(book, Tr("the archive lacks %1", {containerName}));
    const std::string bytes = zip.Read(containerName);
    const XmlDocument container(bytes, XmlDocument::Syntax::Xml, book, containerName);
    // A container may name other renditions beside the package (a PDF): the package is the one
    // of its media type, else the first named.
    std::string found;
    std::string package;
    EachElement(container, [&](xmlNode* node, std::string_view name) {
        if (name != "rootfile") return;
        const std::string path = XmlDocument::Attribute(node, "full-path");
        if (found.empty()) found = path;
        if (package.empty() && LowerAscii(ParagraphWriter::Collapsed(XmlDocument::Attribute(
                                   node, "media-type"))) == "application/oebps-package+xml")
            package = path;
    });
    if (!package.empty()) found = package;
    if (found.empty()) throw EBookError(book, Tr("%1 names no package document", {containerName}));
    return ResolveEpubPath("", found, book);
}

// The members META-INF/encryption.xml lists with a cipher other than the font obfuscations
// (IDPF's and Adobe's), which change only the first bytes of a font.
std::set<std::string> EncryptedMembers(ZipArchive& zip, const std::string& book) {
    const std::string name = "META-INF/encryption.xml";
    std::set<std::string> encrypted;
    if (!zip.Has(name)) return encrypted;
    const std::string bytes = zip.Read(name);
    const XmlDocument document(bytes, XmlDocument::Syntax::Xml, book, name);
    std::string algorithm;
    EachElement(document, [&](xmlNode* node, std::string_view local) {
        if (local == "EncryptedData") algorithm.clear();
        if (local == "EncryptionMethod") algorithm = XmlDocument::Attribute(node, "Algorithm");
        if (local != "CipherReference") return;
        if (algorithm == "http://www.idpf.org/2008/embedding" ||
            algorithm == "http://ns.adobe.com/pdf/enc#RC")
            return;
        encrypted.insert(ResolveEpubPath("", XmlDocument::Attribute(node, "URI"), book));
    });
    return encrypted;
}

struct Item {
    std::string href;
    std::string type;
    std::string fallback;
};

// The syntax a document of that media type is read in, or false for one that is not read.
bool SyntaxOf(const Item& item, ContentSyntax& syntax) {
    const std::string& type = item.type;
    if (type == "image/svg+xml") {
        syntax = ContentSyntax::Svg;
    } else if (type.find("xhtml") != std::string::npos) {
        syntax = ContentSyntax::Xhtml;
    } else if (type.find("html") != std::string::npos || type.find("oeb1-document") != std::string::npos) {
        syntax = ContentSyntax::Html;
    } else if (type.empty()) {
        // No type at all: the name tells, and HTML is read whatever it holds.
        const std::string href = LowerAscii(item.href.substr(0, item.href.find('#')));
        const auto endsWith = [&](std::string_view end) {
            return href.size() >= end.size() && href.compare(href.size() - end.size(), end.size(), end) == 0;
        };
        syntax = endsWith(".svg")     ? ContentSyntax::Svg
                 : endsWith(".xhtml") ? ContentSyntax::Xhtml
                                      : ContentSyntax::Html;
    } else {
        return false;
    }
    return true;
}

struct Creator {
    std::string id;
    std::string name;
    std::string role;
};

std::string Authors(const std::vector<Creator>& creators, const std::map<std::string, std::string>& roles) {
    std::vector<std::string> authors;
    for (const Creator& creator : creators) {
        std::string role = creator.role;
        if (const auto refined = roles.find(creator.id); !creator.id.empty() && refined != roles.end())
            role = refined->second;
        if (!role.empty() && role != "aut") continue;
        if (creator.name.empty() || std::find(authors.begin(), authors.end(), creator.name) != authors.end())
            continue;
        authors.push_back(creator.name);
    }
    std::string joined;
    for (const std::string& author : authors) joined += (joined.empty() ? "" : ", ") + author;
    return joined;
}

}  // namespace

std::string ResolveEpubPath(const std::string& folder, const std::string& reference,
                            const std::string& book) {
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

std::string EpubFolderOf(const std::string& member) {
    const std::size_t slash = member.rfind('/');
    return slash == std::string::npos ? std::string() : member.substr(0, slash + 1);
}

EpubPackage ReadEpubPackage(ZipArchive& zip, const std::string& book) {
    const std::string path = PackagePath(zip, book);
    const std::string bytes = zip.Read(path);
    const XmlDocument document(bytes, XmlDocument::Syntax::Xml, book, path);
    const std::string folder = EpubFolderOf(path);

    EpubPackage package;
    std::map<std::string, Item> manifest;
    std::vector<std::pair<std::string, bool>> itemRefs;  // idref, linear
    std::vector<Creator> creators;
    std::map<std::string, std::string> roles;  // "#id" refined: role
    std::string navHref;
    std::string ncxHref;
    std::string tocId;
    std::string coverItem;  // EPUB 3's cover-image
    std::string coverMeta;  // EPUB 2's <meta name="cover" content="id">
    EachElement(document, [&](xmlNode* node, std::string_view name) {
        if (name == "title" && package.title.empty()) {
            package.title = ParagraphWriter::Collapsed(XmlDocument::TextOf(node));
        } else if (name == "creator") {
            creators.push_back(
                {XmlDocument::Attribute(node, "id"), ParagraphWriter::Collapsed(XmlDocument::TextOf(node)),
                 LowerAscii(ParagraphWriter::Collapsed(XmlDocument::Attribute(node, "role")))});
        } else if (name == "meta" && XmlDocument::Attribute(node, "property") == "role") {
            const std::string refines = XmlDocument::Attribute(node, "refines");
            if (refines.size() > 1 && refines[0] == '#')
                roles.emplace(refines.substr(1),
                              LowerAscii(ParagraphWriter::Collapsed(XmlDocument::TextOf(node))));
        } else if (name == "meta" && XmlDocument::Attribute(node, "name") == "cover") {
            if (coverMeta.empty())
                coverMeta = ParagraphWriter::Collapsed(XmlDocument::Attribute(node, "content"));
        } else if (name == "item") {
            const std::string id = XmlDocument::Attribute(node, "id");
            const Item item{XmlDocument::Attribute(node, "href"),
                            LowerAscii(XmlDocument::Attribute(node, "media-type")),
                            XmlDocument::Attribute(node, "fallback")};
            manifest.emplace(id, item);
            const std::string properties = " " + XmlDocument::Attribute(node, "properties") + " ";
            if (properties.find(" nav ") != std::string::npos && navHref.empty()) navHref = item.href;
            if (properties.find(" cover-image ") != std::string::npos && coverItem.empty()) coverItem = id;
            if (item.type == "application/x-dtbncx+xml" && ncxHref.empty()) ncxHref = item.href;
        } else if (name == "spine") {
            tocId = XmlDocument::Attribute(node, "toc");
        } else if (name == "itemref") {
            itemRefs.emplace_back(XmlDocument::Attribute(node, "idref"),
                                  ParagraphWriter::Collapsed(XmlDocument::Attribute(node, "linear")) != "no");
        }
    });
    package.author = Authors(creators, roles);
    if (const auto toc = manifest.find(tocId); !tocId.empty() && toc != manifest.end())
        ncxHref = toc->second.href;
    // A table of contents that climbs out of the archive is no reason to refuse the book.
    for (auto [href, member] : {std::pair{&navHref, &package.nav}, std::pair{&ncxHref, &package.ncx}}) {
        try {
            if (!href->empty()) *member = ResolveEpubPath(folder, *href, book);
        } catch (const EBookError&) {
        }
    }
    for (const std::string& id : {coverItem, coverMeta}) {
        auto item = manifest.find(id);
        // Books made by hand give the meta the picture's href rather than its id.
        if (item == manifest.end())
            item = std::find_if(manifest.begin(), manifest.end(),
                                [&](const auto& named) { return named.second.href == id; });
        if (id.empty() || item == manifest.end() || !package.cover.empty()) continue;
        const std::string& type = item->second.type;
        const bool page = type.find("html") != std::string::npos;
        // A path that climbs out names no cover; the book is read without one.
        try {
            (page ? package.coverDocument : package.cover) = ResolveEpubPath(folder, item->second.href, book);
        } catch (const EBookError&) {
        }
    }

    std::vector<EpubPackage::Document> asides;  // linear="no"
    std::size_t pictures = 0;
    for (const auto& [id, linear] : itemRefs) {
        auto item = manifest.find(id);
        if (item == manifest.end())
            throw EBookError(book, Tr("the spine names the item %1, which the manifest lacks", {id}));
        ContentSyntax syntax = ContentSyntax::Xhtml;
        int hops = 0;
        while (!SyntaxOf(item->second, syntax)) {
            const auto next = manifest.find(item->second.fallback);
            if (item->second.fallback.empty() || next == manifest.end() ||
                ++hops > EpubPackage::kFallbackLimit)
                break;
            item = next;
        }
        if (!SyntaxOf(item->second, syntax)) {
            // Pictures and other documents without text are passed over.
            if (item->second.type.rfind("image/", 0) == 0) ++pictures;
            continue;
        }
        (linear ? package.spine : asides)
            .push_back({ResolveEpubPath(folder, item->second.href, book), syntax});
    }
    package.spine.insert(package.spine.end(), asides.begin(), asides.end());
    if (package.spine.empty() && pictures > 0)
        throw EBookError(
            book, Tr("its spine holds only pictures (%1), no text to read", {std::to_string(pictures)}));
    if (package.spine.empty())
        throw EBookError(book, Tr("the package document %1 names no documents to read", {path}));

    const std::set<std::string> encrypted = EncryptedMembers(zip, book);
    for (const EpubPackage::Document& read : package.spine)
        if (encrypted.count(read.member) > 0)
            throw EBookError(book, Tr("%1 is encrypted (DRM)", {read.member}));
    return package;
}
