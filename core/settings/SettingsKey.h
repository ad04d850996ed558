#pragma once

#include <optional>
#include <string>

class SettingsStore;

// One key of the store held open for one restore or one save. Leaving the scope abandons the
// key unless Close wrote it, so an error half way through never leaves the file locked or a
// part of the changes pending for the next save.
class SettingsKey {
public:
    // Opens the key (SettingsStore::OpenKey); with create set a missing key is added.
    SettingsKey(SettingsStore& store, const std::string& key, bool create);
    ~SettingsKey();
    SettingsKey(const SettingsKey&) = delete;
    SettingsKey& operator=(const SettingsKey&) = delete;

    // The key is there (or was added); values read as absent otherwise.
    bool Found() const { return found_; }
    // Writes the changes and releases the file; the key is released also when this throws
    // (the store's Exception, "Failed to set data for '<name>'" or "Failed to create key ...").
    void Close();
    // The store's message about a file it could not read, once.
    std::optional<std::string> TakeNotice();

private:
    SettingsStore& store_;
    bool found_ = false;
    bool closed_ = false;
};
