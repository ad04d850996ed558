// Saves the window's settings through the settings store again and again, each save with the
// next generation number in every value, until killed; or checks a settings file left behind.
//   settings_saver FILE          save in a loop
//   settings_saver --check FILE  exit 0 when FILE is absent or holds one whole save; prints
//                                the generation found (0 for no file)
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "core/settings/RegistryFile.h"
#include "core/settings/SettingsKey.h"
#include "core/settings/SettingsStore.h"

namespace {

constexpr const char* kKey = "Software\\Tarnwick\\Velkaro";
constexpr const char* kSection = "TForm1";
constexpr const char* kFullSection = "HKEY_CURRENT_USER\\Software\\Tarnwick\\Velkaro\\TForm1";

// The values a window save writes, in its order.
const char* const kNames[] = {
    "FormVersion",    "Flags",           "ShowCmd",         "PixelsPerInch",   "MinMaxPos",
    "NormPos",        "Visible",         "Cnv_Orientation", "Cnv_FontCharset", "Cnv_FontColor",
    "Cnv_FontHeight", "Cnv_FontName",    "Cnv_FontPitch",   "Cnv_FontSize",    "Cnv_FontStyle",
    "Cnv_Height",     "Cnv_LetterSpace", "Cnv_LineSpace",   "Cnv_WhollyWords", "Cnv_Width",
    "EdDir_Text",     "EdFile_Text",     "EdPref_Text",     "Extra_One",       "Extra_Two"};

// The generation and a padding that makes the file a few kilobytes, so a save takes a while.
std::string ValueFor(long generation, const std::string& name) {
    return std::to_string(generation) + " " + name + " " + std::string(100, 'x');
}

long GenerationOf(const std::string& value) {
    return std::strtol(value.c_str(), nullptr, 10);
}

int Check(const std::filesystem::path& file) {
    std::error_code ec;
    if (!std::filesystem::exists(file, ec)) {
        std::printf("0\n");
        return 0;
    }
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    try {
        const RegistryFile contents = RegistryFile::Parse(text.str());
        long generation = -1;
        for (const char* name : kNames) {
            const auto value = contents.Value(kFullSection, name);
            if (!value || value->type != REG_SZ) {
                std::fprintf(stderr, "settings_saver: %s misses %s\n", file.c_str(), name);
                return 1;
            }
            const std::string textValue = value->data.substr(0, value->data.find('\0'));
            const long found = GenerationOf(textValue);
            if (generation >= 0 && found != generation) {
                std::fprintf(stderr, "settings_saver: %s mixes generations %ld and %ld\n", file.c_str(),
                             generation, found);
                return 1;
            }
            if (textValue != ValueFor(found, name)) {
                std::fprintf(stderr, "settings_saver: %s holds a damaged %s\n", file.c_str(), name);
                return 1;
            }
            generation = found;
        }
        std::printf("%ld\n", generation);
        return 0;
    } catch (const ERegistryFileError& error) {
        std::fprintf(stderr, "settings_saver: %s does not read: %s\n", file.c_str(), error.what());
        return 1;
    }
}

int SaveForever(const std::filesystem::path& file) {
    SettingsStore store(file);
    // Go on from the generation on disk, so a checker can see saves move forward.
    long generation = 0;
    if (SettingsKey key(store, kKey, false); key.Found())
        generation = GenerationOf(store.ReadString(kSection, "Flags", "0"));
    for (;;) {
        ++generation;
        SettingsKey key(store, kKey, true);
        for (const char* name : kNames) store.WriteString(kSection, name, ValueFor(generation, name));
        key.Close();
        if (auto notice = key.TakeNotice()) {
            std::fprintf(stderr, "settings_saver: %s\n", notice->c_str());
            return 1;
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    try {
        if (argc == 3 && std::string(argv[1]) == "--check") return Check(argv[2]);
        if (argc == 2) return SaveForever(argv[1]);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "settings_saver: %s\n", error.what());
        return 1;
    }
    std::fprintf(stderr, "usage: settings_saver FILE | settings_saver --check FILE\n");
    return 2;
}
