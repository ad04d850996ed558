#pragma once

#include <string>
#include <string_view>
#include <unordered_map>

// One language's wordings of the program's messages, read from a GNU gettext catalogue (.mo,
// made by msgfmt from po/<language>.po). glibc's own gettext cannot serve here: it hands back
// the English original whenever the locale is "C", which for this program means Russian, and it
// follows the process's locale, not the language the user chose with --lang.
class MessageCatalogue {
public:
    // An empty catalogue when the file is missing or is not a catalogue.
    explicit MessageCatalogue(const std::string& path);

    // The catalogue of the Russian wordings, read once, from the installed data or from the
    // build tree. Safe from any thread.
    static const MessageCatalogue& Russian();
    // Where Russian() found its file; empty when it found none.
    static const std::string& RussianPath();

    bool Empty() const { return entries_.empty(); }
    // The wording of an original; null when the catalogue lacks it or has left it untranslated.
    // A plural original is looked up by "singular\0plural" and gives its forms, each ended by '\0'.
    const std::string* Find(std::string_view original) const;

private:
    std::unordered_map<std::string, std::string> entries_;
};
