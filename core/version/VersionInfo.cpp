/*
 * Locates a named section in an ELF file and answers version queries from the block stored there.
 * ExecutableFile gives bounded reads, FindSection walks the section headers with them, and the two
 * file functions each open the file anew and locate the block again. VerQueryValueA never touches
 * the file: it walks the caller's buffer through BlockReader and writes converted texts behind the
 * block. Callers therefore ask for the size, fill a buffer of that size, and only then query it.
 * Failures come back as false, 0 or an empty optional.
 */
#include "core/version/VersionInfo.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cstring>
#include <string_view>
#include <vector>

#include "core/base/Exceptions.h"
#include "core/base/FileDescriptor.h"
#include "core/text/AsciiCase.h"
#include "core/text/CodePage.h"

namespace {

// A version block larger than this is not one of ours; it also keeps the doubled buffer size
// far from overflowing.
constexpr std::uint64_t kMaxBlockSize = 1u << 20;

// Section header and name tables of any sane executable are far smaller.
constexpr std::uint64_t kMaxTableSize = 16u << 20;

constexpr std::uint32_t kFixedFileInfoSignature = 0xFEEF04BD;
constexpr std::size_t kFixedFileInfoSize = 52;
constexpr std::size_t kNodeHeaderSize = 6;

// ---- the file ----

class ExecutableFile {
public:
    // A null path, a failed open or anything but a regular file leaves size_ at 0, so no bytes can
    // be read from it. The size is taken once, here, and all later range checks use it.
    explicit ExecutableFile(const char* path) : fd_(path ? ::open(path, O_RDONLY | O_CLOEXEC) : -1) {
        struct stat st {};
        if (fd_.Valid() && ::fstat(fd_.Get(), &st) == 0 && S_ISREG(st.st_mode))
            size_ = static_cast<std::uint64_t>(st.st_size);
    }

    std::uint64_t Size() const { return size_; }

