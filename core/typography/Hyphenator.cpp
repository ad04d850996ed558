/*
 * Finds a libhyphen dictionary by language name or path, loads it, and marks the letters of a
 * code-page word after which a hyphen may go. Loading resolves the name to a path first, since the
 * path is the key under which a loaded dictionary is shared. Marking goes through a table, built
 * once for each code page, that turns a byte into the lower-case letter in the dictionary's own
 * encoding. One object may serve several threads: a lock guards the tables, and the working
 * buffers belong to the thread.
 */
#include "core/typography/Hyphenator.h"
#include "core/text/AsciiCase.h"

#include <hyphen.h>
#include <iconv.h>
#include <locale.h>
#include <wctype.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <set>

#include "core/base/Exceptions.h"
#include "core/i18n/Tr.h"
#include "core/text/CodePage.h"

namespace {

namespace fs = std::filesystem;

// libhyphen looks at words of at most this many bytes.
constexpr std::size_t kMaxDictionaryWord = 90;

// Gives both spellings of a name one form for comparing: "en-US" and "en_us" both become "en_us".
std::string Normalized(std::string name) {
    for (char& c : name) c = c == '-' ? '_' : LowerAscii(c);
    return name;
}

std::string Joined(const std::vector<HyphenationLanguage>& languages) {
    std::string names;
    for (const auto& language : languages) names += (names.empty() ? "" : ", ") + language.name;
    return names.empty() ? Tr("none") : names;
}

// The dictionary's encoding, as iconv knows it: its first line, without the line end and the
// byte order mark some files carry, and with the "microsoft-cp1251" spelling of older
// dictionaries.
std::string DictionaryEncoding(std::string firstLine) {
    while (!firstLine.empty() && std::isspace(static_cast<unsigned char>(firstLine.back())))
        firstLine.pop_back();
    if (firstLine.rfind("\xEF\xBB\xBF", 0) == 0) firstLine = firstLine.substr(3);
    if (firstLine.rfind("microsoft-", 0) == 0) firstLine = firstLine.substr(10);
    return firstLine;
}

// The dictionaries of a folder, hyph_NAME.dic, in the folder's order; links to another
// dictionary too when withLinks.
std::vector<HyphenationLanguage> DictionaryFiles(const std::string& folder, bool withLinks) {
    std::vector<HyphenationLanguage> files;
    std::error_code error;
    // With the error code given, a folder that cannot be opened yields an empty list instead of an
    // exception.
    for (const auto& entry : fs::directory_iterator(folder, error)) {
        const std::string file = entry.path().filename().string();
        if (file.rfind("hyph_", 0) != 0 || entry.path().extension() != ".dic") continue;
        if (!withLinks && entry.is_symlink(error)) continue;
        // Nine characters are not part of the name, "hyph_" and ".dic": "hyph_en_US.dic" has 14,
        // so 5 are kept, "en_US".
        files.push_back({file.substr(5, file.size() - 9), entry.path().string()});
    }
    return files;
}

struct FileCloser {
    void operator()(FILE* file) const { std::fclose(file); }
};

bool IconvKnows(const std::string& encoding) {
    iconv_t cd = iconv_open(encoding.c_str(), "UTF-32LE");
    if (cd == reinterpret_cast<iconv_t>(-1)) return false;
    iconv_close(cd);
    return true;
}

locale_t UnicodeLocale() {
    // Made once and kept for the life of the process, so that the letter tests do not depend on
    // the locale the program runs in.
    static const locale_t locale = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(nullptr));
    return locale;
}

}  // namespace

std::vector<HyphenationLanguage> Hyphenator::InstalledLanguages(const std::string& folder) {
    std::vector<HyphenationLanguage> languages = DictionaryFiles(folder, false);
    std::sort(languages.begin(), languages.end(),
              [](const auto& a, const auto& b) { return a.name < b.name; });
    return languages;
}

std::shared_ptr<const Hyphenator> Hyphenator::Load(const std::string& languageOrPath,
                                                   const std::string& folder) {
    const std::string path = Resolve(languageOrPath, folder);
    // A dictionary is read once a process: the window sets it again with every change of
    // option, and each reading costs milliseconds.
    static std::mutex lock;
    static std::map<std::string, std::shared_ptr<const Hyphenator>> loaded;
    // Held while the file is read as well, so two threads asking for the same dictionary do not
    // both read it.
    std::lock_guard<std::mutex> guard(lock);
    auto& slot = loaded[path];
    if (!slot) {
        try {
            slot = Read(path);
        } catch (...) {
            // The lookup above has already put an empty entry in the map; a failed path must not
            // stay there. The slot reference is dead after this, so nothing but the rethrow may
            // follow.
            loaded.erase(path);
            throw;
        }
    }
    return slot;
}

