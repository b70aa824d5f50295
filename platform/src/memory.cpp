// Heap figures from the allocator. Memory is freed the moment its owner lets go, so there is
// never garbage waiting for a collection.
#include "platform/platform.h"

#include <malloc.h>

int64_t GCMemAlloced() {
    const struct mallinfo2 info = mallinfo2();
    return static_cast<int64_t>(info.uordblks + info.hblkhd);
}

void GCCollect() {}
