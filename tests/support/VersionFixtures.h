#pragma once

#include <gtest/gtest.h>

#include <filesystem>

#include "core/version/VersionBlockWriter.h"
#include "core/version/VersionInfoUnit.h"
#include "support/ScratchDir.h"

// Tests that swap the program's version block for another one; the block read at start-up is
// put back afterwards.
class VersionBlockSwap : public ::testing::Test {
protected:
    void TearDown() override { LoadVersionBlock("/proc/self/exe"); }

    // Loads a block written from contents, carried by a small ELF file in the scratch folder.
    void LoadContents(const VersionBlockContents& contents);
    // Loads this program's file with bytes changed by damage.
    void LoadDamagedCopy(void (*damage)(std::vector<std::uint8_t>& file, std::size_t blockAt));
    // Loads a file that does not exist.
    void LoadNothing() { LoadVersionBlock((dir_ / "missing").string()); }

    ScratchDir dir_;
};

// The contents the program's own block is built from.
VersionBlockContents ProgramContents();
