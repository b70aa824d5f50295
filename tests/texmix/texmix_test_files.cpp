// Helpers for the converter tests.
#include "tests/texmix/texmix_test_files.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>

#include "tests/platform/small_file_system.h"

// mkdtemp writes the unique name over the X characters in place, so the pattern has to be a
// writable string of our own; path_ takes it only once the folder exists.
TempDir::TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "texmix-test-XXXXXX").string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot create a temporary folder");
    path_ = pattern;
}

// The error_code form keeps a failed removal from throwing out of a destructor; whatever could not
// be removed simply stays behind.
TempDir::~TempDir() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

// Names only, one level deep, subfolders included. Directory order is unspecified, so the sort is
// what lets a test compare the result with a fixed list.
std::vector<std::string> TempDir::Files() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(path_))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// A file that cannot be opened gives an empty vector, the same as an empty file.
std::vector<uint8_t> FileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
}

// The file at path is itself the filler, so the space stays taken until that file is removed. Its
// parent folder is measured because the file need not exist yet. With leaveFree above 0 a computed
// amount is written: 1048576 bytes free and leaveFree 10000 give 1038576 bytes, that is 253 full
// blocks and one of 2288. With leaveFree 0 it writes until the disk refuses.
void FillFileSystem(const std::string& path, size_t leaveFree) {
    struct statvfs disk;
    if (statvfs(std::filesystem::path(path).parent_path().c_str(), &disk) != 0)
        throw std::runtime_error("cannot measure the file system of " + path);
    const size_t free = static_cast<size_t>(disk.f_bavail) * disk.f_frsize;
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0) throw std::runtime_error("cannot create " + path);
    const std::vector<char> zeros(4096, 0);
    if (leaveFree > 0) {
        // The sizes are unsigned, so a disk with less room than leaveFree must give 0 here and not
        // a huge wrapped difference.
        size_t left = free > leaveFree ? free - leaveFree : 0;
        while (left > 0) {
            const ssize_t n = write(fd, zeros.data(), std::min(left, zeros.size()));
            if (n <= 0) break;
            // A write may take fewer bytes than asked, so only what was really written is counted.
            left -= static_cast<size_t>(n);
        }
    } else {
        while (write(fd, zeros.data(), zeros.size()) > 0) {
        }
        // The last partial block, byte by byte until not one more fits.
        while (write(fd, zeros.data(), 1) == 1) {
        }
    }
    close(fd);
}

// False means only that the small disk was skipped; a failure inside is reported through EXPECT_EQ
// and still returns true. What body leaves on the disk is copied to disk-after under work, where
// the caller can read it later. The copy does not overwrite, so a second call with the same work
// folder fails if it leaves a file of the same name.
bool RunOnSmallDisk(const TempDir& work, size_t bytes,
                    const std::function<void(const std::string& disk)>& body) {
    const std::string disk = work / "disk";
    const std::string after = work / "disk-after";
    std::filesystem::create_directory(disk);
    std::filesystem::create_directory(after);
    const small_fs::Result result =
        small_fs::RunOnSmallFileSystem(disk, bytes, [&](const std::string& mounted) {
            // The callback reports by string: empty for success, otherwise the exception's
            // message. When body throws, nothing is copied.
            try {
                body(mounted);
                std::filesystem::copy(mounted, after, std::filesystem::copy_options::recursive);
                return std::string();
            } catch (const std::exception& e) {
                return std::string(e.what());
            }
        });
    if (result.skipped) return false;
    EXPECT_EQ(result.failure, "") << "on the small disk";
    return true;
}

std::unique_ptr<TPixmap> MakePixmap(int width, int height, int format,
                                    const std::function<uint32_t(int, int)>& pixelAt) {
    auto image = TPixmap::Create(width, height, format, 4);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) image->WritePixel(x, y, pixelAt(x, y));
    return image;
}

// The 18 header bytes of an uncompressed greyscale TGA with no image ID and no colour map; the
// caller appends the pixels. Sizes are stored low byte first, so width 300 becomes 0x2C, 0x01, and
// bits above the sixteenth are dropped.
std::vector<uint8_t> GreyHeader(int width, int height, int descriptor) {
    return {0,
            0,
            3,
            0,
            0,
            0,
            0,
            0,
            0,
            0,
            0,
            0,
            static_cast<uint8_t>(width),
            static_cast<uint8_t>(width >> 8),
            static_cast<uint8_t>(height),
            static_cast<uint8_t>(height >> 8),
            8,
            static_cast<uint8_t>(descriptor)};
}

// Opaque grey from the low eight bits: 0x80 gives 0xFF808080, and 256 wraps to black.
uint32_t Grey(int value) {
    const uint32_t v = static_cast<uint32_t>(value) & 0xFF;
    return 0xFF000000u | v << 16 | v << 8 | v;
}

