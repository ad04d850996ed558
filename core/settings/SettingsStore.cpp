/*
 * Keeps the values of one registry key in an export file, working on a copy in memory between
 * opening and closing. OpenKey takes the lock, has ReadFile load the text into contents_ and finds
 * or adds the key; reads and writes then touch only contents_. CloseKey hands a changed copy to
 * WriteFile, which replaces the file by a rename, and Release drops the lock and the copy. The
 * flags changed_, untouchable_ and firstChanged_ carry what happened in between to CloseKey, while
 * notice_ outlives the key until TakeNotice fetches it.
 */
#include "core/settings/SettingsStore.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <system_error>
#include <thread>
#include <utility>

#include "core/base/FileDescriptor.h"
#include "core/i18n/Tr.h"
#include "core/settings/StoredText.h"

namespace {

// Another instance holds the lock only for one restore or save; waiting longer than this
// means something is stuck, and the program must not hang on it.
constexpr auto kLockPatience = std::chrono::seconds(5);
// Far beyond any settings file; a bigger one is not ours.
constexpr std::uintmax_t kLargestFile = 16u << 20;

std::string ErrnoText(int error) {
    return ErrorText(error);
}

// WriteFile makes its temporary file in the folder of the path returned here, so the final rename
// stays within one folder even when the settings file is a link to somewhere else.
std::filesystem::path WriteTarget(const std::filesystem::path& file) {
    // Write through a symlink (a settings file kept with the user's dotfiles) instead of
    // replacing the link with a plain file.
    std::error_code ec;
    if (std::filesystem::is_symlink(file, ec)) {
        auto target = std::filesystem::weakly_canonical(file, ec);
        if (!ec) return target;
    }
    return file;
}

// The stamp goes down to the second; a second file set aside within the same second gets "-1"
// after it, the next "-2".
std::filesystem::path AsideName(const std::filesystem::path& file) {
    const std::time_t now = std::time(nullptr);
    std::tm parts{};
    localtime_r(&now, &parts);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &parts);
    const std::string base = file.string() + ".damaged-" + stamp;
    std::filesystem::path aside = base;
    std::error_code ec;
    // exists() follows links, so a dangling link looks like a free name to it; is_symlink catches
    // that case, and the rename in ReadFile does not replace the link.
    for (int n = 1; std::filesystem::exists(aside, ec) || std::filesystem::is_symlink(aside, ec); ++n)
        aside = base + "-" + std::to_string(n);
    return aside;
}

// write() may take fewer bytes than it was given, so the loop goes on from done until all are out.
// An interrupted call is repeated; any other error ends it with false.
bool WriteAll(int fd, const std::string& data) {
    std::size_t done = 0;
    while (done < data.size()) {
        const ssize_t n = ::write(fd, data.data() + done, data.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}

// The mode a file created the ordinary way gets (0666 under the umask); mkstemp gives 0600.
mode_t NewFileMode() {
    // Reading the umask through umask() sets it for a moment, which would race with another
    // thread creating files; the kernel tells it without that.
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        // The number after the six characters of "Umask:" is octal: 0022 gives 0666 & ~0022 =
        // 0644.
        if (line.starts_with("Umask:"))
            return 0666 & ~static_cast<mode_t>(std::strtoul(line.c_str() + 6, nullptr, 8));
    }
    // Reached only when the status file gave no such line. umask() returns the old mask only by
    // setting a new one, so the old one is put back at once.
    const mode_t mask = ::umask(022);
    ::umask(mask);
    return 0666 & ~mask;
}

}  // namespace

SettingsStore::SettingsStore(std::filesystem::path file) : file_(std::move(file)) {}

// Changes still pending are dropped here, not written; only CloseKey writes.
SettingsStore::~SettingsStore() {
    Release();
}

// Tries an absolute XDG_CONFIG_HOME, then HOME, then the home folder in the user database, and "/"
// as the last resort. An empty variable counts as unset.
std::filesystem::path SettingsStore::DefaultPath() {
    std::filesystem::path config;
    if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && *xdg == '/') {
        config = xdg;
    } else {
        const char* home = std::getenv("HOME");
        if (!home || !*home) {
            const passwd* user = getpwuid(getuid());
            home = user && user->pw_dir ? user->pw_dir : "/";
        }
        config = std::filesystem::path(home) / ".config";
    }
    return config / "Tarnwick" / "Velkaro.reg";
}

// An empty section means the open key itself. With "Software\Tarnwick\Velkaro" open, "TForm1"
// gives "HKEY_CURRENT_USER\Software\Tarnwick\Velkaro\TForm1".
std::string SettingsStore::FullKey(const std::string& section) const {
    std::string full = std::string(kRootKey) + "\\" + key_;
    if (!section.empty()) full += "\\" + section;
    return full;
}

