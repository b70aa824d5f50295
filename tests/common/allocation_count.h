// Counts the heap allocations made through operator new while counting is on. Linking
// allocation_count.cpp into a test executable replaces its global operator new and delete.
#pragma once

namespace allocation_count {

void Start();                                        // from zero
long Stop();                                         // allocations since Start

}  // namespace allocation_count
