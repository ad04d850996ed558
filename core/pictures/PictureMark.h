#pragma once

#include <cstddef>
#include <string>

// Where a book shows a picture in its text: a line of its own holding this control character and
// the picture's number (from 0, in decimal), the n-th of the book's pictures. The book readers
// drop every other control character, so none of a book's own text can pass for one, and digits
// read the same in every code page the text may be turned into. The layout looks for it only in
// a text that comes with pictures: a plain text's own control characters stay what they were.
inline constexpr char kPictureMark = '\x1A';

inline std::string PictureMarkLine(std::size_t number) {
    return kPictureMark + std::to_string(number);
}
