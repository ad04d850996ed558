#include "core/books/XmlErrors.h"
#include "core/i18n/Tr.h"

#include <libxml/xmlerror.h>

namespace {

std::string FirstLine(const char* text) {
    std::string line = text != nullptr ? text : "";
    line = line.substr(0, line.find('\n'));
    while (!line.empty() && (line.back() == ' ' || line.back() == '\r')) line.pop_back();
    return line;
}

bool Contains(const std::string& text, const char* part) {
    return text.find(part) != std::string::npos;
}

// The parser's commonest complaints about a broken document, in its own English words with its
// names and line as %1 to %3, so that they can be worded in the user's language. One is only
// taken when it gives back the parser's message exactly: a parser that words it otherwise is
// quoted as it is. One whose own words would say less than the fault does is worded ours
// whenever the parser gives its code.
struct Wording {
    int code;
    const char* original;
    bool ours = false;
};
constexpr Wording kWordings[] = {
    {XML_ERR_TAG_NAME_MISMATCH, TR_NOOP("Opening and ending tag mismatch: %1 line %3 and %2")},
    {XML_ERR_TAG_NOT_FINISHED, TR_NOOP("Premature end of data in tag %1 line %3")},
    {XML_ERR_GT_REQUIRED, TR_NOOP("Couldn't find end of Start Tag %1 line %3")},
    {XML_ERR_GT_REQUIRED, TR_NOOP("expected '>'")},
    {XML_ERR_UNDECLARED_ENTITY, TR_NOOP("Entity '%1' not defined")},
    {XML_ERR_DOCUMENT_END, TR_NOOP("Extra content at the end of the document")},
    {XML_ERR_DOCUMENT_EMPTY, TR_NOOP("Document is empty")},
    {XML_ERR_DOCUMENT_EMPTY, TR_NOOP("Start tag expected, '<' not found")},
    {XML_ERR_NAME_REQUIRED, TR_NOOP("StartTag: invalid element name")},
    {XML_ERR_NAME_REQUIRED, TR_NOOP("error parsing attribute name")},
    {XML_ERR_SPACE_REQUIRED, TR_NOOP("attributes construct error")},
    {XML_ERR_ENTITYREF_SEMICOL_MISSING, TR_NOOP("EntityRef: expecting ';'")},
    {XML_ERR_ATTRIBUTE_WITHOUT_VALUE, TR_NOOP("attribute %1 has no value"), true},
    {XML_ERR_ATTRIBUTE_REDEFINED, TR_NOOP("Attribute %1 redefined")},
    {XML_ERR_LT_IN_ATTRIBUTE, TR_NOOP("Unescaped '<' not allowed in attributes values")},
    {XML_ERR_ATTRIBUTE_NOT_STARTED, TR_NOOP("AttValue: \" or ' expected")},
    {XML_NS_ERR_UNDEFINED_NAMESPACE, TR_NOOP("Namespace prefix %1 on %2 is not defined")},
    {XML_ERR_INVALID_ENCODING, TR_NOOP("Document labelled UTF-16 but has UTF-8 content")},
};

}  // namespace

XmlErrors::XmlErrors() {
    xmlInitParser();
    savedContext_ = xmlStructuredErrorContext;
    savedHandler_ = xmlStructuredError;
    xmlSetStructuredErrorFunc(this, OnError);
}

XmlErrors::~XmlErrors() {
    xmlSetStructuredErrorFunc(savedContext_, savedHandler_);
}

void XmlErrors::OnError(void* collector, xmlError* error) {
    auto& self = *static_cast<XmlErrors*>(collector);
    if (error == nullptr || error->level < XML_ERR_ERROR) return;
    // The character conversion knows no line, and reads ahead of the parser: the line is where
    // the parser stopped for it.
    if (self.line_ == 0) self.line_ = error->line;
    // The first error says what is wrong; later ones follow from it.
    if (self.Any()) return;
    if (self.context_ != nullptr && self.context_->input != nullptr)
        self.contextLine_ = self.context_->input->line;
    self.first_ = {error->domain,          error->code, FirstLine(error->message), FirstLine(error->str1),
                   FirstLine(error->str2), error->int1};
    if (self.first_.message.empty()) self.first_.message = Tr("unknown error");
    if (self.context_ != nullptr && self.context_->input != nullptr &&
        self.context_->input->encoding != nullptr)
        self.encoding_ = reinterpret_cast<const char*>(self.context_->input->encoding);
}

std::string XmlErrors::Reason(const std::string& member) const {
    const std::string line = std::to_string(line_ > 0 ? line_ : contextLine_ > 0 ? contextLine_ : 1);
    if (member.empty()) return Tr("broken XML at line %1: %2", {line, Cause()});
    return Tr("broken XML in %1 at line %2: %3", {member, line, Cause()});
}

std::string XmlErrors::Cause() const {
    if (!Any()) return Tr("Document is empty");
    const std::string& message = first_.message;
    if (first_.domain == XML_FROM_I18N && first_.code == XML_I18N_CONV_FAILED)
        return encoding_.empty()
                   ? Tr("the text is not in the encoding its XML declaration names (bytes %1)",
                        {first_.detail})
                   : Tr("the text is not in %1, the encoding its XML declaration names (bytes %2)",
                        {encoding_, first_.detail});
    if (first_.code == XML_ERR_INVALID_CHAR && Contains(message, "not proper UTF-8")) {
        std::string bytes = first_.detail;
        if (bytes.rfind("Bytes: ", 0) == 0) bytes.erase(0, 7);
        return Tr("the text is not UTF-8, and its XML declaration names no other encoding (bytes %1)",
                  {bytes});
    }
    if (first_.code == XML_ERR_UNSUPPORTED_ENCODING)
        return Tr("its XML declaration names an encoding that cannot be read, %1", {first_.detail});
    if (Contains(message, "Excessive depth")) return Tr("the elements nest deeper than 256 levels");
    // Limits of the parser are named as limits, without its advice on how to lift them.
    if (const std::size_t at = message.find(" use XML_PARSE_HUGE"); at != std::string::npos)
        return Tr("past a limit of the reader: %1", {message.substr(0, at)});
    const std::string number = std::to_string(first_.number);
    for (const Wording& wording : kWordings)
        if (wording.code == first_.code &&
            (wording.ours ||
             FillArguments(wording.original, {first_.detail, first_.detail2, number}) == message))
            return Tr(wording.original, {first_.detail, first_.detail2, number});
    return message;
}
