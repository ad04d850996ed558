#include "core/books/EpubDocument.h"

#include <initializer_list>
#include <memory>
#include <utility>
#include <vector>

#include "core/books/BookError.h"
#include "core/books/ParagraphWriter.h"
#include "core/books/XmlDocument.h"
#include "core/text/AsciiCase.h"

namespace {

// What a document's own entities may expand to, over the whole document.
constexpr std::size_t kEntityBudget = 4u << 20;
const char* const kOpsNamespace = "http://www.idpf.org/2007/ops";

bool IsBlock(std::string_view name) {
    return XmlDocument::IsOneOf(
        name,
        {"p",          "div",     "li",      "blockquote", "br",    "h1",     "h2",     "h3",    "h4",
         "h5",         "h6",      "ul",      "ol",         "dl",    "dt",     "dd",     "table", "tr",
         "pre",        "hr",      "section", "article",    "aside", "header", "footer", "nav",   "figure",
         "figcaption", "address", "center",  "caption",    "main",  "body",   "html"});
}

bool IsHeading(std::string_view name) {
    return name.size() == 2 && name[0] == 'h' && name[1] >= '1' && name[1] <= '6';
}

// The words of epub:type, which an HTML parse keeps as an attribute of that very name, and of
// role, each with a space on either side.
std::string SemanticsOf(const xmlNode* node) {
    std::string words = " ";
    for (const xmlAttr* attribute = node->properties; attribute != nullptr; attribute = attribute->next) {
        const std::string_view name = reinterpret_cast<const char*>(attribute->name);
        const bool epubType =
            (name == "type" && attribute->ns != nullptr && attribute->ns->href != nullptr &&
             std::string_view(reinterpret_cast<const char*>(attribute->ns->href)) == kOpsNamespace) ||
            name == "epub:type";
        if (!epubType && name != "role") continue;
        for (const xmlNode* part = attribute->children; part != nullptr; part = part->next)
            if (part->content != nullptr) words += LowerAscii(reinterpret_cast<const char*>(part->content));
        words += ' ';
    }
    for (char& c : words)
        if (c == '\t' || c == '\n' || c == '\r') c = ' ';
    return words;
}

bool HasWord(const std::string& words, std::initializer_list<const char*> any) {
    for (const char* word : any)
        if (words.find(std::string(" ") + word + " ") != std::string::npos) return true;
    return false;
}

bool IsFootnote(const xmlNode* node) {
    return HasWord(SemanticsOf(node), {"footnote", "endnote", "rearnote", "doc-footnote", "doc-endnote"});
}

bool IsElement(const xmlNode* node, std::string_view name) {
    return node != nullptr && node->type == XML_ELEMENT_NODE &&
           LowerAscii(XmlDocument::LocalName(node)) == name;
}

// The only element in the node, or null when there is none or more than one.
const xmlNode* OnlyElementIn(const xmlNode* node) {
    const xmlNode* only = nullptr;
    for (const xmlNode* child = node->children; child != nullptr; child = child->next) {
        if (child->type != XML_ELEMENT_NODE) continue;
        if (only != nullptr) return nullptr;
        only = child;
    }
    return only;
}

// What the book hides from its readers: by the hidden attribute, or display:none in its style.
bool IsHidden(const xmlNode* node) {
    for (const xmlAttr* attribute = node->properties; attribute != nullptr; attribute = attribute->next)
        if (attribute->name != nullptr &&
            std::string_view(reinterpret_cast<const char*>(attribute->name)) == "hidden")
            return true;
    std::string style;
    for (const char c : LowerAscii(XmlDocument::Attribute(node, "style")))
        if (c != ' ' && c != '\t' && c != '\n' && c != '\r') style += c;
    const std::size_t at = style.find("display:none");
    return at != std::string::npos && (at == 0 || style[at - 1] == ';');
}

// Marked as a note reference, or a link to a place set as a superscript (or in one), as books
// made before epub:type mark them.
bool IsNoteReference(const xmlNode* node) {
    if (!IsElement(node, "a")) return false;
    if (HasWord(SemanticsOf(node), {"noteref", "doc-noteref"})) return true;
    if (XmlDocument::Attribute(node, "href").find('#') == std::string::npos) return false;
    return IsElement(node->parent, "sup") || IsElement(OnlyElementIn(node), "sup");
}

class DocumentReader {
public:
    DocumentReader(ContentSyntax syntax, ParagraphWriter& writer, EpubDocumentMarks* marks)
        : svg_(syntax == ContentSyntax::Svg), writer_(writer), marks_(marks) {}

