/*
 * Opens the store's key on construction; Close marks it closed before CloseKey runs, so the
 * destructor never abandons it a second time.
 */
#include "core/settings/SettingsKey.h"

#include "core/settings/SettingsStore.h"

SettingsKey::SettingsKey(SettingsStore& store, const std::string& key, bool create)
    : store_(store), found_(store.OpenKey(key, create)) {}

SettingsKey::~SettingsKey() {
    if (!closed_) store_.AbandonKey();
}

void SettingsKey::Close() {
    closed_ = true;
    store_.CloseKey();
}

std::optional<std::string> SettingsKey::TakeNotice() {
    return store_.TakeNotice();
}
