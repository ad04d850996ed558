#include "core/settings/BookSettings.h"

#include <utility>

#include "core/base/Exceptions.h"
#include "core/settings/FormPlacement.h"
#include "core/settings/SettingsStore.h"
#include "core/text/TextDecoder.h"

BookSettings::BookSettings() : BookSettings(TSettingsStore::DefaultPath()) {}

BookSettings::BookSettings(std::filesystem::path file) : file_(std::move(file)) {}

std::string BookSettings::Read(const std::string& name, const std::string& fallback) const {
    if (const auto found = changed_.find(name); found != changed_.end()) return found->second;
    TSettingsStore store(file_);
    std::string value = fallback;
    try {
        if (store.OpenKey(TFormPlacement::kKey, false)) value = store.ReadString(kSection, name, fallback);
    } catch (const Exception&) {
        // A value of a foreign type reads as absent.
    }
    store.AbandonKey();
    return value;
}

void BookSettings::Write(const std::string& name, const std::string& value) {
    changed_[name] = value;
}

void BookSettings::Save() {
    if (changed_.empty()) return;
    TSettingsStore store(file_);
    store.OpenKey(TFormPlacement::kKey, true);
    try {
        for (const auto& [name, value] : changed_) store.WriteString(kSection, name, value);
        store.CloseKey();
    } catch (...) {
        store.AbandonKey();
        throw;
    }
    changed_.clear();
}

std::string BookSettings::Encoding() const {
    const std::string encoding = Read(kEncoding, "auto");
    return IsKnownEncoding(encoding) ? encoding : "auto";
}
