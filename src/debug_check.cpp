// checkFailed: the report of a failed HLADINY_ASSERT.
#include "debug_check.h"

#include <cstdio>
#include <cstdlib>

namespace hladiny {

void checkFailed(const char* file, int line, const char* condition) {
    std::fprintf(stderr, "%s:%d: check failed: %s\n", file, line, condition);
    std::abort();
}

}  // namespace hladiny
