/*
 * Encodes grey pictures in memory as PNG, JPEG and GIF, builds a bare PNG by hand, and turns bytes
 * into base64 text. The three encoders take one byte a pixel with rows packed at width bytes, so
 * pixels must hold width * height values. Each hands back the whole file as a string, and nothing
 * goes to disk.
 */
#include "PictureWriter.h"

// jpeglib.h needs size_t and FILE declared before it.
#include <jpeglib.h>
#include <cstddef>
#include <cstdio>

#include <gif_lib.h>
#include <libdeflate.h>
#include <png.h>

#include <cstdlib>
#include <stdexcept>

namespace {

// High byte first, the order PNG uses for its numbers: 258 is written as 00 00 01 02.
void Put32(std::string& out, std::uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) out += static_cast<char>((value >> shift) & 0xFF);
}

// The length counts the data alone, while the CRC runs over type and data together: an empty IEND
// has length 0 and the CRC of its four letters.
void PutChunk(std::string& png, const std::string& type, const std::string& data) {
    Put32(png, static_cast<std::uint32_t>(data.size()));
    const std::string chunk = type + data;
    png += chunk;
    Put32(png, libdeflate_crc32(0, chunk.data(), chunk.size()));
}

}  // namespace

std::string PngClaiming(std::uint32_t width, std::uint32_t height) {
    std::string png = "\x89PNG\r\n\x1a\n", header;
    Put32(header, width);
    Put32(header, height);
    // The explicit length 5 keeps the zero bytes, at the first of which a plain literal would end.
    // With the two sizes they make IHDR's 13 bytes: bit depth 8, colour type 0 (grey), and 0 for
    // compression, filter and interlacing.
    header += std::string("\x08\x00\x00\x00\x00", 5);
    PutChunk(png, "IHDR", header);
    PutChunk(png, "IDAT", "");
    PutChunk(png, "IEND", "");
    return png;
}

std::string WritePngPicture(const GreyImage& picture) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(picture.width);
    image.height = static_cast<png_uint_32>(picture.height);
    image.format = PNG_FORMAT_GRAY;
    png_alloc_size_t size = 0;
    // With a null buffer libpng only reports the room needed in size; the second call fills the
    // string and sets size to the bytes written.
    if (!png_image_write_to_memory(&image, nullptr, &size, 0, picture.pixels.data(), picture.width, nullptr))
        throw std::runtime_error(image.message);
    std::string file(size, '\0');
    if (!png_image_write_to_memory(&image, file.data(), &size, 0, picture.pixels.data(), picture.width,
                                   nullptr))
        throw std::runtime_error(image.message);
    file.resize(size);
    return file;
}

std::string WriteJpegPicture(const GreyImage& picture, int quality) {
    jpeg_compress_struct info{};
    jpeg_error_mgr errors{};
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = static_cast<JDIMENSION>(picture.width);
    info.image_height = static_cast<JDIMENSION>(picture.height);
    info.input_components = 1;
    info.in_color_space = JCS_GRAYSCALE;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, quality, TRUE);
    jpeg_start_compress(&info, TRUE);
    while (info.next_scanline < info.image_height) {
        auto* row = const_cast<JSAMPLE*>(picture.pixels.data() +
                                         static_cast<std::size_t>(info.next_scanline) * picture.width);
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    // The copy waits for jpeg_finish_compress, which flushes the last bytes and settles buffer and
    // size. libjpeg allocated the buffer, but jpeg_destroy_compress leaves freeing it to the
    // caller.
    std::string file(reinterpret_cast<const char*>(buffer), size);
    std::free(buffer);
    return file;
}

namespace {
// UserData is the string's address given to EGifOpen; giflib takes a return other than count as a
// failed write.
int AppendToString(GifFileType* gif, const GifByteType* bytes, int count) {
    static_cast<std::string*>(gif->UserData)
        ->append(reinterpret_cast<const char*>(bytes), static_cast<std::size_t>(count));
    return count;
}
}  // namespace

std::string WriteGifPicture(const GreyImage& picture) {
    std::string file;
    int error = 0;
    GifFileType* gif = EGifOpen(&file, AppendToString, &error);
    if (!gif) throw std::runtime_error(GifErrorString(error));
    ColorMapObject* greys = GifMakeMapObject(256, nullptr);
    // Entry i is grey i, so the picture's bytes serve as palette indices unchanged.
    for (int i = 0; i < 256; ++i)
        greys->Colors[i] = GifColorType{static_cast<GifByteType>(i), static_cast<GifByteType>(i),
                                        static_cast<GifByteType>(i)};
    EGifPutScreenDesc(gif, picture.width, picture.height, 8, 0, greys);
    EGifPutImageDesc(gif, 0, 0, picture.width, picture.height, false, nullptr);
    for (int y = 0; y < picture.height; ++y)
        EGifPutLine(
            gif,
            const_cast<GifPixelType*>(picture.pixels.data() + static_cast<std::size_t>(y) * picture.width),
            picture.width);
    // Closing writes the GIF's trailer, so file is complete only from here on. giflib works from
    // its own copy of the palette, which is why greys is freed separately.
    EGifCloseFile(gif, &error);
    GifFreeMapObject(greys);
    return file;
}

std::string EncodeBase64(const std::string& bytes) {
    static const char kDigits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    for (std::size_t i = 0; i < bytes.size(); i += 3) {
        // Three bytes make 24 bits, cut into four digits of 6; missing bytes count as zero bits
        // and show as '='. The single byte 0x4D gives 19 and 16, so "TQ==".
        std::uint32_t bits = static_cast<std::uint8_t>(bytes[i]) << 16;
        if (i + 1 < bytes.size()) bits |= static_cast<std::uint8_t>(bytes[i + 1]) << 8;
        if (i + 2 < bytes.size()) bits |= static_cast<std::uint8_t>(bytes[i + 2]);
        out += kDigits[(bits >> 18) & 63];
        out += kDigits[(bits >> 12) & 63];
        out += i + 1 < bytes.size() ? kDigits[(bits >> 6) & 63] : '=';
        out += i + 2 < bytes.size() ? kDigits[bits & 63] : '=';
        // i steps by 3, so i % 57 == 54 marks each 19th group, and 19 * 4 digits fill a line of
        // 76.
        if (i % 57 == 54) out += "\n";
    }
    return out;
}
