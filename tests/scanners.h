// The scans that the tests run the dialogue with, built once per test
// program: the straightforward reference and the fast scan.
#pragma once

#include <ostream>
#include <string>

#include "dialogue/fast_scan.h"
#include "dialogue/scan_range.h"

namespace hladiny::testing {

enum class ScanKind { kFast, kStraightforward };

inline Scanner& scannerFor(ScanKind kind) {
    static StraightforwardScan straightforward;
    static FastScan fast;
    switch (kind) {
        case ScanKind::kFast: return fast;
        case ScanKind::kStraightforward: return straightforward;
    }
    return straightforward;
}

inline std::string nameOf(ScanKind kind) {
    return kind == ScanKind::kFast ? "Fast" : "Straightforward";
}

// Test names and failure messages show the scan by name.
inline void PrintTo(ScanKind kind, std::ostream* out) { *out << nameOf(kind); }

}  // namespace hladiny::testing
