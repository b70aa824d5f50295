// Velmora: the real-time lighting showcase. All of its logic lives in showcase_lib.
#include "showcase/showcase.h"

int main() { return velmora::RunShowcase(); }
