/*
 * Gives the version tests blocks to load: one written from given contents inside a small ELF file,
 * or a copy of the running program with bytes changed. Both are written to the scratch folder
 * first, because LoadVersionBlock takes a path.
 */
#include "support/VersionFixtures.h"
#include "support/FileText.h"

#include "core/version/VersionInfo.h"
#include "support/ElfWriter.h"

void VersionBlockSwap::LoadContents(const VersionBlockContents& contents) {
    const auto path = dir_ / "with-block";
    WriteElfFile(path, {{".text", {0x90}}, {kVersionSectionName, WriteVersionBlock(contents)}});
    LoadVersionBlock(path.string());
}

void VersionBlockSwap::LoadDamagedCopy(void (*damage)(std::vector<std::uint8_t>& file, std::size_t blockAt)) {
    auto file = ReadBytes("/proc/self/exe");
    const auto section = FindElfSection("/proc/self/exe", kVersionSectionName);
    // A failed ASSERT leaves just this function: the test goes on with the block loaded before.
    ASSERT_TRUE(section.has_value());
    // damage gets the block's offset in the file and may change the vector's length too.
    damage(file, static_cast<std::size_t>(section->offset));
    const auto path = dir_ / "damaged";
    WriteBytes(path, file);
    LoadVersionBlock(path.string());
}

VersionBlockContents ProgramContents() {
    VersionBlockContents contents;
    contents.fileVersion = {1, 0, 0, 0};
    contents.productVersion = {1, 0, 0, 0};
    // The same two halves as in the table's key "041904E3", in the opposite order.
    contents.translations = {0x04E30419};
    contents.tables = {{"041904E3",
                        {{"CompanyName", "Tarnwick"},
                         {"FileDescription", ""},
                         {"FileVersion", "1.0.0.0"},
                         {"InternalName", "folimar"},
                         {"ProductName", "Folimar for Mobile"},
                         {"Comments", ""}}}};
    return contents;
}
