/*
 * Builds a version block in memory and parses dotted version numbers. WriteVersionBlock first
 * assembles a tree of Node values whose texts are already UTF-16 and whose value lengths are
 * already set, then Serialise flattens it depth first, because a node's length is known only after
 * its children are laid out. Numbers go out low byte first. No state is kept between calls, and
 * bad UTF-8, an oversized node or a malformed version number ends in an exception.
 */
#include "core/version/VersionBlockWriter.h"

#include <stdexcept>

#include "core/text/Utf8.h"

namespace {

constexpr std::uint32_t kFixedFileInfoSignature = 0xFEEF04BD;
constexpr std::uint32_t kFixedFileInfoStrucVersion = 0x00010000;
constexpr std::uint32_t kFileFlagsMask = 0x3F;
constexpr std::uint32_t kFileOsNtWindows32 = 0x00040004;
constexpr std::uint32_t kFileTypeApp = 1;

std::u16string Utf16(const std::string& utf8) {
    std::u16string out;
    std::size_t i = 0;
    while (i < utf8.size()) {
        char32_t c = DecodeUtf8(utf8, i);
        if (c == kBadUtf8) throw std::invalid_argument("not UTF-8: " + utf8);
        // Characters above U+FFFF take two units, a surrogate pair: U+1F600 leaves 0xF600 after
        // the subtraction, which gives 0xD83D and 0xDE00.
        if (c >= 0x10000) {
            c -= 0x10000;
            out.push_back(static_cast<char16_t>(0xD800 + (c >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + (c & 0x3FF)));
        } else {
            out.push_back(static_cast<char16_t>(c));
        }
    }
    return out;
}

void Put16(std::vector<std::uint8_t>& out, std::uint16_t value) {
    out.push_back(static_cast<std::uint8_t>(value & 0xFF));
    out.push_back(static_cast<std::uint8_t>(value >> 8));
}

void Put32(std::vector<std::uint8_t>& out, std::uint32_t value) {
    Put16(out, static_cast<std::uint16_t>(value & 0xFFFF));
    Put16(out, static_cast<std::uint16_t>(value >> 16));
}

void Pad32(std::vector<std::uint8_t>& out) {
    while (out.size() % 4 != 0) out.push_back(0);
}

struct Node {
    std::u16string key;
    std::uint16_t type = 0;  // 1: text value, 0: binary value
    std::vector<std::uint8_t> value;
    std::uint16_t valueLength = 0;  // characters for a text, bytes for binary data
    std::vector<Node> children;
};

// Nodes are laid out relative to a 32-bit aligned start, so padding inside a node is
// computed from the node's own first byte.
std::vector<std::uint8_t> Serialise(const Node& node) {
    std::vector<std::uint8_t> out;
    Put16(out, 0);  // wLength, filled in below
    Put16(out, node.valueLength);
    Put16(out, node.type);
    for (char16_t c : node.key) Put16(out, c);
    Put16(out, 0);
    Pad32(out);
    out.insert(out.end(), node.value.begin(), node.value.end());
    for (const Node& child : node.children) {
        // The padding before a child counts towards the parent's length, not towards that of the
        // sibling before it. It also puts the child on an aligned offset, so padding computed
        // inside the child stays right in the whole block.
        Pad32(out);
        const std::vector<std::uint8_t> bytes = Serialise(child);
        out.insert(out.end(), bytes.begin(), bytes.end());
    }
    // The length field has 16 bits. This check also catches texts and translation lists whose
    // valueLength was cut by its cast, since their bytes alone exceed the limit.
    if (out.size() > 0xFFFF) throw std::length_error("version block node too large");
    // Key "A" with text "B" makes 6 header bytes, 4 for the key and its terminator, 2 of padding
    // and 4 of value, so 16 is stored here.
    out[0] = static_cast<std::uint8_t>(out.size() & 0xFF);
    out[1] = static_cast<std::uint8_t>(out.size() >> 8);
    return out;
}

Node TextNode(const std::string& key, const std::string& value) {
    Node node{Utf16(key), 1, {}, 0, {}};
    const std::u16string text = Utf16(value);
    for (char16_t c : text) Put16(node.value, c);
    Put16(node.value, 0);
    // Counts UTF-16 units with the terminator, not bytes: "B" gives 2 although its value takes 4
    // bytes.
    node.valueLength = static_cast<std::uint16_t>(text.size() + 1);
    return node;
}

std::uint32_t High(const std::array<std::uint16_t, 4>& v) {
    return (std::uint32_t{v[0]} << 16) | v[1];
}
std::uint32_t Low(const std::array<std::uint16_t, 4>& v) {
    return (std::uint32_t{v[2]} << 16) | v[3];
}

}  // namespace

std::vector<std::uint8_t> WriteVersionBlock(const VersionBlockContents& contents) {
    Node root{Utf16("VS_VERSION_INFO"), 0, {}, 0, {}};
    for (std::uint32_t field :
         {kFixedFileInfoSignature, kFixedFileInfoStrucVersion, High(contents.fileVersion),
          Low(contents.fileVersion), High(contents.productVersion), Low(contents.productVersion),
          kFileFlagsMask, std::uint32_t{0}, kFileOsNtWindows32, kFileTypeApp, std::uint32_t{0},
          std::uint32_t{0}, std::uint32_t{0}}) {
        Put32(root.value, field);
    }
    root.valueLength = static_cast<std::uint16_t>(root.value.size());

    if (!contents.tables.empty()) {
        Node stringFileInfo{Utf16("StringFileInfo"), 1, {}, 0, {}};
        for (const auto& table : contents.tables) {
            Node tableNode{Utf16(table.key), 1, {}, 0, {}};
            for (const auto& [name, value] : table.strings)
                tableNode.children.push_back(TextNode(name, value));
            stringFileInfo.children.push_back(std::move(tableNode));
        }
        root.children.push_back(std::move(stringFileInfo));
    }
    if (!contents.translations.empty()) {
        Node translation{Utf16("Translation"), 0, {}, 0, {}};
        // Language 0x0419 with code page 0x04E3 is the entry 0x04E30419, stored as the bytes 19 04
        // E3 04.
        for (std::uint32_t entry : contents.translations) Put32(translation.value, entry);
        translation.valueLength = static_cast<std::uint16_t>(translation.value.size());
        Node varFileInfo{Utf16("VarFileInfo"), 1, {}, 0, {}};
        varFileInfo.children.push_back(std::move(translation));
        root.children.push_back(std::move(varFileInfo));
    }
    return Serialise(root);
}

std::array<std::uint16_t, 4> ParseVersionNumber(const std::string& text) {
    std::array<std::uint16_t, 4> parts{};
    std::size_t part = 0;
    std::size_t pos = 0;
    while (true) {
        std::size_t digits = 0;
        std::uint32_t value = 0;
        // Six digits at most keep value below one million, far from overflow; a seventh is left
        // unread and fails the test for a dot.
        while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9' && digits < 6) {
            value = value * 10 + static_cast<std::uint32_t>(text[pos] - '0');
            ++pos;
            ++digits;
        }
        // An empty part, as in "", "1..2" or "1.", has no digits. A fifth number is caught here
        // before it could be stored past the array.
        if (digits == 0 || value > 0xFFFF || part == parts.size()) {
            throw std::invalid_argument("not a version number: " + text);
        }
        parts[part++] = static_cast<std::uint16_t>(value);
        if (pos == text.size()) return parts;
        if (text[pos] != '.') throw std::invalid_argument("not a version number: " + text);
        ++pos;
    }
}
