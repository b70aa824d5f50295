// The file-dialog filter text: "Desc:ext1,ext2;Desc2:*". Filters are split on ';', each into
// its description and extension list at the first ':', the list on ','. An extension "*"
// stands for every file.
#pragma once

#include <string>
#include <vector>

struct FileFilter {
    std::string description;
    std::vector<std::string> extensions;
};

std::vector<FileFilter> ParseFileFilter(const std::string& text);
std::string FilterPattern(const std::string& extension);  // glob, letters matched in any case
