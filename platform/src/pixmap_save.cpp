// Saving pixmaps as PNG (libpng) and JPEG (libjpeg). A save that fails anywhere, including the
// final flush to disk, removes its partial file and reports false.
#include "platform/platform.h"

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <jpeglib.h>
#include <png.h>
#include <sys/stat.h>

namespace {
// Closes the file and removes it unless the whole save went through (only a regular file: a
// device such as /dev/full stays).
bool FinishFile(std::FILE* file, bool ok, const std::string& path) {
    // stdio buffers its output, so a full disk may show up only at this flush or at the fclose
    // below; both results count towards success.
    if (std::fflush(file) != 0 || std::ferror(file)) ok = false;
    struct stat info;
    // The file type is asked before fclose, which invalidates the descriptor.
    const bool regular = fstat(fileno(file), &info) == 0 && S_ISREG(info.st_mode);
    if (std::fclose(file) != 0) ok = false;
    if (!ok && regular) std::remove(path.c_str());
    return ok;
}

// libpng does not allow its error handler to return, so this jumps to the setjmp in WritePng,
// which frees the structs and reports false.
void OnPngError(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void OnPngWarning(png_structp, png_const_charp) {}

// Only plain data lives in this frame, so the longjmp of a libpng error skips no destructor.
bool WritePng(std::FILE* file, const TPixmap& pixmap, int level, png_bytepp rows) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, OnPngError, OnPngWarning);
    if (!png) return false;
    png_infop info = png_create_info_struct(png);
    // The jump target must be set before the first libpng call that can fail while writing. A null
    // `info` shares this branch, as png_destroy_write_struct accepts one.
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    const int colorType = pixmap.format == PF_I8       ? PNG_COLOR_TYPE_GRAY
                          : pixmap.format == PF_RGB888 ? PNG_COLOR_TYPE_RGB
                                                       : PNG_COLOR_TYPE_RGBA;
    png_init_io(png, file);
    png_set_compression_level(png, level);
    png_set_IHDR(png, info, pixmap.width, pixmap.height, 8, colorType, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    png_write_image(png, rows);
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

// libjpeg hands its error handler only the general info pointer. OnJpegError casts `err` back to
// this struct to reach `jump`, which works only while `manager` is the first member.
struct JpegErrors {
    jpeg_error_mgr manager;
    jmp_buf jump;
};

void OnJpegError(j_common_ptr info) { longjmp(reinterpret_cast<JpegErrors*>(info->err)->jump, 1); }

bool WriteJpeg(std::FILE* file, const TPixmap& rgb, int quality) {
    jpeg_compress_struct info{};
    JpegErrors errors;
    info.err = jpeg_std_error(&errors.manager);
    errors.manager.error_exit = OnJpegError;
    // This also catches a failure inside jpeg_create_compress. `info` was zeroed at its
    // declaration, so jpeg_destroy_compress finds a null memory manager and has nothing to
    // release.
    if (setjmp(errors.jump)) {
        jpeg_destroy_compress(&info);
        return false;
    }
    jpeg_create_compress(&info);
    jpeg_stdio_dest(&info, file);
    info.image_width = static_cast<JDIMENSION>(rgb.width);
    info.image_height = static_cast<JDIMENSION>(rgb.height);
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    // The defaults are derived from in_color_space, so that field must be set earlier. They also
    // reset the quantization tables, so the quality call has to follow.
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, quality, TRUE);
    jpeg_start_compress(&info, TRUE);
    // jpeg_write_scanlines advances next_scanline itself; the loop needs no counter. Stepping by
    // `pitch` skips any padding at the end of a row.
    while (info.next_scanline < info.image_height) {
        JSAMPROW row = const_cast<uint8_t*>(rgb.pixels()) + size_t(info.next_scanline) * rgb.pitch;
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    return true;
}

// The encoders read rows through raw pointers, so the buffer must really hold pitch * height
// bytes. Empty images and unknown formats are refused too.
bool Saveable(const TPixmap& pixmap) {
    return pixmap.width > 0 && pixmap.height > 0 && BytesPerPixel(pixmap.format) > 0 &&
           pixmap.data.size() >= size_t(pixmap.pitch) * size_t(pixmap.height);
}
}  // namespace

bool SavePixmapPNG(const TPixmap& pixmap, const std::string& path, int compression) {
    // Tested before fopen, because mode "wb" would already have emptied an existing file.
    if (!Saveable(pixmap)) return false;
    // The vector lives here and not in WritePng, so its destructor still runs after a libpng error
    // has jumped back there.
    std::vector<png_bytep> rows(static_cast<size_t>(pixmap.height));
    for (int y = 0; y < pixmap.height; ++y)
        rows[y] = const_cast<uint8_t*>(pixmap.pixels()) + size_t(y) * pixmap.pitch;
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return false;
    const bool ok = WritePng(file, pixmap, std::clamp(compression, 0, 9), rows.data());
    return FinishFile(file, ok, path);
}

bool SavePixmapJPeg(const TPixmap& pixmap, const std::string& path, int quality) {
    if (!Saveable(pixmap)) return false;
    // Owns the RGB copy, if one is needed, until the encoder is done. Grey is spread over three
    // channels and alpha is dropped; an RGB888 pixmap is used directly.
    std::unique_ptr<TPixmap> converted;
    if (pixmap.format != PF_RGB888) converted = pixmap.Convert(PF_RGB888);
    const TPixmap& rgb = converted ? *converted : pixmap;
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return false;
    const bool ok = WriteJpeg(file, rgb, std::clamp(quality, 1, 100));
    return FinishFile(file, ok, path);
}
