// The terminal prompt of RequestFile (driven through a pipe) and the filter text parsing.
#include "platform/platform.h"
#include "platform/src/dialog_filter.h"
#include "tests/platform/temp_dir.h"

#include <cstdio>
#include <gtest/gtest.h>

namespace {
// Runs the helper, which asks twice, with `input` as its standard input.
std::string RunHelper(const std::string& input, bool closedStdin = false) {
    TempDir dir;
    const std::string inputPath = dir.File("input.txt");
    // Binary mode keeps the bytes as given, so the CR LF case reaches the helper unchanged.
    std::FILE* file = std::fopen(inputPath.c_str(), "wb");
    std::fwrite(input.data(), 1, input.size(), file);
    std::fclose(file);
    // "<&-" starts the helper with no standard input at all, unlike an empty file, which opens and
    // then ends at once.
    const std::string redirect = closedStdin ? " <&-" : " <'" + inputPath + "'";
    // The assignment in front of the command sets the variable for the helper alone, not for this
    // test process.
    const std::string command = "VELMORA_DIALOG=terminal '" REQUEST_FILE_HELPER "'" + redirect;
    std::FILE* pipe = popen(command.c_str(), "r");
    std::string output;
    char buffer[256];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) output.append(buffer, n);
    // The output is read to its end first, since pclose waits for the helper to exit. A status of
    // 0 means that it ended normally with exit code 0.
    EXPECT_EQ(pclose(pipe), 0);
    return output;
}

TEST(RequestFileTerminal, PrintsTitleAndReadsOneLine) {
    struct Case { const char* name; const char* input; const char* output; };
    // The brackets make stray characters visible: a CR left over from a CR LF line would show up
    // before the closing one. "[]" is the empty answer, given both for an empty line and at the
    // end of input.
    const Case cases[] = {
        {"two answers", "maps/Rock_BaseColor.tga\nout/rock\n",
         "Pick 1\r\n[maps/Rock_BaseColor.tga]\r\nPick 2\r\n[out/rock]\r\n"},
        {"CR LF line ends", "a b.tga\r\nc\r\n", "Pick 1\r\n[a b.tga]\r\nPick 2\r\n[c]\r\n"},
        {"empty line cancels", "\nsecond\n", "Pick 1\r\n[]\r\nPick 2\r\n[second]\r\n"},
        {"last line without newline", "only", "Pick 1\r\n[only]\r\nPick 2\r\n[]\r\n"},
        {"end of input", "", "Pick 1\r\n[]\r\nPick 2\r\n[]\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(RunHelper(c.input), c.output);
    }
    EXPECT_EQ(RunHelper("", true), "Pick 1\r\n[]\r\nPick 2\r\n[]\r\n");
}

TEST(FileFilterText, SplitsFiltersDescriptionsAndExtensions) {
    const auto none = ParseFileFilter("");
    EXPECT_TRUE(none.empty());

    const auto two = ParseFileFilter("Images:png,jpg;All Files:*");
    ASSERT_EQ(two.size(), 2u);
    EXPECT_EQ(two[0].description, "Images");
    EXPECT_EQ(two[0].extensions, (std::vector<std::string>{"png", "jpg"}));
    EXPECT_EQ(two[1].description, "All Files");
    EXPECT_EQ(two[1].extensions, (std::vector<std::string>{"*"}));

    // A comma, not a semicolon, before the second part: one filter, its tail taken as text.
    const auto one = ParseFileFilter("Textures (TGA):tga,All Files:*");
    // Without a semicolon there is one filter. Its first colon ends the description and the rest
    // is split at commas, so the later colon stays inside "All Files:*".
    ASSERT_EQ(one.size(), 1u);
    EXPECT_EQ(one[0].description, "Textures (TGA)");
    EXPECT_EQ(one[0].extensions, (std::vector<std::string>{"tga", "All Files:*"}));
}

TEST(FileFilterText, PatternsMatchEitherCase) {
    // Each letter becomes a set of both cases, while a digit stays as it is. A lone "*" gets no
    // "*." in front, so names without a dot match too.
    EXPECT_EQ(FilterPattern("tga"), "*.[tT][gG][aA]");
    EXPECT_EQ(FilterPattern("b3d"), "*.[bB]3[dD]");
    EXPECT_EQ(FilterPattern("*"), "*");
}
}  // namespace
