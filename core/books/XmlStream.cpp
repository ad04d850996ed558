#include "core/books/XmlStream.h"

#include <libxml/parser.h>
#include <libxml/parserInternals.h>

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>

#include "core/base/Exceptions.h"
#include "core/books/BookError.h"
#include "core/books/XmlErrors.h"
#include "core/i18n/Tr.h"
#include "core/text/TextDecoder.h"

namespace {

// As for the documents (see XmlDocument): no NOENT, no DTDLOAD, no HUGE.
constexpr int kOptions = XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING | XML_PARSE_NOCDATA;

struct State {
    XmlStream::Handler* handler;
    xmlParserCtxt* context;
    XmlErrors* errors;
    std::string refusal;
};

State& StateOf(void* userData) {
    return *static_cast<State*>(userData);
}

void OnStart(void* userData, const xmlChar* localName, const xmlChar*, const xmlChar*, int, const xmlChar**,
             int count, int, const xmlChar** attributes) {
    State& state = StateOf(userData);
    state.handler->Start(reinterpret_cast<const char*>(localName), XmlStream::Attributes(attributes, count));
    // Exceptions must not cross the parser's C frames: a refusal stops it, and Parse throws.
    if (state.refusal.empty()) {
        state.refusal = state.handler->Refusal();
        if (!state.refusal.empty()) xmlStopParser(state.context);
    }
}

void OnEnd(void* userData, const xmlChar* localName, const xmlChar*, const xmlChar*) {
    StateOf(userData).handler->End(reinterpret_cast<const char*>(localName));
}

void OnText(void* userData, const xmlChar* text, int length) {
    StateOf(userData).handler->Text(
        std::string_view(reinterpret_cast<const char*>(text), static_cast<std::size_t>(length)));
}

void OnError(void* userData, xmlError* error) {
    XmlErrors::OnError(StateOf(userData).errors, error);
}

struct ParserFree {
    void operator()(xmlParserCtxt* context) const { xmlFreeParserCtxt(context); }
};

// Where the parser takes its bytes from, a piece at a time: memory or an open file.
struct Source {
    // The bytes not yet handed over; used while fd is negative.
    std::string_view bytes;
    int fd = -1;
    bool failed = false;
};

int ReadSource(void* context, char* buffer, int length) {
    auto& source = *static_cast<Source*>(context);
    if (length <= 0) return 0;
    const auto wanted = static_cast<std::size_t>(length);
    if (source.fd < 0) {
        // With 10 bytes left and 4000 wanted, this call gives 10 and the next gives 0, which the
        // parser takes as the end of the input.
        const std::size_t n = std::min(wanted, source.bytes.size());
        std::memcpy(buffer, source.bytes.data(), n);
        source.bytes.remove_prefix(n);
        return static_cast<int>(n);
    }
    for (;;) {
        const ssize_t n = ::read(source.fd, buffer, wanted);
        if (n >= 0) return static_cast<int>(n);
        // A signal interrupted the read before any byte came, so it is tried again rather than
        // reported as a failure.
        if (errno == EINTR) continue;
        // The flag lets ParseSource tell a failed read from broken XML, which the parser's own
        // state may not show clearly.
        source.failed = true;
        return -1;
    }
}

// Whether the document starts with a UTF-8 or UTF-16 byte order mark. An editor that saves a
// book in Unicode writes one but leaves the declaration naming the code page the book was in;
// the mark tells what the bytes are, and the parser then ignores the declaration's name.
bool StartsWithByteOrderMark(const Source& source) {
    char start[3] = {};
    std::size_t got = 0;
    if (source.fd < 0) {
        got = std::min(sizeof start, source.bytes.size());
        std::memcpy(start, source.bytes.data(), got);
    } else {
        const ssize_t n = ::pread(source.fd, start, sizeof start, 0);
        got = n > 0 ? static_cast<std::size_t>(n) : 0;
    }
    return ByteOrderMarkOf(std::string_view(start, got)) != ByteOrderMark::none;
}

// The document read from the source, a piece at a time, so that a whole book is never copied.
void ParseSource(Source& source, XmlStream::Handler& handler, const std::string& book,
                 const std::string& member) {
    const int options = kOptions | (StartsWithByteOrderMark(source) ? XML_PARSE_IGNORE_ENC : 0);
    XmlErrors errors;
    xmlSAXHandler sax{};
    sax.initialized = XML_SAX2_MAGIC;
    sax.startElementNs = OnStart;
    sax.endElementNs = OnEnd;
    sax.characters = OnText;
    sax.cdataBlock = OnText;
    sax.serror = OnError;
    State state{&handler, nullptr, &errors, {}};
    const std::unique_ptr<xmlParserCtxt, ParserFree> context(
        xmlCreateIOParserCtxt(&sax, &state, ReadSource, nullptr, &source, XML_CHAR_ENCODING_NONE));
    if (!context) throw EOutOfResources(Tr("Out of memory"));
    state.context = context.get();
    errors.Watch(context.get());
    xmlCtxtUseOptions(context.get(), options);
    xmlParseDocument(context.get());
    // Checking a declared entity can leave a scrap of a document behind; the context does not
    // free it.
    if (context->myDoc != nullptr) {
        xmlFreeDoc(context->myDoc);
        context->myDoc = nullptr;
    }

    if (source.failed) throw EFOpenError(book);
    if (!state.refusal.empty()) throw EBookError(book, state.refusal);
    if (context->wellFormed && !errors.Any()) return;
    throw EBookError(book, errors.Reason(member));
}

}  // namespace

std::string XmlStream::Attributes::Value(std::string_view localName) const {
    // Five pointers an attribute: local name, prefix, namespace, start and end of the value.
    for (int i = 0; i < count_; ++i) {
        const unsigned char* const* attribute = values_ + 5 * i;
        if (localName != reinterpret_cast<const char*>(attribute[0])) continue;
        return std::string(reinterpret_cast<const char*>(attribute[3]),
                           static_cast<std::size_t>(attribute[4] - attribute[3]));
    }
    return {};
}

void XmlStream::Parse(std::string_view bytes, Handler& handler, const std::string& book,
                      const std::string& member) {
    Source source;
    source.bytes = bytes;
    ParseSource(source, handler, book, member);
}

void XmlStream::ParseFile(int fd, Handler& handler, const std::string& book) {
    Source source;
    // The descriptor is read from its current position and left open for the caller to close.
    source.fd = fd;
    ParseSource(source, handler, book, "");
}
