// The scans that the tests run the dialogue with, built once per test
// program: the straightforward reference, the fast scan on the dialogue
// thread alone, and the fast scan on three threads, the latter with small
// blocks and chunks so that short windows cross many hand-overs.
#pragma once

#include <ostream>
#include <string>

#include "fast_scan/fast_scan.h"
#include "fast_scan/line_sink.h"
#include "scan/scan_range.h"

namespace hladiny::testing {

enum class ScanKind { kStraightforward, kOneThread, kThreaded };

inline FastScanOptions optionsFor(ScanKind kind) {
    FastScanOptions options;
    if (kind == ScanKind::kOneThread) options.threads = 1;
    if (kind == ScanKind::kThreaded) {
        options.threads = 3;
        options.blockSize = 4096;
        options.chunkBytes = 2 * LineSink::kMinRoom;
    }
    return options;
}

inline Scanner& scannerFor(ScanKind kind) {
    static StraightforwardScan straightforward;
    static FastScan oneThread(optionsFor(ScanKind::kOneThread));
    static FastScan threaded(optionsFor(ScanKind::kThreaded));
    switch (kind) {
        case ScanKind::kStraightforward: return straightforward;
        case ScanKind::kOneThread: return oneThread;
        case ScanKind::kThreaded: return threaded;
    }
    return straightforward;
}

inline std::string nameOf(ScanKind kind) {
    switch (kind) {
        case ScanKind::kStraightforward: return "Straightforward";
        case ScanKind::kOneThread: return "FastOneThread";
        case ScanKind::kThreaded: return "FastThreaded";
    }
    return "?";
}

// Test names and failure messages show the scan by name.
inline void PrintTo(ScanKind kind, std::ostream* out) { *out << nameOf(kind); }

}  // namespace hladiny::testing
