/*
 * Moves whole files between disk and memory for the tests, converts text between encodings and
 * lists folders. The byte-vector calls go through the string ones, so both forms share the same
 * binary reading and folder-making write.
 */
#include "support/FileText.h"

#include <iconv.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <stdexcept>

std::string ReadAll(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

void WriteAll(const std::filesystem::path& path, const std::string& text) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

std::vector<std::uint8_t> ReadBytes(const std::filesystem::path& path) {
    const std::string text = ReadAll(path);
    return {text.begin(), text.end()};
}

void WriteBytes(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
    WriteAll(path, std::string(bytes.begin(), bytes.end()));
}

std::string Recode(const std::string& text, const char* from, const char* to) {
    const iconv_t converter = iconv_open(to, from);
    if (converter == reinterpret_cast<iconv_t>(-1)) throw std::runtime_error("no converter");
    std::string in = text;
    // One iconv call must convert the whole text, so the room is generous: 2 bytes in get 2 * 4 +
    // 16 = 24 bytes out.
    std::string out(text.size() * 4 + 16, '\0');
    char* inPtr = in.data();
    char* outPtr = out.data();
    std::size_t inLeft = in.size();
    std::size_t outLeft = out.size();
    const std::size_t done = iconv(converter, &inPtr, &inLeft, &outPtr, &outLeft);
    // Closed before the result is checked, so a failed conversion releases the converter too.
    iconv_close(converter);
    if (done == static_cast<std::size_t>(-1)) throw std::runtime_error("text does not convert");
    // outLeft is the room not used: 24 bytes with 23 left trims to 1.
    out.resize(out.size() - outLeft);
    return out;
}

std::vector<std::string> NamesIn(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    // The iterator promises no order.
    std::sort(names.begin(), names.end());
    return names;
}
