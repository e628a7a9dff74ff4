// Every C++ heap allocation of a benchmark program, counted: a program that links
// counted_heap.cpp replaces the global operator new and delete with ones that count.
#pragma once

namespace bench {

// Allocations made so far by operator new (any form) in this program.
long long HeapAllocations();
// Their requested bytes.
long long HeapBytes();

}  // namespace bench
