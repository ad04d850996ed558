/*
 * Turns rendering settings into usable values: one shared table converts hinting names in both
 * directions, and a separate function builds the lookup from pixel coverage to ink level.
 */
#include "core/gfx/GlyphRendering.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

constexpr std::array<std::pair<Hinting, std::string_view>, 4> kHintings{{
    {Hinting::standard, "standard"},
    {Hinting::none, "none"},
    {Hinting::light, "light"},
    {Hinting::full, "full"},
}};

}  // namespace

std::string_view HintingName(Hinting hinting) {
    for (const auto& [value, name] : kHintings)
        if (value == hinting) return name;
    return "standard";
}

std::optional<Hinting> ParseHinting(std::string_view name) {
    for (const auto& [value, known] : kHintings)
        if (known == name) return value;
    return std::nullopt;
}

std::array<std::uint8_t, 256> InkLevels(int levels, double gamma) {
    std::array<std::uint8_t, 256> table{};
    const int top = std::max(levels, 2) - 1;
    const double exponent = gamma > 0 ? 1.0 / gamma : 1.0;
    // Entry 0 stays 0 from the initialisation, so an uncovered pixel never gets ink. With 4
    // levels, coverage 32 gives ink 0.38 and level 0 at gamma 1, but 0.95 and level 1 at gamma
    // 1.8.
    for (int coverage = 1; coverage < 256; ++coverage) {
        const double ink = std::pow(coverage / 255.0, exponent);
        table[static_cast<std::size_t>(coverage)] =
            static_cast<std::uint8_t>(std::clamp(static_cast<int>(std::lround(ink * top)), 0, top));
    }
    return table;
}
