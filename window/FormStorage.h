#pragma once

#include <filesystem>
#include <memory>

class QWidget;
class TFormPlacement;
class SettingsStore;
class StoredProperties;
class TTxt2Bmp;

// Keeps the window's place and the user's last choices between runs of the program.
// The window calls the three hooks; each may throw Exception with the text to show, and the
// window goes on all the same (shows its handler, closes).
//
// The values live in the user's settings file (SettingsStore::DefaultPath()), in the key
// HKEY_CURRENT_USER\Software\Tarnwick\Velkaro, section: the window's class name. What is kept:
// Cnv's page parameters and font, and the texts of the edits EdDir, EdFile and EdPref.
class TFormStorage {
public:
    TFormStorage(QWidget& form, TTxt2Bmp& cnv);
    // The same with a settings file of its own.
    TFormStorage(QWidget& form, TTxt2Bmp& cnv, const std::filesystem::path& settingsFile);
    ~TFormStorage();
    TFormStorage(const TFormStorage&) = delete;
    TFormStorage& operator=(const TFormStorage&) = delete;

    // In the show event, before the window's own show handler: puts the stored values back.
    void Restore();
    // On every allowed close request: writes the values.
    void SaveOnCloseQuery();
    // From the window's destructor: writes the values once more if no save has completed.
    void SaveOnDestroy();
    // While the window is open: writes the values as they are now, as a close would; a later
    // destruction still saves unless a close did.
    void SaveValues();

    const TFormPlacement& Placement() const { return *placement_; }

private:
    class WidgetWindow;

    std::unique_ptr<SettingsStore> store_;
    std::unique_ptr<WidgetWindow> window_;
    std::unique_ptr<StoredProperties> properties_;
    std::unique_ptr<TFormPlacement> placement_;
};
