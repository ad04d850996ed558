/*
 * Decodes small PNG, GIF and JPEG pictures made in memory and checks the greys, the sizes and the
 * refusals. Good pictures go from a writer straight into DecodePicture; bad ones are first cut
 * short or have single bytes changed at offsets taken from the format's layout. Refusals arrive as
 * EPictureError, and the tests compare its text. That text follows the language set for the whole
 * program, so the test that switches it goes back to English after each decoding.
 */
#include <gtest/gtest.h>

#include <png.h>

#include <cstdlib>
#include <functional>
#include <string>

#include "core/i18n/Language.h"
#include "core/pictures/PictureDecoder.h"
#include "core/pictures/PictureError.h"
#include "support/PictureWriter.h"

namespace {

// Twelve greys for 4 x 3 pixels, both ends of the range among them. The sides differ and the greys
// follow no symmetry, so swapped sides or a mirrored row would be noticed.
GreyImage Sample() {
    GreyImage picture(4, 3);
    const std::uint8_t greys[] = {0, 40, 80, 120, 160, 200, 240, 255, 10, 250, 128, 64};
    picture.pixels.assign(std::begin(greys), std::end(greys));
    return picture;
}

// The JPEG of a small picture with its frame header rewritten to claim another size.
std::string JpegClaiming(int width, int height) {
    std::string jpeg = WriteJpegPicture(GreyImage(16, 16, 128));
    // FF C0 opens a baseline frame header. After the marker come two bytes of length and one of
    // precision, then the height and the width, each with its high byte first: 60000 is EA 60. The
    // image data still belongs to a 16 x 16 picture, so a refusal has to come from the claimed
    // size.
    std::size_t frame = jpeg.find("\xff\xc0");
    jpeg[frame + 5] = static_cast<char>(height >> 8);
    jpeg[frame + 6] = static_cast<char>(height & 0xFF);
    jpeg[frame + 7] = static_cast<char>(width >> 8);
    jpeg[frame + 8] = static_cast<char>(width & 0xFF);
    return jpeg;
}

}  // namespace