    void Read(xmlNode* root) {
        Walk(root);
        FlushNotes();
        writer_.EndParagraph();
        writer_.SetTitle(false);
    }

private:
    void Walk(xmlNode* root) {
        XmlDocument::Walk(
            root, [&](xmlNode* node) { return Enter(node); }, [&](xmlNode* node) { Leave(node); });
    }

    bool Enter(xmlNode* node) {
        if (node->type == XML_TEXT_NODE || node->type == XML_CDATA_SECTION_NODE) {
            if (node->content != nullptr && (!svg_ || svgText_ > 0))
                Write(reinterpret_cast<const char*>(node->content));
            return false;
        }
        if (node->type == XML_ENTITY_REF_NODE) {
            if (!svg_ || svgText_ > 0) Write(XmlDocument::EntityText(node, entityBudget_));
            return false;
        }
        if (node->type != XML_ELEMENT_NODE) return false;
        const std::string name = LowerAscii(XmlDocument::LocalName(node));
        if (XmlDocument::IsOneOf(
                name, {"head", "script", "style", "title", "noscript", "template", "desc", "metadata"}))
            return false;
        // A footnote hidden to open where its reference is tapped is read all the same.
        if (IsHidden(node) && !IsFootnote(node)) return false;
        // A note's link back to its reference ("↩") leads nowhere on a page.
        if (HasWord(SemanticsOf(node), {"backlink", "doc-backlink"})) return false;
        if (marks_ != nullptr) Mark(node, name);
        if (name == "img" || name == "image") breaks_ = false;
        if (marks_ != nullptr && marks_->pictures && (name == "img" || name == "image")) {
            std::string reference = XmlDocument::Attribute(node, name == "img" ? "src" : "href");
            if (!reference.empty()) {
                writer_.Picture();
                marks_->shown.push_back(std::move(reference));
            }
        }
        if (svg_) {
            if (name == "text") {
                writer_.EndParagraph();
                ++svgText_;
            }
            return true;
        }
        if (!flushing_ && IsFootnote(node)) {
            writer_.EndParagraph();
            notes_.push_back(node);
            return false;
        }
        if (IsNoteReference(node)) {
            writer_.Reference(ParagraphWriter::NoteReference(XmlDocument::TextOf(node)));
            return false;
        }
        if (name == "h1" || name == "h2") {
            FlushNotes();
            writer_.StartChapter(name == "h1" ? 0 : 1);
        }
        if (name == "br") {
            // A line break after one that ended a line leaves a line empty, as a browser shows
            // it: the gap between a poem's stanzas.
            const std::size_t line = writer_.Line();
            writer_.EndParagraph();
            if (writer_.Line() != line)
                breaks_ = true;
            else if (breaks_)
                writer_.EmptyLine();
            return true;
        }
        if (IsBlock(name)) {
            writer_.EndParagraph();
            breaks_ = false;
        }
        if (name == "pre" && pre_++ == 0) {
            preLine_ = preWritten_ = false;
            preBlanks_ = 0;
        }
        if (IsHeading(name)) writer_.SetTitle(++titles_ > 0);
        if (name == "td" || name == "th") writer_.Space();
        return true;
    }

