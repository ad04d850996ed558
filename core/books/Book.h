#pragma once

#include <string>

enum class BookKind { Text, FictionBook, Epub };

// What a book reader gives: its kind, title and author as the book names them (UTF-8, empty
// when it does not), and its text as UTF-8 paragraphs, each ended by a line break.
struct Book {
    BookKind kind = BookKind::Text;
    std::string title;
    std::string author;
    std::string text;
};
