// PNG decoding through libpng: 8 bits a channel, palettes expanded, grey kept as one channel,
// transparency (alpha channel or tRNS) as RGBA. Sample values pass through untouched: no gamma.
// libpng reads chunk by chunk from the stream and fails when the pixel data ends early.
#include "platform/src/pixmap_codecs.h"

#include <csetjmp>
#include <png.h>

namespace {
void ReadFromStream(png_structp png, png_bytep out, png_size_t count) {
    auto* in = static_cast<TStream*>(png_get_io_ptr(png));
    if (in->Read(out, count) != count) png_error(png, "unexpected end of data");
}

void OnError(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void OnWarning(png_structp, png_const_charp) {}

// Owns the libpng structures so every exit path frees them.
struct PngReader {
    png_structp png = nullptr;
    png_infop info = nullptr;
    PngReader() {
        png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, OnError, OnWarning);
        if (png) info = png_create_info_struct(png);
    }
    ~PngReader() { png_destroy_read_struct(&png, &info, nullptr); }
};

struct PngLayout {
    png_uint_32 width = 0;
    png_uint_32 height = 0;
    int channels = 0;
    int64_t storedBits = 0;  // bits a pixel as stored in the file, before any transformation
};

// Reads the header and sets up the transformations. Only plain data lives in this frame, so
// the longjmp of a libpng error skips no destructor.
bool ReadHeader(PngReader& reader, TStream& in, PngLayout& layout) {
    png_structp png = reader.png;
    png_infop info = reader.info;
    if (setjmp(png_jmpbuf(png))) return false;
    png_set_read_fn(png, &in, ReadFromStream);
    png_read_info(png, info);
    layout.storedBits = int64_t(png_get_bit_depth(png, info)) * png_get_channels(png, info);
    const png_byte colorType = png_get_color_type(png, info);
    png_set_strip_16(png);
    png_set_packing(png);
    if (colorType == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(png);
    if (colorType == PNG_COLOR_TYPE_GRAY) png_set_expand_gray_1_2_4_to_8(png);
    const bool transparent = png_get_valid(png, info, PNG_INFO_tRNS) != 0;
    if (transparent) png_set_tRNS_to_alpha(png);
    // Grey with alpha (from the file or from tRNS) becomes RGBA: we have no grey+alpha format.
    if (colorType == PNG_COLOR_TYPE_GRAY_ALPHA || (colorType == PNG_COLOR_TYPE_GRAY && transparent))
        png_set_gray_to_rgb(png);
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    layout.width = png_get_image_width(png, info);
    layout.height = png_get_image_height(png, info);
    layout.channels = png_get_channels(png, info);
    return png_get_bit_depth(png, info) == 8;
}

bool ReadRows(PngReader& reader, png_bytepp rows) {
    if (setjmp(png_jmpbuf(reader.png))) return false;
    png_read_image(reader.png, rows);
    png_read_end(reader.png, nullptr);
    return true;
}

// Deflate packs at most 1032 bytes into one, so a file that small cannot hold the pixel data its
// header announces.
bool SizeCanHold(const PngLayout& layout, int64_t fileBytes) {
    const int64_t pixelBytes = int64_t(layout.width) * layout.height * layout.storedBits / 8;
    return fileBytes * 1032 >= pixelBytes;
}

int FormatForChannels(int channels) {
    switch (channels) {
    case 1: return PF_I8;
    case 3: return PF_RGB888;
    case 4: return PF_RGBA8888;
    default: return 0;
    }
}
}  // namespace

std::unique_ptr<TPixmap> DecodePng(TStream& in) {
    PngReader reader;
    if (!reader.info) return nullptr;
    PngLayout layout;
    if (!ReadHeader(reader, in, layout)) return nullptr;
    const int format = FormatForChannels(layout.channels);
    if (format == 0 || !SaneImageSize(layout.width, layout.height) || !SizeCanHold(layout, in.Size()))
        return nullptr;
    auto pixmap = TPixmap::Create(static_cast<int>(layout.width), static_cast<int>(layout.height), format);
    if (!pixmap) return nullptr;
    std::vector<png_bytep> rows(layout.height);
    for (png_uint_32 y = 0; y < layout.height; ++y) rows[y] = pixmap->pixels() + size_t(y) * pixmap->pitch;
    if (!ReadRows(reader, rows.data())) return nullptr;
    return pixmap;
}
