#include "core/books/XmlDocument.h"

#include <libxml/HTMLparser.h>
#include <libxml/HTMLtree.h>
#include <libxml/SAX2.h>
#include <libxml/entities.h>
#include <libxml/parser.h>

#include <cstring>
#include <limits>
#include <map>
#include <memory>
#include <mutex>

#include "core/books/BookError.h"
#include "core/books/XmlErrors.h"
#include "core/i18n/Tr.h"
#include "core/text/AsciiCase.h"
#include "core/text/TextDecoder.h"
#include "core/text/Utf8.h"

namespace {

// Never XML_PARSE_NOENT (that would expand the document's own entities, outside files too) nor
// XML_PARSE_DTDLOAD or XML_PARSE_HUGE; errors are collected, not printed.
constexpr int kXmlOptions =
    XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING | XML_PARSE_NOCDATA | XML_PARSE_COMPACT;
// HTML has no entities of its own to expand, and its unclosed tags (a <font> or <span> a
// paragraph, never closed) nest as deep as the document is long: the parser's depth limit of
// 256 would drop the rest of the text without a word, so HTML is read without it. The tree is
// walked without recursion, however deep.
constexpr int kHtmlOptions =
    HTML_PARSE_NONET | HTML_PARSE_NOERROR | HTML_PARSE_NOWARNING | HTML_PARSE_RECOVER | XML_PARSE_HUGE;

// The named entities of HTML, as an XHTML document's DTD declares them, given to the parser as
// predefined ones, which it inlines as text. Made once a name, kept for the process.
xmlEntity* HtmlNamedEntity(const xmlChar* name) {
    const htmlEntityDesc* known = htmlEntityLookup(name);
    if (known == nullptr) return nullptr;
    struct Named {
        std::string name;
        std::string content;
        xmlEntity entity{};
    };
    static std::mutex lock;
    static std::map<std::string, std::unique_ptr<Named>> made;
    const std::lock_guard<std::mutex> guard(lock);
    std::unique_ptr<Named>& named = made[known->name];
    if (!named) {
        named = std::make_unique<Named>();
        named->name = known->name;
        AppendUtf8(named->content, static_cast<char32_t>(known->value));
        named->entity.type = XML_ENTITY_DECL;
        named->entity.etype = XML_INTERNAL_PREDEFINED_ENTITY;
        named->entity.name = BAD_CAST named->name.c_str();
        named->entity.content = BAD_CAST named->content.data();
        named->entity.length = static_cast<int>(named->content.size());
    }
    return &named->entity;
}

xmlEntity* EntityOrHtmlNamed(void* context, const xmlChar* name) {
    if (xmlEntity* declared = xmlSAX2GetEntity(context, name)) return declared;
    return HtmlNamedEntity(name);
}

void AppendEntityText(const xmlNode* reference, std::size_t& budget, int depth, std::string& text) {
    const xmlNode* entity = reference->children;
    if (entity == nullptr || entity->type != XML_ENTITY_DECL || depth >= XmlDocument::kEntityDepth) return;
    if (reinterpret_cast<const xmlEntity*>(entity)->etype != XML_INTERNAL_GENERAL_ENTITY) return;
    XmlDocument::Walk(
        const_cast<xmlNode*>(entity),
        [&](xmlNode* node) {
            if (node->type == XML_ENTITY_REF_NODE) AppendEntityText(node, budget, depth + 1, text);
            if ((node->type == XML_TEXT_NODE || node->type == XML_CDATA_SECTION_NODE) &&
                node->content != nullptr) {
                const std::size_t size = std::strlen(reinterpret_cast<const char*>(node->content));
                if (size > budget) {
                    budget = 0;
                    return false;
                }
                budget -= size;
                text += reinterpret_cast<const char*>(node->content);
            }
            return true;
        },
        [](xmlNode*) {});
}

std::string ValueOf(const xmlAttr* attribute) {
    std::string value;
    for (const xmlNode* part = attribute->children; part != nullptr; part = part->next)
        if (part->type == XML_TEXT_NODE && part->content != nullptr)
            value += reinterpret_cast<const char*>(part->content);
    return value;
}

// The tree builder's handlers take the context as their user data: the errors hang from it.
void KeepError(void* userData, xmlError* error) {
    XmlErrors::OnError(static_cast<xmlParserCtxt*>(userData)->_private, error);
}

struct ParserFree {
    void operator()(xmlParserCtxt* context) const { xmlFreeParserCtxt(context); }
};

// The value of charset= in the first meta element of the document's start that names one, as a
// browser's prescan finds it: <meta charset="..."> or its http-equiv Content-Type; "" for none.
std::string MetaCharset(std::string_view bytes) {
    const std::string start = LowerAscii(std::string(bytes.substr(0, 1024)));
    for (std::size_t at = start.find("<meta"); at != std::string::npos; at = start.find("<meta", at + 5)) {
        const std::string_view tag = std::string_view(start).substr(at, start.find('>', at) - at);
        std::size_t value = tag.find("charset");
        if (value == std::string_view::npos) continue;
        value += 7;
        while (value < tag.size() && (tag[value] == ' ' || tag[value] == '=' || tag[value] == '"' ||
                                      tag[value] == '\'' || tag[value] == '\t'))
            ++value;
        const std::size_t end = tag.find_first_of(" \t\r\n\"';/>", value);
        const std::string_view name = tag.substr(value, end == std::string_view::npos ? end : end - value);
        if (!name.empty()) return std::string(name);
    }
    return {};
}

// The encoding an HTML document names in its XML declaration or else in a meta element, or
// UTF-8, which a book's documents are in unless they say otherwise. A byte order mark is left to
// the parser; a name the converters do not know, or a two-byte encoding that a document of one
// byte a character names for itself, counts as naming none.
std::string HtmlEncoding(std::string_view bytes) {
    const ByteOrderMark mark = ByteOrderMarkOf(bytes);
    if (mark == ByteOrderMark::utf16) return "";
    // UTF-16 without its mark, as XML allows it, shows in the zero byte beside its first "<".
    using namespace std::string_view_literals;
    if (bytes.substr(0, 2) == "<\0"sv) return "UTF-16LE";
    if (bytes.substr(0, 2) == "\0<"sv) return "UTF-16BE";
    if (mark == ByteOrderMark::utf8) bytes.remove_prefix(3);
    std::string named;
    if (bytes.substr(0, 5) == "<?xml") {
        const std::string_view declaration = bytes.substr(0, bytes.find("?>"));
        const std::size_t at = declaration.find("encoding");
        const std::size_t quote = at == std::string_view::npos ? at : declaration.find_first_of("\"'", at);
        const std::size_t end =
            quote == std::string_view::npos ? quote : declaration.find(declaration[quote], quote + 1);
        if (end != std::string_view::npos) named = declaration.substr(quote + 1, end - quote - 1);
    }
    if (named.empty()) named = MetaCharset(bytes);
    // A document converted to UTF-8 often keeps the meta of the code page it was in; text in a
    // code page is next to never valid UTF-8.
    if (named.empty() || LowerAscii(named).rfind("utf-16", 0) == 0 || IsUtf8(bytes)) return "UTF-8";
    xmlCharEncodingHandler* handler = xmlFindCharEncodingHandler(named.c_str());
    if (handler == nullptr) return "UTF-8";
    xmlCharEncCloseFunc(handler);
    return named;
}

}  // namespace

