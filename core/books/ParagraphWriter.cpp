#include "core/books/ParagraphWriter.h"

#include <utility>

void ParagraphWriter::Open() {
    if (pendingBreak_) {
        out_ += '\f';
        pendingBreak_ = false;
    }
    open_ = true;
    pendingSpace_ = false;
}

void ParagraphWriter::Text(std::string_view utf8) {
    for (const char c : utf8) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte == ' ' || byte == '\t' || byte == '\n' || byte == '\r') {
            pendingSpace_ = open_;
            continue;
        }
        if (byte < 0x20 || byte == 0x7F) continue;
        if (!open_) {
            Open();
        } else if (pendingSpace_) {
            out_ += ' ';
            pendingSpace_ = false;
        }
        out_ += c;
    }
}

void ParagraphWriter::EndParagraph() {
    if (!open_) return;
    out_ += '\n';
    open_ = false;
    pendingSpace_ = false;
    if (!title_) bodySinceChapter_ = true;
}

void ParagraphWriter::EmptyLine() {
    EndParagraph();
    if (pendingBreak_) return;
    out_ += '\n';
}

void ParagraphWriter::StartChapter() {
    EndParagraph();
    if (!chapterBreaks_) return;
    if (chapters_++ > 0 && bodySinceChapter_) pendingBreak_ = true;
    bodySinceChapter_ = false;
}

std::string ParagraphWriter::Take() {
    EndParagraph();
    return std::exchange(out_, std::string());
}

std::string ParagraphWriter::Collapsed(std::string_view utf8) {
    ParagraphWriter writer(false);
    writer.Text(utf8);
    std::string line = writer.Take();
    if (!line.empty()) line.pop_back();
    return line;
}
