/*
 * Moves a list of named properties, such as "Cnv.Width" or "EdDir.Text", between a window and one
 * section of the settings store, as text. The constructor resolves the list into items_;
 * PropertiesOf and FontProperties then offer each property as a pair of functions that get and set
 * it as text, and Restore and Save run through those pairs. The page values live either in a
 * TTxt2Bmp or in a plain PageParams, a difference hidden by Current, CurrentFont and Put. Texts
 * are UTF-8 on this side and are converted to the stored form on their way to the store and back.
 */
#include "core/settings/StoredProperties.h"

#include <algorithm>
#include <array>
#include <map>
#include <utility>

#include "core/base/Exceptions.h"
#include "core/render/Txt2Bmp.h"
#include "core/settings/FormPlacement.h"
#include "core/settings/SettingsKey.h"
#include "core/settings/SettingsStore.h"
#include "core/settings/StoredComponents.h"
#include "core/settings/StoredText.h"
#include "core/text/AsciiCase.h"

namespace {

// The index of the identifier the text names, letter case aside.
template <std::size_t N>
std::optional<std::size_t> FindIdentifier(const std::array<const char*, N>& identifiers,
                                          std::string_view text) {
    for (std::size_t i = 0; i < N; ++i)
        if (EqualIgnoringAsciiCase(identifiers[i], text)) return i;
    return std::nullopt;
}

// The position in each of these arrays is the value itself: an index is cast to the enum and back,
// and in kStyles it is the bit number, so fsUnderline at index 2 is the bit 4. Reordering them
// would change what saved files mean.
constexpr std::array<const char*, 2> kOrientations = {"toPortrait", "toLandscape"};
constexpr std::array<const char*, 2> kBooleans = {"false", "true"};
constexpr std::array<const char*, 3> kPitches = {"fpDefault", "fpVariable", "fpFixed"};
constexpr std::array<const char*, 4> kStyles = {"fsBold", "fsItalic", "fsUnderline", "fsStrikeOut"};

// Text that is not a number sets 0 and does not leave the old value: "12px" gives 0. An unknown
// identifier, in contrast, changes nothing.
int IntegerOrZero(const std::string& text) {
    return StoredProperties::ParseInteger(text).value_or(0);
}

// The edits of a window that is not there: texts by name.
class TextMap : public StoredComponents {
public:
    // Holds a reference, so the map must outlive this object; SetComponentText writes straight
    // into the caller's map.
    explicit TextMap(std::map<std::string, std::string>& texts) : texts_(texts) {}
    // The map is ordered with letter case, so a search without it has to go through all entries.
    // The name is returned as the map spells it, which is what the exact lookup in ComponentText
    // needs.
    std::optional<std::string> FindComponent(const std::string& name) const override {
        for (const auto& [known, text] : texts_)
            if (EqualIgnoringAsciiCase(known, name)) return known;
        return std::nullopt;
    }
    std::optional<std::string> ComponentText(const std::string& component) const override {
        const auto found = texts_.find(component);
        if (found == texts_.end()) return std::nullopt;
        return found->second;
    }
    void SetComponentText(const std::string& component, const std::string& text) override {
        texts_[component] = text;
    }

private:
    std::map<std::string, std::string>& texts_;
};

}  // namespace

// Reads the main window's settings without a window: the page values go to params and the edits to
// texts. Returns false, without restoring a value, when the key is missing or its FormVersion is
// negative.
bool StoredProperties::ReadMainWindowSettings(SettingsStore& store, PageParams& params,
                                              std::map<std::string, std::string>& texts) {
    // The constructor drops items whose component is not found, so the three edits must be in the
    // map first. try_emplace adds missing ones as empty and leaves texts already there alone.
    for (const char* edit : {"EdDir", "EdFile", "EdPref"}) texts.try_emplace(edit);
    TextMap components(texts);
    StoredProperties properties(MainWindowList(), params, components);
    const std::string section = "TForm1";
    // Opened without create, so reading neither adds a key nor moves a damaged file aside.
    SettingsKey key(store, TFormPlacement::kKey, false);
    // With no window to show it in, the message about an unreadable file becomes an exception; the
    // key is released as the scope is left.
    if (auto notice = key.TakeNotice()) throw Exception(*notice);
    // An absent or unreadable FormVersion counts as 0 and passes; "-1" stops the restore.
    if (!key.Found() || ParseInteger(store.ReadString(section, "FormVersion", "")).value_or(0) < 0)
        return false;
    properties.Restore(store, section);
    return true;
}

