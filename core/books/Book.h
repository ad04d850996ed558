#pragma once

#include <cstddef>
#include <string>
#include <vector>

enum class BookKind { Text, FictionBook, Epub };

// A chapter of a text: its title (UTF-8), how deep it sits (0 at the top) and the line of the
// text it begins on, counted from 0. Lines rather than bytes: they stay the same when the text
// is turned into a code page.
struct TextChapter {
    std::string title;
    int level = 0;
    std::size_t line = 0;

    bool operator==(const TextChapter&) const = default;
};

// What a book reader gives: its kind, title and author as the book names them (UTF-8, empty
// when it does not), its text as UTF-8 paragraphs, each ended by a line break, its chapters in
// reading order, and what a reader should be told of how it was read (a line each: parts
// recovered from broken markup).
struct Book {
    BookKind kind = BookKind::Text;
    std::string title;
    std::string author;
    std::string text;
    std::vector<TextChapter> chapters;
    std::vector<std::string> notes;
    // The cover picture's bytes as the book holds them (PNG, JPEG or GIF, told by the decoder)
    // and where it was found, for messages: an archive member, a binary's id. Empty when the
    // book names no cover, or its picture could not be taken out: coverProblem then says why,
    // for a note when the cover is wanted.
    std::string cover;
    std::string coverName;
    std::string coverProblem;
    // The pictures the text shows, read only when asked for: the n-th stands where the text has
    // the mark of picture n (see PictureMark.h). Each as the cover: its bytes, where the book
    // keeps it, or why it could not be taken out (its bytes then empty).
    // A FictionBook's binary stays base64 text (base64 set) until it is decoded with the picture,
    // on the planner's threads.
    struct Picture {
        std::string name;
        std::string bytes;
        std::string problem;
        bool base64 = false;
    };
    std::vector<Picture> pictures;
};
