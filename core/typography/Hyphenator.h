#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

struct _HyphenDict;

// One installed dictionary: its language name ("ru_RU") and its file.
struct HyphenationLanguage {
    std::string name;
    std::string path;
};

// A libhyphen dictionary, loaded once and then asked word by word. Words come in a font's code
// page; each dictionary names its own encoding on its first line (KOI8-R, UTF-8, ...), so every
// code page gets a table, made once, from its bytes to the dictionary's lower-case letters.
class Hyphenator {
public:
    static constexpr const char* kDictionaryFolder = "/usr/share/hyphen";

    // A language ("ru", "en", "en_US", "en-us", any case) or a path to a dictionary file (a name
    // holding "/" or ending in ".dic"). Throws Exception with the line the user sees: for a
    // language that is not installed, the installed ones and the Debian package to install;
    // for a file, that it cannot be read or is not a hyphenation dictionary.
    static std::shared_ptr<const Hyphenator> Load(const std::string& languageOrPath,
                                                  const std::string& folder = kDictionaryFolder);
    // Every dictionary in the folder once (links to another dictionary are left out), by name.
    static std::vector<HyphenationLanguage> InstalledLanguages(const std::string& folder = kDictionaryFolder);

    ~Hyphenator();
    Hyphenator(const Hyphenator&) = delete;
    Hyphenator& operator=(const Hyphenator&) = delete;

    const std::string& FilePath() const { return path_; }

    // For a word of code-page bytes, sets breaks[i] to 1 where a hyphen may follow word[i].
    // Each run of letters is looked up on its own, so punctuation and "-" never join two parts;
    // at least two letters, or the dictionary's own minimum, stay on each side of a break.
    void Points(std::string_view word, int codePage, std::vector<std::uint8_t>& breaks) const;

private:
    struct CodePageMap {
        std::array<std::string, 256> letters;  // the lower-case letter in the dictionary's encoding
    };

    struct DictFree {
        void operator()(_HyphenDict* dict) const;
    };
    using DictPtr = std::unique_ptr<_HyphenDict, DictFree>;

    Hyphenator(DictPtr dict, std::string path, std::string encoding);
    // The dictionary file of a language or path; Read loads it.
    static std::string Resolve(const std::string& languageOrPath, const std::string& folder);
    static std::shared_ptr<const Hyphenator> Read(const std::string& path);
    const CodePageMap& MapFor(int codePage) const;

    DictPtr dict_;
    std::string path_;
    std::string encoding_;
    int leftMin_ = 2;
    int rightMin_ = 2;
    mutable std::mutex mapsLock_;
    mutable std::map<int, std::unique_ptr<CodePageMap>> maps_;
};
