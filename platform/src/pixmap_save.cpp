// Saving pixmaps as PNG (libpng) and JPEG (libjpeg) through WriteFile's streams, so a save
// that fails anywhere, including the final flush to disk, leaves the old file as it was.
#include "platform/platform.h"

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <jpeglib.h>
#include <jerror.h>
#include <png.h>

namespace {
// Encodes a pixmap as PNG or JPEG into a stream and reports success as a bool. Both save functions
// check the pixmap with Saveable, prepare the rows or a converted copy, and hand an encoder to
// SaveWhole, which opens the target, encodes and closes, in that order. The libraries deliver
// their bytes through callbacks that write to the stream. A short write is raised as a library
// error, which jumps back to the setjmp in WritePng or WriteJpeg, where the library's state is
// freed and false returned.
void OnPngError(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void OnPngWarning(png_structp, png_const_charp) {}

void WritePngBytes(png_structp png, png_bytep data, png_size_t length) {
    auto* out = static_cast<TStream*>(png_get_io_ptr(png));
    if (out->Write(data, length) != length) png_error(png, "write failed");
}

void FlushNothing(png_structp) {}  // the stream's Close() flushes

// Only plain data lives in this frame, so the longjmp of a libpng error skips no destructor.
bool WritePng(TStream& out, const TPixmap& pixmap, int level, png_bytepp rows) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, OnPngError, OnPngWarning);
    if (!png) return false;
    png_infop info = png_create_info_struct(png);
    // The jump point must be set before the calls below, since an error in one of them returns
    // here with 1.
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    // Whatever is neither PF_I8 nor PF_RGB888 goes out as four 8-bit channels, so a new pixel
    // format needs a case of its own here.
    const int colorType = pixmap.format == PF_I8       ? PNG_COLOR_TYPE_GRAY
                          : pixmap.format == PF_RGB888 ? PNG_COLOR_TYPE_RGB
                                                       : PNG_COLOR_TYPE_RGBA;
    png_set_write_fn(png, &out, WritePngBytes, FlushNothing);
    png_set_compression_level(png, level);
    png_set_IHDR(png, info, pixmap.width, pixmap.height, 8, colorType, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    png_write_image(png, rows);
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

struct JpegErrors {
    // Must stay the first member: OnJpegError casts libjpeg's pointer to it back to the whole
    // struct.
    jpeg_error_mgr manager;
    jmp_buf jump;
};

// libjpeg requires that error_exit not return; its default handler would end the process.
void OnJpegError(j_common_ptr info) { longjmp(reinterpret_cast<JpegErrors*>(info->err)->jump, 1); }

// libjpeg's output, a buffer at a time, into a stream; a short write is a libjpeg error.
struct JpegStreamDestination {
    // First member for the same reason, as the callbacks cast info->dest back to this struct.
    jpeg_destination_mgr manager;
    TStream* out;
    JOCTET buffer[64 * 1024];
};

void WriteJpegBytes(j_compress_ptr info, size_t count) {
    auto* dest = reinterpret_cast<JpegStreamDestination*>(info->dest);
    if (dest->out->Write(dest->buffer, count) != count) ERREXIT(info, JERR_FILE_WRITE);
    dest->manager.next_output_byte = dest->buffer;
    dest->manager.free_in_buffer = sizeof dest->buffer;
}

// A count of 0 writes no bytes but points libjpeg at the empty buffer before it stores anything.
void StartJpegOutput(j_compress_ptr info) { WriteJpegBytes(info, 0); }

boolean FlushFullJpegBuffer(j_compress_ptr info) {
    // The whole buffer is written whatever free_in_buffer says, because libjpeg does not keep that
    // figure current when it calls this.
    WriteJpegBytes(info, sizeof reinterpret_cast<JpegStreamDestination*>(info->dest)->buffer);
    return TRUE;
}

void FinishJpegOutput(j_compress_ptr info) {
    auto* dest = reinterpret_cast<JpegStreamDestination*>(info->dest);
    // Only the filled part remains to be written: with 65000 of 65536 bytes free, that is 536.
    WriteJpegBytes(info, sizeof dest->buffer - dest->manager.free_in_buffer);
}

bool WriteJpeg(TStream& out, const TPixmap& rgb, int quality) {
    // Zeroed so that jpeg_destroy_compress finds no memory manager to free if creation itself
    // fails.
    jpeg_compress_struct info{};
    JpegErrors errors;
    // Made before setjmp, so an error's longjmp back into this frame skips no destructor and both
    // returns free it.
    auto dest = std::make_unique<JpegStreamDestination>();
    dest->manager.init_destination = StartJpegOutput;
    dest->manager.empty_output_buffer = FlushFullJpegBuffer;
    dest->manager.term_destination = FinishJpegOutput;
    dest->out = &out;
    info.err = jpeg_std_error(&errors.manager);
    // Has to follow jpeg_std_error, which fills in every handler.
    errors.manager.error_exit = OnJpegError;
    if (setjmp(errors.jump)) {
        jpeg_destroy_compress(&info);
        return false;
    }
    jpeg_create_compress(&info);
    info.dest = &dest->manager;
    info.image_width = static_cast<JDIMENSION>(rgb.width);
    info.image_height = static_cast<JDIMENSION>(rgb.height);
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    // Reads in_color_space, so that is set first; it also resets the quantization tables, so the
    // quality comes after.
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, quality, TRUE);
    jpeg_start_compress(&info, TRUE);
    while (info.next_scanline < info.image_height) {
        // jpeg_write_scanlines advances next_scanline, which drives the loop. Rows are pitch bytes
        // apart, and size_t keeps the product from overflowing int.
        JSAMPROW row = const_cast<uint8_t*>(rgb.pixels()) + size_t(info.next_scanline) * rgb.pitch;
        jpeg_write_scanlines(&info, &row, 1);
    }
    // Calls FinishJpegOutput for the last bytes, so it must come before the destroy.
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    return true;
}

bool Saveable(const TPixmap& pixmap) {
    // Rows are addressed as y * pitch, so a pitch of 300 and 100 rows need at least 30000 bytes of
    // data.
    return pixmap.width > 0 && pixmap.height > 0 && BytesPerPixel(pixmap.format) > 0 &&
           pixmap.data.size() >= size_t(pixmap.pitch) * size_t(pixmap.height);
}

// The target is replaced only when the encoder and the stream's Close() both succeed.
template <typename Encode>
bool SaveWhole(const std::string& path, Encode encode) {
    auto out = WriteFile(path);
    // The order matters: a failed encode stops before Close(), so the unfinished output is not
    // committed.
    return out && encode(*out) && out->Close();
}
}  // namespace

