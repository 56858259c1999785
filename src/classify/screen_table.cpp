// The screening table and the test against it.
#include "classify/screen_table.h"

namespace hladiny {

void fillScreenTable(ScreenTable& table) {
    table.entry.fill(0);
    for (int i = 1; i <= kScreenTableEntries; ++i) table.entry[i] = kScreenValues[i - 1];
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