std::string Hyphenator::Resolve(const std::string& languageOrPath, const std::string& folder) {
    std::string path;
    const bool isPath = languageOrPath.find('/') != std::string::npos ||
                        (languageOrPath.size() > 4 && languageOrPath.ends_with(".dic"));
    if (isPath) {
        path = languageOrPath;
    } else {
        // The exact name first ("en" is a link to "en_US"), then any dictionary of the language,
        // preferring the country of the same name ("ru" gives "ru_RU").
        const std::string wanted = Normalized(languageOrPath);
        // Both maps are ordered, so the first entry of the first one is the choice. For "en" with
        // only en_GB and en_US installed, both land under 2 and "en_gb" wins by name; for "ru",
        // ru_RU lands under 1 and 2, and 1 is taken.
        std::map<int, std::map<std::string, std::string>> found;  // by preference, then by name
        if (!wanted.empty()) {
            for (const auto& dictionary : DictionaryFiles(folder, true)) {
                const std::string name = Normalized(dictionary.name);
                if (name == wanted) found[0][name] = dictionary.path;
                if (name == wanted + "_" + wanted) found[1][name] = dictionary.path;
                if (name.rfind(wanted + "_", 0) == 0) found[2][name] = dictionary.path;
            }
        }
        if (!found.empty()) path = found.begin()->second.begin()->second;
        if (path.empty() || wanted.empty()) {
            std::string package = wanted;
            std::replace(package.begin(), package.end(), '_', '-');
            // TRANSLATORS: stands for a language's part of a package name (hyphen-ru, hyphen-en-us).
            if (package.empty()) package = Tr("LANGUAGE");
            throw Exception(
                Tr("No hyphenation dictionary for \"%1\" (installed: %2); install the Debian "
                   "package hyphen-%3",
                   {languageOrPath, Joined(InstalledLanguages(folder)), package}));
        }
    }
    return path;
}

std::shared_ptr<const Hyphenator> Hyphenator::Read(const std::string& path) {
    std::error_code error;
    // Opening a directory for reading can succeed and fail only at the first read, so it is ruled
    // out beforehand and reported as unreadable.
    const std::unique_ptr<FILE, FileCloser> file(
        fs::is_directory(path, error) ? nullptr : std::fopen(path.c_str(), "rb"));
    if (!file) throw Exception(Tr("Cannot read the hyphenation dictionary %1", {path}));
    char first[128] = {};
    const bool gotLine = std::fgets(first, sizeof first, file.get()) != nullptr;
    const std::string encoding = DictionaryEncoding(first);
    if (!gotLine || encoding.empty() || !IconvKnows(encoding))
        throw Exception(Tr("Not a hyphenation dictionary (no known encoding on its first line): %1", {path}));
    // libhyphen reads the encoding line itself, so it must get the file from its start.
    std::rewind(file.get());
    DictPtr dict(hnj_hyphen_load_file(file.get()));
    if (!dict) throw Exception(Tr("Not a hyphenation dictionary: %1", {path}));
    return std::shared_ptr<const Hyphenator>(new Hyphenator(std::move(dict), path, encoding));
}

void Hyphenator::DictFree::operator()(HyphenDict* dict) const {
    hnj_hyphen_free(dict);
}

Hyphenator::Hyphenator(DictPtr dict, std::string path, std::string encoding)
    : dict_(std::move(dict)), path_(std::move(path)), encoding_(std::move(encoding)) {
    // The dictionary can ask for more letters on either side of a break, but never get fewer than
    // two.
    leftMin_ = std::max<int>(2, dict_->lhmin);
    rightMin_ = std::max<int>(2, dict_->rhmin);
}

Hyphenator::~Hyphenator() = default;

