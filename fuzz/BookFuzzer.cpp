// Books in a markup (FictionBook XML, plain or zipped, and EPUB archives; one target each, built
// from this source with FOLIMAR_FUZZ_BOOK naming the kind): every input is read or refused with a
// book error, never a crash, a hang or unbounded memory. What is read is UTF-8 paragraphs, each
// ended by a line break, with no control character but the form feeds of chapter breaks, and
// only when they were asked for, and the pictures' marks: each a line of its own, numbered from 0
// in order, one for every picture the book gives, and only when pictures were asked for. A cover
// and the pictures the book holds are decoded as a conversion decodes them: shown or refused
// with a picture error.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "core/base/Exceptions.h"
#include "core/books/Base64.h"
#include "core/books/BookLoader.h"
#include "core/pictures/PictureDecoder.h"
#include "core/pictures/PictureMark.h"

namespace {

[[noreturn]] void Fail(const char* what) {
    std::fprintf(stderr, "book fault: %s\n", what);
    std::abort();
}

void Check(const Book& book, bool chapterBreaks, bool pictures) {
    const std::string& text = book.text;
    if (!text.empty() && text.back() != '\n') Fail("the last paragraph is not ended");
    std::size_t marks = 0;
    for (std::size_t at = 0; at < text.size(); ++at) {
        const auto byte = static_cast<unsigned char>(text[at]);
        if (byte == '\f' && !chapterBreaks) Fail("a chapter break nobody asked for");
        if (byte == static_cast<unsigned char>(kPictureMark)) {
            if (!pictures) Fail("a picture nobody asked for");
            if (at > 0 && text[at - 1] != '\n' && text[at - 1] != '\f') Fail("a picture inside a line");
            const std::string line = PictureMarkLine(marks++) + '\n';
            if (text.compare(at, line.size(), line) != 0) Fail("a picture's mark out of order");
            at += line.size() - 1;
            continue;
        }
        if ((byte < 0x20 && byte != '\n' && byte != '\f') || byte == 0x7F) Fail("a control character");
    }
    if (marks != book.pictures.size()) Fail("marks and pictures do not match");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const bool chapterBreaks = size % 2 == 1;
    const bool pictures = size % 4 >= 2;
    // Read as the kind the target is for, and as whatever the content looks like.
    for (const InputKind input : {InputKind::FOLIMAR_FUZZ_BOOK, InputKind::Auto}) {
        try {
            const Book book = ReadBook(bytes, FOLIMAR_FUZZ_BOOK_NAME, input, chapterBreaks, pictures);
            Check(book, chapterBreaks, pictures);
            for (const Book::Picture& picture : book.pictures) {
                if (picture.bytes.empty() == picture.problem.empty())
                    Fail("a picture neither had nor refused");
                const std::optional<std::string> bytes =
                    picture.base64 ? DecodeBase64(picture.bytes) : std::optional<std::string>(picture.bytes);
                try {
                    if (bytes) DecodePicture(*bytes, PictureLimits{}, 480, 800);
                } catch (const Exception&) {
                }
            }
            if (!book.cover.empty()) DecodePicture(book.cover, PictureLimits{}, 480, 800);
        } catch (const Exception&) {
        }
    }
    return 0;
}
