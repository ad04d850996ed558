#pragma once

#include <string>
#include <vector>

enum class BookKind { Text, FictionBook, Epub };

// What a book reader gives: its kind, title and author as the book names them (UTF-8, empty
// when it does not), its text as UTF-8 paragraphs, each ended by a line break, and what a
// reader should be told of how it was read (a line each: parts recovered from broken markup).
struct Book {
    BookKind kind = BookKind::Text;
    std::string title;
    std::string author;
    std::string text;
    std::vector<std::string> notes;
};
