// Text loading: encoding detection and conversion, then the line rules (CR, LF or CR LF end a
// line, a NUL ends the text, a break at the very end makes no empty line), both from memory
// and from a file. The lines are checked against a plain re-reading of the rules.
#include <fuzzer/FuzzedDataProvider.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/base/Exceptions.h"
#include "core/text/StringList.h"
#include "core/text/TextDecoder.h"
#include "core/text/Utf8.h"

namespace {

[[noreturn]] void Fail(const char* what) {
    std::fprintf(stderr, "text fault: %s\n", what);
    std::abort();
}

std::vector<std::string> ReferenceLines(const std::string& text) {
    std::vector<std::string> lines;
    std::string line;
    bool open = false;
    for (std::size_t i = 0; i < text.size() && text[i] != '\0'; ++i) {
        const char c = text[i];
        if (c == '\r' || c == '\n') {
            lines.push_back(line);
            line.clear();
            open = false;
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
        } else {
            line += c;
            open = true;
        }
    }
    if (open) lines.push_back(line);
    return lines;
}

void CheckLines(const TStrings& list, const std::vector<std::string>& expected) {
    if (list.Count() != expected.size()) Fail("wrong number of lines");
    std::string joined;
    for (std::size_t i = 0; i < expected.size(); ++i) {
        if (list.Strings(i) != expected[i]) Fail("a line differs");
        joined += expected[i] + "\r\n";
    }
    if (list.Text() != joined) Fail("joined text differs");
}

// A file in memory, named by its /proc path, so the loaders read through the file system.
class MemoryFile {
public:
    explicit MemoryFile(const std::string& bytes) : fd_(memfd_create("fuzz-text", MFD_CLOEXEC)) {
        if (fd_ < 0 || ::write(fd_, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size()))
            Fail("cannot make the memory file");
        path_ = "/proc/self/fd/" + std::to_string(fd_);
    }
    ~MemoryFile() { ::close(fd_); }
    MemoryFile(const MemoryFile&) = delete;
    MemoryFile& operator=(const MemoryFile&) = delete;
    const std::string& Path() const { return path_; }

private:
    int fd_;
    std::string path_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider in(data, size);
    const std::string encoding = in.PickValueInArray<std::string>(
        {"auto", "auto", "auto", "utf-8", "UTF8", "cp1251", "koi8-r", "cp866", "utf-16", "utf-16le",
         "utf-16be", "utf-32", "cp1252", "iso-8859-5", "gb18030", "shift_jis", "no-such-encoding"});
    const int codePage = in.PickValueInArray({1251, 1251, 1252, 866, 1250, 1253, 1257});
    const bool fromFile = in.ConsumeBool();
    const std::string bytes = in.ConsumeRemainingBytesAsString();

    std::string decoded;
    try {
        decoded = DecodeText(bytes, encoding, codePage);
    } catch (const Exception&) {
        if (IsKnownEncoding(encoding)) Fail("a known encoding failed");
        return 0;
    }
    // Every encoding takes at least one byte a character and gives one byte back.
    if (decoded.size() > bytes.size()) Fail("decoded text grew");
    const bool ascii = std::all_of(bytes.begin(), bytes.end(), [](char c) { return (c & 0x80) == 0; });
    if (encoding == "auto" && ascii && decoded != bytes) Fail("plain ASCII text changed");

    // For the Unicode layout: UTF-8 without a byte order mark; a text converted from any other
    // encoding, or read in the code page, is UTF-8 throughout.
    const std::string utf8 = DecodeTextToUtf8(bytes, encoding, codePage);
    // A mark after the file's own is a character of the text (a zero-width no-break space), in
    // UTF-8 as in UTF-16, which auto reads by its mark.
    const bool markedTwice = bytes.starts_with("\xEF\xBB\xBF\xEF\xBB\xBF") ||
                             (encoding == "auto" && (bytes.starts_with("\xFF\xFE\xFF\xFE") ||
                                                     bytes.starts_with("\xFE\xFF\xFE\xFF")));
    if (utf8.starts_with("\xEF\xBB\xBF") && !markedTwice &&
        (encoding == "auto" || encoding == "utf-8" || encoding == "UTF8"))
        Fail("byte order mark kept");
    const bool readAsUtf8 = encoding == "utf-8" || encoding == "UTF8" ||
                            (encoding == "auto" && ReadingOf(bytes, encoding) != TextReading::EightBit);
    if (!readAsUtf8 && !IsUtf8(utf8)) Fail("converted text is not UTF-8");
    if (ReadsAsUnicode(bytes, encoding, codePage, TextMode::Auto) && !(encoding == "auto" && readAsUtf8))
        Fail("Unicode layout chosen for a text that is not UTF-8 read \"auto\"");

    const std::vector<std::string> expected = ReferenceLines(decoded);
    TStringList list;
    list.SetText(decoded);
    CheckLines(list, expected);

    if (fromFile) {
        const MemoryFile file(bytes);
        TStringList loaded;
        LoadTextFile(loaded, file.Path(), encoding, codePage);
        CheckLines(loaded, expected);
        if (encoding == "auto") {
            // Plain bytes through the string list's own loader: same rules, no decoding.
            TStringList raw;
            raw.LoadFromFile(file.Path());
            CheckLines(raw, ReferenceLines(bytes));
        }
    }
    return 0;
}
