/*
 * Decodes the first frame of a GIF held in memory onto a white canvas the size of the GIF's
 * screen. giflib pulls its bytes through ReadFromMemory, while DecodeGif walks the records in file
 * order. Extensions before the frame may set the transparent colour, which ReadFrame then paints
 * white. Decoding stops after that frame, so whatever follows it is not read. giflib's failures
 * end in Fail, which turns the code into an EPictureError.
 */
#include "core/pictures/GifDecoder.h"

#include <gif_lib.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>

#include "core/i18n/Tr.h"
#include "core/pictures/PictureError.h"

namespace {

// giflib keeps a pointer to this in UserData, so it has to outlive the decoding; at never passes
// the end of bytes.
struct MemoryReader {
    std::string_view bytes;
    std::size_t at = 0;
};

int ReadFromMemory(GifFileType* gif, GifByteType* buffer, int wanted) {
    auto* reader = static_cast<MemoryReader*>(gif->UserData);
    // A negative request counts as zero, and near the end fewer bytes than wanted are handed over,
    // which tells giflib that the data has run out.
    std::size_t count =
        std::min(static_cast<std::size_t>(std::max(wanted, 0)), reader->bytes.size() - reader->at);
    std::memcpy(buffer, reader->bytes.data() + reader->at, count);
    reader->at += count;
    return static_cast<int>(count);
}

// Closes the GIF on return and on a throw alike; an error from closing has nowhere to go in a
// destructor and is dropped.
struct GifOwner {
    GifFileType* gif = nullptr;
    ~GifOwner() {
        int ignored = 0;
        if (gif) DGifCloseFile(gif, &ignored);
    }
};

// giflib's commonest complaints about a damaged file, worded here; the rest in its words.
std::string GifFault(int error) {
    switch (error) {
        // The descriptors have no wrong values: only a file cut short fails them.
        case D_GIF_ERR_NO_SCRN_DSCR:
        case D_GIF_ERR_NO_IMAG_DSCR:
        case D_GIF_ERR_READ_FAILED:
        case D_GIF_ERR_EOF_TOO_SOON:
            return Tr("it ends too early");
        case D_GIF_ERR_IMAGE_DEFECT:
        case D_GIF_ERR_DATA_TOO_BIG:
            return Tr("its compressed data is broken");
        case D_GIF_ERR_WRONG_RECORD:
            return Tr("it holds a part of an unknown kind");
        case D_GIF_ERR_NOT_ENOUGH_MEM:
            return ErrorText(ENOMEM);
        default: {
            // giflib gives null for a code it does not know; the empty text makes Fail leave out
            // the cause.
            const char* why = GifErrorString(error);
            return why ? why : "";
        }
    }
}

[[noreturn]] void Fail(int error) {
    const std::string why = GifFault(error);
    throw EPictureError(why.empty() ? Tr("the GIF picture is damaged")
                                    : Tr("the GIF picture is damaged: %1", {why}));
}

// Skips an extension, keeping the transparent colour of a graphics control block.
void ReadExtension(GifFileType* gif, int& transparent) {
    int code = 0;
    GifByteType* block = nullptr;
    if (DGifGetExtension(gif, &code, &block) == GIF_ERROR) Fail(gif->Error);
    // The block's first byte is its length and the data starts after it. A control block without
    // transparency sets the index back to NO_TRANSPARENT_COLOR.
    if (code == GRAPHICS_EXT_FUNC_CODE && block && block[0] >= 4) {
        GraphicsControlBlock control{};
        if (DGifExtensionToGCB(block[0], block + 1, &control) == GIF_OK)
            transparent = control.TransparentColor;
    }
    // The remaining sub-blocks must be read up to the null that ends them, or the next record
    // would be looked for in the middle of this one.
    while (block)
        if (DGifGetExtensionNext(gif, &block) == GIF_ERROR) Fail(gif->Error);
}

void ReadFrame(GifFileType* gif, GreyImage& grey, int transparent, const PictureLimits& limits) {
    if (DGifGetImageDesc(gif) == GIF_ERROR) Fail(gif->Error);
    const GifImageDesc& frame = gif->Image;
    // A frame states its own size, apart from the screen's, and the line buffer below is allocated
    // from it.
    CheckPictureSize(frame.Width, frame.Height, limits);
    // The frame's own colours go before the file's shared ones.
    const ColorMapObject* colours = frame.ColorMap ? frame.ColorMap : gif->SColorMap;
    if (!colours) throw EPictureError(Tr("the GIF picture is damaged: it has no colours"));
    std::uint8_t lumas[256];
    // The table covers all 256 byte values, so a pixel whose index lies beyond the colours turns
    // white instead of reading past the map.
    for (int i = 0; i < 256; ++i)
        lumas[i] =
            i < colours->ColorCount && i != transparent
                ? GreyImage::GreyOf(colours->Colors[i].Red, colours->Colors[i].Green, colours->Colors[i].Blue)
                : 255;
    std::vector<GifPixelType> line(static_cast<std::size_t>(frame.Width));
    // Interlaced frames come in four passes of rows.
    static constexpr int kStarts[] = {0, 4, 2, 1}, kSteps[] = {8, 8, 4, 2};
    int passes = frame.Interlace ? 4 : 1;
    // For a frame 10 rows high the passes bring rows 0 and 8, then 4, then 2 and 6, then 1, 3, 5,
    // 7 and 9.
    for (int pass = 0; pass < passes; ++pass) {
        int start = frame.Interlace ? kStarts[pass] : 0, step = frame.Interlace ? kSteps[pass] : 1;
        for (int row = start; row < frame.Height; row += step) {
            if (DGifGetLine(gif, line.data(), frame.Width) == GIF_ERROR) Fail(gif->Error);
            int y = frame.Top + row;
            // Skipped only after the line is decoded: the compressed rows follow one another, so
            // one off the canvas must still be read.
            if (y < 0 || y >= grey.height) continue;
            for (int column = 0; column < frame.Width; ++column) {
                int x = frame.Left + column;
                if (x >= 0 && x < grey.width) grey.At(x, y) = lumas[line[static_cast<std::size_t>(column)]];
            }
        }
    }
}

}  // namespace

GreyImage DecodeGif(std::string_view bytes, const PictureLimits& limits) {
    MemoryReader reader{bytes};
    int error = 0;
    GifOwner owner;
    owner.gif = DGifOpen(&reader, ReadFromMemory, &error);
    // With no GIF object to hold it, the reason comes back through the separate error variable.
    if (!owner.gif) Fail(error);
    GifFileType* gif = owner.gif;
    CheckPictureSize(gif->SWidth, gif->SHeight, limits);
    // Filled with white by default, which is what shows where the frame does not reach.
    GreyImage grey(gif->SWidth, gif->SHeight);
    int transparent = NO_TRANSPARENT_COLOR;
    for (;;) {
        GifRecordType record = UNDEFINED_RECORD_TYPE;
        if (DGifGetRecordType(gif, &record) == GIF_ERROR) Fail(gif->Error);
        if (record == EXTENSION_RECORD_TYPE) {
            ReadExtension(gif, transparent);
        } else if (record == IMAGE_DESC_RECORD_TYPE) {
            ReadFrame(gif, grey, transparent, limits);
            return grey;
        } else {
            throw EPictureError(Tr("the GIF picture has no frame"));
        }
    }
}
