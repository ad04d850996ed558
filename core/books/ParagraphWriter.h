#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "core/books/Book.h"

// Gathers the text of a book as UTF-8 paragraphs, one a line. Runs of white space inside a
// paragraph become one space and a paragraph holding only white space is dropped, so markup
// can hand over its text nodes as they come. Other control characters never reach the
// layout: with chapter breaks on, a form feed put before the first line of a chapter is the
// only one.
class ParagraphWriter {
public:
    explicit ParagraphWriter(bool chapterBreaks) : chapterBreaks_(chapterBreaks) {}

    // Room for the text to come, so that it is never copied on the way (see TStrings::TakeText).
    void Reserve(std::size_t bytes) { out_.reserve(bytes); }
    // Text of the open paragraph (opened by the first character that is not white space).
    void Text(std::string_view utf8);
    // The same for a note's reference, which names no chapter though it stands in a title.
    void Reference(std::string_view utf8);
    // A space between two pieces of text unless the paragraph is still empty.
    void Space() {
        pendingSpace_ = open_;
        titleSpace_ = true;
    }
    // Ends the open paragraph, if there is one.
    void EndParagraph();
    // A picture of the book as a line of its own, ending the open paragraph; returns its number,
    // counted from 0 by the writer (see PictureMark.h).
    std::size_t Picture();
    // Ends the open paragraph and adds an empty line; dropped at the top of a new chapter.
    void EmptyLine();
    // A chapter begins: every chapter after the first starts a page, unless nothing but titles
    // came since the last chapter began (a part's title stays with its first chapter). Its
    // title is the text of the title paragraphs that follow; level says how deep it sits.
    void StartChapter(int level = 0);
    // The same for a chapter that never counts as the first, though none began before it: the
    // text before it (a book's main body without titled sections, before its notes) was one.
    void StartLaterChapter();
    // Paragraphs finished while this is on are titles. The end of a title ends the name of the
    // chapter it began: a title further on (a note's number) names none.
    void SetTitle(bool title) {
        if (title_ && !title) naming_ = false;
        title_ = title;
    }
    bool Title() const { return title_; }
    // Nothing further names the last chapter: its title, if it had one, was the text before.
    void EndName() { naming_ = false; }

    // Whether the text shows nothing: white space, the no-break and other spaces of Unicode,
    // soft hyphens, zero-width characters. A title of only those names no chapter.
    static bool Blank(std::string_view utf8);
    // One line of text, its white space collapsed and trimmed, its control characters and soft
    // hyphens dropped: a name, never broken across lines.
    static std::string Collapsed(std::string_view utf8);
    // A note reference as it stands in the text: collapsed, in the book's own brackets or in
    // square ones, so that it never reads as part of the word before it ("currency.[1]").
    static std::string NoteReference(std::string_view utf8);

    // The line the text given next goes to: the open paragraph's, or the next one's.
    std::size_t Line() const { return lines_; }

    // The text so far; the writer is left empty.
    std::string Take();
    // The chapters begun so far that have a title, in order.
    std::vector<TextChapter> TakeChapters();

private:
    void Open();

    std::string out_;
    bool chapterBreaks_;
    bool open_ = false;
    bool pendingSpace_ = false;
    bool pendingBreak_ = false;
    bool bodySinceChapter_ = false;
    bool title_ = false;
    std::size_t chapters_ = 0;
    std::size_t lines_ = 0;
    std::size_t pictures_ = 0;
    std::vector<TextChapter> found_;
    bool chapterOpening_ = false;  // the last chapter's first line is still to come
    bool naming_ = false;          // title paragraphs name the last chapter
    bool titleSpace_ = false;
};
