#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/books/Book.h"
#include "core/books/ChapterRule.h"
#include "core/pictures/SharedPicture.h"
#include "core/text/TextDecoder.h"
#include "core/typography/BookStyle.h"

class TStrings;

// What the user says the input is; Auto finds it from the content.
enum class InputKind { Auto, Text, FictionBook, Epub };

// "auto", "text", "fb2", "epub"; nothing for any other name.
std::optional<InputKind> ParseInputKind(const std::string& name);
// "text", "FictionBook", "EPUB": the kind as a user would name it.
const char* BookKindName(BookKind kind);

struct BookOptions {
    InputKind input = InputKind::Auto;
    // A form feed before every chapter but the first, which the layout turns into a new page.
    bool chapterBreaks = false;
    // The layout the text is read for; a book counts as a UTF-8 text read "auto".
    TextMode mode = TextMode::CodePage;
    // How a plain text's chapters are found (a book names its own); none by default.
    ChapterRule textChapters;
    // With chapterBreaks, the chapters found in a plain text start a page too.
    bool breakTextChapters = false;
    // The pictures a book's text shows are read, each a line of its own (see PictureMark.h).
    bool pictures = false;
};

// What was loaded: the kind, the book's title and author (UTF-8, empty for a text), and the
// paragraph mode the layout should take for it: lines for a book, whose paragraphs come one a
// line, none for a text, which keeps the mode the user chose.
struct LoadedBook {
    BookKind kind = BookKind::Text;
    std::string title;
    std::string author;
    std::optional<ParagraphMode> paragraphs;
    bool unicode = false;  // the lines are UTF-8, for the Unicode layout
    // The chapters, by the lines loaded: a book's own, or those found in a text.
    std::vector<TextChapter> chapters;
    // What a reader should be told of how the book was read, a line each (see Book::notes).
    std::vector<std::string> notes;
    // The cover picture's bytes and where the book keeps it (see Book::cover), until the plan
    // decodes it into cover; or why it could not be taken out of the book.
    std::string coverBytes;
    std::string coverName;
    std::string coverProblem;
    // The cover decoded, for the plans of its pages; none when the book has none, it is not
    // wanted, or it is a bad picture.
    SharedPicture cover;
    // The pictures the text shows (see Book::pictures), until the plan decodes them into
    // pictures, where the n-th is empty when it is a bad picture or the cover page shows it.
    std::vector<Book::Picture> pictureSources;
    std::vector<SharedPicture> pictures;
};

// The kind of a file from its first bytes: a zip archive, a FictionBook (an XML whose root
// element is FictionBook, in UTF-8, a one-byte encoding, or UTF-16 or UTF-32 told by a byte
// order mark or the units of its first "<") or anything else, a text. A zip is told apart by
// ReadBook.
enum class ContentKind { Text, Zip, FictionBook };
ContentKind DetectContent(std::string_view firstBytes);

// A whole book in memory. Auto: a FictionBook XML; a zip holding the EPUB mimetype (or a
// META-INF/container.xml) or exactly one .fb2 file. Throws EBookError, naming path, when the
// bytes are no book of the kind asked for (naming what they are), a FictionBook in UTF-32, or
// cannot be read; never for Text, which it does
// not read (the result is then an empty text of kind Text).
Book ReadBook(std::string_view bytes, const std::string& path, InputKind input, bool chapterBreaks,
              bool pictures = false);

// The book in the file, or nothing for a text (asked for, or found from the content). Throws
// EFOpenError when the file cannot be read, EBookError when the book is broken.
std::optional<Book> LoadBook(const std::string& path, const BookOptions& options);

// What loading the book gives besides its text.
LoadedBook LoadedOf(const Book& book);

// The paragraph mode to lay out what was loaded in: a book's own ("lines") whatever the user
// chose. Its paragraphs are known rather than guessed ("auto": a book's empty lines and chapter
// breaks would pass for a hard-wrapped text), and they are no lines of a text file to be joined
// up to an empty one ("blank" would run the whole book into a few paragraphs). A text keeps the
// mode chosen.
ParagraphMode ParagraphModeFor(const LoadedBook& loaded, ParagraphMode chosen);

// Finds a plain text's chapters in its loaded lines (UTF-8 when loaded.unicode, else in the code
// page) by options.textChapters, and with options.chapterBreaks and breakTextChapters puts a
// page break before each that follows some text.
void FindChaptersOfText(LoadedBook& loaded, TStrings& lines, int codePage, const BookOptions& options);