// A key still open is released first, and its unsaved changes go with it. open_ is set even when
// the result is false, so the lock stays held until CloseKey or AbandonKey.
bool SettingsStore::OpenKey(const std::string& key, bool create) {
    Release();
    // FullKey puts its own backslashes between the parts, so outer ones would double them.
    std::string trimmed = key;
    while (!trimmed.empty() && trimmed.front() == '\\') trimmed.erase(0, 1);
    while (!trimmed.empty() && trimmed.back() == '\\') trimmed.pop_back();
    key_ = trimmed;
    open_ = true;

    std::error_code ec;
    if (create) std::filesystem::create_directories(file_.parent_path(), ec);

    // The lock sits on a file of its own because WriteFile replaces the settings file: a lock on
    // that one would stay with the old file, and the next instance would lock the new one beside
    // it.
    const std::string lockPath = file_.string() + ".lock";
    lock_ = FileDescriptor(::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600));
    if (lock_.Valid()) {
        const auto giveUp = std::chrono::steady_clock::now() + kLockPatience;
        // LOCK_NB with a short sleep instead of a blocking flock, which could not be given a time
        // limit. Errors other than a held lock or a signal end the wait at once.
        while (::flock(lock_.Get(), LOCK_EX | LOCK_NB) != 0) {
            if ((errno != EWOULDBLOCK && errno != EINTR) || std::chrono::steady_clock::now() > giveUp) {
                // Go on unlocked: the replacing rename still keeps the file whole.
                lock_.Close();
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }

    // Read only after the wait for the lock, so that the copy includes what the previous holder
    // saved.
    ReadFile(create);
    const std::string full = FullKey("");
    if (contents_.KeyExists(full)) return true;
    if (!create || untouchable_) return false;
    contents_.CreateKey(full);
    // firstChanged_ stays empty here; CloseKey tells by that that only the key was added.
    changed_ = true;
    return true;
}

// Leaves contents_ either parsed or empty. A missing or empty file is no problem and gives no
// notice; trouble sets notice_, and untouchable_ too unless the file could be moved out of the
// way.
void SettingsStore::ReadFile(bool setAsideIfDamaged) {
    contents_ = RegistryFile();
    std::error_code ec;
    const auto status = std::filesystem::status(file_, ec);
    if (!std::filesystem::exists(status)) return;

    std::string problem;
    std::string text;
    if (!std::filesystem::is_regular_file(status)) {
        problem = Tr("it is not a file");
    } else if (std::filesystem::file_size(file_, ec) > kLargestFile) {
        problem = Tr("it is far too large");
    } else {
        const FileDescriptor fd(::open(file_.c_str(), O_RDONLY | O_CLOEXEC));
        if (!fd.Valid()) {
            // A file that cannot be opened or read is not known to be damaged, so it is never
            // renamed, whatever setAsideIfDamaged says.
            notice_ = Tr("The settings file %1 could not be read: %2", {file_.string(), ErrnoText(errno)});
            untouchable_ = true;
            return;
        }
        char buffer[65536];
        for (;;) {
            const ssize_t n = ::read(fd.Get(), buffer, sizeof buffer);
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) {
                const int error = errno;
                notice_ =
                    Tr("The settings file %1 could not be read: %2", {file_.string(), ErrnoText(error)});
                untouchable_ = true;
                return;
            }
            if (n == 0) break;
            text.append(buffer, static_cast<std::size_t>(n));
        }
        // An empty file holds nothing to keep: take it as no file at all.
        if (text.empty()) return;
        try {
            contents_ = RegistryFile::Parse(text);
            return;
        } catch (const ERegistryFileError& error) {
            problem = error.Message();
        }
    }

    const std::string message = Tr("The settings file %1 could not be read (%2)", {file_.string(), problem});
    // Set before the attempt to move the file and cleared only after the rename has worked, so the
    // early returns below leave the file protected from WriteFile.
    untouchable_ = true;
    if (!setAsideIfDamaged) {
        notice_ = message;
        return;
    }
    const auto aside = AsideName(file_);
    std::filesystem::rename(file_, aside, ec);
    if (ec) {
        notice_ = Tr("%1; it is left as it is and the default settings are used", {message});
        return;
    }
    untouchable_ = false;
    notice_ = Tr("%1; it was kept as %2 and the default settings are used", {message, aside.string()});
}

