#pragma once

#include <libxml/parser.h>

#include <string>

// What libxml2 says while one document is parsed, kept instead of printed, and told as one line
// a reader understands. The parse context's own handler takes what the parser says; what the
// character conversion and the input layer say (they know no context) goes to the handler of
// the thread, which libxml2 keeps per thread: it is set for the parse and put back after, so
// books read on other threads at the same time are not touched.
class XmlErrors {
public:
    XmlErrors();
    ~XmlErrors();
    XmlErrors(const XmlErrors&) = delete;
    XmlErrors& operator=(const XmlErrors&) = delete;

    // The context whose input the errors concern: its line and declared encoding.
    void Watch(xmlParserCtxt* context) { context_ = context; }
    // For a parse context's serror (its user data this collector) and the thread's handler.
    static void OnError(void* collector, xmlError* error);

    bool Any() const { return !first_.message.empty(); }
    // "broken XML[ in <member>] at line <n>: <what is wrong>"; member is "" for a whole file.
    std::string Reason(const std::string& member) const;

private:
    std::string Cause() const;

    struct Error {
        int domain = 0;
        int code = 0;
        std::string message;  // the first line, trimmed
        std::string detail;   // the parser's str1: a name, or the bytes it stopped at
        std::string detail2;  // its str2: a second name
        int number = 0;       // its int1: a line
    };

    xmlParserCtxt* context_ = nullptr;
    Error first_;
    std::string encoding_;  // as the declaration names it, when the first error came
    int line_ = 0;          // of the first error that knows its line
    int contextLine_ = 0;   // where the parser was at the first error
    void* savedContext_ = nullptr;
    xmlStructuredErrorFunc savedHandler_ = nullptr;
};
