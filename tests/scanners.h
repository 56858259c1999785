// The scans that the tests run the dialogue with, made anew for each test
// (so that a test alone starts from the same tables as in the whole
// suite): the straightforward reference, the fast scan on the dialogue
// thread alone, and the fast scan on three threads, the latter with small
// blocks and chunks so that short windows cross many chunks and blocks.
#pragma once

#include <memory>
#include <ostream>
#include <string>

#include "lanes/chunk_pool.h"
#include "fast_scan/fast_scan.h"
#include "scan/scan_range.h"

namespace hladiny::testing {

enum class ScanKind { kStraightforward, kOneThread, kThreaded };

inline FastScanOptions optionsFor(ScanKind kind) {
    FastScanOptions options;
    if (kind == ScanKind::kOneThread) options.lanes = 1;
    if (kind == ScanKind::kThreaded) {
        options.lanes = 3;
        options.blockSize = 4096;
        options.chunkBytes = kLeastChunkBytes;
    }
    return options;
}

inline std::unique_ptr<Scanner> makeScanner(ScanKind kind) {
    if (kind == ScanKind::kStraightforward) return std::make_unique<StraightforwardScan>();
    return std::make_unique<FastScan>(optionsFor(kind));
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
