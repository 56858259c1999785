// ScreenTable: the 78 primitive semiperfect numbers from 6 to 5576.
//
// Every multiple of a semiperfect number is semiperfect, and every semiperfect
// number is a multiple of a primitive one, so a number that an entry divides
// can never be weird: the scan steps past it without building its divisors.
#pragma once

#include <array>
#include <cstdint>

namespace hladiny {

inline constexpr int kScreenTableRoom = 100;
inline constexpr int kScreenTableEntries = 78;

// 1-based: entries 1 to 78 hold the values in ascending order, entries 79 to
// 100 are zero, and the first zero entry ends the table. Index 0 is unused.
struct ScreenTable {
    std::array<std::int32_t, kScreenTableRoom + 1> entry{};
};

// Sets all entries to zero, then stores the 78 values in entries 1 to 78.
void fillScreenTable(ScreenTable& table);

// True when some table entry divides n without remainder. The entries are
// tried in ascending order from entry 1; the test ends at the first entry that
// divides n, or at the zero entry that ends the table.
bool screenCandidate(const ScreenTable& table, std::int32_t n);

// The 78 values themselves, for the fast scan's sieve and for the tests.
const std::array<std::int32_t, kScreenTableEntries>& screenValues();

}  // namespace hladiny
