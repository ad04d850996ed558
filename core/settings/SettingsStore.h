#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "core/base/FileDescriptor.h"
#include "core/settings/RegistryFile.h"

// The current user's branch of the registry, kept in a registry export file of the user's own
// ($XDG_CONFIG_HOME/Tarnwick/Velkaro.reg, or ~/.config/... when the variable is unset).
//
// A key is opened for the length of one restore or one save, through a SettingsKey. While it is open the file
// is locked, so two instances cannot interleave; the changes are written when the key is closed, into a new
// file that then replaces the old one, so a crash or a full disk mid-save leaves the old file whole. A file
// that does not read as a registry export is set aside under another name, never overwritten, and the user is
// told once (SettingsKey::TakeNotice).
//
// The file keeps the form it was read in (RegistryFile.h): an export brought from Windows stays
// version 5 in UTF-16LE, a new file is REGEDIT4.
class SettingsStore {
public:
    static constexpr const char* kRootKey = "HKEY_CURRENT_USER";

    explicit SettingsStore(std::filesystem::path file = DefaultPath());
    ~SettingsStore();
    SettingsStore(const SettingsStore&) = delete;
    SettingsStore& operator=(const SettingsStore&) = delete;

    // $XDG_CONFIG_HOME/Tarnwick/Velkaro.reg; an unset or relative XDG_CONFIG_HOME means
    // $HOME/.config.
    static std::filesystem::path DefaultPath();
    const std::filesystem::path& FilePath() const { return file_; }

    bool KeyIsOpen() const { return open_; }

    // Texts are given and taken in their stored form (StoredText); a version 5 file holds them
    // as Unicode.

    // A value of a section (a key below the open one), or nothing when absent.
    std::optional<RegValue> ReadValue(const std::string& section, const std::string& name) const;
    // A text value: REG_SZ or REG_EXPAND_SZ (not expanded), up to its first NUL; empty data
    // reads as ""; an absent value gives fallback. Throws Exception "Invalid data type for
    // '<name>'" for a value of any other type.
    std::string ReadString(const std::string& section, const std::string& name,
                           const std::string& fallback) const;
    // Sets a REG_SZ value, making the section when missing. Throws Exception
    // "Failed to create key <section>" when the section cannot be made (the folder of the
    // file cannot be created), "Failed to set data for '<name>'" when the file is not ours to
    // replace.
    void WriteString(const std::string& section, const std::string& name, const std::string& text);

private:
    friend class SettingsKey;

    // Opens a key below HKEY_CURRENT_USER, such as "Software\Tarnwick\Velkaro", locking and
    // reading the file. With create set, a missing key is added (the file then changes on
    // close). False when the key is not there, or cannot be had; values then read as absent.
    bool OpenKey(const std::string& key, bool create);
    // Writes the changes made since OpenKey and releases the file. Throws Exception
    // "Failed to set data for '<name>'" naming the first value changed when the file cannot
    // be written, or "Failed to create key <key>" when only a key was added.
    void CloseKey();
    // Releases the file, dropping the changes.
    void AbandonKey();
    // The message for the user about a file that could not be read, once.
    std::optional<std::string> TakeNotice();

    std::string FullKey(const std::string& section) const;
    void ReadFile(bool setAsideIfDamaged);
    void WriteFile() const;
    void Release();

    std::filesystem::path file_;
    RegistryFile contents_;
    std::string key_;
    bool open_ = false;
    bool changed_ = false;
    // The file is there but could not be read or set aside: it must not be replaced.
    bool untouchable_ = false;
    std::string firstChanged_;
    FileDescriptor lock_;
    std::optional<std::string> notice_;
};
