// The screening table and the test against it.
#include "classify/screen_table.h"

namespace hladiny {
namespace {

// The primitive semiperfect numbers up to 5576, ascending. Among them are the
// perfect numbers 6, 28 and 496, and six odd ones from 945 to 5355.
constexpr std::array<std::int32_t, kScreenTableEntries> kValues = {
    6,    20,   28,   88,   104,  272,  304,  350,  368,  464,   //  1 to 10
    490,  496,  550,  572,  650,  748,  770,  910,  945,  1184,  // 11 to 20
    1190, 1312, 1330, 1376, 1430, 1504, 1575, 1610, 1696, 1870,  // 21 to 30
    1888, 1952, 2002, 2030, 2090, 2170, 2205, 2210, 2470, 2530,  // 31 to 40
    2584, 2590, 2870, 2990, 3010, 3128, 3190, 3230, 3290, 3410,  // 41 to 50
    3465, 3496, 3710, 3770, 3944, 4070, 4095, 4130, 4216, 4270,  // 51 to 60
    4288, 4408, 4510, 4544, 4672, 4690, 4712, 4730, 4970, 5032,  // 61 to 70
    5056, 5110, 5170, 5312, 5336, 5355, 5530, 5576,              // 71 to 78
};

}  // namespace

const std::array<std::int32_t, kScreenTableEntries>& screenValues() { return kValues; }

void fillScreenTable(ScreenTable& table) {
    table.entry.fill(0);
    for (int i = 1; i <= kScreenTableEntries; ++i) table.entry[i] = kValues[i - 1];
}

bool screenCandidate(const ScreenTable& table, std::int32_t n) {
    // Every entry is at least 6, so no remainder can overflow, not even for
    // the lowest 32-bit value; the zero entry is only compared, never divided
    // by. The remainder has the sign of n, and only zero counts.
    for (int i = 1; table.entry[i] != 0; ++i) {
        if (n % table.entry[i] == 0) return true;
    }
    return false;
}

}  // namespace hladiny
