#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

typedef struct zip zip_t;

// A zip archive in memory, read member by member with limits: no member is taken past
// kMemberLimit bytes and no more than kTotalLimit bytes are taken from one archive, whatever
// the archive claims, so a zip bomb ends in a message instead of filling the memory.
class ZipArchive {
public:
    static constexpr std::uint64_t kMemberLimit = 64ull << 20;
    static constexpr std::uint64_t kTotalLimit = 256ull << 20;

    // The bytes must outlive the archive. book names the file in messages.
    // Throws EBookError "... not a zip archive" or "... the zip archive is damaged: <what>".
    ZipArchive(std::string_view bytes, const std::string& book);
    ~ZipArchive();
    ZipArchive(const ZipArchive&) = delete;
    ZipArchive& operator=(const ZipArchive&) = delete;

    // Every member's name as stored.
    std::vector<std::string> Names() const;
    // Whether the archive holds the member, also under a name that differs only in case.
    bool Has(const std::string& name) const;
    // The member whole, also when the name differs from the member only in case. Throws EBookError when it is
    // missing ("the archive lacks <name>"), when its name climbs out of the archive, when it expands past a
    // limit, or when it is damaged.
    std::string Read(const std::string& name);

    // Refuses at once, from the sizes the archive declares, members that Read would refuse
    // only once expanded: one past kMemberLimit, or all of them together past what is left of
    // kTotalLimit. Members it lacks are left to Read.
    void CheckDeclaredSizes(const std::vector<std::string>& names) const;

    // Whether a name stays inside the archive: relative, with no ".." part.
    static bool IsSafeName(std::string_view name);

private:
    // The member's index, also under a name that differs only in case; -1 when there is none.
    long long IndexOf(const std::string& name) const;
    std::string TooLarge(const std::string& name) const;

    zip_t* zip_ = nullptr;
    std::string book_;
    std::uint64_t taken_ = 0;
};