// The order counts, since Restore sets the properties in the order of this list.
const std::vector<std::string>& StoredProperties::MainWindowList() {
    static const std::vector<std::string> list = {
        "Cnv.Orientation", "Cnv.Font",   "Cnv.Height",  "Cnv.LetterSpace", "Cnv.LineSpace", "Cnv.WhollyWords",
        "Cnv.Width",       "EdDir.Text", "EdFile.Text", "EdPref.Text",     "Cnv.BW",
    };
    return list;
}

StoredProperties::StoredProperties(const std::vector<std::string>& items, TTxt2Bmp& cnv,
                                   StoredComponents& components)
    : StoredProperties(items, &cnv, nullptr, components) {}

StoredProperties::StoredProperties(const std::vector<std::string>& items, PageParams& params,
                                   StoredComponents& components)
    : StoredProperties(items, nullptr, &params, components) {}

// Both public constructors end here, and each passes exactly one of cnv and params; the accessors
// below rely on that and treat a null cnv_ as a sign that params_ is set. The objects are only
// referred to, so they must outlive this one.
StoredProperties::StoredProperties(const std::vector<std::string>& items, TTxt2Bmp* cnv, PageParams* params,
                                   StoredComponents& components)
    : cnv_(cnv), params_(params), components_(components) {
    for (const auto& item : items) {
        const std::size_t dot = item.find('.');
        // Entries without a dot, with an empty half or with an unknown component are left out
        // silently.
        if (dot == std::string::npos) continue;
        const std::string component = Trim(std::string_view(item).substr(0, dot));
        const std::string property = Trim(std::string_view(item).substr(dot + 1));
        if (component.empty() || property.empty()) continue;
        // "Cnv" is not looked up among the window's components. For the others the declared
        // spelling replaces the listed one, so "eddir.Text" is still stored under "EdDir_Text".
        const auto found = EqualIgnoringAsciiCase(component, "Cnv") ? std::optional<std::string>("Cnv")
                                                                    : components_.FindComponent(component);
        if (!found) continue;
        items_.push_back({*found, property});
    }
}

std::vector<std::string> StoredProperties::Items() const {
    std::vector<std::string> out;
    for (const auto& item : items_) out.push_back(item.component + "." + item.property);
    return out;
}

// The page values as they are now, read anew on each call, so a getter sees what an earlier setter
// did.
const PageParams& StoredProperties::Current() const {
    return cnv_ ? cnv_->Params() : *params_;
}

TFont& StoredProperties::CurrentFont() const {
    return cnv_ ? cnv_->Font() : params_->font;
}

// Takes both ways to the same property: the setter for a TTxt2Bmp, the field for a plain
// PageParams. The pointers passed together must belong to the same property, as nothing here
// checks it.
template <class T>
void StoredProperties::Put(T PageParams::*field, void (TTxt2Bmp::*setter)(T), T value) const {
    if (cnv_)
        (cnv_->*setter)(value);
    else
        params_->*field = value;
}

// Builds the table of properties for one component. An entry without get and set, as "Font" has,
// stands for a group whose parts come from FontProperties. The functions refer to this object, its
// components and its page values, so they must not be kept longer than those.
std::vector<StoredProperties::Property> StoredProperties::PropertiesOf(const std::string& component) const {
    if (component == "Cnv") {
        // Makes the get and set pair for an integer field, so that each one below needs just its
        // field and its setter.
        const auto integer = [this](int PageParams::*field, void (TTxt2Bmp::*setter)(int)) {
            return std::make_pair(
                [this, field] { return std::to_string(Current().*field); },
                [this, field, setter](const std::string& text) { Put(field, setter, IntegerOrZero(text)); });
        };
        const auto [getWidth, setWidth] = integer(&PageParams::width, &TTxt2Bmp::SetWidth);
        const auto [getHeight, setHeight] = integer(&PageParams::height, &TTxt2Bmp::SetHeight);
        const auto [getLetterSpace, setLetterSpace] =
            integer(&PageParams::letterSpace, &TTxt2Bmp::SetLetterSpace);
        const auto [getLineSpace, setLineSpace] = integer(&PageParams::lineSpace, &TTxt2Bmp::SetLineSpace);
        const auto [getColor, setColor] = integer(&PageParams::color, &TTxt2Bmp::SetColor);
        return {
            {"Width", getWidth, setWidth},
            {"Height", getHeight, setHeight},
            {"LetterSpace", getLetterSpace, setLetterSpace},
            {"Orientation",
             [this] { return std::string(kOrientations[static_cast<std::size_t>(Current().orientation)]); },
             [this](const std::string& text) {
                 // Text that names neither orientation leaves the current one in place.
                 if (const auto index = FindIdentifier(kOrientations, text))
                     Put(&PageParams::orientation, &TTxt2Bmp::SetOrientation,
                         static_cast<TTextOrientation>(*index));
             }},
            {"Font", nullptr, nullptr},
            {"LineSpace", getLineSpace, setLineSpace},
            {"WhollyWords", [this] { return std::string(kBooleans[Current().wholeWords ? 1 : 0]); },
             [this](const std::string& text) {
                 if (const auto index = FindIdentifier(kBooleans, text))
                     Put(&PageParams::wholeWords, &TTxt2Bmp::SetWhollyWords, *index == 1);
             }},
            {"Color", getColor, setColor},
        };
    }
    StoredComponents& components = components_;
    // A component that has no text gives an empty table, so Restore and Save pass over it.
    if (!components.ComponentText(component)) return {};
    return {{"Text", [&components, component] { return components.ComponentText(component).value_or(""); },
             [&components, component](const std::string& text) {
                 components.SetComponentText(component, text);
             }}};
}

