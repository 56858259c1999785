// The benchmarks' harness: the dialogue run in-process on a scan, its
// answers from a string (the tests' fake console), its output written to
// /dev/null or a pipe as the real program writes it, summed up on the way.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <string>

#include "check.h"
#include "scan/scanner.h"

namespace hladiny::bench {

// Where the output goes: /dev/null, or a pipe read by `cat > /dev/null`.
enum class Output { kDevNull, kPipeToCat };

struct Measured {
    double seconds;
    std::uint64_t numbers;   // from the start value to the last number line
    std::uint64_t bytes;
    std::uint64_t checksum;  // of the whole output, cheap (see harness.cpp)
    std::string tail;        // its last bytes
};

// Run mode 0 from `start`, the output cut off after `maxBytes` (the run
// then ends as when its reader goes away). Checked: the output begins with
// the start value's own line and ends with a number line.
Measured runScan(Scanner& scan, std::int64_t start, std::uint64_t maxBytes, Output output = Output::kDevNull);

// Starts `program` with `input` as its standard input and /dev/null as its
// standard output; closes `parentEnd` in the child.
pid_t spawnToDevNull(const char* program, int input, int parentEnd);

}  // namespace hladiny::bench
