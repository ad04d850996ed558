#pragma once

#include <string>

class SettingsStore;
class StorageWindow;
class StoredProperties;

// Restores and saves a window's place and its stored properties, one restore on the first show
// and a save on every close request, in the key HKEY_CURRENT_USER\Software\Tarnwick\Velkaro,
// section: the window's class name.
//
// Restore: "FormVersion" below the version skips everything else; the placement ("Flags",
// "MinMaxPos", "NormPos", each taken with the screen size suffix when there is one, counting
// only at the same "PixelsPerInch"; then "ShowCmd"), then the properties. Save: "FormVersion",
// the placement, "Visible", the properties. Nothing is saved before a restore has run to its
// end, and the save at destruction only runs when no save has completed since the restore.
class TFormPlacement {
public:
    static constexpr const char* kKey = "\\Software\\Tarnwick\\Velkaro";

    TFormPlacement(StorageWindow& window, SettingsStore& store, StoredProperties& properties,
                   std::string section, int version = 0);

    // In the show event, before the window's own handler. Throws Exception "Invalid data type
    // for '<name>'" when a window value is not text (nothing is restored then), or with the
    // store's notice about a file it could not read (after everything else is done).
    void Restore();
    // Throws Exception "Failed to create key <section>" or "Failed to set data for '<name>'"
    // when the values cannot be written; the save is then not counted as done.
    void SaveOnCloseQuery();
    void SaveOnDestroy();
    // The same values as a close request saves, at any time after the restore; it does not
    // count as the save that makes the one at destruction unneeded.
    void SaveValues();

    bool Restored() const { return restored_; }
    bool Saved() const { return saved_; }
    bool Destroying() const { return destroying_; }

private:
    void Save(bool counted = true);
    void RestorePlacement();
    void SavePlacement();
    std::string ReadString(const std::string& name) const;
    int ReadInteger(const std::string& name, int fallback) const;
    void WriteString(const std::string& name, const std::string& text);
    std::string ResolutionSuffix() const;

    StorageWindow& window_;
    SettingsStore& store_;
    StoredProperties& properties_;
    std::string section_;
    int version_;
    bool restored_ = false;
    bool saved_ = false;
    bool destroying_ = false;
};