    // Reads exactly count bytes at offset, which must lie inside the file.
    bool Read(std::uint64_t offset, std::uint64_t count, void* out) const {
        // Compared by subtraction because offset + count could wrap around for values taken from a
        // damaged header.
        if (!fd_.Valid() || offset > size_ || count > size_ - offset) return false;
        auto* bytes = static_cast<char*>(out);
        while (count > 0) {
            // pread may return less than asked, so the loop goes on from where it stopped. Getting
            // 0 means the file now ends earlier than size_ says.
            const ssize_t got = ::pread(fd_.Get(), bytes, count, static_cast<off_t>(offset));
            if (got <= 0) return false;
            bytes += got;
            offset += static_cast<std::uint64_t>(got);
            count -= static_cast<std::uint64_t>(got);
        }
        return true;
    }

private:
    FileDescriptor fd_;
    std::uint64_t size_ = 0;
};

// Reads a little-endian number of up to 8 bytes, starting from the highest one: E3 04 gives
// 0x04E3.
std::uint64_t Little(const std::uint8_t* bytes, std::size_t count) {
    std::uint64_t value = 0;
    for (std::size_t i = count; i-- > 0;) value = (value << 8) | bytes[i];
    return value;
}

std::optional<FileSection> FindSection(const ExecutableFile& file, std::string_view name) {
    constexpr std::uint16_t kExtendedIndex = 0xFFFF;
    constexpr std::uint32_t kNoBits = 8;

    std::array<std::uint8_t, 64> header{};
    if (!file.Read(0, 52, header.data())) return std::nullopt;  // 52: the smaller, 32-bit header
    constexpr std::uint8_t kMagic[] = {0x7F, 'E', 'L', 'F'};
    constexpr std::uint8_t kLittleEndian = 1;
    if (std::memcmp(header.data(), kMagic, sizeof kMagic) != 0 || header[5] != kLittleEndian)
        return std::nullopt;
    // Byte 4 is the ELF class, 1 for 32-bit and 2 for 64-bit. It lies within the first 52 bytes,
    // so it can be tested before the longer header is read.
    const bool wide = header[4] == 2;
    if (!wide && header[4] != 1) return std::nullopt;
    if (wide && !file.Read(0, 64, header.data())) return std::nullopt;

    // Field places of the file header and of a section header, 32- then 64-bit.
    const std::uint64_t shoff = wide ? Little(&header[0x28], 8) : Little(&header[0x20], 4);
    const std::uint64_t shentsize = Little(&header[wide ? 0x3A : 0x2E], 2);
    std::uint64_t shnum = Little(&header[wide ? 0x3C : 0x30], 2);
    std::uint64_t shstrndx = Little(&header[wide ? 0x3E : 0x32], 2);
    const std::size_t entryNeeded = wide ? 64 : 40;
    const std::size_t offsetAt = wide ? 24 : 16;
    const std::size_t sizeAt = wide ? 32 : 20;
    const std::size_t linkAt = wide ? 40 : 24;
    const std::size_t fieldWidth = wide ? 8 : 4;

    // Entries may be larger than needed, as the table is stepped by shentsize, but not smaller.
    // This test also keeps the divisor below from being zero and its subtraction from wrapping.
    if (shoff == 0 || shentsize < entryNeeded || shoff > file.Size()) return std::nullopt;
    // Section 0 is read ahead of the table because ELF keeps the real section count in its size
    // field and the real name table index in its link field when the file header's 16-bit fields
    // cannot hold them.
    std::vector<std::uint8_t> first(entryNeeded);
    if (!file.Read(shoff, entryNeeded, first.data())) return std::nullopt;
    if (shnum == 0) shnum = Little(&first[sizeAt], fieldWidth);  // more than 0xFF00 sections
    if (shstrndx == kExtendedIndex) shstrndx = Little(&first[linkAt], 4);
    // The division comes first: once it holds, shnum * shentsize is no larger than the file and
    // cannot overflow in the next test.
    if (shnum == 0 || shnum > (file.Size() - shoff) / shentsize || shnum * shentsize > kMaxTableSize ||
        shstrndx >= shnum) {
        return std::nullopt;
    }

    std::vector<std::uint8_t> table(shnum * shentsize);
    if (!file.Read(shoff, table.size(), table.data())) return std::nullopt;
    const auto entry = [&](std::uint64_t index) { return &table[index * shentsize]; };

    const std::uint8_t* strings = entry(shstrndx);
    const std::uint64_t stringsOffset = Little(strings + offsetAt, fieldWidth);
    const std::uint64_t stringsSize = Little(strings + sizeAt, fieldWidth);
    // A section without bits occupies no bytes in the file, so its offset is meaningless. The size
    // is limited before memory is allocated for it.
    if (Little(strings + 4, 4) == kNoBits || stringsSize > kMaxTableSize) return std::nullopt;
    std::vector<char> names(stringsSize);
    if (!file.Read(stringsOffset, stringsSize, names.data())) return std::nullopt;

    // Entry 0 is the reserved null section and is never a match.
    for (std::uint64_t i = 1; i < shnum; ++i) {
        const std::uint8_t* section = entry(i);
        const std::uint64_t nameAt = Little(section, 4);
        if (nameAt >= names.size()) continue;
        const char* begin = names.data() + nameAt;
        // The name has to end inside the table. Without this bound a table lacking its last zero
        // would be read past its end.
        const void* end = std::memchr(begin, 0, names.size() - nameAt);
        if (end == nullptr || std::string_view(begin, static_cast<const char*>(end) - begin) != name)
            continue;
        // The first section of that name decides; if it is unusable the search fails instead of
        // trying a later one.
        if (Little(section + 4, 4) == kNoBits) return std::nullopt;
        FileSection place{Little(section + offsetAt, fieldWidth), Little(section + sizeAt, fieldWidth)};
        if (place.offset > file.Size() || place.size > file.Size() - place.offset) return std::nullopt;
        return place;
    }
    return std::nullopt;
}

// Used by both the size and the copy function, so they accept the same blocks. The lower limit
// leaves room for at least a root header.
std::optional<FileSection> FindVersionBlock(const ExecutableFile& file) {
    auto place = FindSection(file, kVersionSectionName);
    if (!place || place->size < kNodeHeaderSize || place->size > kMaxBlockSize) return std::nullopt;
    return place;
}

// ---- the block ----

std::size_t Align32(std::size_t offset) {
    // Rounds up to a multiple of 4: 13 gives 16, and 16 stays 16.
    return (offset + 3) & ~std::size_t{3};
}

// One node of the layout, every part of it inside [start, end).
struct BlockNode {
    std::size_t start = 0;
    std::size_t end = 0;
    std::size_t keyStart = 0;
    std::size_t keyUnits = 0;
    bool text = false;
    std::size_t valueStart = 0;
    std::size_t valueBytes = 0;
    std::size_t childrenStart = 0;
};

// Reads nodes from memory it does not own. Offsets count from the start of the block, not of the
// node. Word does no checking, so its callers must have established that two bytes are there.
class BlockReader {
public:
    BlockReader(const std::uint8_t* bytes, std::size_t size) : bytes_(bytes), size_(size) {}

