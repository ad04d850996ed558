/*
 * Builds pseudo-random text word by word from a fixed seed until the requested size is reached,
 * then cuts it to exactly that many bytes.
 */
#include "bench/BenchBook.h"

#include <random>

std::string MakeBook(std::size_t bytes) {
    std::mt19937 random(20261216);
    std::uniform_int_distribution<int> letter(0xE0, 0xFF);
    std::uniform_int_distribution<int> wordLength(1, 12);
    std::uniform_int_distribution<int> punctuation(0, 9);
    std::string book;
    // The last round can overshoot by at most 15 bytes (12 letters, a mark and a two-byte line
    // break), so the spare 100 avoids a reallocation.
    book.reserve(bytes + 100);
    std::size_t lineStart = 0;
    while (book.size() < bytes) {
        for (int i = wordLength(random); i > 0; --i) book += static_cast<char>(letter(random));
        const int mark = punctuation(random);
        if (mark == 0) book += '.';
        if (mark == 1) book += ',';
        if (book.size() - lineStart > 70) {
            book += "\r\n";
            lineStart = book.size();
        } else {
            book += ' ';
        }
    }
    book.resize(bytes);
    return book;
}
