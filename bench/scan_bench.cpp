// Speed and memory of the scan, printed as figures for docs/PERFORMANCE.md.
//
//   1. numbers per second of the fast scan over windows at 1, 10^6, 10^9 and
//      the top of the range, output written to /dev/null;
//   2. the whole range from start value 1 in run mode 0, and the floor: the
//      time to merely format (std::to_chars) and write the same lines, with
//      the facts worked out beforehand and not timed;
//   3. the straightforward per-number scan's rate near 10^9;
//   4. the real binary's peak memory over the last 50 million numbers.
// Each figure's output is checked before it is trusted: the windows must
// begin with the start value's own line.
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>

#include "classify/block_sieve.h"
#include "classify/factorize.h"
#include "console/console_io.h"
#include "dialogue/dialogue.h"
#include "dialogue/fast_scan.h"
#include "dialogue/scan_range.h"

namespace {

using namespace hladiny;
using Clock = std::chrono::steady_clock;

struct Stop {};

// Answers from a string; output to /dev/null, cut off after a number of
// bytes (the run then ends as a reader gone away would end it). The last
// bytes are kept, to tell the last number written.
class NullSink final : public SystemCalls {
public:
    NullSink(std::string answers, std::uint64_t maxBytes)
        : answers_(std::move(answers)), maxBytes_(maxBytes), devNull_(open("/dev/null", O_WRONLY)) {}
    ~NullSink() override { close(devNull_); }

    ssize_t readBytes(int, void* buffer, std::size_t size) override {
        const std::size_t n = std::min(size, answers_.size() - position_);
        std::memcpy(buffer, answers_.data() + position_, n);
        position_ += n;
        return static_cast<ssize_t>(n);
    }
    ssize_t writeBytes(int fd, const void* buffer, std::size_t size) override {
        if (fd == 2) return static_cast<ssize_t>(size);
        const char* bytes = static_cast<const char*>(buffer);
        if (head.size() < 4096) head.append(bytes, std::min<std::size_t>(size, 4096));
        if (bytesWritten >= maxBytes_) {
            errno = EPIPE;
            return -1;
        }
        bytesWritten += size;
        tail.assign(bytes + size - std::min<std::size_t>(size, 256), std::min<std::size_t>(size, 256));
        return ::write(devNull_, buffer, size);
    }
    bool canRead(int) override { return true; }
    bool canWrite(int) override { return true; }
    bool isTerminal(int) override { return false; }
    const char* programName() override { return "hladiny"; }
    [[noreturn]] void terminate(int) override { throw Stop{}; }

