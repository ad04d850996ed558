/*
 * Opens a zip held in memory through libzip and hands out its members as whole strings, keeping a
 * running count of the bytes given out. Each lookup turns a name into an index by one shared
 * search, so asking whether a member exists, checking sizes and reading agree on which member a
 * name means. A size check over a list of names can come before the reads and changes nothing; a
 * read enforces the limits again on the bytes that come out. Failures leave as EBookError carrying
 * the book's name.
 */
#include "core/books/ZipArchive.h"

#include <zip.h>

#include <algorithm>
#include <memory>
#include <set>

#include "core/books/BookError.h"
#include "core/books/ZipErrors.h"
#include "core/i18n/Tr.h"

namespace {

struct ZipFileClose {
    void operator()(zip_file_t* file) const { zip_fclose(file); }
};

// Rounds down to whole mebibytes: 1.5 MB shows as "1 MB", while the two limits come out exactly as
// 64 and 256.
std::string Megabytes(std::uint64_t bytes) {
    return Tr("%1 MB", {std::to_string(bytes >> 20)});
}

}  // namespace

// Both throws happen with zip_ still null, so although the destructor does not run for a failed
// constructor, no archive is left open.
ZipArchive::ZipArchive(std::string_view bytes, const std::string& book) : book_(book) {
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* source = zip_source_buffer_create(bytes.data(), bytes.size(), 0, &error);
    if (source != nullptr) {
        zip_ = zip_open_from_source(source, ZIP_RDONLY | ZIP_CHECKCONS, &error);
        // The archive takes over the source only when opening succeeds; after a failure it is
        // still ours to free.
        if (zip_ == nullptr) zip_source_free(source);
    }
    if (zip_ == nullptr) {
        const bool notZip = zip_error_code_zip(&error) == ZIP_ER_NOZIP;
        // Worded before zip_error_fini, which releases what the error holds.
        const std::string what = ZipErrorText(&error);
        zip_error_fini(&error);
        // A zip cut short loses its directory and looks like no zip at all, but its start tells.
        if (notZip && bytes.substr(0, 2) != "PK") throw EBookError(book_, Tr("not a zip archive"));
        throw EBookError(book_, Tr("the zip archive is damaged: %1", {what}));
    }
    zip_error_fini(&error);
}

ZipArchive::~ZipArchive() {
    if (zip_ != nullptr) zip_discard(zip_);
}

std::vector<std::string> ZipArchive::Names() const {
    std::vector<std::string> names;
    const zip_int64_t count = zip_get_num_entries(zip_, 0);
    for (zip_int64_t i = 0; i < count; ++i)
        if (const char* name = zip_get_name(zip_, static_cast<zip_uint64_t>(i), ZIP_FL_ENC_GUESS))
            names.emplace_back(name);
    return names;
}

// Tries the name as given, then the same ignoring case, then both again with backslashes. Exact
// case goes first so that "A.txt" and "a.txt" in one archive stay distinct.
long long ZipArchive::IndexOf(const std::string& name) const {
    // Names that differ from the files only in case are common in books made by hand, and
    // archivers on Windows have written folders with backslashes.
    std::string windows = name;
    std::replace(windows.begin(), windows.end(), '/', '\\');
    for (const std::string* spelled : {&name, static_cast<const std::string*>(&windows)}) {
        // A name without a slash has no second spelling to try.
        if (spelled == &windows && windows == name) break;
        for (const zip_flags_t flags : {ZIP_FL_ENC_GUESS, ZIP_FL_ENC_GUESS | ZIP_FL_NOCASE}) {
            const zip_int64_t index = zip_name_locate(zip_, spelled->c_str(), flags);
            if (index >= 0) return index;
        }
    }
    return -1;
}

bool ZipArchive::Has(const std::string& name) const {
    return IndexOf(name) >= 0;
}

std::string ZipArchive::TooLarge(const std::string& name) const {
    return Tr("%1 expands past %2 for one member or %3 for the whole book",
              {name, Megabytes(kMemberLimit), Megabytes(kTotalLimit)});
}

void ZipArchive::CheckDeclaredSizes(const std::vector<std::string>& names) const {
    std::set<long long> counted;
    // Starts from what was already read: with 100 MB taken, three members of 60 MB make 280 MB and
    // are refused.
    std::uint64_t total = taken_;
    for (const std::string& name : names) {
        const long long index = IsSafeName(name) ? IndexOf(name) : -1;
        // Two spellings of one member share an index and count once.
        if (index < 0 || !counted.insert(index).second) continue;
        zip_stat_t info;
        zip_stat_init(&info);
        if (zip_stat_index(zip_, static_cast<zip_uint64_t>(index), 0, &info) != 0 ||
            (info.valid & ZIP_STAT_SIZE) == 0)
            continue;
        if (info.size > kMemberLimit) throw EBookError(book_, TooLarge(name));
        total += info.size;
    }
    if (total > kTotalLimit)
        throw EBookError(book_, Tr("its documents expand to %1, past %2 for the whole book",
                                   {Megabytes(total), Megabytes(kTotalLimit)}));
}

// Splits at both kinds of slash and compares whole parts, so "a/../b" and "a\..\b" are refused but
// "a..b" passes.
bool ZipArchive::IsSafeName(std::string_view name) {
    if (name.empty() || name.front() == '/' || name.front() == '\\') return false;
    std::size_t start = 0;
    while (start <= name.size()) {
        std::size_t end = name.find_first_of("/\\", start);
        if (end == std::string_view::npos) end = name.size();
        if (name.substr(start, end - start) == "..") return false;
        start = end + 1;
    }
    return true;
}

std::string ZipArchive::Read(const std::string& name) {
    if (!IsSafeName(name)) throw EBookError(book_, Tr("the path %1 climbs out of the archive", {name}));
    const long long index = IndexOf(name);
    if (index < 0) throw EBookError(book_, Tr("the archive lacks %1", {name}));
    const auto at = static_cast<zip_uint64_t>(index);
    // taken_ never passes kTotalLimit, so the subtraction cannot wrap. With 224 MB taken, room is
    // 32 MB.
    const std::uint64_t room = std::min(kMemberLimit, kTotalLimit - taken_);
    const std::string tooLarge = TooLarge(name);

    zip_stat_t info;
    zip_stat_init(&info);
    if (zip_stat_index(zip_, at, 0, &info) == 0 && (info.valid & ZIP_STAT_SIZE) != 0 && info.size > room)
        throw EBookError(book_, tooLarge);
    const std::unique_ptr<zip_file_t, ZipFileClose> file(zip_fopen_index(zip_, at, 0));
    if (!file)
        throw EBookError(
            book_, Tr("the zip archive is damaged: %1", {name + ": " + ZipErrorText(zip_get_error(zip_))}));

    std::string bytes;
    // A declared size above room has thrown by now, which bounds this allocation.
    if ((info.valid & ZIP_STAT_SIZE) != 0) bytes.reserve(info.size);
    char chunk[64 * 1024];
    for (;;) {
        const zip_int64_t n = zip_fread(file.get(), chunk, sizeof chunk);
        if (n < 0)
            throw EBookError(book_, Tr("the zip archive is damaged: %1",
                                       {name + ": " + ZipErrorText(zip_file_get_error(file.get()))}));
        if (n == 0) break;
        // The size in the directory may lie; what counts is what comes out.
        if (bytes.size() + static_cast<std::uint64_t>(n) > room) throw EBookError(book_, tooLarge);
        bytes.append(chunk, static_cast<std::size_t>(n));
    }
    // Counted only after a complete read; reading the same member twice counts it twice.
    taken_ += bytes.size();
    return bytes;
}
