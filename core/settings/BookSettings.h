#pragma once

#include <filesystem>
#include <map>
#include <string>

// The options that belong to the book rather than to the main window: the book view's own,
// and whatever later options a conversion takes besides the window's page parameters. They
// live in a section of their own, Book, beside the window's TForm1, so the window's values
// stay exactly as they are. Every option is a named text value; an option added later needs
// only a name (and its own accessor where that helps).
class BookSettings {
public:
    static constexpr const char* kSection = "Book";
    static constexpr const char* kEncoding = "Encoding";

    // The section in the given settings file; the user's own by default.
    explicit BookSettings(std::filesystem::path file);
    BookSettings();

    // A value as last written here or stored; fallback when absent, unreadable or not text.
    std::string Read(const std::string& name, const std::string& fallback) const;
    // Sets a value; Save writes it.
    void Write(const std::string& name, const std::string& value);
    // Writes every value set since reading, in one go. Throws Exception with the text to show.
    void Save();

    // How text files are read: "auto" (the default, also for a stored name no converter
    // knows), "utf-8", "cp1251", "koi8-r", "cp866", ..., or "unicode" for the Unicode layout
    // (see ChoiceOfEncoding).
    std::string Encoding() const;
    void SetEncoding(const std::string& encoding) { Write(kEncoding, encoding); }

private:
    std::filesystem::path file_;
    std::map<std::string, std::string> changed_;
};
