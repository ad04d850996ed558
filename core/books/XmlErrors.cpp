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
    self.first_ = {error->domain, error->code, FirstLine(error->message), FirstLine(error->str1)};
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
    return message;
}
