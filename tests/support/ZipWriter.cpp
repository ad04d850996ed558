/*
 * Builds zip archives in memory with libzip, and lists the members of a minimal EPUB to put in
 * one. Members are added in the order given.
 */
#include "support/ZipWriter.h"

#include <zip.h>

#include <cstdio>

std::string MakeZip(const Members& members, bool deflated) {
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* target = zip_source_buffer_create(nullptr, 0, 0, &error);
    // zip_close gives up the archive's hold on target; this extra reference keeps the buffer alive
    // to be read afterwards, and zip_source_free drops it.
    zip_source_keep(target);
    zip_t* archive = zip_open_from_source(target, ZIP_TRUNCATE, &error);
    for (const auto& [name, bytes] : members) {
        // The final 0 leaves the bytes with the caller: libzip reads them only in zip_close, so
        // members must stay unchanged until then.
        zip_source_t* source = zip_source_buffer(archive, bytes.data(), bytes.size(), 0);
        const zip_int64_t index = zip_file_add(archive, name.c_str(), source, ZIP_FL_ENC_UTF_8);
        // Big members are stored: deflating them would only make the tests slow.
        zip_set_file_compression(archive, static_cast<zip_uint64_t>(index),
                                 bytes.size() > 1000000 && !deflated ? ZIP_CM_STORE : ZIP_CM_DEFLATE, 0);
    }
    zip_close(archive);
    zip_source_open(target);
    // The length is found by seeking to the end, then the position goes back to 0 for the read.
    zip_source_seek(target, 0, SEEK_END);
    const zip_int64_t size = zip_source_tell(target);
    zip_source_seek(target, 0, SEEK_SET);
    std::string out(static_cast<std::size_t>(size), '\0');
    zip_source_read(target, out.data(), static_cast<zip_uint64_t>(size));
    zip_source_close(target);
    zip_source_free(target);
    zip_error_fini(&error);
    return out;
}

// The full-path in container.xml must match the third member's name, or a reader won't find the
// package.
Members EpubMembers(const std::string& package) {
    return {{"mimetype", "application/epub+zip"},
            {"META-INF/container.xml",
             "<?xml version=\"1.0\"?><container xmlns=\"urn:oasis:names:tc:opendocument:xmlns:container\">"
             "<rootfiles><rootfile full-path=\"OPS/book.opf\" media-type=\"application/oebps-package+xml\"/>"
             "</rootfiles></container>"},
            {"OPS/book.opf", package}};
}
