#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/gfx/Font.h"

class SettingsStore;
class StoredComponents;
class TTxt2Bmp;
struct PageParams;

// The page parameters of Cnv and the texts of the window's edits, kept between runs as text
// values named component, "_", property ("Cnv_Width", "EdPref_Text"); the font has one value
// for each of its own properties ("Cnv_FontSize").
class StoredProperties {
public:
    // The properties the main window keeps, in the order they are restored and saved.
    static const std::vector<std::string>& MainWindowList();

    // Prepares the list: each item is "Component.Property"; items without a ".", with an empty
    // half, or naming no component are dropped. Cnv is always a component; the others are
    // looked up in components.
    StoredProperties(const std::vector<std::string>& items, TTxt2Bmp& cnv, StoredComponents& components);
    // The same for Cnv's values held as a plain value: restoring stores them there, through no
    // setter, and renders nothing.
    StoredProperties(const std::vector<std::string>& items, PageParams& params, StoredComponents& components);

    // Reads the values of the open key's section into the properties, in list order. A value
    // that is absent leaves the current value, which still goes through the setter. An item
    // that fails is skipped and the next one follows.
    void Restore(const SettingsStore& store, const std::string& section);
    // Writes the values in list order. Throws the store's Exception when a value cannot be
    // written.
    void Save(SettingsStore& store, const std::string& section) const;

    // Reads what the main window stored into params (Cnv's values) and texts ("EdDir", "EdFile",
    // "EdPref"; what they hold counts as the current text), the way the window's restore reads
    // it, without writing anything. False when the window stored nothing that counts. Throws
    // Exception for a settings file that cannot be read or a "FormVersion" that is not text.
    static bool ReadMainWindowSettings(SettingsStore& store, PageParams& params,
                                       std::map<std::string, std::string>& texts);

    // The prepared items as "Component.Property", for a look at what was kept.
    std::vector<std::string> Items() const;

    // The text forms.
    // Characters 0 to 32 off both ends.
    static std::string Trim(std::string_view text);
    // A signed 32-bit decimal, or nothing.
    static std::optional<std::int32_t> ParseInteger(std::string_view text);
    // "[fsBold,fsItalic]"; "[]" for none.
    static std::string StyleText(TFontStyles style);
    // Every known word of the text, letter case aside; words are split at blanks, ",", "[", "]".
    static TFontStyles ParseStyle(std::string_view text);

    // Stored texts are 8-bit in the system code page. A text that code page cannot hold is
    // stored in UTF-8 after a byte order mark instead of losing its characters.
    static std::string ToStoredText(std::string_view utf8);
    static std::string FromStoredText(std::string_view stored);

private:
    struct Property {
        std::string name;
        // Null for the font, which is stored through its own properties.
        std::function<std::string()> get;
        std::function<void(const std::string&)> set;
    };
    struct Item {
        std::string component;
        std::string property;
    };

    StoredProperties(const std::vector<std::string>& items, TTxt2Bmp* cnv, PageParams* params,
                     StoredComponents& components);

    std::vector<Property> PropertiesOf(const std::string& component) const;
    const PageParams& Current() const;
    TFont& CurrentFont() const;
    // Through cnv's setter where there is a cnv, else straight into the value.
    template <class T>
    void Put(T PageParams::*field, void (TTxt2Bmp::*setter)(T), T value) const;
    std::vector<Property> FontProperties() const;
    static void RestoreOne(const SettingsStore& store, const std::string& section, const std::string& name,
                           const Property& property);

    // One of the two is set.
    TTxt2Bmp* cnv_;
    PageParams* params_;
    StoredComponents& components_;
    std::vector<Item> items_;
};
