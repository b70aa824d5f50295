// Parsing of the file-dialog filter text into named extension lists and glob patterns.
#include "platform/src/dialog_filter.h"

#include <cctype>

namespace {
// Empty pieces are kept, so "a,,b" gives "a", "" and "b", and an empty text gives one empty piece.
// The callers skip the empty ones themselves.
std::vector<std::string> Split(const std::string& text, char separator) {
    std::vector<std::string> parts;
    size_t start = 0;
    for (;;) {
        const size_t end = text.find(separator, start);
        parts.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos) return parts;
        start = end + 1;
    }
}
}  // namespace

std::vector<FileFilter> ParseFileFilter(const std::string& text) {
    std::vector<FileFilter> filters;
    if (text.empty()) return filters;
    for (const std::string& part : Split(text, ';')) {
        if (part.empty()) continue;
        // Without a colon, find returns npos: substr then takes the whole part as the description
        // and the list falls back to "*". "Images" alone thus becomes a filter named Images that
        // matches every file.
        const size_t colon = part.find(':');
        FileFilter filter;
        filter.description = part.substr(0, colon);
        const std::string list = colon == std::string::npos ? std::string("*") : part.substr(colon + 1);
        for (const std::string& extension : Split(list, ','))
            if (!extension.empty()) filter.extensions.push_back(extension);
        // Reached for "Desc:" or "Desc:,", where the list holds nothing usable; a filter therefore
        // leaves here with at least one extension.
        if (filter.extensions.empty()) filter.extensions.push_back("*");
        filters.push_back(filter);
    }
    return filters;
}

std::string FilterPattern(const std::string& extension) {
    if (extension == "*") return "*";
    // Extensions match whatever their letter case, as on the systems these filters come from.
    std::string pattern = "*.";
    for (const char c : extension) {
        // The cast matters because isalpha, tolower and toupper are undefined for the negative
        // values a plain char can hold, such as UTF-8 bytes.
        const unsigned char u = static_cast<unsigned char>(c);
        // Each letter becomes a two-character set and other characters are copied as they are:
        // "mp3" gives "*.[mM][pP]3".
        if (std::isalpha(u)) {
            pattern += '[';
            pattern += static_cast<char>(std::tolower(u));
            pattern += static_cast<char>(std::toupper(u));
            pattern += ']';
        } else {
            pattern += c;
        }
    }
    return pattern;
}
