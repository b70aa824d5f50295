// JPEG decoding through libjpeg: grey stays one channel, colour becomes RGB. A file that ends
// early counts as undecodable, although libjpeg itself would pad it with grey.
#include "platform/src/pixmap_codecs.h"

#include <csetjmp>
#include <cstdio>
#include <jpeglib.h>
#include <jerror.h>

namespace {
struct JpegErrors {
    jpeg_error_mgr manager;
    jmp_buf jump;
    bool endedEarly = false;
};

void OnError(j_common_ptr info) { longjmp(reinterpret_cast<JpegErrors*>(info->err)->jump, 1); }

void OnMessage(j_common_ptr info, int level) {
    // Level -1 is a warning about the data; the one we act on is data ending too soon.
    auto* errors = reinterpret_cast<JpegErrors*>(info->err);
    if (level < 0 && errors->manager.msg_code == JWRN_JPEG_EOF) errors->endedEarly = true;
}

// Owns the decompressor so every exit path destroys it.
struct JpegReader {
    jpeg_decompress_struct info{};
    JpegErrors errors{};
    JpegReader() {
        info.err = jpeg_std_error(&errors.manager);
        errors.manager.error_exit = OnError;
        errors.manager.emit_message = OnMessage;
    }
    ~JpegReader() { jpeg_destroy_decompress(&info); }
};

// Only plain data lives in these frames, so the longjmp of a libjpeg error skips no destructor.
bool ReadHeader(JpegReader& reader, const uint8_t* bytes, size_t size) {
    if (setjmp(reader.errors.jump)) return false;
    jpeg_create_decompress(&reader.info);
    jpeg_mem_src(&reader.info, bytes, static_cast<unsigned long>(size));
    if (jpeg_read_header(&reader.info, TRUE) != JPEG_HEADER_OK) return false;
    const J_COLOR_SPACE space = reader.info.jpeg_color_space;
    if (space == JCS_CMYK || space == JCS_YCCK) return false;
    reader.info.out_color_space = space == JCS_GRAYSCALE ? JCS_GRAYSCALE : JCS_RGB;
    jpeg_calc_output_dimensions(&reader.info);
    return true;
}

bool ReadRows(JpegReader& reader, TPixmap& pixmap) {
    if (setjmp(reader.errors.jump)) return false;
    jpeg_start_decompress(&reader.info);
    while (reader.info.output_scanline < reader.info.output_height) {
        JSAMPROW row = pixmap.pixels() + size_t(reader.info.output_scanline) * pixmap.pitch;
        if (jpeg_read_scanlines(&reader.info, &row, 1) != 1) return false;
    }
    jpeg_finish_decompress(&reader.info);
    return !reader.errors.endedEarly;
}
}  // namespace

std::unique_ptr<TPixmap> DecodeJpeg(const uint8_t* bytes, size_t size) {
    JpegReader reader;
    if (!ReadHeader(reader, bytes, size)) return nullptr;
    const jpeg_decompress_struct& info = reader.info;
    if (!SaneImageSize(info.output_width, info.output_height)) return nullptr;
    const int format = info.out_color_space == JCS_GRAYSCALE ? PF_I8 : PF_RGB888;
    if (info.output_components != BytesPerPixel(format)) return nullptr;
    auto pixmap = TPixmap::Create(static_cast<int>(info.output_width), static_cast<int>(info.output_height), format);
    if (!pixmap || !ReadRows(reader, *pixmap)) return nullptr;
    return pixmap;
}