    // Preformatted text keeps its lines (a poem's, a letter's): each line break ends a paragraph
    // and a blank line between lines stays one; the blank lines before the first and after the
    // last are the markup's.
    void Write(std::string_view text) {
        if (text.find_first_not_of(" \t\r\n") != std::string_view::npos) breaks_ = false;
        if (pre_ == 0) {
            writer_.Text(text);
            return;
        }
        for (std::size_t start = 0;;) {
            const std::size_t end = text.find('\n', start);
            const std::string_view line =
                text.substr(start, end == std::string_view::npos ? end : end - start);
            if (line.find_first_not_of(" \t\r") != std::string_view::npos) {
                for (; preBlanks_ > 0; --preBlanks_) writer_.EmptyLine();
                preLine_ = preWritten_ = true;
            }
            writer_.Text(line);
            if (end == std::string_view::npos) return;
            if (preLine_)
                writer_.EndParagraph();
            else if (preWritten_)
                ++preBlanks_;
            preLine_ = false;
            start = end + 1;
        }
    }

    void Mark(const xmlNode* node, const std::string& name) {
        if (!marks_->wanted.empty()) {
            for (const std::string& id :
                 {XmlDocument::Attribute(node, "id"), XmlDocument::Attribute(node, "name")})
                if (!id.empty() && marks_->wanted.count(id) != 0) marks_->lines.emplace(id, writer_.Line());
        }
        if (marks_->firstPicture.empty() && (name == "img" || name == "image")) {
            std::string reference = XmlDocument::Attribute(node, name == "img" ? "src" : "href");
            if (reference.rfind("data:", 0) != 0) marks_->firstPicture = std::move(reference);
        }
    }

    void Leave(xmlNode* node) {
        const std::string name = LowerAscii(XmlDocument::LocalName(node));
        if (svg_) {
            if (name == "text" && --svgText_ >= 0) writer_.EndParagraph();
            return;
        }
        if (IsBlock(name) && name != "br") {
            writer_.EndParagraph();
            breaks_ = false;
        }
        if (name == "pre" && pre_ > 0) --pre_;
        if (IsHeading(name)) writer_.SetTitle(--titles_ > 0);
        if (name == "td" || name == "th") writer_.Space();
    }

    // The footnotes held back, each its own paragraphs, at the end of their chapter.
    void FlushNotes() {
        if (flushing_ || notes_.empty()) return;
        flushing_ = true;
        const bool title = writer_.Title();
        writer_.SetTitle(false);
        for (xmlNode* note : std::exchange(notes_, {})) {
            writer_.EndParagraph();
            Walk(note);
            writer_.EndParagraph();
        }
        writer_.SetTitle(title);
        flushing_ = false;
    }

    bool svg_;
    ParagraphWriter& writer_;
    EpubDocumentMarks* marks_;
    int titles_ = 0;
    int svgText_ = 0;
    bool breaks_ = false;  // a line break ended the last line, and no text came since
    int pre_ = 0;
    bool preLine_ = false;     // the pre's current line has text
    bool preWritten_ = false;  // some line of the pre has
    int preBlanks_ = 0;        // blank lines since its last line of text
    bool flushing_ = false;
    std::vector<xmlNode*> notes_;
    std::size_t entityBudget_ = kEntityBudget;
};

}  // namespace

std::string ReadContentDocument(std::string_view bytes, ContentSyntax syntax, const std::string& book,
                                const std::string& member, ParagraphWriter& writer,
                                EpubDocumentMarks* marks) {
    std::string recovered;
    std::unique_ptr<XmlDocument> document;
    if (syntax == ContentSyntax::Html) {
        document = std::make_unique<XmlDocument>(bytes, XmlDocument::Syntax::Html, book, member);
    } else {
        try {
            document = std::make_unique<XmlDocument>(bytes, XmlDocument::Syntax::Xml, book, member);
        } catch (const EBookError& e) {
            // Browsers read a broken page as HTML, and so does a reader here; the book says so.
            // A broken picture has no text to save.
            if (syntax == ContentSyntax::Svg) return e.Reason();
            recovered = e.Reason();
            document = std::make_unique<XmlDocument>(bytes, XmlDocument::Syntax::Html, book, member);
        }
    }
    DocumentReader(syntax, writer, marks).Read(document->Root());
    return recovered;
}
