// The platform layer both programs stand on: console lines, clocks, random numbers, paths,
// little-endian streams, pixmaps, file dialogs and memory figures. No OpenGL in here.
#pragma once

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

//------------------------------------------------------------------------------------------------
// Console
//------------------------------------------------------------------------------------------------
void Print(const std::string& text);            // text (UTF-8) + CR LF on stdout, flushed

//------------------------------------------------------------------------------------------------
// Clocks
//------------------------------------------------------------------------------------------------
int32_t MilliSecs();                             // monotonic milliseconds, wraps as signed 32-bit
void Delay(int millis);                          // sleep
// Work that may as well be done while the program sleeps (the engine registers its queued
// window swap): Delay does it first and sleeps only what is left of the time asked for.
void SetDelayWork(void (*work)());

// Counts whole 1/hz second ticks since its creation; posts no events.
class TTimer {
public:
    explicit TTimer(int hz);
    int Ticks() const;                           // ticks since creation
private:
    int hz_;
    int64_t startNanos_;
};

//------------------------------------------------------------------------------------------------
// Random numbers: one seedable generator for the whole process
//------------------------------------------------------------------------------------------------
void SeedRnd(int seed);
double RndUnit();                                // uniform u in [0, 1): one draw
double Rnd(double a = 1.0, double b = 0.0);      // min(a,b) + u*|b-a|, in [min, max)
int Rand(int a, int b);                          // min(a,b) + trunc(u*(|b-a|+1)): whole, inclusive

//------------------------------------------------------------------------------------------------
// Paths and files
//------------------------------------------------------------------------------------------------
std::string StripDir(const std::string& path);   // part after the last '/' or '\'
std::string StripExt(const std::string& path);   // '\' -> '/', drop last ".xxx" unless a '/' follows it
std::string ExtractExt(const std::string& path); // extension without the dot ("" if none)
std::string ExtractDir(const std::string& path); // '\' -> '/', part before the last '/' ("" if none)
std::string CurrentDir();                        // with '/' separators, no trailing '/'
bool ChangeDir(const std::string& path);
std::string ExecutableDir();                     // folder that holds the running program
void ChangeToExecutableDir();                    // done once at start-up by both programs
// Letter case in file names, for data made where it does not count: the path itself when it
// exists; else, folder by folder, the exact entry or else the one entry that matches ignoring
// ASCII case ('\' read as '/'). Two or more such entries, or none: the path unchanged. Every
// read below (ReadFile, OpenFile, FileOpensFor, LoadFileBytes, LoadPixmap, FileExists) resolves
// names this way; WriteFile creates exactly the name it is given.
std::string ResolveCase(const std::string& path);
bool FileExists(const std::string& path);        // letter case resolved
// True when both names exist exactly as written (links followed, case not resolved) and are one
// file: an output path against ResolveCase(input) tells whether the write would replace the input.
bool SameFile(const std::string& a, const std::string& b);

//------------------------------------------------------------------------------------------------
// Streams (little-endian). A read past the end throws TStreamReadException; a failed write
// throws TStreamWriteException. Callers catch them where a file comes from outside.
//------------------------------------------------------------------------------------------------
struct TStreamReadException : std::runtime_error { using std::runtime_error::runtime_error; };
struct TStreamWriteException : std::runtime_error { using std::runtime_error::runtime_error; };

class TStream {
public:
    virtual ~TStream() = default;
    virtual size_t Read(void* buf, size_t count) = 0;        // bytes actually read
    virtual size_t Write(const void* buf, size_t count) = 0; // bytes actually written
    virtual int64_t Pos() const = 0;
    virtual int64_t Size() const = 0;
    virtual bool Seek(int64_t pos) = 0;
    virtual bool Close() = 0;                                // flush and close; false on failure
    bool Eof() const { return Pos() >= Size(); }

    int ReadByte();                              // 0..255
    int ReadShort();                             // unsigned 16-bit
    int32_t ReadInt();
    float ReadFloat();
    void ReadBytes(void* buf, size_t count);     // exactly count bytes or throws
    std::string ReadCString();                   // bytes up to a 0 byte (consumed, not kept)
    void WriteByte(int v);                       // low 8 bits
    void WriteShort(int v);                      // low 16 bits
    void WriteInt(int32_t v);
    void WriteFloat(float v);
    void WriteBytes(const void* buf, size_t count);
};