// Builds the table on the first request for a code page. The entry is stored before it is filled,
// so when a conversion is not available the empty table stays and the attempt is not repeated; no
// word of that code page then gets a point. The returned reference outlives the lock because a
// table is not changed once it has been built.
const Hyphenator::CodePageMap& Hyphenator::MapFor(int codePage) const {
    std::lock_guard<std::mutex> lock(mapsLock_);
    auto& slot = maps_[codePage];
    if (slot) return *slot;
    slot = std::make_unique<CodePageMap>();
    const std::array<char32_t, 256>* table = nullptr;
    try {
        table = &CodePageTable(codePage);
    } catch (const Exception&) {
        return *slot;  // a code page the system cannot convert has no letters to hyphenate
    }
    iconv_t cd = iconv_open(encoding_.c_str(), "UTF-32LE");
    if (cd == reinterpret_cast<iconv_t>(-1)) return *slot;
    for (int b = 0x41; b < 256; ++b) {
        const char32_t u = (*table)[b];
        if (u == kUndefinedChar || !iswalpha_l(static_cast<wint_t>(u), UnicodeLocale())) continue;
        // Capitals share the entry of their small letter, so a word gets the same points in either
        // case.
        char32_t lower = static_cast<char32_t>(towlower_l(static_cast<wint_t>(u), UnicodeLocale()));
        char out[8];
        char* in = reinterpret_cast<char*>(&lower);
        std::size_t inLeft = sizeof lower;
        char* outPtr = out;
        std::size_t outLeft = sizeof out;
        // Puts the converter back in its initial state, so a letter that failed to convert cannot
        // affect the next one.
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
        // A letter the dictionary's encoding lacks keeps an empty entry, and so parts a word just
        // as a digit or a hyphen does.
        if (iconv(cd, &in, &inLeft, &outPtr, &outLeft) == static_cast<std::size_t>(-1)) continue;
        slot->letters[static_cast<std::size_t>(b)].assign(out, static_cast<std::size_t>(outPtr - out));
    }
    iconv_close(cd);
    return *slot;
}

// On return breaks has one entry for each byte of word, 1 where a break may follow that byte. Each
// unbroken run of letters is looked up by itself, so "well-known" is asked as "well" and "known",
// and the points are put back at the run's offset in the word.
void Hyphenator::Points(std::string_view word, int codePage, std::vector<std::uint8_t>& breaks) const {
    breaks.assign(word.size(), 0);
    const CodePageMap& map = MapFor(codePage);
    // Kept between calls: a layout asks once a line.
    thread_local std::string bytes;
    thread_local std::vector<std::size_t> ends;  // where each letter's bytes end in `bytes`
    thread_local std::vector<char> hyphens;
    std::size_t i = 0;
    while (i < word.size()) {
        if (map.letters[static_cast<std::uint8_t>(word[i])].empty()) {
            ++i;
            continue;
        }
        const std::size_t first = i;
        bytes.clear();
        ends.clear();
        for (; i < word.size(); ++i) {
            const std::string& letter = map.letters[static_cast<std::uint8_t>(word[i])];
            if (letter.empty()) break;
            bytes += letter;
            ends.push_back(bytes.size());
        }
        const int letters = static_cast<int>(ends.size());
        // Such a run keeps its zeros; i already stands past it, so the loop goes on with the rest
        // of the word.
        if (letters < leftMin_ + rightMin_ || bytes.size() > kMaxDictionaryWord) continue;
        hyphens.assign(bytes.size() + 5, 0);
        // Replacements of non-standard hyphenation ("ff=f") are not drawn; only the points count.
        char** rep = nullptr;
        int* pos = nullptr;
        int* cut = nullptr;
        const int failed = hnj_hyphen_hyphenate2(dict_.get(), bytes.data(), static_cast<int>(bytes.size()),
                                                 hyphens.data(), nullptr, &rep, &pos, &cut);
        if (rep) {
            // The array has one entry for each byte of the run, many of them possibly null, which
            // free accepts. libhyphen allocates the three arrays and leaves them to the caller.
            for (std::size_t k = 0; k < bytes.size(); ++k) std::free(rep[k]);
            std::free(rep);
            std::free(pos);
            std::free(cut);
        }
        if (failed != 0) continue;
        // k is the last letter before the break. With minimums of 2 and 2, a run of 8 letters
        // tries k from 1 to 5, so at least two letters stay on each side. An odd value from
        // libhyphen allows a break, an even one forbids it.
        for (int k = leftMin_ - 1; k < letters - rightMin_; ++k)
            if (hyphens[ends[static_cast<std::size_t>(k)] - 1] & 1)
                breaks[first + static_cast<std::size_t>(k)] = 1;
    }
}