XmlDocument::XmlDocument(std::string_view bytes, Syntax syntax, const std::string& book,
                         const std::string& member) {
    if (bytes.size() > static_cast<std::size_t>(std::numeric_limits<int>::max()))
        throw EBookError(
            book, member.empty() ? Tr("the XML is too large") : Tr("the XML in %1 is too large", {member}));
    XmlErrors errors;
    const int size = static_cast<int>(bytes.size());
    if (syntax == Syntax::Html) {
        const std::unique_ptr<xmlParserCtxt, ParserFree> context(htmlNewParserCtxt());
        if (!context) throw EOutOfResources(Tr("Out of memory"));
        const std::string encoding = HtmlEncoding(bytes);
        doc_ = htmlCtxtReadMemory(context.get(), bytes.data(), size, nullptr,
                                  encoding.empty() ? nullptr : encoding.c_str(), kHtmlOptions);
        if (doc_ == nullptr || xmlDocGetRootElement(doc_) == nullptr) {
            if (doc_ != nullptr) xmlFreeDoc(doc_);
            // An empty document: a body with nothing in it.
            doc_ = htmlNewDocNoDtD(nullptr, nullptr);
            if (doc_ == nullptr) throw EOutOfResources(Tr("Out of memory"));
            xmlDocSetRootElement(doc_, xmlNewDocNode(doc_, nullptr, BAD_CAST "html", nullptr));
        }
        return;
    }
    const std::unique_ptr<xmlParserCtxt, ParserFree> context(xmlNewParserCtxt());
    if (!context) throw EOutOfResources(Tr("Out of memory"));
    errors.Watch(context.get());
    context->_private = &errors;
    context->sax->serror = KeepError;
    context->sax->getEntity = EntityOrHtmlNamed;
    doc_ = xmlCtxtReadMemory(context.get(), bytes.data(), size, nullptr, nullptr, kXmlOptions);
    if (doc_ != nullptr && context->wellFormed && xmlDocGetRootElement(doc_) != nullptr) return;
    if (doc_ != nullptr) xmlFreeDoc(doc_);
    doc_ = nullptr;
    throw EBookError(book, errors.Reason(member));
}

