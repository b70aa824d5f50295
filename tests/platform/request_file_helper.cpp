// Asks twice through RequestFile and prints each answer in brackets, so a test can drive the
// terminal prompt through a pipe.
#include "platform/platform.h"

int main() {
    for (int i = 0; i < 2; ++i) {
        const std::string answer = RequestFile("Pick " + std::to_string(i + 1), "Images:png", i == 1, "");
        Print("[" + answer + "]");
    }
    return 0;
}
