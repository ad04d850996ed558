#include "core/books/ZipErrors.h"

#include <zip.h>
#include <zlib.h>

#include <cerrno>

#include "core/i18n/Tr.h"

std::string ZipErrorText(zip_error* error) {
    switch (zip_error_code_zip(error)) {
        case ZIP_ER_CRC:
            return Tr("the checksum does not match the bytes");
        case ZIP_ER_COMPRESSED_DATA:
            return Tr("the compressed data is broken");
        case ZIP_ER_ZLIB:
            // zlib's own codes: broken data is the common case, the rest say little to a reader.
            switch (zip_error_code_system(error)) {
                case Z_DATA_ERROR:
                case Z_BUF_ERROR:
                case Z_STREAM_ERROR:
                    return Tr("the compressed data is broken");
                case Z_MEM_ERROR:
                    return ErrorText(ENOMEM);
                default:
                    break;
            }
            break;
        case ZIP_ER_EOF:
            return Tr("the data ends too early");
        // A file that starts like a zip but whose directory cannot be found: cut short, mostly.
        case ZIP_ER_NOZIP:
            return Tr("the directory at its end is missing");
        case ZIP_ER_INCONS:
            return Tr("its directory and its members disagree");
        case ZIP_ER_MULTIDISK:
            return Tr("it is split over several volumes");
        case ZIP_ER_COMPNOTSUPP:
            return Tr("compressed by a method that cannot be read");
        case ZIP_ER_ENCRNOTSUPP:
        case ZIP_ER_NOPASSWD:
        case ZIP_ER_WRONGPASSWD:
            return Tr("encrypted");
        case ZIP_ER_MEMORY:
            return ErrorText(ENOMEM);
        default:
            break;
    }
    return zip_error_strerror(error);
}
