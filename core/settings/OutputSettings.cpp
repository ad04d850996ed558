#include "core/settings/OutputSettings.h"

#include <charconv>
#include <string>

#include "core/settings/BookSettings.h"

namespace {

constexpr const char* kFormat = "Format";
constexpr const char* kByteOrder = "ByteOrder";
constexpr const char* kInvert = "Invert";
constexpr const char* kPerFolder = "PerFolder";
constexpr const char* kDepth = "Depth";

// As many pages a folder as the command line takes.
constexpr int kMaxPerFolder = 100000000;

}  // namespace

OutputOptions StoredOutput(const BookSettings& settings) {
    OutputOptions output;
    if (const auto format = ParseFormat(settings.Read(kFormat, ""))) output.format = *format;
    if (const auto order = ParseByteOrder(settings.Read(kByteOrder, ""))) output.byteOrder = *order;
    output.invert = settings.Read(kInvert, "0") == "1";
    const std::string perFolder = settings.Read(kPerFolder, "0");
    int pages = 0;
    const auto [end, error] = std::from_chars(perFolder.data(), perFolder.data() + perFolder.size(), pages);
    // The whole text must be a number from 1 to kMaxPerFolder: "100" is taken, while "100x" stops
    // before its end, "0" is too small and an overflowing number sets error, and all three leave
    // perFolder as it was.
    if (error == std::errc() && end == perFolder.data() + perFolder.size() && pages > 0 &&
        pages <= kMaxPerFolder)
        output.perFolder = pages;
    return output;
}

void StoreOutput(BookSettings& settings, const OutputOptions& output) {
    settings.Write(kFormat, std::string(FormatName(output.format)));
    settings.Write(kByteOrder, std::string(ByteOrderName(output.byteOrder)));
    settings.Write(kInvert, output.invert ? "1" : "0");
    settings.Write(kPerFolder, std::to_string(output.perFolder));
}

std::optional<int> StoredDepth(const BookSettings& settings) {
    const std::string depth = settings.Read(kDepth, "");
    if (depth == "1" || depth == "2" || depth == "4") return depth[0] - '0';
    return std::nullopt;
}

void StoreDepth(BookSettings& settings, int depth) {
    settings.Write(kDepth, std::to_string(depth));
}
