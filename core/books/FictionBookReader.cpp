#include "core/books/FictionBookReader.h"

#include <string_view>

#include "core/books/BookError.h"
#include "core/books/ParagraphWriter.h"
#include "core/books/XmlDocument.h"

namespace {

bool IsBlock(std::string_view name) {
    return XmlDocument::IsOneOf(name, {"p", "v", "subtitle", "text-author", "date", "epigraph", "cite",
                                       "poem", "stanza", "section", "body", "annotation", "table", "tr"});
}

// Adds a piece of the description, its white space collapsed, after a space.
void AppendWord(std::string& to, const std::string& word) {
    const std::string clean = ParagraphWriter::Collapsed(word);
    if (clean.empty()) return;
    if (!to.empty()) to += ' ';
    to += clean;
}

std::string AuthorName(const xmlNode* author) {
    std::string name;
    for (const char* part : {"first-name", "middle-name", "last-name"})
        if (const xmlNode* node = XmlDocument::Child(author, part))
            AppendWord(name, XmlDocument::TextOf(node));
    if (name.empty())
        if (const xmlNode* node = XmlDocument::Child(author, "nickname"))
            AppendWord(name, XmlDocument::TextOf(node));
    return name;
}

void ReadDescription(const xmlNode* root, Book& book) {
    const xmlNode* description = XmlDocument::Child(root, "description");
    const xmlNode* info = description != nullptr ? XmlDocument::Child(description, "title-info") : nullptr;
    if (info == nullptr) return;
    if (const xmlNode* title = XmlDocument::Child(info, "book-title"))
        AppendWord(book.title, XmlDocument::TextOf(title));
    for (const xmlNode* node = info->children; node != nullptr; node = node->next) {
        if (node->type != XML_ELEMENT_NODE || XmlDocument::LocalName(node) != "author") continue;
        const std::string name = AuthorName(node);
        if (name.empty()) continue;
        if (!book.author.empty()) book.author += ", ";
        book.author += name;
    }
}

bool FollowsStanza(const xmlNode* node) {
    for (const xmlNode* before = node->prev; before != nullptr; before = before->prev)
        if (before->type == XML_ELEMENT_NODE) return XmlDocument::LocalName(before) == "stanza";
    return false;
}

void ReadBody(xmlNode* body, bool main, ParagraphWriter& writer) {
    if (!main) writer.StartChapter();
    int titles = 0;
    XmlDocument::Walk(
        body,
        [&](xmlNode* node) {
            if (node->type == XML_TEXT_NODE || node->type == XML_CDATA_SECTION_NODE) {
                if (node->content != nullptr) writer.Text(reinterpret_cast<const char*>(node->content));
                return false;
            }
            if (node->type != XML_ELEMENT_NODE) return false;
            const std::string_view name = XmlDocument::LocalName(node);
            if (XmlDocument::IsOneOf(name, {"binary", "image", "stylesheet", "description"})) return false;
            if (name == "empty-line") {
                writer.EmptyLine();
                return false;
            }
            if (name == "section" && main && XmlDocument::Child(node, "title") != nullptr)
                writer.StartChapter();
            if (name == "stanza" && FollowsStanza(node)) writer.EmptyLine();
            if (name == "title") {
                writer.EndParagraph();
                writer.SetTitle(++titles > 0);
            } else if (IsBlock(name)) {
                writer.EndParagraph();
            } else if (name == "td" || name == "th") {
                writer.Space();
            }
            return true;
        },
        [&](xmlNode* node) {
            const std::string_view name = XmlDocument::LocalName(node);
            if (name == "title") {
                writer.EndParagraph();
                writer.SetTitle(--titles > 0);
            } else if (IsBlock(name)) {
                writer.EndParagraph();
            } else if (name == "td" || name == "th") {
                writer.Space();
            }
        });
    writer.EndParagraph();
    writer.SetTitle(false);
}

}  // namespace

Book ReadFictionBook(std::string_view xml, const std::string& book, const std::string& member,
                     bool chapterBreaks) {
    const XmlDocument document(xml, XmlDocument::Syntax::Xml, book, member);
    xmlNode* root = document.Root();
    const std::string_view rootName = XmlDocument::LocalName(root);
    if (rootName != "FictionBook")
        throw EBookError(book, "the root element is " + std::string(rootName) + ", not FictionBook");

    Book result;
    result.kind = BookKind::FictionBook;
    ReadDescription(root, result);
    ParagraphWriter writer(chapterBreaks);
    writer.SetTitle(true);
    writer.Text(result.title);
    writer.EndParagraph();
    writer.Text(result.author);
    writer.EndParagraph();
    writer.SetTitle(false);
    bool main = true;
    for (xmlNode* node = root->children; node != nullptr; node = node->next) {
        if (node->type != XML_ELEMENT_NODE || XmlDocument::LocalName(node) != "body") continue;
        ReadBody(node, main, writer);
        main = false;
    }
    result.text = writer.Take();
    return result;
}
