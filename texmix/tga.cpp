// Uncompressed TGA: the writer for every file of a texture set and the greyscale reader for
// height maps, plus the channel and range helpers that go with them.
#include "texmix/tga.h"

#include <cctype>
#include <vector>

namespace {

constexpr int kHeaderBytes = 18;
constexpr int kTypeTrueColour = 2;
constexpr int kTypeGrey = 3;
constexpr int kDescriptorTopDown = 0x20;

std::string LowerLastFour(const std::string& text) {
    std::string tail = text.size() > 4 ? text.substr(text.size() - 4) : text;
    for (char& c : tail) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return tail;
}

void WriteHeader(TStream& out, int width, int height, int bits) {
    out.WriteByte(0);  // ID length: no image ID
    out.WriteByte(0);  // no colour map
    out.WriteByte(bits == 8 ? kTypeGrey : kTypeTrueColour);
    out.WriteShort(0);  // colour-map first entry index
    out.WriteShort(0);  // colour-map length
    out.WriteByte(0);   // colour-map entry size
    out.WriteShort(0);  // x origin
    out.WriteShort(0);  // y origin
    out.WriteShort(width);
    out.WriteShort(height);
    out.WriteByte(bits);
    out.WriteByte(8);  // 8 attribute bits, bottom-up rows
}

// One row of the file: grey from red at depth 8, else blue, green, red (and alpha at 32).
void PackRow(const TPixmap& pixmap, int y, int bytesPerPixel, std::vector<uint8_t>& row) {
    uint8_t* p = row.data();
    for (int x = 0; x < pixmap.width; ++x) {
        const uint32_t argb = pixmap.ReadPixel(x, y);
        if (bytesPerPixel == 1) {
            *p++ = static_cast<uint8_t>(argb >> 16);
            continue;
        }
        *p++ = static_cast<uint8_t>(argb);
        *p++ = static_cast<uint8_t>(argb >> 8);
        *p++ = static_cast<uint8_t>(argb >> 16);
        if (bytesPerPixel == 4) *p++ = static_cast<uint8_t>(argb >> 24);
    }
}

std::unique_ptr<TPixmap> ReadGreyTGA(TStream& in) {
    const int idLength = in.ReadByte();
    const int colourMapType = in.ReadByte();
    const int imageType = in.ReadByte();
    if (imageType != kTypeGrey) return nullptr;
    in.ReadShort();  // colour-map first entry index
    const int colourMapLength = in.ReadShort();
    const int colourMapEntryBits = in.ReadByte();
    in.ReadShort();  // x origin
    in.ReadShort();  // y origin
    const int width = in.ReadShort();
    const int height = in.ReadShort();
    const int depth = in.ReadByte();
    const int descriptor = in.ReadByte();
    if (depth != 8) return nullptr;

    // The image ID and, when present, a colour map sit between the header and the pixels.
    const int64_t colourMapBytes =
        colourMapType == 1 ? int64_t{colourMapLength} * ((colourMapEntryBits + 7) / 8) : 0;
    const int64_t pixelStart = kHeaderBytes + idLength + colourMapBytes;
    // Checked before allocating, so a damaged header cannot ask for gigabytes.
    if (in.Size() - pixelStart < int64_t{width} * height) return nullptr;
    if (!in.Seek(pixelStart)) return nullptr;

    auto image = TPixmap::Create(width, height, PF_I8, 4);
    const bool topDown = (descriptor & kDescriptorTopDown) != 0;
    // Row by row, so each file row lands in one image row whatever the row alignment.
    for (int row = 0; row < height && width > 0; ++row) {
        const int y = topDown ? row : height - 1 - row;
        in.ReadBytes(image->pixels() + static_cast<size_t>(y) * image->pitch, width);
    }
    return image->Convert(PF_RGB888);
}

}  // namespace

int SaveTGA(const TPixmap* pixmap, const std::string& url, int bits) {
    if (!pixmap) return 0;
    if (bits != 8 && bits != 24 && bits != 32) return 0;
    const int width = pixmap->width;
    const int height = pixmap->height;
    // The header holds 16-bit sizes; a larger image would be written with a false size.
    if (width > 0xFFFF || height > 0xFFFF) return 0;

    const std::string path = LowerLastFour(url) == ".tga" ? url : url + ".tga";
    auto out = WriteFile(path);
    if (!out) return 0;
    try {
        WriteHeader(*out, width, height, bits);
        const int bytesPerPixel = bits / 8;
        std::vector<uint8_t> row(static_cast<size_t>(width) * bytesPerPixel);
        for (int y = height - 1; y >= 0 && !row.empty(); --y) {
            PackRow(*pixmap, y, bytesPerPixel, row);
            out->WriteBytes(row.data(), row.size());
        }
    } catch (const TStreamWriteException&) {
        out->Close();
        return 0;
    }
    return out->Close() ? 1 : 0;
}

std::unique_ptr<TPixmap> LoadTGAGrey(const std::string& url) {
    auto in = ReadFile(url);
    if (!in) return nullptr;
    std::unique_ptr<TPixmap> image;
    try {
        image = ReadGreyTGA(*in);
    } catch (const TStreamReadException&) {
        image = nullptr;
    }
    in->Close();
    return image;
}

int32_t GetRed(int32_t argb) { return (argb >> 16) & 255; }
int32_t GetGreen(int32_t argb) { return (argb >> 8) & 255; }
int32_t GetBlue(int32_t argb) { return argb & 255; }
int32_t GetAlpha(int32_t argb) { return static_cast<int32_t>(static_cast<uint32_t>(argb) >> 24); }

// Shifted as unsigned so that a spilling argument wraps like a 32-bit Int instead of overflowing.
int32_t CombineRGB(int32_t red, int32_t green, int32_t blue) {
    return static_cast<int32_t>((static_cast<uint32_t>(red) << 16) |
                                (static_cast<uint32_t>(green) << 8) | static_cast<uint32_t>(blue));
}

int32_t CombineARGB(int32_t red, int32_t green, int32_t blue, int32_t alpha) {
    return static_cast<int32_t>((static_cast<uint32_t>(alpha) << 24) |
                                static_cast<uint32_t>(CombineRGB(red, green, blue)));
}

int32_t ReadBlue(const TPixmap& image, int x, int y, int invert) {
    const uint32_t pixel = image.ReadPixel(x, y);
    return static_cast<int32_t>((invert != 0 ? ~pixel : pixel) & 255);
}

float Normalize(float x, float a0, float a1, float b0, float b1) {
    return (x - a0) / (a1 - a0) * (b1 - b0) + b0;
}
