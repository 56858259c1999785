// The figures of hladiny_bench, one file each; main.cpp runs them.
#pragma once

#include <cstdint>

namespace hladiny::bench {

// windows.cpp: numbers per second of the fast scan over windows of the range,
// and of the straightforward scan.
void scanWindows();
// facts.cpp: the facts of a block a number, on one thread, generated and
// from the reference sieve.
void blockFacts();
// whole_range.cpp: the whole range against its floor; `only` names one
// setup ("one", "two", "cat"), or is null for all.
void wholeRange(const char* only);
// slowest.cpp: the longest subset search the scan makes in the range, and
// the slowest block of facts.
void slowestSteps();
// peak_memory.cpp: the real binary's peak resident memory over the last
// `numbers` numbers, in KiB.
long peakMemoryKiB(std::int64_t numbers);

}  // namespace hladiny::bench
