#include "core/books/XmlStream.h"

#include <libxml/parser.h>
#include <libxml/parserInternals.h>

#include <limits>
#include <memory>

#include "core/books/BookError.h"

namespace {

// As for the documents (see XmlDocument): no NOENT, no DTDLOAD, no HUGE.
constexpr int kOptions = XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING | XML_PARSE_NOCDATA;

struct State {
    XmlStream::Handler* handler;
    xmlParserCtxt* context;
    std::string firstError;
    std::string refusal;
};

State& StateOf(void* userData) {
    return *static_cast<State*>(userData);
}

void OnStart(void* userData, const xmlChar* localName, const xmlChar*, const xmlChar*, int, const xmlChar**,
             int, int, const xmlChar**) {
    State& state = StateOf(userData);
    state.handler->Start(reinterpret_cast<const char*>(localName));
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
    State& state = StateOf(userData);
    if (state.firstError.empty() && error != nullptr && error->level >= XML_ERR_ERROR &&
        error->message != nullptr)
        state.firstError = std::to_string(error->line) + ": " + error->message;
}

struct ParserFree {
    void operator()(xmlParserCtxt* context) const { xmlFreeParserCtxt(context); }
};

}  // namespace

void XmlStream::Parse(std::string_view bytes, Handler& handler, const std::string& book,
                      const std::string& member) {
    const std::string where = member.empty() ? std::string() : " in " + member;
    if (bytes.size() > static_cast<std::size_t>(std::numeric_limits<int>::max()))
        throw EBookError(book, "the XML" + where + " is too large");
    xmlInitParser();
    // (libxml2 2.9's static input buffers lose their place when they shrink: the parser gets a copy.)
    const std::unique_ptr<xmlParserCtxt, ParserFree> context(
        xmlCreateMemoryParserCtxt(bytes.data(), static_cast<int>(bytes.size())));
    if (!context) throw EBookError(book, "broken XML" + where + " at line 1: Document is empty");

    xmlSAXHandler sax{};
    sax.initialized = XML_SAX2_MAGIC;
    sax.startElementNs = OnStart;
    sax.endElementNs = OnEnd;
    sax.characters = OnText;
    sax.cdataBlock = OnText;
    sax.serror = OnError;
    *context->sax = sax;
    State state{&handler, context.get(), {}, {}};
    context->userData = &state;
    xmlCtxtUseOptions(context.get(), kOptions);
    xmlParseDocument(context.get());

    if (!state.refusal.empty()) throw EBookError(book, state.refusal);
    if (context->wellFormed && state.firstError.empty()) return;
    if (state.firstError.empty()) state.firstError = "1: Document is empty";
    while (!state.firstError.empty() && (state.firstError.back() == '\n' || state.firstError.back() == ' '))
        state.firstError.pop_back();
    throw EBookError(book, "broken XML" + where + " at line " + state.firstError);
}