// Google Test allows one stdout capture at a time, so call must not start its own.
std::vector<std::string> PrintedLines(const std::function<void()>& call) {
    testing::internal::CaptureStdout();
    call();
    return SplitLines(testing::internal::GetCapturedStdout());
}

// Any ext other than "tga" writes PNG data, and tgaBits then has no effect. A failed save throws,
// so a test never runs on a partial set.
void WriteMapSet(const std::string& dir, const std::string& prefix, const std::string& ext,
                 int width, int height) {
    const auto save = [&](const std::string& map, const TPixmap& image, int tgaBits) {
        const std::string path = dir + "/" + prefix + "_" + map + "." + ext;
        const bool saved =
            ext == "tga" ? SaveTGA(&image, path, tgaBits) == 1 : SavePixmapPNG(image, path);
        if (!saved) throw std::runtime_error("cannot write " + path);
    };
    const auto grey = [&](int (*valueAt)(int, int)) {
        return MakePixmap(width, height, PF_I8, [&](int x, int y) { return Grey(valueAt(x, y)); });
    };
    using V = MapSetValues;
    save("BaseColor", *MakePixmap(width, height, PF_RGBA8888, V::BaseColor), 32);
    save("Normal", *MakePixmap(width, height, PF_RGB888, V::Normal), 24);
    save("AmbientOcclusion", *grey(V::AmbientOcclusion), 8);
    save("Roughness", *grey(V::Roughness), 8);
    save("Metallic", *grey(V::Metallic), 8);
    save("Emissive", *MakePixmap(width, height, PF_RGB888, V::Emissive), 24);
    save("Height", *grey(V::Height), 8);
}

// Gives 42 lines; the end-to-end tests put two prompts in front and then pick lines by index, so
// adding or moving a line here shifts those indexes. The names Rock and rock are fixed, and outDir
// comes without a trailing slash. The flags in o.loaded follow the loading lines, where
// Displacement is 5 and Emissive 6, the reverse of the Input list.
std::vector<std::string> Transcript(const std::string& src, const std::string& outDir,
                                    const std::string& ext, const std::string& dimensions,
                                    const Outcome& o) {
    const auto status = [](bool ok) { return std::string(ok ? "OK" : "ERROR"); };
    const std::string base = outDir + "/rock";
    return {"Processing " + src,
            std::string(60, '-'),
            "Dimensions.......: " + dimensions,
            "Filename.........: Rock",
            "Extension........: " + ext,
            "",
            "Input:",
            "Basecolor........: Rock_BaseColor." + ext,
            "Normal...........: Rock_Normal." + ext,
            "Ambient Occlusion: Rock_AmbientOcclusion." + ext,
            "Roughness........: Rock_Roughness." + ext,
            "Metallic.........: Rock_Metallic." + ext,
            "Emissive.........: Rock_Emissive." + ext,
            "Displacement.....: Rock_Height." + ext,
            "",
            "Output:",
            "Prefix...........: rock",
            "Path.............: " + outDir + "/",
            "Diffuse..........: " + base + ".tga",
            "Normal...........: " + base + "_NRM.tga",
            "PBR..............: " + base + "_PBR.tga",
            "Metallic.........: " + base + "_MET.tga",
            "Emissive.........: " + base + "_EMI.tga",
            "",
            "Loading Textures",
            "Basecolor.........: " + status(o.loaded[0]),
            "Normalmap.........: " + status(o.loaded[1]),
            "Ambient Occlusion.: " + status(o.loaded[2]),
            "Roughness.........: " + status(o.loaded[3]),
            "Metallic..........: " + status(o.loaded[4]),
            "Displacement......: " + status(o.loaded[5]),
            "Emissive..........: " + status(o.loaded[6]),
            "",
            "Converting Textures",
            "Mixing PBR Texture",
            "",
            "Saving Textures",
            "Diffuse: " + status(o.saved[0]),
            "Normal: " + status(o.saved[1]),
            "PBR: " + status(o.saved[2]),
            "Metallic: " + status(o.saved[3]),
            "Emissive: " + status(o.saved[4])};
}

// Reads a 24-bit uncompressed file without image ID, rows stored bottom up and bytes as blue,
// green, red; y counts from the top. In a 6x4 file, pixel (5, 3) is in the first stored row at 18
// + 5 * 3 = 33, and (5, 0) at 18 + 23 * 3 = 87. A file too short for the pixel throws from at().
uint32_t TgaRgb(const std::vector<uint8_t>& file, int x, int y) {
    const int width = file[12] | file[13] << 8;
    const int height = file[14] | file[15] << 8;
    const size_t at = 18 + (static_cast<size_t>(height - 1 - y) * width + x) * 3;
    return static_cast<uint32_t>(file.at(at + 2)) << 16 | file.at(at + 1) << 8 | file.at(at);
}

// An empty result tells the caller that the image folder is absent, and the test skips itself.
std::string RealWorldImages() {
    const std::string dir = TEXMIX_REALWORLD_IMAGES;
    return std::filesystem::is_directory(dir) ? dir : "";
}
