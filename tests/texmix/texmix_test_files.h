// Helpers for the converter tests: a private temporary folder, raw file bytes, small pixmaps
// and the console lines a call prints.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "texmix/tga.h"
#include "tests/common/text_lines.h"

// A fresh folder under the system's temporary folder, removed with everything in it.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::string& path() const { return path_; }
    std::string operator/(const std::string& name) const { return path_ + "/" + name; }
    std::vector<std::string> Files() const;  // names of the files in it, sorted

private:
    std::string path_;
};

std::vector<uint8_t> FileBytes(const std::string& path);
// Writes zeros to path until the file system has only leaveFree bytes left (0: is full).
void FillFileSystem(const std::string& path, size_t leaveFree = 0);
void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes);

// An image of the given size and format whose every pixel is pixelAt(x, y).
std::unique_ptr<TPixmap> MakePixmap(int width, int height, int format,
                                    const std::function<uint32_t(int, int)>& pixelAt);
uint32_t Grey(int value);  // ARGB of an opaque grey

// The 18 header bytes of an uncompressed 8-bit greyscale TGA file (image type 3) of the given
// size; the other fields can be changed by the caller.
std::vector<uint8_t> GreyHeader(int width, int height, int descriptor = 0);

// The lines that call printed on standard output, without their line ends.
std::vector<std::string> PrintedLines(const std::function<void()>& call);

// A painted map set of seven maps named prefix + "_BaseColor." + ext and so on, in dir. The grey
// maps differ per pixel so that a swapped channel, axis or row shows; the base colour has alpha.
// "tga" maps are written with SaveTGA (grey ones at 8 bits), any other ext as PNG.
struct MapSetValues {
    static uint32_t BaseColor(int x, int y) {
        return 0x40000000u * (x % 4) | Rgb(10 + x, 20 + y, 30 + x + y);
    }
    static uint32_t Normal(int x, int y) { return Rgb(128 + x, 127 - y, 255); }
    static int AmbientOcclusion(int x, int y) { return 200 - x - 3 * y; }
    static int Roughness(int x, int y) { return 128 + x + 5 * y; }
    static int Metallic(int x, int y) { return 7 * x + y; }
    static int Height(int x, int y) { return 50 + 2 * x + 9 * y; }
    static uint32_t Emissive(int x, int y) { return Rgb(x, 2 * y, 99); }
    static uint32_t Rgb(int r, int g, int b) {
        return 0xFF000000u | static_cast<uint32_t>(r & 255) << 16 |
               static_cast<uint32_t>(g & 255) << 8 | static_cast<uint32_t>(b & 255);
    }
};

void WriteMapSet(const std::string& dir, const std::string& prefix, const std::string& ext,
                 int width, int height);

// What a run reports for each map and output.
struct Outcome {
    std::vector<bool> loaded = std::vector<bool>(7, true);  // in load order
    std::vector<bool> saved = std::vector<bool>(5, true);   // in save order
};

// Every line a run prints, for the set Rock_* with extension ext and the output outDir/rock.
std::vector<std::string> Transcript(const std::string& src, const std::string& outDir,
                                    const std::string& ext, const std::string& dimensions,
                                    const Outcome& o);

// The 24-bit pixel at (x, y) of a TGA file as SaveTGA writes it (bottom row first), as RGB.
uint32_t TgaRgb(const std::vector<uint8_t>& file, int x, int y);

// Runs body in a child process, on a small file system of its own: a tmpfs of `bytes` bytes
// mounted at work/"disk" for that child only. body gets the mount point; when it returns, the
// tmpfs's files are copied to work/"disk-after", where body may also leave what it wants to
// report. False when no such file system can be made here.
bool RunOnSmallDisk(const TempDir& work, size_t bytes,
                    const std::function<void(const std::string& disk)>& body);

// Where the images made by other tools live; "" when the folder is not there.
std::string RealWorldImages();
