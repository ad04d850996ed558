/*
 * Unpacks a zip archive into memory member by member through libzip; an archive that won't open
 * gives an empty list.
 */
#include "support/ZipMembers.h"

#include <zip.h>

std::vector<std::pair<std::string, std::vector<std::uint8_t>>> ZipMembers(const std::filesystem::path& path) {
    std::vector<std::pair<std::string, std::vector<std::uint8_t>>> members;
    int error = 0;
    zip_t* archive = zip_open(path.c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &error);
    if (archive == nullptr) return members;
    for (zip_int64_t i = 0; i < zip_get_num_entries(archive, 0); ++i) {
        zip_stat_t info;
        // A member that fails ends the loop rather than the function, so the earlier ones are kept
        // and the archive still gets closed.
        if (zip_stat_index(archive, static_cast<zip_uint64_t>(i), 0, &info) != 0) break;
        std::vector<std::uint8_t> bytes(info.size);
        zip_file_t* entry = zip_fopen_index(archive, static_cast<zip_uint64_t>(i), 0);
        if (entry == nullptr) break;
        const zip_int64_t read = zip_fread(entry, bytes.data(), bytes.size());
        zip_fclose(entry);
        // zip_fread returns -1 on failure, which no size matches.
        if (read != static_cast<zip_int64_t>(bytes.size())) break;
        members.emplace_back(info.name, std::move(bytes));
    }
    zip_close(archive);
    return members;
}