// Reads open regular files only (after links): a folder, device or FIFO gives null, never a wait.
std::unique_ptr<TStream> ReadFile(const std::string& path);   // read only; null if it cannot open
// Created or replaced whole: the bytes go to a hidden file beside the target, which a successful
// Close() (every write, flush, fsync and close went through) renames over it. On any failure, or
// when the stream is dropped unclosed, the old target stays as it was and nothing is left beside
// it. New files get 0666 & ~umask; a replaced file keeps its mode; a read-only target is refused.
// An existing device (such as /dev/full) is written in place.
std::unique_ptr<TStream> WriteFile(const std::string& path);  // null on failure
// Opens an existing regular file; with write it is opened for update (never created, never
// truncated, so not whole: meant for files changed in place).
std::unique_ptr<TStream> OpenFile(const std::string& path, bool read, bool write);
// True when the file exists and could be opened as OpenFile(path, read, write) would, without
// opening it for writing (no side effect on the file).
bool FileOpensFor(const std::string& path, bool read, bool write);
std::unique_ptr<TStream> CreateBankStream(std::vector<uint8_t> bytes); // read/write over memory
// The whole of a regular file; false (out empty) when it is missing, not a regular file, larger
// than maxBytes, or memory runs out. Nothing is allocated before the size is checked.
constexpr int64_t kLoadFileBytesLimit = int64_t(256) << 20;  // 256 MiB
bool LoadFileBytes(const std::string& path, std::vector<uint8_t>& out,
                   int64_t maxBytes = kLoadFileBytesLimit);

//------------------------------------------------------------------------------------------------
// Pixmaps. Pixels read and written as ARGB (alpha in the top byte).
//------------------------------------------------------------------------------------------------
enum PixelFormat : int {
    PF_I8 = 1,        // one grey byte: reads back as r = g = b = grey, alpha 255
    PF_RGB888 = 4,    // red, green, blue: alpha reads back as 255
    PF_RGBA8888 = 6,  // red, green, blue, alpha
};
int BytesPerPixel(int format);

struct TPixmap {
    int width = 0;
    int height = 0;
    int pitch = 0;                               // bytes per row (rows aligned as created)
    int format = PF_RGBA8888;
    std::vector<uint8_t> data;                   // owned pixel memory, height * pitch bytes
    uint8_t* pixels() { return data.data(); }
    const uint8_t* pixels() const { return data.data(); }

    // A zeroed image; each row starts at a multiple of `align` bytes.
    static std::unique_ptr<TPixmap> Create(int width, int height, int format, int align = 4);
    uint32_t ReadPixel(int x, int y) const;      // ARGB
    void WritePixel(int x, int y, uint32_t argb);
    std::unique_ptr<TPixmap> Convert(int format) const;
    std::unique_ptr<TPixmap> YFlip() const;      // rows in reverse order, same size and format
};

// PNG (libpng), JPEG (libjpeg), TGA/GIF/PSD/HDR/PNM/BMP (stb_image, 8 bits a channel).
// Grey images load as PF_I8, grey+alpha and RGBA as PF_RGBA8888, RGB as PF_RGB888.
// Null when the file is missing, not a regular file, does not decode, or its data ends before the
// last row (whatever the decoder would pad it with), when the header announces more than 32768
// pixels a side or 2^28 pixels, or more than the file's size can hold, or memory runs out. Only
// the header and then what it announces are read, never the rest of a file.
std::unique_ptr<TPixmap> LoadPixmap(const std::string& path);
std::unique_ptr<TPixmap> LoadPixmapFromMemory(const uint8_t* bytes, size_t size);
// Saves create or replace the file whole, as WriteFile does; false on any failure.
bool SavePixmapPNG(const TPixmap& pixmap, const std::string& path, int compression = 5); // level clamped 0..9
bool SavePixmapJPeg(const TPixmap& pixmap, const std::string& path, int quality = 75);

//------------------------------------------------------------------------------------------------
// File dialogs: a GTK 3 chooser when a display is available, else a terminal prompt that prints
// the title and reads one line (empty line or end of input = cancel). Filter text in the form
// "Description:ext1,ext2;Other:*" ("" = no filter). Returns "" on cancel.
//------------------------------------------------------------------------------------------------
std::string RequestFile(const std::string& title, const std::string& filter, bool save,
                        const std::string& initialPath);

//------------------------------------------------------------------------------------------------
// Memory
//------------------------------------------------------------------------------------------------
int64_t GCMemAlloced();                          // heap bytes in use (allocator statistics)
void GCCollect();                                // full collection: freeing is immediate here
