#pragma once

#include <cstdint>
#include <string>

// The program's own version information, read from its executable file on first use.
// Lookups never fail loudly: anything missing reads "Unknown".

enum class TInfoCategory : std::uint8_t {
    icVersion = 0,
    icShortVersion = 1,
    icCompanyName = 2,
    icFileDescription = 3,
    icInternalName = 4,
    icLegalCopyright = 5,
    icLegalTrademarks = 6,
    icOriginalFilename = 7,
    icProductName = 8,
    icComments = 9,
};

// The name of the version string a category shows; empty for the two version numbers.
std::string InfoCategoryKey(TInfoCategory category);

// True when the version block was read at start-up.
bool VerInfoPresent();

// The file version of the fixed record: "1.0.0.0", or "1.0" when Short.
std::string GetVersionDigits(bool Short);

// The string Key of the first translation's string table, in the system code page.
std::string GetVersionString(const std::string& Key);

// Reads the version block of the executable file at path in place of the current one, as
// start-up does with the program's own file. For start-up and for tests.
void LoadVersionBlock(const std::string& path);
