#include "core/text/StringList.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "core/base/Exceptions.h"
#include "core/base/FileDescriptor.h"
#include "core/i18n/Tr.h"

namespace {

constexpr std::string_view kLineBreak = "\r\n";

// What the lines of a text come to: the size of their joined form and their count.
struct JoinedShape {
    std::size_t end = 0;  // the characters before the first NUL, the only ones that count
    std::size_t size = 0;
    std::size_t lines = 0;
    bool carriageReturns = false;  // whether a CR comes before the end
};

JoinedShape ShapeOf(std::string_view text) {
    JoinedShape shape;
    shape.end = std::min(text.find('\0'), text.size());
    const std::size_t end = shape.end;
    if (std::memchr(text.data(), '\r', end) == nullptr) {
        // Only LFs break lines, as in most texts: counted by the library's vector code, not
        // byte by byte.
        shape.lines = static_cast<std::size_t>(std::count(text.data(), text.data() + end, '\n'));
        shape.size = end + shape.lines * (kLineBreak.size() - 1);
        if (end > 0 && text[end - 1] != '\n') {
            shape.size += kLineBreak.size();
            ++shape.lines;
        }
        return shape;
    }
    shape.carriageReturns = true;
    bool open = false;
    for (std::size_t i = 0; i < end; ++i) {
        const char c = text[i];
        if (c == '\r' || c == '\n') {
            shape.size += kLineBreak.size();
            ++shape.lines;
            open = false;
            if (c == '\r' && i + 1 < end && text[i + 1] == '\n') ++i;
        } else {
            ++shape.size;
            open = true;
        }
    }
    if (open) {
        shape.size += kLineBreak.size();
        ++shape.lines;
    }
    return shape;
}

}  // namespace

std::size_t TStrings::Count() const {
    return count_;
}

std::string TStrings::Strings(std::size_t index) const {
    if (index >= count_) throw Exception(Tr("List index out of bounds (%1)", {std::to_string(index)}));
    BuildIndex();
    const std::size_t begin = lineStarts_[index];
    const std::size_t end = index + 1 < lineStarts_.size() ? lineStarts_[index + 1] : joined_.size();
    return joined_.substr(begin, end - begin - kLineBreak.size());
}

std::size_t TStrings::LineStart(std::size_t index) const {
    if (index >= count_) return joined_.size();
    BuildIndex();
    return lineStarts_[index];
}

void TStrings::Add(std::string_view line) {
    joined_.append(line);
    joined_.append(kLineBreak);
    ++count_;
    Changed();
}

void TStrings::Clear() {
    joined_.clear();
    count_ = 0;
    Changed();
}

void TStrings::Assign(const TStrings& source) {
    if (&source == this) return;
    joined_ = source.joined_;
    count_ = source.count_;
    Changed();
}

void TStrings::SetText(std::string_view text) {
    joined_.clear();
    count_ = 0;
    // The exact size: growing by doubling would hold a book up to three times over.
    joined_.reserve(ShapeOf(text).size);
    lineOpen_ = false;
    bool pendingCR = false;
    bool ended = false;
    AppendLines(text, pendingCR, ended);
    FinishLines();
    Changed();
}

void TStrings::TakeText(std::string&& text) {
    const JoinedShape shape = ShapeOf(text);
    if (shape.size > text.capacity()) {
        SetText(text);
        text.clear();
        return;
    }
    // Every piece of the text becomes at least as long as it was (a character stays one byte,
    // a break becomes CR LF), so filling from the back never overwrites what is still unread.
    std::size_t in = shape.end;
    text.resize(shape.size);
    std::size_t out = shape.size;
    const auto putBreak = [&] {
        text[--out] = '\n';
        text[--out] = '\r';
    };
    if (in > 0 && text[in - 1] != '\r' && text[in - 1] != '\n') putBreak();
    while (in > 0 && !shape.carriageReturns) {
        // A line at a time: its characters moved whole, its LF made CR LF.
        const auto* lf = static_cast<const char*>(::memrchr(text.data(), '\n', in));
        const std::size_t first = lf ? static_cast<std::size_t>(lf - text.data()) + 1 : 0;
        out -= in - first;
        std::memmove(text.data() + out, text.data() + first, in - first);
        in = first;
        if (lf) {
            --in;
            putBreak();
        }
    }
    while (in > 0) {
        const char c = text[--in];
        if (c == '\r' || c == '\n') {
            if (c == '\n' && in > 0 && text[in - 1] == '\r') --in;
            putBreak();
        } else {
            text[--out] = c;
        }
    }
    joined_.swap(text);
    text.clear();
    count_ = shape.lines;
    lineOpen_ = false;
    Changed();
}

// Appends text to the lines by the line rules. A CR at the end of one chunk and an LF at the
// start of the next are one break, so the state travels between calls.
void TStrings::AppendLines(std::string_view text, bool& pendingCR, bool& ended) {
    const char* p = text.data();
    const char* const end = p + text.size();
    while (p < end && !ended) {
        if (pendingCR && *p == '\n') ++p;
        pendingCR = false;
        const char* run = p;
        while (p < end && *p != '\r' && *p != '\n' && *p != '\0') ++p;
        joined_.append(run, p);
        if (p > run) lineOpen_ = true;
        if (p == end) break;
        if (*p == '\0') {
            ended = true;
            break;
        }
        pendingCR = *p == '\r';
        joined_.append(kLineBreak);
        ++count_;
        lineOpen_ = false;
        ++p;
    }
}

void TStrings::FinishLines() {
    if (lineOpen_) {
        joined_.append(kLineBreak);
        ++count_;
    }
    lineOpen_ = false;
}

void TStrings::LoadFromFile(const std::string& path) {
    FileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    struct stat info {};
    if (file.Get() < 0 || ::fstat(file.Get(), &info) != 0) throw EFOpenError(path, errno);
    if (S_ISDIR(info.st_mode)) throw EFOpenError(path, EISDIR);

    // Read in chunks straight into the joined form, so a book is held once, not twice.
    std::string joined;
    joined.reserve(static_cast<std::size_t>(info.st_size) + kLineBreak.size());
    joined_.swap(joined);
    const std::size_t oldCount = count_;
    count_ = 0;
    lineOpen_ = false;
    bool pendingCR = false;
    bool ended = false;
    std::string chunk(1 << 20, '\0');
    while (!ended) {
        const ssize_t got = ::read(file.Get(), chunk.data(), chunk.size());
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) {
            // Leave the lines as they were: a failed load changes nothing.
            joined_.swap(joined);
            count_ = oldCount;
            lineOpen_ = false;
            throw EFOpenError(path, errno);
        }
        if (got == 0) break;
        AppendLines(std::string_view(chunk.data(), static_cast<std::size_t>(got)), pendingCR, ended);
    }
    FinishLines();
    joined_.shrink_to_fit();
    Changed();
}

void TStrings::BuildIndex() const {
    if (indexValid_) return;
    lineStarts_.clear();
    lineStarts_.reserve(count_);
    std::size_t start = 0;
    while (lineStarts_.size() < count_) {
        lineStarts_.push_back(start);
        start = joined_.find(kLineBreak, start) + kLineBreak.size();
    }
    indexValid_ = true;
}

void TStrings::Changed() {
    ++changes_;
    indexValid_ = false;
    lineStarts_.clear();
}
