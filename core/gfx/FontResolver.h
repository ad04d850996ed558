#pragma once

#include <optional>
#include <string>

// A font file as fontconfig names it: the path and the face within the file.
struct FontFile {
    std::string path;
    int index = 0;
};

// Looks font families up with fontconfig.
class FontResolver {
public:
    // The installed file that fontconfig finds best for the family and style, or nothing when
    // fontconfig cannot answer at all. An unknown family gives fontconfig's default font.
    static std::optional<FontFile> Match(const std::string& family, bool bold, bool italic, int pixelSize,
                                         bool fixedPitch);
};
