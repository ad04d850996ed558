#pragma once

#include <string>
#include <vector>

#include "core/books/EpubDocument.h"

class ZipArchive;

// What an EPUB's container and package document say: META-INF/container.xml names the package
// document, whose metadata gives the title and the authors and whose spine the documents to
// read, and META-INF/encryption.xml what is encrypted.
struct EpubPackage {
    struct Document {
        std::string member;
        ContentSyntax syntax = ContentSyntax::Xhtml;
    };

    std::string title;
    // The creators who are authors (no role, or aut), each once, in order, joined by ", ".
    std::string author;
    // The spine's documents in reading order, those marked linear="no" after the others. An item
    // of a type that is not read is replaced by its fallback (followed up to kFallbackLimit
    // items), or passed over when it has none that is read.
    std::vector<Document> spine;
    // The book's own table of contents: its navigation document and its NCX (the spine's toc,
    // else the first of that type), member names, or "".
    std::string nav;
    std::string ncx;
    // The cover picture's member as the manifest names it: the item of properties cover-image,
    // else the one a <meta name="cover"> names; empty when it names none.
    std::string cover;
    // The document such an item or meta names instead of a picture (the cover's page, as many
    // books give it): its first picture is the cover. Empty when the cover is a picture.
    std::string coverDocument;

    static constexpr int kFallbackLimit = 8;
};

// Throws EBookError for a missing or broken container or package document, a spine naming an
// item the manifest lacks, a path that climbs out of the archive, a spine with nothing to read
// (saying so when it holds only pictures), or a document to read that is encrypted (font
// obfuscation, which only concerns fonts, aside).
EpubPackage ReadEpubPackage(ZipArchive& zip, const std::string& book);

// A reference as the package gives it ("Text/ch%201.xhtml#top") made a member name, taken
// from the folder of the document that names it. Throws when it climbs above the archive.
std::string ResolveEpubPath(const std::string& folder, const std::string& reference, const std::string& book);
// The folder of a member, with its closing slash ("OPS/" of "OPS/a.xhtml"), which the references
// in that member are taken from; "" at the archive's top.
std::string EpubFolderOf(const std::string& member);
