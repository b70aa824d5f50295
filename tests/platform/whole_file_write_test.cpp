// Whole-file writes: a write that fails (a full disk) or is dropped unclosed leaves the old file
// byte for byte and nothing beside it; a write that succeeds replaces the file at once.
#include "platform/platform.h"
#include "tests/common/folder_entries.h"
#include "tests/platform/small_file_system.h"
#include "tests/platform/temp_dir.h"

#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {
// Checks that a write through WriteFile replaces its target only once Close succeeds. Noise makes
// repeatable contents, WriteBytesWhole writes them and reports success as one answer, and Contents
// reads a file back, giving an empty vector when it cannot be loaded. CheckFullDisk runs in a
// child process on a small tmpfs and returns its failures as text, since the parent cannot see
// assertions made in the child. Folder listings are compared as well, so a leftover file fails a
// test even when the target is intact.
std::vector<uint8_t> Contents(const std::string& path) {
    std::vector<uint8_t> bytes;
    LoadFileBytes(path, bytes);
    return bytes;
}

// Equal seeds give equal bytes, and the arithmetic wraps as unsigned. Each byte is the top 8 bits
// of the new state: from seed 1 the state becomes 1015568748, whose top byte is 60.
std::vector<uint8_t> Noise(size_t size, uint32_t seed) {
    std::vector<uint8_t> bytes(size);
    for (uint8_t& b : bytes) b = static_cast<uint8_t>((seed = seed * 1664525u + 1013904223u) >> 24);
    return bytes;
}

bool WriteBytesWhole(const std::string& path, const std::vector<uint8_t>& bytes) {
    auto out = WriteFile(path);
    if (!out) return false;
    try {
        out->WriteBytes(bytes.data(), bytes.size());
    } catch (const TStreamWriteException&) {
        out->Close();
        return false;
    }
    return out->Close();
}

// Uses up what the file system has left, so that every later write fails.
void Fill(const std::string& path) {
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    const std::vector<uint8_t> block(4096, 1);
    // A short write still counts as progress; the loop ends when nothing more fits. On an ordinary
    // disk this would use up all free space, so it belongs on the small tmpfs.
    while (write(fd, block.data(), block.size()) > 0) {
    }
    close(fd);
}

std::unique_ptr<TPixmap> NoisyPixmap(int size) {
    auto pixmap = TPixmap::Create(size, size, PF_RGBA8888);
    // At size 256 the pixels take 256 * 256 * 4 = 262144 bytes, as much as the whole tmpfs is
    // given, and noise barely compresses.
    pixmap->data = Noise(pixmap->data.size(), 7);
    return pixmap;
}

std::string CheckFullDisk(const std::string& folder) {
    std::string failures;
    const auto expect = [&](bool ok, const std::string& what) {
        if (!ok) failures += what + "\n";
    };
    const std::string target = folder + "/Rock_NRM.tga";
    const std::vector<uint8_t> old = Noise(64 * 1024, 1);
    expect(WriteBytesWhole(target, old), "the first write did not go through");
    Fill(folder + "/filler");
    // Taken after the filler is made, so the listing includes it and later differences come from
    // the attempts.
    const std::vector<std::string> before = FolderEntries(folder);

    struct Attempt {
        const char* name;
        std::function<bool()> write;
    };
    const Attempt attempts[] = {
        {"one big write", [&] { return WriteBytesWhole(target, Noise(128 * 1024, 2)); }},
        {"small writes", [&] { return WriteBytesWhole(target, Noise(100, 3)) &&
                                      WriteBytesWhole(target, Noise(20000, 3)); }},
        {"PNG save", [&] { return SavePixmapPNG(*NoisyPixmap(256), target, 0); }},
        {"JPEG save", [&] { return SavePixmapJPeg(*NoisyPixmap(256), target, 100); }},
    };
    for (const Attempt& attempt : attempts) {
        const std::string name = attempt.name;
        expect(!attempt.write(), name + ": reported success on a full disk");
        expect(Contents(target) == old, name + ": the old file changed");
        expect(FolderEntries(folder) == before, name + ": files left beside the target");
    }

    std::filesystem::remove(folder + "/filler");
    // The old 64 KiB and the new 100 KiB fit side by side in 256 KiB, so there is room for both
    // until the replacement.
    const std::vector<uint8_t> fresh = Noise(100 * 1024, 4);
    expect(WriteBytesWhole(target, fresh), "the write after freeing space failed");
    expect(Contents(target) == fresh, "the file was not replaced");
    expect(FolderEntries(folder) == std::vector<std::string>{"Rock_NRM.tga"}, "files left after success");
    return failures;
}

TEST(WholeFileWrites, FullDiskKeepsTheOldFile) {
    TempDir dir;
    const small_fs::Result result = small_fs::RunOnSmallFileSystem(dir.Path(), 256 * 1024, CheckFullDisk);
    if (result.skipped)
        GTEST_SKIP() << "no size-limited tmpfs here (needs root or unprivileged user namespaces)";
    EXPECT_EQ(result.failure, "");
}

TEST(WholeFileWrites, UnclosedStreamLeavesNoTrace) {
    TempDir dir;
    const std::string target = dir.File("set_PBR.tga");
    const std::vector<uint8_t> old = Noise(1000, 5);
    ASSERT_TRUE(WriteBytesWhole(target, old));
    for (const std::string& path : {target, dir.File("new.tga")}) {
        SCOPED_TRACE(path);
        auto out = WriteFile(path);
        ASSERT_TRUE(out);
        out->WriteBytes("partial", 7);
        // Destroying the stream without Close drops the write: the target must keep its old bytes,
        // and new.tga must not appear.
        out.reset();
    }
    EXPECT_EQ(Contents(target), old);
    EXPECT_EQ(FolderEntries(dir.Path()), std::vector<std::string>{"set_PBR.tga"});
}

TEST(WholeFileWrites, ModesAndLinksAreKept) {
    TempDir dir;
    // The umask belongs to the whole process, so the old value is kept and put back after the one
    // write that needs it.
    const mode_t saved = umask(027);
    const std::string fresh = dir.File("fresh.tga");
    ASSERT_TRUE(WriteBytesWhole(fresh, {1}));
    umask(saved);
    struct stat info;
    ASSERT_EQ(stat(fresh.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0640u);  // 0666 less the umask, as a plain create gives

    ASSERT_EQ(chmod(fresh.c_str(), 0604), 0);
    // A mode set by hand must survive the replacement; creating the file under umask 022 or 027
    // would not give 0604.
    ASSERT_TRUE(WriteBytesWhole(fresh, {2}));
    ASSERT_EQ(stat(fresh.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0604u);

    // Through a link: the link stays and the file it names gets the bytes.
    ASSERT_EQ(symlink("fresh.tga", dir.File("link.tga").c_str()), 0);
    ASSERT_TRUE(WriteBytesWhole(dir.File("link.tga"), {3}));
    // lstat looks at the link itself; stat would follow it and report the file behind it.
    ASSERT_EQ(lstat(dir.File("link.tga").c_str(), &info), 0);
    EXPECT_TRUE(S_ISLNK(info.st_mode));
    EXPECT_EQ(Contents(fresh), std::vector<uint8_t>{3});

    // A FIFO without a reader fails at once rather than waiting for one.
    ASSERT_EQ(mkfifo(dir.File("pipe").c_str(), 0644), 0);
    EXPECT_FALSE(WriteFile(dir.File("pipe")));
    EXPECT_EQ(FolderEntries(dir.Path()), (std::vector<std::string>{"fresh.tga", "link.tga", "pipe"}));
}
}  // namespace
