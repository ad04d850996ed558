// Books in a markup (FictionBook XML, plain or zipped, and EPUB archives; one target each, built
// from this source with FOLIMAR_FUZZ_BOOK naming the kind): every input is read or refused with a
// book error, never a crash, a hang or unbounded memory. What is read is UTF-8 paragraphs, each
// ended by a line break, with no control character but the form feeds of chapter breaks, and
// only when they were asked for. A cover the book holds is decoded as a conversion decodes it:
// shown or refused with a picture error.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "core/base/Exceptions.h"
#include "core/books/BookLoader.h"
#include "core/pictures/PictureDecoder.h"

namespace {

[[noreturn]] void Fail(const char* what) {
    std::fprintf(stderr, "book fault: %s\n", what);
    std::abort();
}

void Check(const std::string& text, bool chapterBreaks) {
    if (!text.empty() && text.back() != '\n') Fail("the last paragraph is not ended");
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte == '\f' && !chapterBreaks) Fail("a chapter break nobody asked for");
        if ((byte < 0x20 && byte != '\n' && byte != '\f') || byte == 0x7F) Fail("a control character");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const bool chapterBreaks = size % 2 == 1;
    // Read as the kind the target is for, and as whatever the content looks like.
    for (const InputKind input : {InputKind::FOLIMAR_FUZZ_BOOK, InputKind::Auto}) {
        try {
            const Book book = ReadBook(bytes, FOLIMAR_FUZZ_BOOK_NAME, input, chapterBreaks);
            Check(book.text, chapterBreaks);
            if (!book.cover.empty()) DecodePicture(book.cover, PictureLimits{}, 480, 800);
        } catch (const Exception&) {
        }
    }
    return 0;
}
