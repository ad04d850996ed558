/*
 * Words messages and system errors in the language chosen and puts arguments into them. When that
 * language is Russian the catalogue is asked first; a message it lacks keeps its English original,
 * so the caller gets a text either way. TrN and TrC build the catalogue's compound keys. Arguments
 * go in last, through FillArguments, so that the lookup sees the untouched original.
 */
#include "core/i18n/Tr.h"

#include <cerrno>
#include <cstring>

#include "core/i18n/Language.h"
#include "core/i18n/MessageCatalogue.h"

namespace {

// Russian has three forms: one (1, 21, 101), few (2-4, 22-24) and many (5-20, 25-30, 11-14);
// the catalogue's Plural-Forms header says the same.
std::size_t RussianPluralForm(long long count) {
    const long long n = count < 0 ? -count : count;
    if (n % 10 == 1 && n % 100 != 11) return 0;
    // 112 ends in 2, but 112 % 100 is 12, so it goes on to 2; 122 gives 1.
    if (n % 10 >= 2 && n % 10 <= 4 && (n % 100 < 10 || n % 100 >= 20)) return 1;
    return 2;
}

// The result is a view into forms, which must outlive it. Each step skips one form: in "a\0b\0c\0"
// index 1 moves begin to 2 and gives "b". When no '\0' is left to step over, the last form reached
// is used.
std::string_view PluralForm(const std::string& forms, std::size_t index) {
    std::size_t begin = 0;
    for (std::size_t i = 0; i < index; ++i) {
        const std::size_t end = forms.find('\0', begin);
        if (end == std::string::npos) break;
        begin = end + 1;
    }
    const std::string_view rest = std::string_view(forms).substr(begin);
    return rest.substr(0, rest.find('\0'));
}

}  // namespace

std::string Tr(const char* original) {
    if (CurrentLanguage() == Language::Russian) {
        if (const std::string* wording = MessageCatalogue::Russian().Find(original)) return *wording;
    }
    return original;
}

std::string Tr(const char* original, std::initializer_list<std::string_view> arguments) {
    return FillArguments(Tr(original), arguments);
}

std::string TrC(const char* context, const char* original,
                std::initializer_list<std::string_view> arguments) {
    if (CurrentLanguage() == Language::Russian) {
        // In a catalogue's keys gettext joins a context and its message by the byte 4.
        const std::string key = std::string(context) + '\x04' + original;
        if (const std::string* wording = MessageCatalogue::Russian().Find(key))
            return FillArguments(*wording, arguments);
    }
    return FillArguments(original, arguments);
}

std::string ErrorText(int error) {
    // The reasons a reader of this program meets; glibc words the others, in its own locale.
    switch (error) {
        case ENOENT:
            return Tr("No such file or directory");
        case EACCES:
            return Tr("Permission denied");
        case EPERM:
            return Tr("Operation not permitted");
        case ENOSPC:
            return Tr("No space left on device");
        case EDQUOT:
            return Tr("Disk quota exceeded");
        case EROFS:
            return Tr("Read-only file system");
        case EEXIST:
            return Tr("File exists");
        case ENOTDIR:
            return Tr("Not a directory");
        case EISDIR:
            return Tr("Is a directory");
        case EIO:
            return Tr("Input/output error");
        case ENAMETOOLONG:
            return Tr("File name too long");
        case EMFILE:
        case ENFILE:
            return Tr("Too many open files");
        case ENOMEM:
            return Tr("Cannot allocate memory");
        case EFBIG:
            return Tr("File too large");
        case ELOOP:
            return Tr("Too many levels of symbolic links");
        default:
            return std::strerror(error);
    }
}

std::string TrN(const char* singular, const char* plural, long long count,
                std::initializer_list<std::string_view> arguments) {
    std::string_view pattern = count == 1 ? singular : plural;
    // pattern may become a view into forms, so forms is declared out here to live until
    // FillArguments has read it.
    std::string forms;
    if (CurrentLanguage() == Language::Russian) {
        // The zero is added as a char: as the string "\0" it would add nothing and the key would
        // not match.
        const std::string key = std::string(singular) + '\0' + plural;
        if (const std::string* wording = MessageCatalogue::Russian().Find(key)) {
            forms = *wording;
            pattern = PluralForm(forms, RussianPluralForm(count));
        }
    }
    return FillArguments(pattern, arguments);
}

// One pass over the pattern: an argument's text goes straight to the result, so a "%1" inside it
// stays as it is.
std::string FillArguments(std::string_view pattern, std::initializer_list<std::string_view> arguments) {
    std::string out;
    out.reserve(pattern.size());
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        // A '%' at the very end sees '\0' here and is copied as it stands, as is "%2" when only
        // one argument was given.
        const char next = i + 1 < pattern.size() ? pattern[i + 1] : '\0';
        if (pattern[i] == '%' && next == '%') {
            out += '%';
            ++i;
        } else if (pattern[i] == '%' && next >= '1' && next <= '9' &&
                   static_cast<std::size_t>(next - '1') < arguments.size()) {
            out += *(arguments.begin() + (next - '1'));
            ++i;
        } else {
            out += pattern[i];
        }
    }
    return out;
}
