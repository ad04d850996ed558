/*
 * Layers unsaved option values over those in the settings file. Write puts a value in changed_,
 * Read looks there first and otherwise opens the store anew, and Save carries the pending values
 * to the file. Values not saved are lost with the object.
 */
#include "core/settings/BookSettings.h"

#include <utility>

#include "core/base/Exceptions.h"
#include "core/settings/FormPlacement.h"
#include "core/settings/SettingsKey.h"
#include "core/settings/SettingsStore.h"
#include "core/text/TextDecoder.h"

BookSettings::BookSettings() : BookSettings(SettingsStore::DefaultPath()) {}

BookSettings::BookSettings(std::filesystem::path file) : file_(std::move(file)) {}

std::string BookSettings::Read(const std::string& name, const std::string& fallback) const {
    if (const auto found = changed_.find(name); found != changed_.end()) return found->second;
    SettingsStore store(file_);
    try {
        SettingsKey key(store, TFormPlacement::kKey, false);
        if (key.Found()) return store.ReadString(kSection, name, fallback);
    } catch (const Exception&) {
        // A value of a foreign type reads as absent.
    }
    return fallback;
}

void BookSettings::Write(const std::string& name, const std::string& value) {
    changed_[name] = value;
}

void BookSettings::Save() {
    if (changed_.empty()) return;
    SettingsStore store(file_);
    SettingsKey key(store, TFormPlacement::kKey, true);
    for (const auto& [name, value] : changed_) store.WriteString(kSection, name, value);
    key.Close();
    // Comes last, so if a write or Close throws, the values stay pending and a later Save writes
    // them again.
    changed_.clear();
}

std::string BookSettings::Encoding() const {
    const std::string encoding = Read(kEncoding, "auto");
    // Either test is enough; a stored name that fails both reads as "auto", though the stored
    // value itself is left alone.
    return IsKnownEncoding(encoding) || ChoiceOfEncoding(encoding).mode == TextMode::Unicode ? encoding
                                                                                             : "auto";
}
