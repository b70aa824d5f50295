// Console lines: UTF-8 text ended by CR LF, flushed so a pipe reader sees each line at once.
#include "platform/platform.h"

#include <cstdio>

void Print(const std::string& text) {
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fputs("\r\n", stdout);
    std::fflush(stdout);
}
