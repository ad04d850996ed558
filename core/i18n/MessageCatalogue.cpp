/*
 * Finds a compiled gettext catalogue of Russian messages, reads it into memory and looks up
 * translations by their original text. The path is searched for once and the catalogue loaded
 * once, both on first use. Loading checks each offset against the file size and ends with either
 * all usable entries or none. An empty catalogue is a normal state in which every lookup returns
 * null.
 */
#include "core/i18n/MessageCatalogue.h"

#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <vector>

#include "core/base/Exceptions.h"
#include "core/base/FileBytes.h"

namespace {

constexpr std::uint32_t kMagic = 0x950412de;
constexpr std::uint32_t kSwappedMagic = 0xde120495;
constexpr std::size_t kLargestCatalogue = 16 << 20;
constexpr const char* kCatalogue = "ru/LC_MESSAGES/folimar.mo";

class MoFile {
public:
    // Keeps a reference, not a copy, so the string must outlive this object.
    explicit MoFile(const std::string& bytes) : bytes_(bytes) {}

    bool Word(std::size_t offset, std::uint32_t& value) const {
        // Comparing the remaining size, rather than offset + 4, keeps a huge offset from wrapping
        // around and passing the check.
        if (offset > bytes_.size() || bytes_.size() - offset < 4) return false;
        std::memcpy(&value, bytes_.data() + offset, 4);
        if (swapped_) value = __builtin_bswap32(value);
        return true;
    }
    // Must run once, before the other reads: the magic is compared while swapped_ is still false,
    // and a match with the reversed form makes later Word calls reverse their bytes. A second call
    // on such a file would turn the swapping off again.
    bool ReadMagic() {
        std::uint32_t magic = 0;
        if (!Word(0, magic)) return false;
        swapped_ = magic == kSwappedMagic;
        return magic == kMagic || swapped_;
    }
    // The table entry `index` of the table at `table`: a string of its length at its offset.
    bool String(std::uint32_t table, std::uint32_t index, std::string& out) const {
        std::uint32_t length = 0;
        std::uint32_t offset = 0;
        // Each entry is 8 bytes, the length and then the offset. Widening index first keeps the
        // product from wrapping at 32 bits.
        const std::size_t entry = table + std::size_t{index} * 8;
        if (!Word(entry, length) || !Word(entry + 4, offset)) return false;
        if (offset > bytes_.size() || bytes_.size() - offset < length) return false;
        out.assign(bytes_.data() + offset, length);
        return true;
    }

private:
    const std::string& bytes_;
    bool swapped_ = false;
};

std::filesystem::path ProgramFolder() {
    std::error_code error;
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::filesystem::path() : program.parent_path();
}

// Installed, the catalogue sits in the data folder beside the programs' (/usr/bin and
// /usr/share/locale); the build tree keeps the same layout under its root, which the programs
// reach the same way and the test programs, a level deeper, through the build's own path.
std::vector<std::filesystem::path> CatalogueFolders() {
    std::vector<std::filesystem::path> folders;
    const std::filesystem::path program = ProgramFolder();
    // Two steps up from the program: /usr/bin/name gives /usr/bin, then /usr, and so
    // /usr/share/locale.
    if (!program.empty()) folders.push_back(program.parent_path() / "share/locale");
#ifdef FOLIMAR_BUILD_LOCALEDIR
    folders.emplace_back(FOLIMAR_BUILD_LOCALEDIR);
#endif
    return folders;
}

std::string FindRussianCatalogue() {
    for (const auto& folder : CatalogueFolders()) {
        std::error_code error;
        const std::filesystem::path file = folder / kCatalogue;
        if (std::filesystem::is_regular_file(file, error)) return file.string();
    }
    return {};
}

}  // namespace

MessageCatalogue::MessageCatalogue(const std::string& path) {
    std::string bytes;
    try {
        bytes = ReadFileBytes(path, kLargestCatalogue);
    } catch (const Exception&) {
        return;
    }
    MoFile file(bytes);
    std::uint32_t count = 0;
    std::uint32_t originals = 0;
    std::uint32_t translations = 0;
    if (!file.ReadMagic() || !file.Word(8, count) || !file.Word(12, originals) ||
        !file.Word(16, translations))
        return;
    std::string original;
    std::string translation;
    for (std::uint32_t i = 0; i < count; ++i) {
        if (!file.String(originals, i, original) || !file.String(translations, i, translation)) {
            // One unreadable entry discards those already stored, so a damaged file never gives a
            // partly translated program.
            entries_.clear();
            return;
        }
        // The empty original carries the catalogue's header, not a message.
        if (!original.empty() && !translation.empty()) entries_.emplace(original, translation);
    }
}

const MessageCatalogue& MessageCatalogue::Russian() {
    static const MessageCatalogue catalogue(RussianPath());
    return catalogue;
}

const std::string& MessageCatalogue::RussianPath() {
    static const std::string path = FindRussianCatalogue();
    return path;
}

const std::string* MessageCatalogue::Find(std::string_view original) const {
    const auto found = entries_.find(std::string(original));
    // The pointer refers to the stored entry, so it is valid only as long as the catalogue.
    return found == entries_.end() ? nullptr : &found->second;
}