TEST(PictureDecoderTest, EveryKindDecodesToItsGreys) {
    struct Case {
        const char* kind;
        std::function<std::string(const GreyImage&)> write;
        int tolerance;
    };
    // JPEG is lossy: at quality 100 a grey comes back within a few steps.
    const Case cases[] = {
        {"png", WritePngPicture, 0},
        {"gif", WriteGifPicture, 0},
        {"jpeg", [](const GreyImage& picture) { return WriteJpegPicture(picture, 100); }, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        GreyImage decoded = DecodePicture(c.write(Sample()));
        ASSERT_EQ(decoded.width, 4);
        ASSERT_EQ(decoded.height, 3);
        // The size checks above end the test on a mismatch, which keeps the index within the
        // sample's twelve pixels.
        for (std::size_t i = 0; i < decoded.pixels.size(); ++i)
            EXPECT_NEAR(decoded.pixels[i], Sample().pixels[i], c.tolerance) << "pixel " << i;
    }
}

TEST(PictureDecoderTest, TransparentPixelsAreWhitePaper) {
    // libpng's simplified interface needs the structure zeroed, with the version set, before it is
    // used.
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = 2;
    image.height = 1;
    image.format = PNG_FORMAT_GA;
    const std::uint8_t greyAlpha[] = {0, 0, 0, 255};  // black but transparent, then opaque black
    // Goes in as the room in the buffer and comes back as the number of bytes written, by which
    // the string is then cut.
    png_alloc_size_t size = 1024;
    std::string file(size, '\0');
    ASSERT_TRUE(png_image_write_to_memory(&image, file.data(), &size, 0, greyAlpha, 0, nullptr));
    file.resize(size);
    GreyImage decoded = DecodePicture(file);
    // The stored grey is 0 here too, so 255 can only come from taking the alpha into account.
    EXPECT_EQ(decoded.At(0, 0), 255);
    EXPECT_EQ(decoded.At(1, 0), 0);
}

TEST(PictureDecoderTest, JpegIsDecodedSmallerOnlyWhereItStillCoversTheShownSize) {
    std::string jpeg = WriteJpegPicture(GreyImage(64, 64, 100));
    struct Case {
        int fit;
        int width;
    };
    // 16 of 64 is exactly a quarter: the quarter scale still covers it.
    const Case cases[] = {{0, 64}, {64, 64}, {33, 64}, {32, 32}, {17, 32}, {16, 16}, {8, 8}, {1, 8}};
    for (const Case& c : cases)
        EXPECT_EQ(DecodePicture(jpeg, {}, c.fit, c.fit).width, c.width) << "fit " << c.fit;
}

TEST(PictureDecoderTest, LimitsHoldAtTheirBoundary) {
    // The first number is the longest side, the second the most pixels. 4 x 3 is exactly 12 pixels
    // and 10 x 1 exactly the longest side, so both pass.
    const PictureLimits limits{10, 12};
    EXPECT_NO_THROW(DecodePicture(WritePngPicture(GreyImage(4, 3)), limits));
    EXPECT_NO_THROW(DecodePicture(WritePngPicture(GreyImage(10, 1)), limits));
    EXPECT_THROW(DecodePicture(WritePngPicture(GreyImage(13, 1)), limits), EPictureError);
    // 11 pixels are well under 100, so the side alone is refused here; below, 4 x 4 has short
    // sides and fails by its 16 pixels alone.
    EXPECT_THROW(DecodePicture(WritePngPicture(GreyImage(11, 1)), {11 - 1, 100}), EPictureError);
    EXPECT_THROW(DecodePicture(WritePngPicture(GreyImage(4, 4)), limits), EPictureError);
}

TEST(PictureDecoderTest, BadPicturesAreRefusedWithTheirCause) {
    std::string png = WritePngPicture(GreyImage(40, 40, 7));
    std::string jpeg = WriteJpegPicture(GreyImage(40, 40, 7));
    std::string gif = WriteGifPicture(GreyImage(40, 40, 7));
    struct Case {
        const char* what;
        std::string bytes;
        const char* message;
    };
    // These run under the default limits. The two claimed sizes break both of them, the side and
    // the number of pixels.
    const Case cases[] = {
        {"nothing", "", "not a picture read here (PNG, JPEG or GIF)"},
        {"text", "hello", "not a picture read here (PNG, JPEG or GIF)"},
        {"truncated PNG", png.substr(0, png.size() / 2), "the PNG picture is damaged"},
        {"truncated JPEG", jpeg.substr(0, jpeg.size() - 40),
         "the JPEG picture is damaged: it ends too early"},
        {"truncated GIF", gif.substr(0, gif.size() / 2), "the GIF picture is damaged"},
        {"PNG of 100000 x 100000", PngClaiming(100000, 100000),
         "the picture claims 100000 x 100000 pixels, more than the 40000000 pixels (at most 30000 a side) "
         "read here"},
        {"JPEG of 60000 x 60000", JpegClaiming(60000, 60000), "the picture claims 60000 x 60000 pixels"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        try {
            DecodePicture(c.bytes);
            ADD_FAILURE() << "decoded";
        } catch (const EPictureError& error) {
            // Only the beginning of the message is compared, so an expected text may stop before
            // the details; the whole message is printed on a failure.
            EXPECT_EQ(std::string(error.what()).substr(0, std::string(c.message).size()), c.message)
                << error.what();
        }
    }
}

// The decoders' commonest complaints about a damaged file reach the reader in the reader's
// language; the libraries' own English only for rarer ones.
TEST(PictureDecoderTest, DamageIsWordedInTheUsersLanguage) {
    const std::string png = WritePngPicture(GreyImage(40, 40, 7));
    const std::string jpeg = WriteJpegPicture(GreyImage(40, 40, 7));
    const std::string gif = WriteGifPicture(GreyImage(40, 40, 7));
    // Takes the bytes by value, so each damaged picture is a changed copy and the good one can be
    // used again. An offset past the end throws instead of writing outside the string.
    const auto changed = [](std::string bytes, std::size_t at, char value) {
        bytes.at(at) = value;
        return bytes;
    };
    // The first deflate block of the image data of the reserved type, past the zlib header.
    const std::string brokenData = changed(png, png.find("IDAT") + 6, static_cast<char>(0xff));
    // The frame header: process 3, lossless, which is not decoded here; then made a comment, so
    // that the scan comes before any frame header.
    const std::size_t frame = jpeg.find("\xff\xc0");
    const std::string lossless = changed(jpeg, frame + 1, static_cast<char>(0xc3));
    // A comment also begins with a two-byte length, so the decoder can skip the former frame
    // header whole and go on to the next marker.
    const std::string noFrame = changed(jpeg, frame + 1, static_cast<char>(0xfe));
    // After the screen and its colour table comes a byte naming no kind of block.
    const std::size_t table = 3U << ((static_cast<unsigned char>(gif[10]) & 7) + 1);
    const std::string unknownBlock = changed(gif, 13 + table, 'x');
    // Byte 20 of the PNG is the high byte of the height; the exclusive or is sure to change it,
    // while the stored checksum stays as it was. The GIF cut at 100 bytes ends inside the colour
    // table only if that has at least 32 colours: 13 + 96 = 109, but 16 colours would end at 61.
    const struct {
        const char* what;
        std::string bytes;
        const char* english;
        const char* russian;
    } cases[] = {
        {"PNG cut short", png.substr(0, png.size() / 2), "the PNG picture is damaged: it ends too early",
         "изображение PNG повреждено: оно обрывается раньше конца"},
        {"PNG header's checksum", changed(png, 20, static_cast<char>(png[20] ^ 0x55)),
         "the PNG picture is damaged: the checksum of its part IHDR does not match",
         "изображение PNG повреждено: не сходится контрольная сумма его части IHDR"},
        {"PNG image data", brokenData, "the PNG picture is damaged: its compressed data is broken",
         "изображение PNG повреждено: его сжатые данные испорчены"},
        {"JPEG cut short", jpeg.substr(0, jpeg.size() - 40), "the JPEG picture is damaged: it ends too early",
         "изображение JPEG повреждено: оно обрывается раньше конца"},
        {"JPEG lossless", lossless, "the JPEG picture is damaged: it is a kind of JPEG that cannot be read",
         "изображение JPEG повреждено: это вид JPEG, который не читается"},
        {"JPEG without a frame header", noFrame,
         "the JPEG picture is damaged: its parts stand in a wrong order",
         "изображение JPEG повреждено: его части идут не в том порядке"},
        {"GIF cut in its colour table", gif.substr(0, 100), "the GIF picture is damaged: it ends too early",
         "изображение GIF повреждено: оно обрывается раньше конца"},
        {"GIF cut in its image data", gif.substr(0, gif.size() - 10),
         "the GIF picture is damaged: it ends too early",
         "изображение GIF повреждено: оно обрывается раньше конца"},
        {"GIF block", unknownBlock, "the GIF picture is damaged: it holds a part of an unknown kind",
         "изображение GIF повреждено: в нём есть часть неизвестного вида"},
    };
    const auto refusal = [](const std::string& bytes, Language language) {
        SetLanguage(language);
        // Stays as it is if nothing is thrown, so a picture that decodes after all fails the
        // comparison with a telling text.
        std::string message = "decoded";
        try {
            DecodePicture(bytes);
        } catch (const EPictureError& error) {
            message = error.what();
        }
        // Put back only once the message has been copied, so both the throw and what() ran under
        // the language asked for. Other tests here expect English.
        SetLanguage(Language::English);
        return message;
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The whole message must match here, unlike the comparison of beginnings in the test
        // above.
        EXPECT_EQ(refusal(c.bytes, Language::English), c.english);
        EXPECT_EQ(refusal(c.bytes, Language::Russian), c.russian);
    }
}