    std::uint16_t Word(std::size_t at) const { return static_cast<std::uint16_t>(Little(bytes_ + at, 2)); }

    // The node at start, which must end by limit.
    std::optional<BlockNode> Node(std::size_t start, std::size_t limit) const {
        if (limit > size_ || start > limit || limit - start < kNodeHeaderSize) return std::nullopt;
        BlockNode node;
        node.start = start;
        const std::size_t length = Word(start);
        // A length of at least a header also guarantees that Child moves forward on every step and
        // so comes to an end.
        if (length < kNodeHeaderSize || length > limit - start) return std::nullopt;
        node.end = start + length;
        const std::size_t valueLength = Word(start + 2);
        node.text = Word(start + 4) == 1;

        node.keyStart = start + kNodeHeaderSize;
        std::size_t at = node.keyStart;
        while (true) {
            if (node.end - at < 2) return std::nullopt;  // key without its terminator
            if (Word(at) == 0) break;
            at += 2;
            ++node.keyUnits;
        }
        // A node may stop right after its key, without padding or value; the value is then empty
        // and begins at the node's end.
        node.valueStart = std::min(Align32(at + 2), node.end);
        // The stored length counts characters for a text and bytes for binary data, so a text
        // length of 2 means 4 bytes.
        node.valueBytes = node.text ? valueLength * 2 : valueLength;
        if (node.valueBytes > node.end - node.valueStart) {
            // A text is zero-terminated, so a length that runs over only shortens it.
            if (!node.text) return std::nullopt;
            // Clearing the lowest bit keeps whole 16-bit units only.
            node.valueBytes = (node.end - node.valueStart) & ~std::size_t{1};
        }
        // May lie up to three bytes past end when nothing follows the value, which is why Child
        // compares before it subtracts.
        node.childrenStart = Align32(node.valueStart + node.valueBytes);
        return node;
    }

    // Only ASCII letters match regardless of case; any other unit must equal the byte in name
    // exactly.
    bool KeyIs(const BlockNode& node, std::string_view name) const {
        if (node.keyUnits != name.size()) return false;
        for (std::size_t i = 0; i < name.size(); ++i) {
            const std::uint16_t unit = Word(node.keyStart + 2 * i);
            const auto wanted = static_cast<unsigned char>(name[i]);
            if (unit != wanted &&
                !(unit < 0x80 && LowerAscii(static_cast<char>(unit)) == LowerAscii(name[i])))
                return false;
        }
        return true;
    }

    std::optional<BlockNode> Child(const BlockNode& parent, std::string_view name) const {
        std::size_t at = parent.childrenStart;
        while (at < parent.end && parent.end - at >= kNodeHeaderSize) {
            const auto child = Node(at, parent.end);
            // Without a valid length the next sibling cannot be found, so a damaged child ends the
            // search.
            if (!child) return std::nullopt;
            if (KeyIs(*child, name)) return child;
            at = Align32(child->end);
        }
        return std::nullopt;
    }

private:
    const std::uint8_t* bytes_;
    std::size_t size_;
};

// Gives exactly one byte for each unit, which VerQueryValueA counts on when it checks the room for
// a copy. Units missing from the code page, or a code page that cannot be loaded, give '?'.
char ToSystemCodePage(std::uint16_t unit) {
    if (unit < 0x80) return static_cast<char>(unit);
    try {
        const auto& table = CodePageTable(SystemCodePage());
        for (std::size_t byte = 0x80; byte < table.size(); ++byte) {
            if (table[byte] == unit) return static_cast<char>(byte);
        }
    } catch (const Exception&) {
    }
    return '?';
}

}  // namespace

