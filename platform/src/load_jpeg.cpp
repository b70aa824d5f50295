// JPEG decoding through libjpeg: grey stays one channel, colour becomes RGB. An image whose data
// ends before its last row counts as undecodable, although libjpeg itself would pad it with grey:
// whether the file runs out (we then hand libjpeg an end marker and remember it) or a marker,
// even a proper end-of-image one, cuts the coded data short.
#include "platform/src/pixmap_codecs.h"

#include <csetjmp>
#include <cstdio>
#include <jpeglib.h>
#include <jerror.h>

namespace {
struct JpegErrors {
    jpeg_error_mgr manager;
    jmp_buf jump;
    bool cutShort = false;
};

void OnError(j_common_ptr info) { longjmp(reinterpret_cast<JpegErrors*>(info->err)->jump, 1); }

void OnMessage(j_common_ptr info, int level) {
    // Level -1 is a warning about the data; the one we act on is coded data ending too soon.
    auto* errors = reinterpret_cast<JpegErrors*>(info->err);
    if (level < 0 && errors->manager.msg_code == JWRN_HIT_MARKER) errors->cutShort = true;
}

// The file a buffer at a time, so only what the decoder asks for is read.
struct JpegStreamSource {
    jpeg_source_mgr manager;
    TStream* in;
    bool ranOut = false;
    JOCTET buffer[64 * 1024];
};

JpegStreamSource& SourceOf(j_decompress_ptr info) {
    return *reinterpret_cast<JpegStreamSource*>(info->src);
}

void StartSource(j_decompress_ptr) {}
void EndSource(j_decompress_ptr) {}

boolean FillSource(j_decompress_ptr info) {
    JpegStreamSource& source = SourceOf(info);
    size_t length = source.in->Read(source.buffer, sizeof source.buffer);
    if (length == 0) {
        source.ranOut = true;
        source.buffer[0] = 0xFF;
        source.buffer[1] = JPEG_EOI;
        length = 2;
    }
    source.manager.next_input_byte = source.buffer;
    source.manager.bytes_in_buffer = length;
    return TRUE;
}

void SkipSource(j_decompress_ptr info, long count) {
    JpegStreamSource& source = SourceOf(info);
    if (count <= 0) return;
    if (static_cast<size_t>(count) <= source.manager.bytes_in_buffer) {
        source.manager.next_input_byte += count;
        source.manager.bytes_in_buffer -= static_cast<size_t>(count);
        return;
    }
    // Past the buffer: seek, or stop at the end, where the next fill finds nothing left.
    TStream& in = *source.in;
    if (!in.Seek(in.Pos() + (count - static_cast<long>(source.manager.bytes_in_buffer)))) in.Seek(in.Size());
    source.manager.bytes_in_buffer = 0;
}

// Owns the decompressor and its source so every exit path destroys them.
struct JpegReader {
    jpeg_decompress_struct info{};
    JpegErrors errors{};
    std::unique_ptr<JpegStreamSource> source = std::make_unique<JpegStreamSource>();
    explicit JpegReader(TStream& in) {
        info.err = jpeg_std_error(&errors.manager);
        errors.manager.error_exit = OnError;
        errors.manager.emit_message = OnMessage;
        source->in = &in;
        source->manager.init_source = StartSource;
        source->manager.fill_input_buffer = FillSource;
        source->manager.skip_input_data = SkipSource;
        source->manager.resync_to_restart = jpeg_resync_to_restart;
        source->manager.term_source = EndSource;
    }
    ~JpegReader() { jpeg_destroy_decompress(&info); }
    bool DataMissing() const { return source->ranOut || errors.cutShort; }
};

// Only plain data lives in these frames, so the longjmp of a libjpeg error skips no destructor.
bool ReadHeader(JpegReader& reader) {
    if (setjmp(reader.errors.jump)) return false;
    jpeg_create_decompress(&reader.info);
    reader.info.src = &reader.source->manager;
    if (jpeg_read_header(&reader.info, TRUE) != JPEG_HEADER_OK) return false;
    const J_COLOR_SPACE space = reader.info.jpeg_color_space;
    if (space == JCS_CMYK || space == JCS_YCCK) return false;
    reader.info.out_color_space = space == JCS_GRAYSCALE ? JCS_GRAYSCALE : JCS_RGB;
    jpeg_calc_output_dimensions(&reader.info);
    return true;
}

// Huffman coding spends at least one bit on every 8 x 8 block of the fullest component, so a
// file smaller than that cannot hold the image its header announces. (Arithmetic coding has no
// such floor; those files are caught by the data running out.)
bool SizeCanHold(const jpeg_decompress_struct& info, int64_t fileBytes) {
    if (info.arith_code) return true;
    const int64_t blocks = (int64_t(info.image_width) + 7) / 8 * ((int64_t(info.image_height) + 7) / 8);
    return fileBytes * 8 >= blocks;
}

// A progressive file may stop after any scan; without even the first scan of a component, no row
// of that component has data.
bool EveryComponentHasData(const jpeg_decompress_struct& info) {
    if (!info.progressive_mode) return true;
    for (int c = 0; c < info.num_components; ++c)
        if (info.coef_bits[c][0] < 0) return false;
    return true;
}

bool ReadRows(JpegReader& reader, TPixmap& pixmap) {
    if (setjmp(reader.errors.jump)) return false;
    jpeg_start_decompress(&reader.info);
    if (reader.DataMissing() || !EveryComponentHasData(reader.info)) return false;
    while (reader.info.output_scanline < reader.info.output_height) {
        JSAMPROW row = pixmap.pixels() + size_t(reader.info.output_scanline) * pixmap.pitch;
        if (jpeg_read_scanlines(&reader.info, &row, 1) != 1 || reader.DataMissing()) return false;
    }
    jpeg_finish_decompress(&reader.info);
    return !reader.DataMissing();
}
}  // namespace

std::unique_ptr<TPixmap> DecodeJpeg(TStream& in) {
    JpegReader reader(in);
    if (!ReadHeader(reader)) return nullptr;
    const jpeg_decompress_struct& info = reader.info;
    if (!SaneImageSize(info.output_width, info.output_height) || !SizeCanHold(info, in.Size()))
        return nullptr;
    const int format = info.out_color_space == JCS_GRAYSCALE ? PF_I8 : PF_RGB888;
    if (info.output_components != BytesPerPixel(format)) return nullptr;
    auto pixmap = TPixmap::Create(static_cast<int>(info.output_width), static_cast<int>(info.output_height), format);
    if (!pixmap || !ReadRows(reader, *pixmap)) return nullptr;
    return pixmap;
}
