// ScreenTable: the 78 primitive semiperfect numbers from 6 to 5576.
//
// Every multiple of a semiperfect number is semiperfect, and every semiperfect
// number is a multiple of a primitive one, so a number that an entry divides
// can never be weird: the scan steps past it without building its divisors.
#pragma once

#include <array>
#include <cstdint>

namespace hladiny {

inline constexpr int kScreenTableCapacity = 100;
inline constexpr int kScreenTableEntries = 78;

// The primitive semiperfect numbers up to 5576, ascending. Among them are the
// perfect numbers (below), and six odd ones from 945 to 5355.
inline constexpr std::array<std::int32_t, kScreenTableEntries> kScreenValues = {
    6,    20,   28,   88,   104,  272,  304,  350,  368,  464,   //  1 to 10
    490,  496,  550,  572,  650,  748,  770,  910,  945,  1184,  // 11 to 20
    1190, 1312, 1330, 1376, 1430, 1504, 1575, 1610, 1696, 1870,  // 21 to 30
    1888, 1952, 2002, 2030, 2090, 2170, 2205, 2210, 2470, 2530,  // 31 to 40
    2584, 2590, 2870, 2990, 3010, 3128, 3190, 3230, 3290, 3410,  // 41 to 50
    3465, 3496, 3710, 3770, 3944, 4070, 4095, 4130, 4216, 4270,  // 51 to 60
    4288, 4408, 4510, 4544, 4672, 4690, 4712, 4730, 4970, 5032,  // 61 to 70
    5056, 5110, 5170, 5312, 5336, 5355, 5530, 5576,              // 71 to 78
};

// The perfect numbers among the entries: semiperfect (they make themselves
// up) but not abundant. Every other multiple of an entry is abundant.
inline constexpr std::array<std::int32_t, 3> kPerfectEntries = {6, 28, 496};

constexpr bool isPerfectEntry(std::int64_t n) {
    for (const std::int32_t perfect : kPerfectEntries) {
        if (n == perfect) return true;
    }
    return false;
}

// Whether some entry divides n (a compile-time form of screenCandidate, for
// checks of the program's constants).
constexpr bool isMultipleOfEntry(std::int64_t n) {
    for (const std::int32_t entry : kScreenValues) {
        if (n % entry == 0) return true;
    }
    return false;
}

// 1-based: entries 1 to 78 hold the values in ascending order, entries 79 to
// 100 are zero, and the first zero entry ends the table. Index 0 is unused.
struct ScreenTable {
    std::array<std::int32_t, kScreenTableCapacity + 1> entry{};
};

// Sets all entries to zero, then stores the 78 values in entries 1 to 78.
void fillScreenTable(ScreenTable& table);

// True when some table entry divides n without remainder. The entries are
// tried in ascending order from entry 1; the test ends at the first entry that
// divides n, or at the zero entry that ends the table.
bool screenCandidate(const ScreenTable& table, std::int32_t n);

}  // namespace hladiny
