/*
 * Builds the file in memory in the order header, section contents, name table, section table, then
 * writes it in one go. The header fields that depend on the section table's place and length are
 * filled in last, once both are known.
 */
#include "support/ElfWriter.h"

#include <fstream>
#include <iterator>
#include <stdexcept>

#include "support/FileText.h"

namespace {

// Stores the low width bytes of value, lowest first, growing the buffer if they would pass its
// end: 0x1234 with width 2 becomes 34 12.
void Put(std::vector<std::uint8_t>& out, std::size_t at, std::uint64_t value, std::size_t width) {
    if (out.size() < at + width) out.resize(at + width);
    for (std::size_t i = 0; i < width; ++i) out[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

}  // namespace

void WriteElfFile(const std::filesystem::path& path,
                  const std::vector<std::pair<std::string, std::vector<std::uint8_t>>>& sections, bool wide) {
    const std::size_t headerSize = wide ? 64 : 52;
    const std::size_t entrySize = wide ? 64 : 40;
    const std::size_t word = wide ? 8 : 4;

    std::vector<std::uint8_t> file(headerSize, 0);
    const std::uint8_t ident[] = {0x7F, 'E', 'L', 'F', static_cast<std::uint8_t>(wide ? 2 : 1), 1, 1};
    std::copy(std::begin(ident), std::end(ident), file.begin());

    // Name offset 0 is the empty name, used by the null section, so the first real name starts at
    // 1.
    std::string names(1, '\0');
    struct TPlace {
        std::size_t name, offset, size;
    };
    std::vector<TPlace> places;
    for (const auto& [name, contents] : sections) {
        places.push_back({names.size(), file.size(), contents.size()});
        names += name + '\0';
        file.insert(file.end(), contents.begin(), contents.end());
    }
    // The name table lists itself, so its size is set after its own name is in: with just ".text"
    // before it, its name starts at 7 and the table is 17 bytes long.
    places.push_back({names.size(), file.size(), 0});
    names += ".shstrtab";
    names += '\0';
    places.back().size = names.size();
    file.insert(file.end(), names.begin(), names.end());
    while (file.size() % 8 != 0) file.push_back(0);

    const std::size_t tableAt = file.size();
    const std::size_t count = places.size() + 1;  // with the null section first
    // The zero fill serves as the null section's entry and as the value of fields not set below.
    file.resize(tableAt + count * entrySize, 0);
    for (std::size_t i = 0; i < places.size(); ++i) {
        const std::size_t at = tableAt + (i + 1) * entrySize;
        Put(file, at, places[i].name, 4);
        Put(file, at + 4, i + 1 == places.size() ? 3 : 1, 4);  // string table / program data
        Put(file, at + (wide ? 24 : 16), places[i].offset, word);
        Put(file, at + (wide ? 32 : 20), places[i].size, word);
    }
    Put(file, 16, 2, 2);  // an executable
    Put(file, wide ? 0x28 : 0x20, tableAt, word);
    Put(file, wide ? 0x3A : 0x2E, entrySize, 2);
    Put(file, wide ? 0x3C : 0x30, count, 2);
    Put(file, wide ? 0x3E : 0x32, count - 1, 2);
    WriteBytes(path, file);
}
