// Streams: little-endian layout, ends of data, failed writes, and which files open how.
#include "platform/platform.h"
#include "tests/platform/temp_dir.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
// Drives file and bank streams through the same checks. WriteSample writes one value of each kind,
// kSampleBytes holds the expected layout, and ExpectSample reads the values back in the same order
// up to the end of data. The remaining tests cover truncated values, mixed access in update mode,
// failed writes through /dev/full, and which paths may be opened at all. Files written here are
// closed before they are read back, and the result of Close is checked because a failed write may
// show only there.
std::vector<uint8_t> Bytes(std::initializer_list<int> values) {
    std::vector<uint8_t> bytes;
    for (int v : values) bytes.push_back(static_cast<uint8_t>(v));
    return bytes;
}

// The order and widths here must stay in step with kSampleBytes and ExpectSample; a value added to
// one has to be added to the other two.
void WriteSample(TStream& out) {
    out.WriteByte(0x1FF);          // only the low 8 bits
    out.WriteShort(0xBEEF);
    out.WriteInt(-2);
    out.WriteFloat(1.5f);
    // The zero byte is counted in the 3, because ReadCString needs it to find the end.
    out.WriteBytes("ab\0", 3);
}

// Low byte first: 0xBEEF is EF BE, -2 is FE FF FF FF, and 1.5f, whose bits are 0x3FC00000, is 00
// 00 C0 3F. The widths 1 + 2 + 4 + 4 + 3 add up to 14 bytes.
const std::vector<uint8_t> kSampleBytes =
    Bytes({0xFF, 0xEF, 0xBE, 0xFE, 0xFF, 0xFF, 0xFF, 0x00, 0x00, 0xC0, 0x3F, 'a', 'b', 0});

void ExpectSample(TStream& in) {
    EXPECT_EQ(in.ReadByte(), 255);
    EXPECT_EQ(in.ReadShort(), 0xBEEF);  // unsigned
    EXPECT_EQ(in.ReadInt(), -2);
    EXPECT_EQ(in.ReadFloat(), 1.5f);
    EXPECT_EQ(in.ReadCString(), "ab");
    // This holds only if ReadCString also consumed the terminator.
    EXPECT_TRUE(in.Eof());
    EXPECT_THROW(in.ReadByte(), TStreamReadException);
}

TEST(Streams, FileRoundTripIsLittleEndian) {
    TempDir dir;
    const std::string path = dir.File("sample.bin");
    auto out = WriteFile(path);
    ASSERT_TRUE(out);
    WriteSample(*out);
    EXPECT_EQ(out->Size(), static_cast<int64_t>(kSampleBytes.size()));
    ASSERT_TRUE(out->Close());

    std::vector<uint8_t> bytes;
    // Comparing raw bytes catches a byte order that is wrong in both directions, which a round
    // trip alone would hide.
    ASSERT_TRUE(LoadFileBytes(path, bytes));
    EXPECT_EQ(bytes, kSampleBytes);

    auto in = ReadFile(path);
    ASSERT_TRUE(in);
    ExpectSample(*in);
    EXPECT_EQ(in->Write("x", 1), 0u);  // read-only
}

TEST(Streams, BankRoundTrip) {
    auto bank = CreateBankStream({});
    WriteSample(*bank);
    // Reads and writes share one position, which stands at the end after writing.
    ASSERT_TRUE(bank->Seek(0));
    ExpectSample(*bank);

    auto preset = CreateBankStream(kSampleBytes);
    ExpectSample(*preset);
    EXPECT_FALSE(preset->Seek(-1));
    EXPECT_FALSE(preset->Seek(preset->Size() + 1));
}

// A value cut short by the end of data throws rather than returning a partial value.
TEST(Streams, ReadsPastTheEndThrow) {
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        void (*read)(TStream&);
    };
    // Each case stops short of what its reader needs, such as 3 of an int's 4 bytes; a string
    // whose data ends before a zero byte counts as cut too.
    const Case cases[] = {
        {"short", Bytes({1}), [](TStream& s) { s.ReadShort(); }},
        {"int", Bytes({1, 2, 3}), [](TStream& s) { s.ReadInt(); }},
        {"float", Bytes({}), [](TStream& s) { s.ReadFloat(); }},
        {"bytes", Bytes({1, 2}), [](TStream& s) { char b[3]; s.ReadBytes(b, 3); }},
        {"unterminated string", Bytes({'a', 'b'}), [](TStream& s) { s.ReadCString(); }},
    };
    TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_THROW(c.read(*CreateBankStream(c.bytes)), TStreamReadException);
        const std::string path = dir.File("short.bin");
        auto out = WriteFile(path);
        out->WriteBytes(c.bytes.data(), c.bytes.size());
        ASSERT_TRUE(out->Close());
        auto in = ReadFile(path);
        EXPECT_THROW(c.read(*in), TStreamReadException);
    }
}