    std::uint64_t bytesWritten = 0;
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

struct Measured {
    double seconds;
    std::uint64_t numbers;
    std::uint64_t bytes;
};

Measured runScan(ScanFunction scan, std::int64_t start, std::uint64_t maxBytes) {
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
        std::fprintf(stderr, "check failed: the window at %lld does not begin with its number\n",
                     static_cast<long long>(start));
        std::exit(1);
    }
    const std::int64_t last = sink.lastNumber();
    if (last < start) {
        std::fprintf(stderr, "check failed: no number line at the end of the window at %lld\n",
                     static_cast<long long>(start));
        std::exit(1);
    }
    return {elapsed, static_cast<std::uint64_t>(last - start + 1), sink.bytesWritten};
}

// The floor: the same kinds of lines for every number from 1 up, formatted
// with std::to_chars and written to /dev/null in 1 MiB blocks. Which line
// each number gets is worked out block by block beforehand, not timed.
double formatFloor(std::uint64_t* bytesOut) {
    BlockSieve sieve(kUpperBound + 2);
    TrialDivider divider(kUpperBound + 2);
    Factorization factors;
    sieve.start(1);
    static char buffer[1 << 20];
    static std::uint8_t kind[BlockSieve::kBlockSize];  // 0 number, 1 reliable, 2 abundant
    const int devNull = open("/dev/null", O_WRONLY);
    std::size_t used = 0;
    std::uint64_t bytes = 0;
    double timed = 0;
    bool previousScreened = false;
    for (std::uint32_t base = 1; base <= static_cast<std::uint32_t>(kUpperBound) + 1;
         base += BlockSieve::kBlockSize) {
        sieve.sieveNext();
        for (std::uint32_t i = 0; i < BlockSieve::kBlockSize; ++i) {
            const bool screened = sieve.screened(i) && !previousScreened;
            previousScreened = screened;
            kind[i] = screened ? 1 : 0;
            if (!screened && sieve.mayBeAbundant(i)) {
                divider.factorize(base + i, factors);
                if (divisorSum(factors) > 2ull * (base + i)) kind[i] = 2;
            }
        }
        const auto begin = Clock::now();
        const std::uint32_t end = std::min<std::uint64_t>(BlockSieve::kBlockSize,
                                                          std::uint64_t{kUpperBound} + 2 - base);
        for (std::uint32_t i = 0; i < end; ++i) {
            if (used > sizeof buffer - 256) {
                bytes += used;
                if (::write(devNull, buffer, used) < 0) std::exit(1);
                used = 0;
            }
            buffer[used++] = ' ';
            used = static_cast<std::size_t>(std::to_chars(buffer + used, buffer + sizeof buffer, base + i).ptr - buffer);
            if (kind[i] == 1) {
                std::memcpy(buffer + used, "  ...radek koresponduje se spolehlivou hodnotou!\r\n", 50);
                used += 50;
                continue;
            }
            buffer[used++] = '\r';
            buffer[used++] = '\n';
            if (kind[i] == 2) {
                std::memcpy(buffer + used, "  ", 2);
                used += 2;
                used = static_cast<std::size_t>(std::to_chars(buffer + used, buffer + sizeof buffer, base + i).ptr - buffer);
                std::memcpy(buffer + used, "    abundance  ...v tomto radku jsou stavy pro kontrolu;\r\n", 58);
                used += 58;
            }
        }
        timed += seconds(begin);
    }
    bytes += used;
    if (::write(devNull, buffer, used) < 0) std::exit(1);
    close(devNull);
    *bytesOut = bytes;
    return timed;
}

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

    std::printf("%-34s %14s %14s\n", "window", "numbers", "numbers/s");
    struct Window {
        const char* name;
        std::int64_t start;
    };
    for (const Window w : {Window{"from 1", 1}, Window{"from 10^6", 1000000},
                           Window{"from 10^9", 1000000000}, Window{"last 30 million", kUpperBound - 30000000}}) {
        const Measured m = runScan(fastScan, w.start, std::uint64_t{400} << 20);
        std::printf("fast scan %-24s %14llu %14.3g\n", w.name, static_cast<unsigned long long>(m.numbers),
                    m.numbers / m.seconds);
    }

    const Measured slow = runScan(scanRange, 1000000000, 1 << 20);
    std::printf("%-34s %14llu %14.3g\n", "straightforward scan from 10^9",
                static_cast<unsigned long long>(slow.numbers), slow.numbers / slow.seconds);

    if (!quick) {
        const Measured whole = runScan(fastScan, 1, ~std::uint64_t{0});
        std::uint64_t floorBytes = 0;
        const double floor = formatFloor(&floorBytes);
        std::printf("\nwhole range from 1, run mode 0:  %.2f s, %llu numbers, %llu bytes\n", whole.seconds,
                    static_cast<unsigned long long>(whole.numbers), static_cast<unsigned long long>(whole.bytes));
        std::printf("format-and-write floor:          %.2f s, %llu bytes (level lines left out)\n", floor,
                    static_cast<unsigned long long>(floorBytes));
        std::printf("whole range / floor:             %.2f\n", whole.seconds / floor);
        std::printf("peak memory, last 50 million:    %ld KiB\n", peakMemoryKiB(50000000));
    }
    return 0;
}
