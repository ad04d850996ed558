#pragma once

#include <cstddef>
#include <memory>
#include <string>

class TStringList;

// A book as the book view and the command line's checks read it.

// Throws Exception with the message a reader sees when the name is empty, names nothing, a
// folder or something other than a plain file.
void CheckBookFile(const std::string& path);

// The bytes of the text file. Throws Exception with the message a reader sees when the name is
// empty, names nothing, a folder, something other than a plain file (a pipe would never end),
// or a file that cannot be read.
std::string ReadBookFile(const std::string& path);

// At most the first bytes of the text file, with the same checks and messages.
std::string ReadBookStart(const std::string& path, std::size_t bytes);

// The lines of the book, exactly as a conversion reads them (LoadTextFile), from its bytes.
std::shared_ptr<TStringList> DecodeBook(std::string bytes, const std::string& encoding, int codePage);
// The same, kept UTF-8 for the Unicode layout when unicode is true.
std::shared_ptr<TStringList> DecodeBook(std::string bytes, const std::string& encoding, int codePage,
                                        bool unicode);
