// Speed and memory of the scan, printed as figures for docs/PERFORMANCE.md.
//
//   1. numbers per second of the fast scan over windows at 1, 10^6, 10^9 and
//      the top of the range, output written to /dev/null;
//   2. the straightforward per-number scan's rate near 10^9;
//   3. the whole range from start value 1 in run mode 0, and its floor: the
//      same program with the facts of every block worked out beforehand (not
//      timed), so that only writing the lines is left: the same bytes, made
//      by the same code, through the same console, to /dev/null;
//   4. the real binary's peak memory over the last 50 million numbers.
// Each figure's output is checked before it is trusted: the windows must
// begin with the start value's own line, the whole range must have the
// known length and level count, and the floor the same bytes as the scan.
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "classify/screen_table.h"
#include "console/console_io.h"
#include "dialogue/dialogue.h"
#include "dialogue/fast_scan.h"
#include "dialogue/scan_range.h"

namespace {

using namespace hladiny;
using Clock = std::chrono::steady_clock;

struct Stop {};

// Answers from a string; output to /dev/null, cut off after a number of
// bytes (the run then ends as a reader gone away would end it). The first
// and last bytes are kept, to tell the first and last number written, and
// the whole stream is summed up in a cheap checksum.
class NullSink final : public SystemCalls {
public:
    NullSink(std::string answers, std::uint64_t maxBytes)
        : answers_(std::move(answers)), maxBytes_(maxBytes), devNull_(open("/dev/null", O_WRONLY)) {}
    ~NullSink() override { close(devNull_); }

    Transfer readInput(void* buffer, std::size_t size) override {
        const std::size_t n = std::min(size, answers_.size() - position_);
        if (n == 0) return Transfer::ended();
        std::memcpy(buffer, answers_.data() + position_, n);
        position_ += n;
        return Transfer::moved(n);
    }
    Transfer write(Stream stream, const void* buffer, std::size_t size) override {
        if (stream == Stream::kError) return Transfer::moved(size);
        const char* bytes = static_cast<const char*>(buffer);
        if (head.size() < 4096) head.append(bytes, std::min<std::size_t>(size, 4096));
        if (bytesWritten >= maxBytes_) return Transfer::refused({0, 32});
        bytesWritten += size;
        tail.assign(bytes + size - std::min<std::size_t>(size, 256), std::min<std::size_t>(size, 256));
        // A checksum that costs little next to the write: the sum of the
        // 8-byte words at 4 KiB steps, and the sizes.
        for (std::size_t at = 0; at + 8 <= size; at += 4096) {
            std::uint64_t word;
            std::memcpy(&word, bytes + at, 8);
            checksum = checksum * 31 + word;
        }
        checksum = checksum * 31 + size;
        return Transfer::moved(static_cast<std::size_t>(::write(devNull_, buffer, size)));
    }
    bool inputReadable() override { return true; }
    OutputKind openOutput() override { return {true, false, 0}; }
    std::string programName() override { return "hladiny"; }
    std::int64_t milliseconds() override { return 0; }
    [[noreturn]] void terminate(int) override { throw Stop{}; }

    std::uint64_t bytesWritten = 0;
    std::uint64_t checksum = 0;
    std::string head;
    std::string tail;

