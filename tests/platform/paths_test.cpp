// Path text helpers, the process folders, and names found in another letter case.
#include "platform/platform.h"
#include "tests/platform/temp_dir.h"

#include <fstream>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
// Checks the path text helpers against a table, then the process folders, case-blind lookup and
// file identity against real files and folders. Tests that need files of their own build them in a
// TempDir, which goes away with the test. The current folder belongs to the whole process, so each
// test that changes it keeps the starting folder and returns there at its end.
struct PathCase {
    const char* path;
    const char* dir;      // StripDir
    const char* noExt;    // StripExt
    const char* ext;      // ExtractExt
    const char* folder;   // ExtractDir
};

// Folders come back with forward slashes even when asked with backslashes. Only a dot in the last
// part of the path starts an extension, and the last such dot counts: file.tar.gz gives gz, while
// a.b/c has none. A closing dot is dropped by StripExt, yet the extension is empty.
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
    ASSERT_NE(getcwd(real, sizeof real), nullptr);
    // /tmp may itself be a link, so the expected text is what the system reports, not the name
    // asked for.
    EXPECT_EQ(CurrentDir(), real);
    // The trailing slash given to ChangeDir must not come back; the root folder below keeps its
    // slash.
    EXPECT_NE(CurrentDir().back(), '/');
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
    // Leaving for the root first makes the relative name below depend on ChangeToExecutableDir
    // having moved the process.
    ASSERT_TRUE(ChangeDir("/"));
    ChangeToExecutableDir();
    EXPECT_TRUE(FileExists("platform_tests"));
    ChangeDir(start);
}

TEST(Paths, FileExists) {
    EXPECT_TRUE(FileExists("/"));
    EXPECT_FALSE(FileExists(""));
    EXPECT_FALSE(FileExists("/no/such/file.tga"));
}
// A folder laid out as data made for case-blind file names meets it on disk.
TEST(Paths, ResolveCaseFindsTheOneEntryThatMatches) {
    TempDir dir;
    const std::string root = dir.Path();
    for (const char* folder : {"/Textures", "/Textures/Stone", "/twins"})
        ASSERT_EQ(mkdir((root + folder).c_str(), 0755), 0);
    // The two lamp files and the two in twins differ only in case, so this needs a case-sensitive
    // file system under /tmp.
    for (const char* file : {"/Door01.jpg", "/lamp.jpg", "/LAMP.JPG", "/Textures/Stone/Wall.TGA",
                             "/twins/a.png", "/twins/A.png", "/Textures/rock.png"})
        std::ofstream(root + file) << "x";

    struct Case {
        const char* asked;
        const char* found;  // nullptr: the name comes back unchanged
    };
    const Case cases[] = {
        {"/Door01.jpg", "/Door01.jpg"},                          // exact
        {"/door01.jpg", "/Door01.jpg"},                          // one match
        {"/DOOR01.JPG", "/Door01.jpg"},
        {"/lamp.jpg", "/lamp.jpg"},                              // exact wins over a variant
        {"/LAMP.JPG", "/LAMP.JPG"},
        {"/Lamp.jpg", nullptr},                                  // two variants: not found
        {"/textures/stone/wall.tga", "/Textures/Stone/Wall.TGA"},// nested folders
        {"\\textures\\STONE\\wall.tga", "/Textures/Stone/Wall.TGA"}, // backslashes
        {"/TEXTURES/./Stone/../ROCK.PNG", "/Textures/./Stone/../rock.png"},
        {"/twins/B.png", nullptr},                               // missing
        {"/nothere/Door01.jpg", nullptr},                        // missing folder
        {"/twins/a.png/x", nullptr},                             // a file is no folder
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.asked);
        const std::string asked = root + c.asked;
        // A lookup that fails, through a missing part or through two variants, hands back the
        // asked text itself, so the result alone does not tell a failure from an exact match.
        EXPECT_EQ(ResolveCase(asked), c.found ? root + c.found : asked);
    }

    // Relative names resolve against the current folder; data reads go through the resolution.
    const std::string start = CurrentDir();
    ASSERT_TRUE(ChangeDir(root + "/Textures"));
    EXPECT_EQ(ResolveCase("STONE/wall.tga"), "Stone/Wall.TGA");
    EXPECT_EQ(ResolveCase("../door01.JPG"), "../Door01.jpg");
    EXPECT_TRUE(FileExists("stone/WALL.tga"));
    EXPECT_TRUE(ReadFile("stone/WALL.tga"));
    std::vector<uint8_t> bytes;
    EXPECT_TRUE(LoadFileBytes("Stone/wall.tga", bytes));
    // Opening for update resolves the case as reading does; WriteFile does not.
    EXPECT_TRUE(FileOpensFor("stone/wall.tga", true, true));
    EXPECT_TRUE(OpenFile("STONE/WALL.TGA", true, true));
    EXPECT_FALSE(FileExists("../Lamp.jpg"));
    // Going back before dir is destroyed keeps the process out of a folder that is about to be
    // removed.
    ChangeDir(start);
}

// A write makes the name it is given, even when a case variant exists.
TEST(Paths, WritesKeepTheNameAsked) {
    TempDir dir;
    std::ofstream(dir.File("Map.tga")) << "old";
    auto out = WriteFile(dir.File("map.tga"));
    ASSERT_TRUE(out);
    out->WriteBytes("new", 3);
    ASSERT_TRUE(out->Close());
    std::vector<uint8_t> bytes;
    // An exact name wins over a variant, so each load reads its own file and shows that Map.tga
    // was not overwritten.
    ASSERT_TRUE(LoadFileBytes(dir.File("Map.tga"), bytes));
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "old");
    ASSERT_TRUE(LoadFileBytes(dir.File("map.tga"), bytes));
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "new");
    EXPECT_EQ(ResolveCase(dir.File("MAP.tga")), dir.File("MAP.tga"));  // now two variants
}

// SameFile compares which file a path leads to, not its spelling or contents: links of both kinds
// match, and equal bytes do not. Two equal names of a missing file do not match either.
TEST(Paths, SameFileFollowsLinks) {
    TempDir dir;
    std::ofstream(dir.File("a.tga")) << "a";
    std::ofstream(dir.File("b.tga")) << "a";
    ASSERT_EQ(symlink(dir.File("a.tga").c_str(), dir.File("link.tga").c_str()), 0);
    ASSERT_EQ(link(dir.File("a.tga").c_str(), dir.File("hard.tga").c_str()), 0);
    EXPECT_TRUE(SameFile(dir.File("a.tga"), dir.File("a.tga")));
    EXPECT_TRUE(SameFile(dir.File("link.tga"), dir.File("a.tga")));
    EXPECT_TRUE(SameFile(dir.File("hard.tga"), dir.Path() + "/./a.tga"));
    EXPECT_FALSE(SameFile(dir.File("b.tga"), dir.File("a.tga")));    // same bytes, other file
    EXPECT_FALSE(SameFile(dir.File("A.tga"), dir.File("a.tga")));    // case is not resolved
    EXPECT_FALSE(SameFile(dir.File("new.tga"), dir.File("new.tga"))); // missing
}
}  // namespace