// Writes a temporary file beside the target, flushes it and renames it over the target, so a
// reader finds either the whole old text or the whole new one. The exceptions thrown here are
// caught by CloseKey, which puts its own message in their place.
void SettingsStore::WriteFile() const {
    const auto target = WriteTarget(file_);
    const auto folder = target.parent_path();
    const std::string tempPrefix = target.filename().string() + ".tmp-";

    std::error_code ec;
    if (lock_.Valid()) {
        // Left behind by a save that was killed; while we hold the lock no one else writes.
        for (const auto& entry : std::filesystem::directory_iterator(folder, ec))
            if (entry.path().filename().string().starts_with(tempPrefix))
                std::filesystem::remove(entry.path(), ec);
    }

    // mkstemp fills in the X characters in place, so from here on tempPath is the name of the real
    // file.
    std::string tempPath = (folder / (tempPrefix + "XXXXXX")).string();
    FileDescriptor fd(::mkstemp(tempPath.data()));
    if (!fd.Valid()) throw Exception(Tr("cannot create %1", {tempPath}));
    struct stat old {};
    ::fchmod(fd.Get(), ::stat(target.c_str(), &old) == 0 ? old.st_mode & 07777 : NewFileMode());

    const std::string text = contents_.Text();
    // The data is flushed before the rename; otherwise a crash could leave the new name on a file
    // whose bytes never reached the disk.
    bool ok = WriteAll(fd.Get(), text) && ::fsync(fd.Get()) == 0;
    // Close stands on the left of && so that the descriptor is closed even when writing failed.
    ok = fd.Close() && ok;
    ok = ok && ::rename(tempPath.c_str(), target.c_str()) == 0;
    if (!ok) {
        ::unlink(tempPath.c_str());
        throw Exception(Tr("cannot write %1", {target.string()}));
    }
    // The rename itself must reach the disk, or a crash could bring back the old file.
    const FileDescriptor dir(
        ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.Valid()) ::fsync(dir.Get());
}

// Does nothing without an open key, and writes nothing when nothing changed.
void SettingsStore::CloseKey() {
    if (!open_) return;
    if (changed_) {
        try {
            if (untouchable_) throw Exception(Tr("the file is not ours to replace"));
            WriteFile();
        } catch (const Exception&) {
            // Built before Release, which clears firstChanged_.
            const std::string message = firstChanged_.empty()
                                            ? Tr("Failed to create key %1", {FullKey("")})
                                            : Tr("Failed to set data for '%1'", {firstChanged_});
            Release();
            throw Exception(message);
        }
    }
    Release();
}

void SettingsStore::AbandonKey() {
    Release();
}

// Can be called again without effect. notice_ is kept, so the message can still be fetched after
// the key is gone.
void SettingsStore::Release() {
    if (lock_.Valid()) {
        ::flock(lock_.Get(), LOCK_UN);
        lock_.Close();
    }
    open_ = false;
    changed_ = false;
    untouchable_ = false;
    firstChanged_.clear();
    contents_ = RegistryFile();
}

std::optional<RegValue> SettingsStore::ReadValue(const std::string& section, const std::string& name) const {
    if (!open_) return std::nullopt;
    return contents_.Value(FullKey(section), name);
}

std::string SettingsStore::ReadString(const std::string& section, const std::string& name,
                                      const std::string& fallback) const {
    const auto value = ReadValue(section, name);
    if (!value) return fallback;
    // Comes before the type check, so a value without data reads as "" whatever its type.
    if (value->data.empty()) return "";
    if (value->type != REG_SZ && value->type != REG_EXPAND_SZ)
        throw Exception(Tr("Invalid data type for '%1'", {name}));
    const std::string text = contents_.TextOf(*value);
    // TextOf gives UTF-8 for a version 5 file, which has to be turned into the stored form; text
    // from a REGEDIT4 file is passed on as it is.
    return contents_.Wide() ? StoredText::FromUtf8(text) : text;
}

// Changes only contents_; the file follows in CloseKey. For a section not yet listed the folder
// must exist or be creatable, otherwise the failure is reported as a key that cannot be made.
void SettingsStore::WriteString(const std::string& section, const std::string& name,
                                const std::string& text) {
    const std::string full = FullKey(section);
    if (!open_) throw Exception(Tr("Failed to create key %1", {section}));
    if (!contents_.KeyExists(full)) {
        std::error_code ec;
        std::filesystem::create_directories(file_.parent_path(), ec);
        if (ec || !std::filesystem::is_directory(file_.parent_path(), ec))
            throw Exception(Tr("Failed to create key %1", {section}));
    }
    if (untouchable_) throw Exception(Tr("Failed to set data for '%1'", {name}));
    contents_.SetValue(full, name, contents_.TextValue(contents_.Wide() ? StoredText::ToUtf8(text) : text));
    // Keeps the first name written, for the message in CloseKey. After OpenKey added a key
    // changed_ is already true, so the test for an empty name is what lets the first value in.
    if (!changed_ || firstChanged_.empty()) firstChanged_ = name;
    changed_ = true;
}

std::optional<std::string> SettingsStore::TakeNotice() {
    return std::exchange(notice_, std::nullopt);
}