// Big blocks, small values and seeks in update mode must all land where they were aimed.
TEST(Streams, UpdateModeMixesReadsWritesAndSeeks) {
    TempDir dir;
    const std::string path = dir.File("update.bin");
    std::vector<uint8_t> expected(300000);
    // Neighbouring bytes differ, so data that lands one place off shows; the pattern repeats only
    // after 256 bytes.
    for (size_t i = 0; i < expected.size(); ++i) expected[i] = static_cast<uint8_t>(i * 7);
    {
        auto out = WriteFile(path);
        out->WriteBytes(expected.data(), 1000);
        out->WriteBytes(expected.data() + 1000, expected.size() - 1000);
        ASSERT_TRUE(out->Close());
    }
    auto file = OpenFile(path, true, true);
    ASSERT_TRUE(file);
    EXPECT_EQ(file->Size(), 300000);
    ASSERT_TRUE(file->Seek(70000));
    EXPECT_EQ(file->ReadByte(), expected[70000]);
    // No seek comes between the read and this write: the read took byte 70000, the write takes
    // 70001 to 70004, and the next read takes 70005.
    file->WriteInt(0x04030201);  // at 70001
    expected[70001] = 1, expected[70002] = 2, expected[70003] = 3, expected[70004] = 4;
    EXPECT_EQ(file->ReadByte(), expected[70005]);
    ASSERT_TRUE(file->Seek(70001));
    EXPECT_EQ(file->ReadInt(), 0x04030201);
    ASSERT_TRUE(file->Seek(file->Size()));
    file->WriteShort(0x0605);
    expected.push_back(5), expected.push_back(6);
    EXPECT_EQ(file->Size(), 300002);
    ASSERT_TRUE(file->Seek(0));
    std::vector<uint8_t> readBack(expected.size());
    file->ReadBytes(readBack.data(), readBack.size());
    EXPECT_EQ(readBack, expected);
    ASSERT_TRUE(file->Close());

    std::vector<uint8_t> onDisk;
    ASSERT_TRUE(LoadFileBytes(path, onDisk));
    EXPECT_EQ(onDisk, expected);
}

TEST(Streams, FullDiskIsReported) {
    // On Linux every write to /dev/full fails for lack of space. Four bytes are expected to go in
    // without a throw, so Close is where the loss must show.
    auto small = WriteFile("/dev/full");
    ASSERT_TRUE(small);
    small->WriteInt(1);
    EXPECT_FALSE(small->Close());

    auto large = WriteFile("/dev/full");
    ASSERT_TRUE(large);
    const std::vector<uint8_t> block(1 << 20);
    EXPECT_THROW(large->WriteBytes(block.data(), block.size()), TStreamWriteException);
    // The failure sticks: after one failed write even a single byte is refused, and Close still
    // reports it.
    EXPECT_THROW(large->WriteByte(0), TStreamWriteException);
    EXPECT_FALSE(large->Close());

    // Many small writes fill the buffer; the failed flush must surface as a throw, not later.
    auto many = WriteFile("/dev/full");
    ASSERT_TRUE(many);
    EXPECT_THROW(
        for (int i = 0; i < 1000000; ++i) many->WriteInt(i), TStreamWriteException);
    EXPECT_FALSE(many->Close());
}

TEST(Streams, MissingFilesAreNeverCreated) {
    TempDir dir;
    const std::string path = dir.File("missing.bin");
    EXPECT_FALSE(ReadFile(path));
    EXPECT_FALSE(OpenFile(path, true, false));
    EXPECT_FALSE(OpenFile(path, false, true));
    EXPECT_FALSE(OpenFile(path, true, true));
    EXPECT_FALSE(FileOpensFor(path, true, false));
    EXPECT_FALSE(FileOpensFor(path, false, true));
    EXPECT_FALSE(FileExists(path));
    // Starting with one byte shows that a failed load empties the vector rather than leaving old
    // contents.
    std::vector<uint8_t> bytes{1};
    EXPECT_FALSE(LoadFileBytes(path, bytes));
    EXPECT_TRUE(bytes.empty());
    EXPECT_FALSE(WriteFile(dir.File("no/such/folder.bin")));
}

TEST(Streams, FoldersAreNotFiles) {
    TempDir dir;
    // ReadFile must refuse a folder, though the system's own open for reading would accept it.
    EXPECT_FALSE(ReadFile(dir.Path()));
    EXPECT_FALSE(WriteFile(dir.Path()));
    EXPECT_FALSE(OpenFile(dir.Path(), true, false));
    EXPECT_FALSE(FileOpensFor(dir.Path(), true, false));
}