bool SavePixmapPNG(const TPixmap& pixmap, const std::string& path, int compression) {
    if (!Saveable(pixmap)) return false;
    // The row table lives here rather than in WritePng, whose frame a libpng error jumps back
    // into.
    std::vector<png_bytep> rows(static_cast<size_t>(pixmap.height));
    for (int y = 0; y < pixmap.height; ++y)
        rows[y] = const_cast<uint8_t*>(pixmap.pixels()) + size_t(y) * pixmap.pitch;
    const int level = std::clamp(compression, 0, 9);
    return SaveWhole(path, [&](TStream& out) { return WritePng(out, pixmap, level, rows.data()); });
}

bool SavePixmapJPeg(const TPixmap& pixmap, const std::string& path, int quality) {
    if (!Saveable(pixmap)) return false;
    // Owns the converted copy until SaveWhole returns, as rgb refers to it; an RGB888 pixmap is
    // encoded from its own data.
    std::unique_ptr<TPixmap> converted;
    if (pixmap.format != PF_RGB888) converted = pixmap.Convert(PF_RGB888);
    const TPixmap& rgb = converted ? *converted : pixmap;
    const int clamped = std::clamp(quality, 1, 100);
    return SaveWhole(path, [&](TStream& out) { return WriteJpeg(out, rgb, clamped); });
}