// The setters change the font in use directly, one at a time, with no step that applies them
// together.
std::vector<StoredProperties::Property> StoredProperties::FontProperties() const {
    TFont& font = CurrentFont();
    // Alphabetical, as they are restored: the size comes after the height and decides it.
    return {
        {"Charset", [&font] { return std::to_string(font.Charset()); },
         [&font](const std::string& text) {
             // Keeps the low byte only: 204 stays 204, 256 becomes 0 and -1 becomes 255.
             font.SetCharset(static_cast<TFontCharset>(IntegerOrZero(text) & 0xFF));
         }},
        {"Color", [&font] { return std::to_string(font.Color()); },
         [&font](const std::string& text) { font.SetColor(IntegerOrZero(text)); }},
        {"Height", [&font] { return std::to_string(font.Height()); },
         [&font](const std::string& text) { font.SetHeight(IntegerOrZero(text)); }},
        {"Name", [&font] { return font.Name(); }, [&font](const std::string& text) { font.SetName(text); }},
        {"Pitch", [&font] { return std::string(kPitches[static_cast<std::size_t>(font.Pitch())]); },
         [&font](const std::string& text) {
             if (const auto index = FindIdentifier(kPitches, text))
                 font.SetPitch(static_cast<TFontPitch>(*index));
         }},
        {"Size", [&font] { return std::to_string(font.Size()); },
         [&font](const std::string& text) {
             // Beyond this the height it gives no longer fits an int.
             constexpr int kLargest = 1'000'000'000;
             // "2000000000" is cut to 1000000000, while "3000000000" does not fit an int at all
             // and has already become 0.
             font.SetSize(std::clamp(IntegerOrZero(text), -kLargest, kLargest));
         }},
        {"Style", [&font] { return StyleText(font.Style()); },
         [&font](const std::string& text) { font.SetStyle(ParseStyle(text)); }},
    };
}

// The setter runs even when nothing is stored, then with the property's own current text. A stored
// value of the wrong type makes ReadString throw before set is reached, so the property stays as
// it was.
void StoredProperties::RestoreOne(const SettingsStore& store, const std::string& section,
                                  const std::string& name, const Property& property) {
    std::string text = property.get();
    if (store.ReadValue(section, name)) text = FromStoredText(store.ReadString(section, name, ""));
    property.set(Trim(text));
}

// Goes through items_ in order, each in its own try block, so one bad value does not keep the rest
// from being restored.
void StoredProperties::Restore(const SettingsStore& store, const std::string& section) {
    for (const auto& item : items_) {
        try {
            for (const auto& property : PropertiesOf(item.component)) {
                if (!EqualIgnoringAsciiCase(property.name, item.property)) continue;
                // The value name uses the table's spelling of the property, not the list's, so
                // Save and Restore meet at the same name, for example "Cnv_Width".
                const std::string name = item.component + "_" + property.name;
                if (property.get) {
                    RestoreOne(store, section, name, property);
                    break;
                }
                // The font object has no value of its own; asking for one still checks its type.
                store.ReadString(section, name, "");
                // Each part has a value of its own, such as "Cnv_FontSize", and its own try block:
                // a bad size still lets the style be restored. A "Cnv_Font" value of the wrong
                // type has thrown before this loop, and then the whole font stays as it was.
                for (const auto& fontProperty : FontProperties()) {
                    try {
                        RestoreOne(store, section, name + fontProperty.name, fontProperty);
                    } catch (const Exception&) {
                    }
                }
                break;
            }
        } catch (const Exception&) {
            // This property keeps its value; the next one follows.
        }
    }
}