std::optional<FileSection> FindElfSection(const std::string& path, const std::string& name) {
    return FindSection(ExecutableFile(path.c_str()), name);
}

std::uint32_t GetFileVersionInfoSizeA(const char* path, std::uint32_t* handle) {
    if (handle) *handle = 0;
    const ExecutableFile file(path);
    const auto place = FindVersionBlock(file);
    // At most 2 MiB after doubling, so the cast loses nothing. A block of 300 bytes gives 600.
    return place ? static_cast<std::uint32_t>(place->size * 2) : 0;
}

bool GetFileVersionInfoA(const char* path, std::uint32_t /*handle*/, std::uint32_t len, void* data) {
    if (data == nullptr) return false;
    const ExecutableFile file(path);
    const auto place = FindVersionBlock(file);
    // A buffer that holds just the block is accepted, but if the root fills it, VerQueryValueA has
    // no room for copies and refuses every text that is not empty.
    if (!place || place->size > len) return false;
    if (!file.Read(place->offset, place->size, data)) return false;
    std::memset(static_cast<char*>(data) + place->size, 0, len - place->size);
    return true;
}

bool VerQueryValueA(void* block, std::uint32_t size, const char* subBlock, void** buffer,
                    std::uint32_t* len) {
    if (block == nullptr || subBlock == nullptr || buffer == nullptr) return false;
    auto* bytes = static_cast<std::uint8_t*>(block);
    if (size < kNodeHeaderSize) return false;
    // The root's length bounds the layout; what follows it is room for the 8-bit texts.
    const std::size_t rootLength = Little(bytes, 2);
    // A root length beyond the buffer gives the reader a size of 0, so the Node call below fails
    // before it reads anything.
    const BlockReader reader(bytes, rootLength <= size ? rootLength : 0);
    auto node = reader.Node(0, rootLength);
    if (!node || !reader.KeyIs(*node, "VS_VERSION_INFO")) return false;

    std::string_view path(subBlock);
    if (!path.empty() && path.front() == '\\') path.remove_prefix(1);
    bool root = true;
    while (!path.empty()) {
        const std::size_t slash = path.find('\\');
        const std::string_view name = path.substr(0, slash);
        // Refuses a doubled separator, which is also what a path built with an empty table key
        // contains. A single trailing separator is accepted.
        if (name.empty()) return false;
        node = reader.Child(*node, name);
        if (!node) return false;
        root = false;
        path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
    }

    if (root) {
        // The size is tested first so that the signature is read inside the value. With the root's
        // 15-character key the value begins at offset 40.
        if (node->valueBytes < kFixedFileInfoSize ||
            Little(bytes + node->valueStart, 4) != kFixedFileInfoSignature) {
            return false;
        }
        *buffer = bytes + node->valueStart;
        if (len) *len = static_cast<std::uint32_t>(node->valueBytes);
        return true;
    }
    if (!node->text) {
        if (node->valueBytes == 0) return false;
        *buffer = bytes + node->valueStart;
        if (len) *len = static_cast<std::uint32_t>(node->valueBytes);
        return true;
    }

    // Counts up to the first zero, because the stored length normally includes the terminator and
    // may include more.
    std::size_t units = 0;
    while (units < node->valueBytes / 2 && reader.Word(node->valueStart + 2 * units) != 0) ++units;
    static char emptyText[1] = {0};
    // Also reached for a node that only holds children, such as a string table, since those are
    // marked as text with no value. The static byte is reset each time because callers receive a
    // writable pointer to it.
    if (units == 0) {
        emptyText[0] = 0;
        *buffer = emptyText;
    } else {
        // Each copy sits as far behind the root as its source sits inside it. A text of n units
        // fills 2n bytes and its copy n + 1, so copies of different texts do not overlap and
        // earlier results stay valid. In a 300-byte root, a 6-character text at 64 is copied to
        // 364 through 370.
        const std::size_t copyAt = rootLength + node->valueStart;
        if (copyAt + units + 1 > size) return false;
        char* copy = reinterpret_cast<char*>(bytes + copyAt);
        for (std::size_t i = 0; i < units; ++i)
            copy[i] = ToSystemCodePage(reader.Word(node->valueStart + 2 * i));
        copy[units] = 0;
        *buffer = copy;
    }
    if (len) *len = static_cast<std::uint32_t>(units);
    return true;
}
