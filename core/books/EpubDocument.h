#pragma once

#include <cstddef>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

class ParagraphWriter;

// How a content document of an EPUB is written: XHTML, HTML (read leniently, as browsers do),
// or SVG, whose text elements are its text.
enum class ContentSyntax { Xhtml, Html, Svg };

// What reading one document notes for the book: where its table of contents leads in it (the
// ids it names, wanted, and the line of the writer each of them was found at), and the first
// picture the text shows (an <img>, or an SVG <image>), as written in it; "" when it shows none,
// or only pictures written into the document itself. With pictures on, every <img> and SVG
// <image> also becomes a picture line of the writer, its reference (as written, a data: URI
// too) added to shown.
struct EpubDocumentMarks {
    std::set<std::string> wanted;
    std::map<std::string, std::size_t> lines;
    std::string firstPicture;
    bool pictures = false;
    std::vector<std::string> shown;
};

// One content document read into the writer. p, h1-h6, div, li, blockquote, br and the other
// blocks end paragraphs; script, style and head are skipped. Entities are decoded: the HTML
// ones, and those the document declares itself within bounds. A note reference (epub:type or
// role noteref, or a link to a place in a superscript) stands in brackets, the book's own or
// square ones, so that it never reads as part of the word before it. Footnote bodies (aside, or any element,
// of epub:type footnote, endnote or rearnote, or role doc-footnote or doc-endnote) move to the end of their
// chapter: before the next h1 or h2, or at the document's end. Every h1 (at the top) or h2
// (one level down) begins a chapter, named by its text. What the document shows goes into marks.
// An XHTML document that is not well-formed XML is read as HTML (a broken SVG gives nothing);
// the result then says why ("broken XML in <member> at line <n>: <what>"), and is empty for a
// document read as written.
std::string ReadContentDocument(std::string_view bytes, ContentSyntax syntax, const std::string& book,
                                const std::string& member, ParagraphWriter& writer,
                                EpubDocumentMarks* marks = nullptr);