// Unlike Restore, this catches nothing: the first value that cannot be set ends the save and the
// exception goes to the caller. What was set before it is only in the store's memory until the key
// is closed.
void StoredProperties::Save(SettingsStore& store, const std::string& section) const {
    for (const auto& item : items_) {
        for (const auto& property : PropertiesOf(item.component)) {
            if (!EqualIgnoringAsciiCase(property.name, item.property)) continue;
            const std::string name = item.component + "_" + property.name;
            if (property.get) {
                // Trimmed here and again when restored, so spaces around an edit's text do not
                // survive a save.
                store.WriteString(section, name, ToStoredText(Trim(property.get())));
            } else {
                // The font is written as seven values, from "Cnv_FontCharset" to "Cnv_FontStyle";
                // nothing is written under "Cnv_Font" itself.
                for (const auto& fontProperty : FontProperties())
                    store.WriteString(section, name + fontProperty.name,
                                      ToStoredText(Trim(fontProperty.get())));
            }
            break;
        }
    }
}

std::string StoredProperties::Trim(std::string_view text) {
    // Control characters count as spaces too. Without the cast, bytes from 128 up would be
    // negative where char is signed, and letters outside ASCII would be trimmed away.
    const auto isSpace = [](char c) { return static_cast<unsigned char>(c) <= 32; };
    while (!text.empty() && isSpace(text.front())) text.remove_prefix(1);
    while (!text.empty() && isSpace(text.back())) text.remove_suffix(1);
    return std::string(text);
}

// Takes one optional sign and decimal digits, nothing else: a space, a lone "-" or a value outside
// 32 bits gives nothing. Callers trim the text first where spaces may occur.
std::optional<std::int32_t> StoredProperties::ParseInteger(std::string_view text) {
    bool negative = false;
    if (!text.empty() && (text.front() == '-' || text.front() == '+')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    if (text.empty()) return std::nullopt;
    std::int64_t value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + (c - '0');
        // Checked after each digit, so the 64-bit value cannot overflow however long the text is.
        // 2147483648 itself passes here because it is valid with a minus sign; the check after the
        // sign is applied refuses it as a positive number.
        if (value > 2147483648LL) return std::nullopt;
    }
    if (negative) value = -value;
    if (value > 2147483647LL) return std::nullopt;
    return static_cast<std::int32_t>(value);
}

// Writes the set bits as names in brackets, lowest bit first: bits 0 and 2 give
// "[fsBold,fsUnderline]", and no bits give "[]".
std::string StoredProperties::StyleText(TFontStyles style) {
    std::string text = "[";
    for (std::size_t bit = 0; bit < kStyles.size(); ++bit) {
        if (!(style & (1u << bit))) continue;
        // More than the opening bracket means that a name is already there.
        if (text.size() > 1) text += ',';
        text += kStyles[bit];
    }
    return text + "]";
}

// Cuts the text at spaces, commas and brackets and collects the names it knows.
// "[fsBold,fsItalic]" yields an empty word, then bit 1 and bit 2, so 3. Unknown words are skipped,
// and text without a known name gives 0, which clears the style.
TFontStyles StoredProperties::ParseStyle(std::string_view text) {
    TFontStyles style = 0;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = text.find_first_of(" ,[]", start);
        // With no separator left, npos as the length takes the rest of the text, so a last name
        // without a closing bracket still counts.
        const std::string_view word = text.substr(start, end == std::string_view::npos ? end : end - start);
        if (const auto index = FindIdentifier(kStyles, word)) style |= static_cast<TFontStyles>(1u << *index);
        if (end == std::string_view::npos) break;
        start = end + 1;
    }
    return style;
}

// Used by Save on each text before it goes to WriteString, which expects the stored form for both
// kinds of file.
std::string StoredProperties::ToStoredText(std::string_view utf8) {
    return StoredText::FromUtf8(utf8);
}

// The way back, used by RestoreOne on what ReadString returns.
std::string StoredProperties::FromStoredText(std::string_view stored) {
    return StoredText::ToUtf8(stored);
}