    // The number of the last whole line that begins with a blank and a digit.
    std::int64_t lastNumber() const {
        for (std::size_t at = tail.rfind("\n "); at != std::string::npos && at > 0;
             at = tail.rfind("\n ", at - 1)) {
            std::int64_t value = 0;
            const char* begin = tail.data() + at + 2;
            const auto [end, error] = std::from_chars(begin, tail.data() + tail.size(), value);
            if (error == std::errc{} && end != begin && end < tail.data() + tail.size()) return value;
        }
        return -1;
    }

private:
    std::string answers_;
    std::size_t position_ = 0;
    std::uint64_t maxBytes_;
    int devNull_;
};

double seconds(Clock::time_point since) {
    return std::chrono::duration<double>(Clock::now() - since).count();
}

[[noreturn]] void checkFailed(const std::string& what) {
    std::fprintf(stderr, "check failed: %s\n", what.c_str());
    std::exit(1);
}

struct Measured {
    double seconds;
    std::uint64_t numbers;
    std::uint64_t bytes;
    std::uint64_t checksum;
    std::string tail;
};

Measured runScan(Scanner& scan, std::int64_t start, std::uint64_t maxBytes) {
    static ScanStorage storage;
    NullSink sink("0\n" + std::to_string(start) + "\n", maxBytes);
    ConsoleIO io(sink);
    const auto begin = Clock::now();
    try {
        runDialogue(io, storage, scan);
        io.finish();
    } catch (const Stop&) {
    }
    const double elapsed = seconds(begin);
    const std::string first = " Zadejte hodnotu od :  " + std::to_string(start);
    if (sink.head.find(first) == std::string::npos) {
        checkFailed("the window at " + std::to_string(start) + " does not begin with its number");
    }
    const std::int64_t last = sink.lastNumber();
    if (last < start) checkFailed("no number line at the end of the window at " + std::to_string(start));
    return {elapsed, static_cast<std::uint64_t>(last - start + 1), sink.bytesWritten, sink.checksum,
            sink.tail};
}

// The facts of every block of a scan from `start`, worked out once and then
// handed over as they are: the scan's work on the numbers left out.
class PrecomputedFacts final : public BlockFactsSource {
public:
    PrecomputedFacts(const TrialDivider& divider, std::uint32_t blockSize, std::uint32_t start) {
        ScreenTable table;
        fillScreenTable(table);
        SievedFacts sieved(divider, blockSize);
        const std::uint32_t last = kUpperBound + 1;
        for (std::uint32_t first = start; first <= last; first += blockSize) {
            blocks_.emplace_back(blockSize);
            sieved.find(blocks_.back(), first, std::min(blockSize, last - first + 1), table, start);
        }
        blockSize_ = blockSize;
        start_ = start;
    }
    std::uint32_t blockSize() const override { return blockSize_; }
    const BlockFacts& find(BlockFacts&, std::uint32_t first, std::uint32_t, const ScreenTable&,
                           std::uint32_t) override {
        return blocks_[(first - start_) / blockSize_];
    }

private:
    std::vector<BlockFacts> blocks_;
    std::uint32_t blockSize_ = 0;
    std::uint32_t start_ = 0;
};

// Peak memory of the real binary over the last `numbers` numbers.
long peakMemoryKiB(std::int64_t numbers) {
    int in[2];
    if (pipe(in) != 0) return -1;
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(in[0], 0);
        const int devNull = open("/dev/null", O_WRONLY);
        dup2(devNull, 1);
        close(in[0]);
        close(in[1]);
        execl(HLADINY_BINARY, HLADINY_BINARY, static_cast<char*>(nullptr));
        _exit(127);
    }
    close(in[0]);
    const std::string answers = "0\n" + std::to_string(kUpperBound - numbers + 2) + "\n\n";
    if (::write(in[1], answers.data(), answers.size()) < 0) return -1;
    close(in[1]);
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    return usage.ru_maxrss;
}

}  // namespace

int main(int argc, char** argv) {
    const bool quick = argc > 1 && std::strcmp(argv[1], "--quick") == 0;
    std::printf("hladiny scan benchmark%s\n\n", quick ? " (quick: no whole range)" : "");

    // Before anything large is allocated here: a child's peak includes what
    // it had before exec.
    const long peakKiB = peakMemoryKiB(50000000);

    FastScan fast;
    std::printf("%-34s %14s %14s\n", "window", "numbers", "numbers/s");
    struct Window {
        const char* name;
        std::int64_t start;
    };
    for (const Window w : {Window{"from 1", 1}, Window{"from 10^6", 1000000},
                           Window{"from 10^9", 1000000000}, Window{"last 30 million", kUpperBound - 30000000}}) {
        const Measured m = runScan(fast, w.start, std::uint64_t{400} << 20);
        std::printf("fast scan %-24s %14llu %14.3g\n", w.name, static_cast<unsigned long long>(m.numbers),
                    m.numbers / m.seconds);
    }

    StraightforwardScan straightforward;
    const Measured slow = runScan(straightforward, 1000000000, 1 << 20);
    std::printf("%-34s %14llu %14.3g\n", "straightforward scan from 10^9",
                static_cast<unsigned long long>(slow.numbers), slow.numbers / slow.seconds);

    if (!quick) {
        const Measured whole = runScan(fast, 1, ~std::uint64_t{0});
        constexpr std::uint64_t kWholeRangeBytes = 29602385910u;
        if (whole.bytes != kWholeRangeBytes ||
            whole.tail.find("Celkem nalezeno hladin : 2143122\r\n") == std::string::npos) {
            checkFailed("the whole range is not the known 29602385910 bytes with 2143122 levels");
        }

        // The first pass goes the straightforward way, so the blocks of a
        // scan from 1 begin at 2.
        FastScanOptions floorOptions;
        floorOptions.makeSource = [](const TrialDivider& divider, std::uint32_t blockSize) {
            return std::make_unique<PrecomputedFacts>(divider, blockSize, 2);
        };
        FastScan floorScan(floorOptions);
        const Measured floor = runScan(floorScan, 1, ~std::uint64_t{0});
        if (floor.bytes != whole.bytes || floor.checksum != whole.checksum) {
            checkFailed("the floor did not write the scan's bytes");
        }
        std::printf("\nwhole range from 1, run mode 0:  %.2f s, %llu numbers, %llu bytes\n", whole.seconds,
                    static_cast<unsigned long long>(whole.numbers), static_cast<unsigned long long>(whole.bytes));
        std::printf("floor, lines from facts ready:   %.2f s, the same bytes\n", floor.seconds);
        std::printf("whole range / floor:             %.2f\n", whole.seconds / floor.seconds);
    }
    std::printf("peak memory, last 50 million:    %ld KiB\n", peakKiB);
    return 0;
}