XmlDocument::~XmlDocument() {
    if (doc_ != nullptr) xmlFreeDoc(doc_);
}

xmlNode* XmlDocument::Root() const {
    return xmlDocGetRootElement(doc_);
}

std::string_view XmlDocument::LocalName(const xmlNode* node) {
    if (node == nullptr || node->name == nullptr) return {};
    return reinterpret_cast<const char*>(node->name);
}

std::string XmlDocument::Attribute(const xmlNode* node, std::string_view localName) {
    // An HTML parse knows no namespaces: it keeps xlink:href as that very name.
    const xmlAttr* prefixed = nullptr;
    for (const xmlAttr* attribute = node->properties; attribute != nullptr; attribute = attribute->next) {
        if (attribute->name == nullptr) continue;
        const std::string_view name = reinterpret_cast<const char*>(attribute->name);
        if (name == localName) return ValueOf(attribute);
        const std::size_t colon = name.find(':');
        if (prefixed == nullptr && attribute->ns == nullptr && colon != std::string_view::npos &&
            name.substr(colon + 1) == localName)
            prefixed = attribute;
    }
    return prefixed != nullptr ? ValueOf(prefixed) : std::string();
}

std::string XmlDocument::TextOf(const xmlNode* node) {
    std::string text;
    // Walk wants a non-const root, but these callbacks only read, so the cast changes nothing.
    // Returning true leads into every element; comments and entity references add no text.
    Walk(
        const_cast<xmlNode*>(node),
        [&](xmlNode* child) {
            if ((child->type == XML_TEXT_NODE || child->type == XML_CDATA_SECTION_NODE) &&
                child->content != nullptr)
                text += reinterpret_cast<const char*>(child->content);
            return true;
        },
        [](xmlNode*) {});
    return text;
}

std::string XmlDocument::EntityText(const xmlNode* reference, std::size_t& budget) {
    std::string text;
    AppendEntityText(reference, budget, 0, text);
    return text;
}

xmlNode* XmlDocument::Child(const xmlNode* node, std::string_view localName) {
    // Direct children only, the first match winning; the type check passes over the text nodes
    // between elements.
    for (xmlNode* child = node->children; child != nullptr; child = child->next)
        if (child->type == XML_ELEMENT_NODE && LocalName(child) == localName) return child;
    return nullptr;
}
