#include "core/gfx/InstalledFonts.h"

#include <fontconfig/fontconfig.h>
#include <sys/stat.h>

#include <algorithm>
#include <map>

#include "core/gfx/FreeTypeFace.h"

namespace {

bool IsFile(const std::string& path) {
    struct stat info {};
    return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

bool Covers(FcPattern* pattern, const std::vector<char32_t>& chars) {
    FcCharSet* set = nullptr;
    if (FcPatternGetCharSet(pattern, FC_CHARSET, 0, &set) != FcResultMatch || set == nullptr) return false;
    return std::all_of(chars.begin(), chars.end(),
                       [set](char32_t c) { return FcCharSetHasChar(set, c) != 0; });
}

bool Scalable(FcPattern* pattern) {
    FcBool scalable = FcTrue;
    FcPatternGetBool(pattern, FC_SCALABLE, 0, &scalable);
    return scalable != FcFalse;
}

// Bold, light, italic and symbol faces are no text face to try; a width other than normal is
// kept, as a narrow face holds more a line.
bool Regular(FcPattern* pattern) {
    int weight = FC_WEIGHT_REGULAR;
    int slant = FC_SLANT_ROMAN;
    FcPatternGetInteger(pattern, FC_WEIGHT, 0, &weight);
    FcPatternGetInteger(pattern, FC_SLANT, 0, &slant);
    return weight >= FC_WEIGHT_BOOK && weight <= FC_WEIGHT_MEDIUM && slant == FC_SLANT_ROMAN;
}

// The last of a face's family names is the most particular ("DejaVu Sans Condensed" rather than
// "DejaVu Sans"), the one that finds this very face again.
std::string FamilyOf(FcPattern* pattern) {
    std::string family;
    FcChar8* value = nullptr;
    for (int k = 0; FcPatternGetString(pattern, FC_FAMILY, k, &value) == FcResultMatch; ++k)
        family = reinterpret_cast<const char*>(value);
    return family;
}

// A font whose Latin letters are Greek ones would draw a Latin text unreadably while every
// measure of its pages looks good.
bool DrawsLatinText(FcPattern* pattern, const std::vector<char32_t>& chars) {
    const bool latin =
        std::any_of(chars.begin(), chars.end(), [](char32_t c) { return c == U'a' || c == U'A'; });
    FcChar8* file = nullptr;
    if (!latin || FcPatternGetString(pattern, FC_FILE, 0, &file) != FcResultMatch || file == nullptr)
        return true;
    int index = 0;
    FcPatternGetInteger(pattern, FC_INDEX, 0, &index);
    return !FreeTypeFace::DrawsGreekForLatin(reinterpret_cast<const char*>(file), index);
}

}  // namespace

std::vector<InstalledFont> InstalledFonts::Covering(const std::vector<char32_t>& chars,
                                                    const std::string& only) {
    std::vector<InstalledFont> fonts;
    if (!only.empty() && IsFile(only)) {
        int count = 0;
        FcPattern* pattern =
            FcFreeTypeQuery(reinterpret_cast<const FcChar8*>(only.c_str()), 0, nullptr, &count);
        if (pattern == nullptr) return fonts;
        if (Covers(pattern, chars) && DrawsLatinText(pattern, chars))
            fonts.push_back({only, Scalable(pattern)});
        FcPatternDestroy(pattern);
        return fonts;
    }
    FcPattern* query = FcPatternCreate();
    if (!only.empty()) FcPatternAddString(query, FC_FAMILY, reinterpret_cast<const FcChar8*>(only.c_str()));
    FcObjectSet* objects = FcObjectSetBuild(FC_FAMILY, FC_SCALABLE, FC_CHARSET, FC_WEIGHT, FC_SLANT, FC_FILE,
                                            FC_INDEX, static_cast<char*>(nullptr));
    FcFontSet* set = FcFontList(nullptr, query, objects);
    FcObjectSetDestroy(objects);
    FcPatternDestroy(query);
    if (set == nullptr) return fonts;
    std::map<std::string, bool> families;  // name: scalable
    for (int k = 0; k < set->nfont; ++k) {
        FcPattern* pattern = set->fonts[k];
        if (!Regular(pattern) || !Covers(pattern, chars) || !DrawsLatinText(pattern, chars)) continue;
        const std::string family = only.empty() ? FamilyOf(pattern) : only;
        if (family.empty()) continue;
        families[family] = families.count(family) ? families[family] || Scalable(pattern) : Scalable(pattern);
    }
    FcFontSetDestroy(set);
    for (const auto& [name, scalable] : families) fonts.push_back({name, scalable});
    return fonts;
}
