#pragma once

#include <libxml/tree.h>

#include <initializer_list>
#include <string>
#include <string_view>

// One parsed XML or HTML document, owned: the small documents of an EPUB. Parsing never
// reaches the network and never loads a DTD: an outside file is never read. The entities a
// document declares itself stay references in the tree (an entity bomb is refused by the
// parser's own checks), which EntityText expands within bounds; the named entities of HTML
// (&nbsp;, &mdash;, ...), which an XHTML document takes from the DTD it names, are known.
class XmlDocument {
public:
    enum class Syntax { Xml, Html };

    // book names the file in messages, member the part of an archive ("" for a whole file).
    // Throws EBookError "... broken XML [in <member>] at line <n>: <what>" for XML that is
    // not well formed; HTML is read leniently, as browsers do.
    XmlDocument(std::string_view bytes, Syntax syntax, const std::string& book, const std::string& member);
    ~XmlDocument();
    XmlDocument(const XmlDocument&) = delete;
    XmlDocument& operator=(const XmlDocument&) = delete;

    // The root element; never null.
    xmlNode* Root() const;

    // The element's name without its namespace prefix.
    static std::string_view LocalName(const xmlNode* node);
    // The attribute of that local name in any namespace (for an HTML parse, with any prefix),
    // or "".
    static std::string Attribute(const xmlNode* node, std::string_view localName);
    // The text of the element and everything in it, white space as it stands.
    static std::string TextOf(const xmlNode* node);
    // Whether the name is one of those given.
    static bool IsOneOf(std::string_view name, std::initializer_list<std::string_view> names) {
        for (const std::string_view candidate : names)
            if (name == candidate) return true;
        return false;
    }
    // The text an entity reference stands for: an entity the document declares itself, with
    // the references in it, down to kEntityDepth levels, spending budget (bytes) as it goes;
    // nothing for one declared outside it (never read), deeper, or past the budget.
    static constexpr int kEntityDepth = 8;
    static std::string EntityText(const xmlNode* reference, std::size_t& budget);
    // The first child element of that local name, or null.
    static xmlNode* Child(const xmlNode* node, std::string_view localName);

    // Visits the elements and text under root in document order without recursion, so depth
    // costs no stack. enter(node) returns whether to go into an element; leave(node) follows
    // for every element entered. Entity references are never gone into.
    template <class Enter, class Leave>
    static void Walk(xmlNode* root, Enter&& enter, Leave&& leave) {
        xmlNode* node = root->children;
        while (node != nullptr) {
            const bool element = node->type == XML_ELEMENT_NODE;
            const bool open = enter(node) && element;
            if (open && node->children != nullptr) {
                node = node->children;
                continue;
            }
            if (open) leave(node);
            while (node->next == nullptr) {
                node = node->parent;
                if (node == root || node == nullptr) return;
                leave(node);
            }
            node = node->next;
        }
    }

private:
    xmlDoc* doc_ = nullptr;
};
