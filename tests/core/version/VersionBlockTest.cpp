/*
 * Checks version lookups in two stages: first on blocks built in memory, then on blocks read out
 * of ELF files. The in-memory tests write a block, double its size with zeros and ask
 * VerQueryValueA for values by path, on sound, damaged and cut buffers. The file tests follow the
 * order a caller needs: ask for the size, allocate that much, fill the buffer, then query it. The
 * size reported is twice the block, because text lookups need the second half as working room.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/version/VersionBlockWriter.h"
#include "core/version/VersionInfo.h"
#include "support/ElfWriter.h"
#include "support/FileText.h"
#include "support/ScratchDir.h"

namespace {

VersionBlockContents ProgramContents() {
    VersionBlockContents contents;
    contents.fileVersion = {1, 0, 0, 0};
    contents.productVersion = {1, 0, 0, 0};
    // The low word comes first in the table's key: 0x04E30419 splits into 0419 and 04E3, giving
    // "041904E3" below. If the two disagree, a caller who builds the path from the translation
    // finds no texts.
    contents.translations = {0x04E30419};
    contents.tables = {{"041904E3",
                        {{"CompanyName", "Tarnwick"},
                         {"FileDescription", ""},
                         {"FileVersion", "1.0.0.0"},
                         {"ProductName", "Folimar for Mobile"}}}};
    return contents;
}

// A block as GetFileVersionInfoA leaves it: the layout, then as much spare room again.
std::vector<std::uint8_t> Filled(const std::vector<std::uint8_t>& block) {
    std::vector<std::uint8_t> buffer(block);
    // Without this second half the fixed record can still be found but texts cannot, as the "no
    // spare room" case below shows.
    buffer.resize(block.size() * 2, 0);
    return buffer;
}

// Keeps "found but empty" apart from "not found", which both carry an empty text.
struct TAnswer {
    bool found = false;
    std::string text;
};

TAnswer QueryText(std::vector<std::uint8_t>& buffer, const char* path) {
    void* value = nullptr;
    std::uint32_t len = 0;
    if (!VerQueryValueA(buffer.data(), static_cast<std::uint32_t>(buffer.size()), path, &value, &len))
        return {};
    // Copies the text up to its terminator, so the answer stays valid whatever later lookups do to
    // the buffer.
    return {true, static_cast<const char*>(value)};
}

std::uint32_t Dword(const void* at) {
    // Joins the bytes lowest first, so 19 04 E3 04 gives 0x04E30419 on any host and at any
    // alignment. The upper bytes are widened before the shift because a byte such as 0xFE shifted
    // by 24 would overflow a signed int.
    const auto* b = static_cast<const std::uint8_t*>(at);
    return b[0] | (std::uint32_t{b[1]} << 8) | (std::uint32_t{b[2]} << 16) | (std::uint32_t{b[3]} << 24);
}

// One path for each kind of value: the fixed record, the translation list, a text and an empty
// text.
const char* const kAllPaths[] = {"\\", "\\VarFileInfo\\Translation",
                                 "\\StringFileInfo\\041904E3\\CompanyName",
                                 "\\StringFileInfo\\041904E3\\FileDescription"};

// Every lookup of a damaged buffer must stay inside it (AddressSanitizer watches) and fail or
// answer; the exact answer does not matter here.
void QueryEverything(const std::vector<std::uint8_t>& damaged) {
    // Lookups take a writable buffer, so they get their own copy, sized to the damaged bytes so
    // that a read past the end leaves the allocation.
    std::vector<std::uint8_t> buffer(damaged);
    for (const char* path : kAllPaths) {
        void* value = nullptr;
        std::uint32_t len = 0;
        if (VerQueryValueA(buffer.data(), static_cast<std::uint32_t>(buffer.size()), path, &value, &len)) {
            const auto* begin = static_cast<const std::uint8_t*>(value);
            const bool inside = begin >= buffer.data() && begin < buffer.data() + buffer.size();
            // A zero length excuses a pointer outside the buffer, since there is nothing to read
            // through it.
            EXPECT_TRUE(inside || len == 0) << path;
        }
    }
}

}  // namespace

TEST(VerQueryValue, FindsTheFixedRecordTheTranslationsAndTheTexts) {
    auto buffer = Filled(WriteVersionBlock(ProgramContents()));
    void* value = nullptr;
    std::uint32_t len = 0;

    ASSERT_TRUE(VerQueryValueA(buffer.data(), buffer.size(), "\\", &value, &len));
    // The fixed record is thirteen 32-bit fields, 13 x 4 = 52 bytes.
    EXPECT_EQ(len, 52u);
    EXPECT_EQ(Dword(value), 0xFEEF04BDu);
    // Each field packs two version parts, the earlier one in the high word: 1.2 would read
    // 0x00010002.
    EXPECT_EQ(Dword(static_cast<char*>(value) + 8), 0x00010000u);  // 1.0
    EXPECT_EQ(Dword(static_cast<char*>(value) + 12), 0u);          // .0.0

    ASSERT_TRUE(VerQueryValueA(buffer.data(), buffer.size(), "\\VarFileInfo\\Translation", &value, &len));
    // Four bytes for each translation, and the block lists one.
    EXPECT_EQ(len, 4u);
    EXPECT_EQ(Dword(value), 0x04E30419u);

    struct TCase {
        const char* path;
        bool found;
        const char* text;
    };
    // Names match whatever their case and the leading backslash may be left out, but an empty
    // segment is not skipped. All cases share one buffer, so a lookup must not spoil the next.
    const TCase cases[] = {
        {"\\StringFileInfo\\041904E3\\CompanyName", true, "Tarnwick"},
        {"\\StringFileInfo\\041904E3\\ProductName", true, "Folimar for Mobile"},
        {"\\StringFileInfo\\041904E3\\FileVersion", true, "1.0.0.0"},
        {"\\StringFileInfo\\041904E3\\FileDescription", true, ""},  // present but empty
        {"\\stringfileinfo\\041904e3\\PRODUCTNAME", true, "Folimar for Mobile"},
        {"StringFileInfo\\041904E3\\CompanyName", true, "Tarnwick"},
        {"\\StringFileInfo\\041904E3\\Comments", false, ""},
        {"\\StringFileInfo\\\\CompanyName", false, ""},  // no translation segment
        {"\\StringFileInfo\\040904B0\\CompanyName", false, ""},
        {"\\NoSuchChild", false, ""},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.path);
        const TAnswer answer = QueryText(buffer, c.path);
        EXPECT_EQ(answer.found, c.found);
        EXPECT_EQ(answer.text, c.text);
    }
    // Looking a text up twice gives the same answer: the copy is made afresh.
    EXPECT_EQ(QueryText(buffer, "\\StringFileInfo\\041904E3\\CompanyName").text, "Tarnwick");
}

TEST(VerQueryValue, FailsOnDamagedBlocks) {
    const std::vector<std::uint8_t> good = WriteVersionBlock(ProgramContents());
    // Overwrites one 16-bit length, low byte first, in a fresh copy: 0xF000 is stored as 00 F0.
    // The spare room is added afterwards, so its size does not depend on the damage.
    const auto withWord = [&](std::size_t at, std::uint16_t value) {
        auto block = good;
        block[at] = static_cast<std::uint8_t>(value);
        block[at + 1] = static_cast<std::uint8_t>(value >> 8);
        return Filled(block);
    };
    // The header and the key "VS_VERSION_INFO" padded to 40 bytes, the fixed record, then the
    // first child (StringFileInfo).
    const std::size_t fixedRecord = 40;
    // Keys take two bytes a character: 6 for the header plus 16 x 2 for the key and its terminator
    // is 38, padded to 40. The first child then starts at 40 + 52 = 92.
    const std::size_t firstChild = fixedRecord + 52;
    // Stops the test if the layout moves, before the cases below damage the wrong bytes.
    ASSERT_EQ(good[firstChild + 6], 'S');

    struct TCase {
        const char* name;
        std::vector<std::uint8_t> buffer;
        bool fixedRecord;
        bool texts;
    };
    auto badSignature = Filled(good);
    // Flipping every bit is sure to change the byte: 0xBD becomes 0x42.
    badSignature[fixedRecord] ^= 0xFF;
    auto badRootKey = Filled(good);
    badRootKey[6] = 'X';
    auto noTerminatorInKey = Filled(good);
    // The root's six-byte header stays intact and the zeros of the spare room still follow, so a
    // search for the terminator that ran past the block would find one there.
    std::memset(noTerminatorInKey.data() + 6, 'A', good.size() - 6);
    // Damage to the root loses both answers, damage to the first child loses only the texts, and a
    // bad signature loses only the fixed record.
    const TCase cases[] = {
        {"root longer than the buffer", withWord(0, 0xFFFF), false, false},
        {"root shorter than a header", withWord(0, 3), false, false},
        {"root key is not VS_VERSION_INFO", badRootKey, false, false},
        {"key without a terminator", noTerminatorInKey, false, false},
        {"fixed record without its signature", badSignature, false, true},
        {"first child runs past the root", withWord(firstChild, 0xF000), true, false},
        {"first child shorter than a header", withWord(firstChild, 2), true, false},
        {"no spare room for the texts", good, true, false},
        {"nothing at all", {}, false, false},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        auto buffer = c.buffer;
        void* value = nullptr;
        std::uint32_t len = 0;
        EXPECT_EQ(VerQueryValueA(buffer.data(), buffer.size(), "\\", &value, &len), c.fixedRecord);
        EXPECT_EQ(QueryText(buffer, "\\StringFileInfo\\041904E3\\CompanyName").found, c.texts);
    }
}

TEST(VerQueryValue, NeverReadsOutsideACutOrScrambledBlock) {
    const std::vector<std::uint8_t> good = Filled(WriteVersionBlock(ProgramContents()));
    // Starts at an empty buffer and ends at the full one, so cuts fall in the spare room as well
    // as in the block.
    for (std::size_t size = 0; size <= good.size(); ++size) {
        QueryEverything(std::vector<std::uint8_t>(good.begin(), good.begin() + size));
    }
    // Only the first half holds the layout; the rest is zeros.
    for (std::size_t at = 0; at < good.size() / 2; ++at) {
        // In the high byte of a length, 0x7F means at least 32512 and 0xFF at least 65280, while
        // the small values shrink it.
        for (std::uint8_t byte : {0x00, 0x01, 0x7F, 0xFF}) {
            auto damaged = good;
            damaged[at] = byte;
            QueryEverything(damaged);
        }
    }
}

TEST(VersionFile, ReadsTheBlockThisProgramCarries) {
    // Starts nonzero so the check below proves that the call writes it.
    std::uint32_t handle = 7;
    const std::uint32_t size = GetFileVersionInfoSizeA("/proc/self/exe", &handle);
    EXPECT_EQ(handle, 0u);
    const auto section = FindElfSection("/proc/self/exe", kVersionSectionName);
    ASSERT_TRUE(section.has_value());
    ASSERT_EQ(size, section->size * 2);

    // Filled with a nonzero byte so that zeros in the spare room can only come from the call.
    std::vector<std::uint8_t> buffer(size, 0xAA);
    ASSERT_TRUE(GetFileVersionInfoA("/proc/self/exe", 0, size, buffer.data()));
    EXPECT_EQ(buffer.back(), 0);  // the spare room is cleared
    EXPECT_EQ(QueryText(buffer, "\\StringFileInfo\\041904E3\\ProductName").text, "Folimar for Mobile");
    EXPECT_EQ(QueryText(buffer, "\\StringFileInfo\\041904E3\\InternalName").text, "folimar");

    // One byte less than the block itself must be refused.
    std::vector<std::uint8_t> tooSmall(section->size - 1);
    EXPECT_FALSE(GetFileVersionInfoA("/proc/self/exe", 0, tooSmall.size(), tooSmall.data()));
}

TEST(VersionFile, FindsTheSectionInSmallElfFiles) {
    ScratchDir dir;
    const std::vector<std::uint8_t> block = WriteVersionBlock(ProgramContents());
    // The two ELF classes place and size their header fields differently, so each needs its own
    // file.
    for (bool wide : {true, false}) {
        SCOPED_TRACE(wide ? "64-bit" : "32-bit");
        const auto path = dir / (wide ? "wide" : "narrow");
        // The block sits between other sections, so it has to be found by name and not by
        // position.
        WriteElfFile(path, {{".text", {0x90, 0x90}}, {kVersionSectionName, block}, {".data", {1, 2, 3}}},
                     wide);
        const std::uint32_t size = GetFileVersionInfoSizeA(path.c_str(), nullptr);
        // Must stop here on a mismatch, since the comparison below reads block.size() bytes from a
        // buffer of this size.
        ASSERT_EQ(size, block.size() * 2);
        std::vector<std::uint8_t> buffer(size);
        ASSERT_TRUE(GetFileVersionInfoA(path.c_str(), 0, size, buffer.data()));
        EXPECT_TRUE(std::equal(block.begin(), block.end(), buffer.begin()));
    }
}

TEST(VersionFile, GivesNothingForFilesWithoutAUsableBlock) {
    ScratchDir dir;
    const std::vector<std::uint8_t> block = WriteVersionBlock(ProgramContents());
    WriteElfFile(dir / "without", {{".text", {0x90}}});
    // Two bytes cannot hold even the six-byte header of a block.
    WriteElfFile(dir / "tiny", {{kVersionSectionName, {1, 2}}});
    WriteBytes(dir / "text", std::vector<std::uint8_t>{'h', 'e', 'l', 'l', 'o'});
    WriteBytes(dir / "empty", {});

    // A good file with its section table pointed elsewhere, or cut short.
    WriteElfFile(dir / "good", {{kVersionSectionName, block}});
    const auto good = ReadBytes(dir / "good");
    auto farTable = good;
    // Byte 5 of the little-endian offset adds 0x7F x 2^40.
    farTable[0x28 + 5] = 0x7F;  // e_shoff far past the end
    WriteBytes(dir / "far-table", farTable);
    auto manySections = good;
    // Both bytes together claim 65535 entries of 64 bytes, about 4 MB of table.
    manySections[0x3C] = 0xFF;  // e_shnum beyond the file
    manySections[0x3D] = 0xFF;
    WriteBytes(dir / "many-sections", manySections);
    WriteBytes(dir / "cut", std::vector<std::uint8_t>(good.begin(), good.end() - 10));
    std::filesystem::create_directory(dir / "folder");

    for (const char* name : {"without", "tiny", "text", "empty", "far-table", "many-sections", "cut",
                             "folder", "does-not-exist"}) {
        SCOPED_TRACE(name);
        const auto path = dir / name;
        EXPECT_EQ(GetFileVersionInfoSizeA(path.c_str(), nullptr), 0u);
        // Large enough for the block, so a failure comes from the file and not from the buffer.
        std::vector<std::uint8_t> buffer(4096);
        EXPECT_FALSE(GetFileVersionInfoA(path.c_str(), 0, buffer.size(), buffer.data()));
    }
    EXPECT_EQ(GetFileVersionInfoSizeA(nullptr, nullptr), 0u);
}

TEST(VersionFile, CutCopiesOfThisProgramNeverCrash) {
    ScratchDir dir;
    const auto program = ReadBytes("/proc/self/exe");
    const auto section = FindElfSection("/proc/self/exe", kVersionSectionName);
    ASSERT_TRUE(section.has_value());
    // Cut at the block, inside it and inside the section table at the end.
    for (std::size_t keep : {std::size_t{0}, std::size_t{63}, static_cast<std::size_t>(section->offset) + 10,
                             program.size() / 2, program.size() - 100, program.size() - 1}) {
        SCOPED_TRACE(keep);
        const auto path = dir / "cut";
        WriteBytes(path, std::vector<std::uint8_t>(program.begin(), program.begin() + keep));
        // A single missing byte at the end is enough to get no size at all.
        EXPECT_EQ(GetFileVersionInfoSizeA(path.c_str(), nullptr), 0u);
    }
}
