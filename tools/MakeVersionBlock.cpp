// Writes the program's version block at build time:
//   folimar_mkversion OUT FILEVERSION PRODUCTVERSION TRANSLATION [NAME=VALUE]...
// TRANSLATION is the string table's eight hexadecimal digits (language, then code page).
#include <cstdio>
#include <exception>
#include <fstream>
#include <string>

#include "core/version/VersionBlockWriter.h"

// Returns 0 on success, 1 when the input is refused or the file cannot be written, and 2 when
// arguments are missing, so that a build step can stop on failure.
int main(int argc, char** argv) {
    if (argc < 5) {
        std::fprintf(stderr, "usage: %s OUT FILEVERSION PRODUCTVERSION TRANSLATION [NAME=VALUE]...\n",
                     argv[0]);
        return 2;
    }
    try {
        VersionBlockContents contents;
        contents.fileVersion = ParseVersionNumber(argv[2]);
        contents.productVersion = ParseVersionNumber(argv[3]);
        const std::string table = argv[4];
        std::size_t used = 0;
        const unsigned long langCodePage = std::stoul(table, &used, 16);
        // stoul stops quietly at the first character that is not a hexadecimal digit: "0409zz00"
        // gives used = 4. The size test refuses numbers that are too short or too long.
        if (table.size() != 8 || used != 8) throw std::invalid_argument("not a translation: " + table);
        // Swaps the halves, so that the language lies in the low word: "040904E4" becomes
        // 0x04E40409.
        contents.translations.push_back(
            static_cast<std::uint32_t>(((langCodePage & 0xFFFF) << 16) | (langCodePage >> 16)));
        contents.tables.push_back({table, {}});
        for (int i = 5; i < argc; ++i) {
            const std::string pair = argv[i];
            // Only the first "=" splits, so "A=b=c" gives the value "b=c" and "A=" an empty one.
            // An empty name is refused.
            const std::size_t equals = pair.find('=');
            if (equals == std::string::npos || equals == 0)
                throw std::invalid_argument("not NAME=VALUE: " + pair);
            contents.tables.back().strings.emplace_back(pair.substr(0, equals), pair.substr(equals + 1));
        }
        // The block is complete before the file is opened, so refused input leaves an existing
        // output untouched.
        const auto block = WriteVersionBlock(contents);
        std::ofstream out(argv[1], std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(block.data()), static_cast<std::streamsize>(block.size()));
        // Closing flushes the buffer, so a late write error shows up in the test below. A failed
        // open is caught there too.
        out.close();
        if (!out) {
            std::fprintf(stderr, "%s: cannot write %s\n", argv[0], argv[1]);
            return 1;
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s: %s\n", argv[0], e.what());
        return 1;
    }
    return 0;
}