TEST(Streams, OpenForWriteKeepsContentsAndWriteFileEmpties) {
    TempDir dir;
    const std::string path = dir.File("keep.bin");
    auto out = WriteFile(path);
    out->WriteInt(0x11223344);
    ASSERT_TRUE(out->Close());

    EXPECT_TRUE(FileOpensFor(path, true, true));
    // OpenFile for writing starts at byte 0 without emptying the file: 0x11223344 lies as 44 33 22
    // 11, and the new byte replaces just the 44.
    auto update = OpenFile(path, false, true);
    ASSERT_TRUE(update);
    EXPECT_EQ(update->Size(), 4);
    update->WriteByte(0x55);
    ASSERT_TRUE(update->Close());
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(LoadFileBytes(path, bytes));
    EXPECT_EQ(bytes, Bytes({0x55, 0x33, 0x22, 0x11}));

    ASSERT_TRUE(WriteFile(path)->Close());
    ASSERT_TRUE(LoadFileBytes(path, bytes));
    EXPECT_TRUE(bytes.empty());
}

TEST(Streams, ReadOnlyFileRefusesWriting) {
    if (geteuid() == 0) GTEST_SKIP() << "root may write to any file";
    TempDir dir;
    const std::string path = dir.File("locked.bin");
    ASSERT_TRUE(WriteFile(path)->Close());
    ASSERT_EQ(chmod(path.c_str(), 0444), 0);

    EXPECT_TRUE(FileOpensFor(path, true, false));
    EXPECT_FALSE(FileOpensFor(path, false, true));
    EXPECT_FALSE(FileOpensFor(path, true, true));
    EXPECT_TRUE(OpenFile(path, true, false));
    EXPECT_FALSE(OpenFile(path, false, true));
    EXPECT_FALSE(OpenFile(path, true, true));
    // The folder itself is still writable, so a new file could take this one's place; the file's
    // own mode must stop the write.
    EXPECT_FALSE(WriteFile(path));
}
// Devices, FIFOs and folders are refused at once: no endless read of /dev/zero, no wait for a
// FIFO's writer (a hang here fails the test by its time-out).
TEST(Streams, OnlyRegularFilesAreRead) {
    TempDir dir;
    const std::string fifo = dir.File("pipe.tga");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
    ASSERT_EQ(symlink("/dev/zero", dir.File("zero.tga").c_str()), 0);
    for (const std::string& path : {std::string("/dev/zero"), dir.File("zero.tga"), fifo, dir.Path()}) {
        SCOPED_TRACE(path);
        // FileExists is true for all four paths, so it does not tell whether ReadFile will open
        // them.
        EXPECT_TRUE(FileExists(path));
        EXPECT_FALSE(ReadFile(path));
        EXPECT_FALSE(OpenFile(path, true, false));
        EXPECT_FALSE(OpenFile(path, true, true));
        EXPECT_FALSE(FileOpensFor(path, true, false));
        std::vector<uint8_t> bytes{1};
        EXPECT_FALSE(LoadFileBytes(path, bytes));
        EXPECT_TRUE(bytes.empty());
        EXPECT_FALSE(LoadPixmap(path));
    }
}

// The size is checked before anything is allocated or read; a sparse 5 GB file costs nothing.
TEST(Streams, LoadFileBytesKeepsToItsBound) {
    TempDir dir;
    const std::string path = dir.File("thousand.bin");
    {
        auto out = WriteFile(path);
        const std::vector<uint8_t> block(1000, 7);
        out->WriteBytes(block.data(), block.size());
        ASSERT_TRUE(out->Close());
    }
    std::vector<uint8_t> bytes{1};
    // The bound is inclusive: 1000 bytes fail against 999 and load against 1000.
    EXPECT_FALSE(LoadFileBytes(path, bytes, 999));
    EXPECT_TRUE(bytes.empty());
    ASSERT_TRUE(LoadFileBytes(path, bytes, 1000));
    EXPECT_EQ(bytes, std::vector<uint8_t>(1000, 7));

    const std::string huge = dir.File("huge.bin");
    ASSERT_EQ(truncate(path.c_str(), 0), 0);
    ASSERT_EQ(rename(path.c_str(), huge.c_str()), 0);
    ASSERT_EQ(truncate(huge.c_str(), int64_t(5) << 30), 0);
    // With no bound given, the default one already refuses 5 GB.
    EXPECT_FALSE(LoadFileBytes(huge, bytes));
    EXPECT_TRUE(bytes.empty());
}
}  // namespace
