// Path text helpers and the process folders.
#include "platform/platform.h"

#include <gtest/gtest.h>
#include <unistd.h>

namespace {
// Checks the path helpers against a table of texts and the folder functions against the real file
// system. The text helpers work on the characters alone, so the table's paths need not exist. The
// folder tests change the current directory, which belongs to the whole process, and therefore go
// back to where they started before they end.
struct PathCase {
    const char* path;
    const char* dir;      // StripDir
    const char* noExt;    // StripExt
    const char* ext;      // ExtractExt
    const char* folder;   // ExtractDir
};

// Only a dot after the last separator starts an extension: "a.b/c" has none, and "file.tar.gz"
// loses just "gz". Results come back with forward slashes even where the input had backslashes.
const PathCase kPathCases[] = {
    {"maps/Rock_BaseColor.tga", "Rock_BaseColor.tga", "maps/Rock_BaseColor", "tga", "maps"},
    {"C:\\art\\rock.TGA", "rock.TGA", "C:/art/rock", "TGA", "C:/art"},
    {"mixed\\dir/file.tar.gz", "file.tar.gz", "mixed/dir/file.tar", "gz", "mixed/dir"},
    {"a.b/c", "c", "a.b/c", "", "a.b"},
    {"a.b\\c", "c", "a.b/c", "", "a.b"},
    {"textures/rock", "rock", "textures/rock", "", "textures"},
    {"textures/", "", "textures/", "", "textures"},
    {"plain", "plain", "plain", "", ""},
    {"name.", "name.", "name", "", ""},
    {"/abs/x.png", "x.png", "/abs/x", "png", "/abs"},
    {"", "", "", "", ""},
};

TEST(Paths, TextHelpers) {
    for (const PathCase& c : kPathCases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(StripDir(c.path), c.dir);
        EXPECT_EQ(StripExt(c.path), c.noExt);
        EXPECT_EQ(ExtractExt(c.path), c.ext);
        EXPECT_EQ(ExtractDir(c.path), c.folder);
    }
}

TEST(Paths, CurrentDirFollowsChangeDir) {
    const std::string start = CurrentDir();
    ASSERT_TRUE(ChangeDir("/tmp/"));
    char real[4096];
    // Compared with getcwd rather than "/tmp", because that folder may be a symbolic link to
    // another one.
    ASSERT_NE(getcwd(real, sizeof real), nullptr);
    EXPECT_EQ(CurrentDir(), real);
    EXPECT_NE(CurrentDir().back(), '/');
    // The root is the one folder whose name must keep its slash.
    ASSERT_TRUE(ChangeDir("/"));
    EXPECT_EQ(CurrentDir(), "/");
    EXPECT_FALSE(ChangeDir("/no/such/folder/here"));
    ASSERT_TRUE(ChangeDir(start));
}

TEST(Paths, ExecutableDirHoldsThisProgram) {
    const std::string dir = ExecutableDir();
    ASSERT_FALSE(dir.empty());
    EXPECT_EQ(dir.front(), '/');
    EXPECT_TRUE(FileExists(dir + "/platform_tests"));

    const std::string start = CurrentDir();
    // Leaves the starting folder first; if that were the program's own, the relative lookup below
    // would succeed without any change of folder.
    ASSERT_TRUE(ChangeDir("/"));
    ChangeToExecutableDir();
    EXPECT_TRUE(FileExists("platform_tests"));
    ChangeDir(start);
}

TEST(Paths, FileExists) {
    // A folder counts as existing too.
    EXPECT_TRUE(FileExists("/"));
    EXPECT_FALSE(FileExists(""));
    EXPECT_FALSE(FileExists("/no/such/file.tga"));
}
}  // namespace
