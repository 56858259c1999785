// Speed and memory of the scan, printed as figures for docs/PERFORMANCE.md.
//
//   1. numbers per second of the fast scan over windows at 1, 10^6, 10^9 and
//      the top of the range, output written to /dev/null;
//   2. the straightforward per-number scan's rate near 10^9;
//   3. the facts of a block a number, one thread: the sieve alone, the facts
//      from the sieve and the generated facts, their level counts compared;
//   4. the whole range from start value 1 in run mode 0, and its floor: the
//      same program with the facts of every block worked out beforehand (not
//      timed), so that only writing the lines is left: the same bytes, made
//      by the same code, through the same console, to /dev/null and a pipe;
//   5. the longest subset search in the range and the slowest block of facts;
//   6. the real binary's peak memory over the last 50 million numbers.
// Each figure's output is checked before it is trusted: the windows must
// begin with the start value's own line, the whole range must have the
// known length and level count, and the floor the same bytes as the scan.
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <bit>
#include <charconv>
#include <chrono>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "classify/block_sieve.h"
#include "classify/divisor_list.h"
#include "classify/divisor_subset_sum.h"
#include "classify/factorize.h"
#include "classify/number_kind.h"
#include "classify/screen_table.h"
#include "classify/subset_search.h"
#include "console/console_io.h"
#include "dialogue/dialogue.h"
#include "fast_scan/fast_scan.h"
#include "fast_scan/generated_facts.h"
#include "fast_scan/sieved_facts.h"
#include "scan/scan_range.h"
#include "scan/screening_step.h"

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
    // To /dev/null, or to `out` (a pipe whose buffer holds `pipeBuffer`).
    NullSink(std::string answers, std::uint64_t maxBytes, int out = -1, std::size_t pipeBuffer = 0)
        : answers_(std::move(answers)),
          maxBytes_(maxBytes),
          devNull_(out >= 0 ? out : open("/dev/null", O_WRONLY)),
          ownsOutput_(out < 0),
          pipeBuffer_(pipeBuffer) {}
    ~NullSink() override {
        if (ownsOutput_) close(devNull_);
    }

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
        tail.append(bytes + size - std::min<std::size_t>(size, 512), std::min<std::size_t>(size, 512));
        if (tail.size() > 512) tail.erase(0, tail.size() - 512);
        // A checksum that costs little next to the write: the sum of the
        // 8-byte words at 4 KiB steps, and the sizes.
        for (std::size_t at = 0; at + 8 <= size; at += 4096) {
            std::uint64_t word;
            std::memcpy(&word, bytes + at, 8);
            checksum = checksum * 31 + word;
        }
        checksum = checksum * 31 + size;
        std::size_t done = 0;
        while (done < size) {
            const ssize_t n = ::write(devNull_, bytes + done, size - done);
            if (n <= 0) return Transfer::refused({0, errno});
            done += static_cast<std::size_t>(n);
        }
        return Transfer::moved(size);
    }
    bool inputReadable() override { return true; }
    OutputKind openOutput() override { return {true, false, pipeBuffer_}; }
    std::size_t programName(char* name, std::size_t room) override {
        const std::size_t length = std::min<std::size_t>(room, 7);
        std::memcpy(name, "hladiny", length);
        return length;
    }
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
    bool ownsOutput_;
    std::size_t pipeBuffer_;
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

// Starts `program` with `input` as its standard input and /dev/null as its
// standard output; closes `parentEnd` in the child.
pid_t spawnToDevNull(const char* program, int input, int parentEnd) {
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(input, 0);
        const int devNull = open("/dev/null", O_WRONLY);
        dup2(devNull, 1);
        close(input);
        close(parentEnd);
        execlp(program, program, static_cast<char*>(nullptr));
        _exit(127);
    }
    return pid;
}

// Where the output goes: /dev/null, or a pipe read by `cat > /dev/null`.
enum class Output { kDevNull, kPipeToCat };

Measured runScan(Scanner& scan, std::int64_t start, std::uint64_t maxBytes,
                 Output output = Output::kDevNull) {
    static ScanStorage storage;
    int pipeEnds[2] = {-1, -1};
    pid_t cat = -1;
    std::size_t pipeBuffer = 0;
    const auto begin = Clock::now();
    if (output == Output::kPipeToCat) {
        // The same pipe as the program's: its buffer asked to be 1 MiB.
        if (pipe(pipeEnds) != 0) checkFailed("no pipe");
        (void)fcntl(pipeEnds[1], F_SETPIPE_SZ, 1 << 20);
        pipeBuffer = static_cast<std::size_t>(fcntl(pipeEnds[1], F_GETPIPE_SZ));
        cat = spawnToDevNull("cat", pipeEnds[0], pipeEnds[1]);
        close(pipeEnds[0]);
    }
    NullSink sink("0\n" + std::to_string(start) + "\n", maxBytes, pipeEnds[1], pipeBuffer);
    ConsoleIO io(sink);
    try {
        runDialogue(io, storage, scan);
        io.finish();
    } catch (const Stop&) {
    }
    if (cat > 0) {
        close(pipeEnds[1]);
        int status = 0;
        waitpid(cat, &status, 0);  // the time counts until the reader has it all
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
// handed over as they are: the scan's work on the numbers left out. Shared
// by the lanes of a scan on worker threads.
class PrecomputedFacts final : public BlockFactsSource {
public:
    using Blocks = std::vector<BlockFacts>;

    static std::shared_ptr<const Blocks> workOut(std::uint32_t blockSize, std::uint32_t start) {
        ScreenTable table;
        fillScreenTable(table);
        GeneratedFacts generated(blockSize);
        generated.prepare(start);
        auto blocks = std::make_shared<Blocks>();
        const auto last = static_cast<std::uint32_t>(kLastExamined);
        for (std::uint32_t first = start; first <= last; first += blockSize) {
            blocks->emplace_back(blockSize);
            generated.find(blocks->back(), first, std::min(blockSize, last - first + 1), table, start);
        }
        return blocks;
    }

    PrecomputedFacts(std::shared_ptr<const Blocks> blocks, std::uint32_t start)
        : blocks_(std::move(blocks)), start_(start) {}

    const BlockFacts& find(BlockFacts&, std::uint32_t first, std::uint32_t, const ScreenTable&,
                           std::uint32_t) override {
        return (*blocks_)[(first - start_) / FastScanOptions::kBlockSize];
    }

private:
    std::shared_ptr<const Blocks> blocks_;
    std::uint32_t start_;
};

// Peak memory of the real binary over the last `numbers` numbers.
long peakMemoryKiB(std::int64_t numbers) {
    int in[2];
    if (pipe(in) != 0) return -1;
    const pid_t pid = spawnToDevNull(HLADINY_BINARY, in[0], in[1]);
    close(in[0]);
    const std::string answers = "0\n" + std::to_string(kUpperBound - numbers + 2) + "\n\n";
    if (::write(in[1], answers.data(), answers.size()) < 0) return -1;
    close(in[1]);
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    return usage.ru_maxrss;
}

// What the block facts are worked out with on one thread: the facts
// generated from the candidates' prefixes (the scan's), those of the block
// sieve with factoring (the scan's before), and a sieve of its own.
struct FactsAtHand {
    FactsAtHand() {
        fillScreenTable(table);
        generated.prepare(2);
    }

    ScreenTable table;
    GeneratedFacts generated{kBlock};
    SievedFacts sieved{kBlock};
    BlockFacts scratch{kBlock};
    BlockSieve sieve{static_cast<std::uint32_t>(kLastExamined)};
    TrialDivider divider{static_cast<std::uint32_t>(kLastExamined)};
    static constexpr std::uint32_t kBlock = FastScanOptions::kBlockSize;
};

// The facts of 200 blocks on one thread, per number: the block sieve alone,
// the facts from it (sieve, pass rule, the numbers factored and decided),
// and the facts generated from the prefixes. The fastest of five rounds; the
// levels found are checked against each other.
void blockFacts() {
    static volatile std::uint64_t sink = 0;
    constexpr int kBlocks = 200;
    constexpr int kRounds = 5;
    constexpr std::uint32_t kBlock = FactsAtHand::kBlock;
    FactsAtHand at;
    const double numbers = double(kBlocks) * kBlock;
    std::printf("\nblock facts, one thread     sieve ns   sieved facts ns   generated facts ns"
                "   (a number; fastest of %d)\n", kRounds);
    for (const std::uint32_t from : {2u, 1000000000u}) {
        double sieveOnly = 1e30;
        double sieved = 1e30;
        double generated = 1e30;
        std::int64_t levels = -1;
        for (int round = 0; round < kRounds; ++round) {
            auto begin = Clock::now();
            for (std::uint32_t b = 0; b < kBlocks; ++b) {
                at.sieve.sieve(from + b * kBlock);
                // Read, so that the sieve is not left out.
                sink = sink + at.sieve.mayBeAbundantWord(b % 64);
            }
            sieveOnly = std::min(sieveOnly, seconds(begin));
            // Block 0 of a scan from `from` starts each source on the scan
            // (the generated facts file every prefix then, which the
            // program does once a scan): kept out of the time.
            std::int64_t bySieve = at.sieved.find(at.scratch, from, kBlock, at.table, from).levels;
            begin = Clock::now();
            for (std::uint32_t b = 1; b <= kBlocks; ++b) {
                bySieve += at.sieved.find(at.scratch, from + b * kBlock, kBlock, at.table, from).levels;
            }
            sieved = std::min(sieved, seconds(begin));
            std::int64_t byPrefixes = at.generated.find(at.scratch, from, kBlock, at.table, from).levels;
            begin = Clock::now();
            for (std::uint32_t b = 1; b <= kBlocks; ++b) {
                byPrefixes += at.generated.find(at.scratch, from + b * kBlock, kBlock, at.table, from).levels;
            }
            generated = std::min(generated, seconds(begin));
            if (bySieve != byPrefixes || (levels >= 0 && bySieve != levels)) {
                checkFailed("the block facts differ between their sources or rounds");
            }
            levels = bySieve;
        }
        std::printf("from %-22u %9.2f %17.2f %20.2f\n", from, sieveOnly / numbers * 1e9,
                    sieved / numbers * 1e9, generated / numbers * 1e9);
    }
}

// The longest single steps of the scan over the whole range: the number
// whose subset search takes the most calls (counted, so the same in every
// run), timed alone, and the slowest block's facts. These bound how long a
// line can wait on a console for the work that comes after it.
void slowestSteps() {
    FactsAtHand at;
    constexpr std::uint32_t kBlock = FactsAtHand::kBlock;
    Factorization factors;
    auto lists = std::make_unique<WorkLists>();
    SearchTrace most;
    std::uint32_t hardest = 0;
    double slowestBlock = 0;
    bool previous = false;
    for (std::uint32_t first = 2; first <= static_cast<std::uint32_t>(kLastExamined); first += kBlock) {
        const std::uint32_t count = std::min<std::uint32_t>(kBlock, static_cast<std::uint32_t>(kLastExamined) + 1 - first);
        const auto blockBegin = Clock::now();
        at.generated.find(at.scratch, first, count, at.table, 2);
        slowestBlock = std::max(slowestBlock, seconds(blockBegin));
        // The same candidates again, each abundant one searched in full.
        at.sieve.sieve(first);
        for (std::uint32_t w = 0; w < kBlock / 64; ++w) {
            const std::uint64_t divisible = at.sieve.divisibleWord(w);
            const std::uint64_t screened = screenedInPass(divisible, previous);
            previous = (screened >> 63) != 0;
            for (std::uint64_t c = at.sieve.mayBeAbundantWord(w) & ~screened & ~divisible; c != 0;
                 c &= c - 1) {
                const std::uint32_t n = first + w * 64 + static_cast<std::uint32_t>(std::countr_zero(c));
                if (n > static_cast<std::uint32_t>(kLastExamined)) break;
                at.divider.factorize(n, factors);
                const std::int64_t sum = static_cast<std::int64_t>(divisorSum(factors)) - n;
                if (sum <= n) continue;
                SearchTrace trace;
                someDivisorsAddUpTo(factors, sum - n, lists->oddDivisors, DivisorSet::kProper, &trace);
                if (trace.steps > most.steps) {
                    most = trace;
                    hardest = n;
                }
            }
        }
    }
    double alone = 1;
    for (int round = 0; round < 1000; ++round) {
        const auto begin = Clock::now();
        classifyByFactors(hardest, 0, at.divider, factors, *lists);
        alone = std::min(alone, seconds(begin));
    }
    std::printf("\nlongest subset search:           %u, %d calls, %d deep; "
                "decided in %.1f us\n",
                hardest, most.steps, most.maxDepth, alone * 1e6);
    std::printf("slowest block of facts:          %.2f ms (%u numbers, one thread)\n",
                slowestBlock * 1e3, kBlock);
}

void checkWholeRange(const Measured& m) {
    if (m.bytes != 29602385910u ||
        m.tail.find("Celkem nalezeno hladin : 2143122\r\n") == std::string::npos) {
        checkFailed("the whole range is not the known 29602385910 bytes with 2143122 levels");
    }
}

// The whole range from 1, against its floor: the same program with the
// facts of every block worked out beforehand, so that only the lines are
// left to write. On the dialogue thread alone and on two worker threads,
// to /dev/null and through a pipe to cat.
constexpr int kWholeRangeRounds = 3;

// `only`, where given, names the one setup to run ("one", "two", "cat").
void wholeRange(const char* only = nullptr) {
    // The first pass goes the straightforward way, so the blocks of a scan
    // from 1 begin at 2.
    const auto facts = PrecomputedFacts::workOut(FastScanOptions::kBlockSize, 2);
    std::printf("\nwhole range from 1, run mode 0      scan s   floor s   scan/floor"
                "   (fastest of %d rounds)\n", kWholeRangeRounds);
    struct Setup {
        const char* key;
        const char* name;
        unsigned threads;
        Output output;
    };
    for (const Setup setup : {Setup{"one", "one thread, /dev/null", 1, Output::kDevNull},
                              Setup{"two", "two threads, /dev/null", 2, Output::kDevNull},
                              Setup{"cat", "two threads, | cat", 2, Output::kPipeToCat}}) {
        if (only != nullptr && std::strcmp(only, setup.key) != 0) continue;
        FastScanOptions options;
        options.threads = setup.threads;
        FastScan scan(options);
        options.makeSource = [&](std::uint32_t) {
            return std::make_unique<PrecomputedFacts>(facts, 2);
        };
        FastScan floorScan(options);
        // Scan and floor by turns, the fastest round of each: the machine's
        // other work slows single runs by a fifth and more.
        double scanSeconds = 1e30;
        double floorSeconds = 1e30;
        for (int round = 0; round < kWholeRangeRounds; ++round) {
            const Measured whole = runScan(scan, 1, ~std::uint64_t{0}, setup.output);
            checkWholeRange(whole);
            const Measured floor = runScan(floorScan, 1, ~std::uint64_t{0}, setup.output);
            if (floor.bytes != whole.bytes || floor.checksum != whole.checksum) {
                checkFailed("the floor did not write the scan's bytes");
            }
            scanSeconds = std::min(scanSeconds, whole.seconds);
            floorSeconds = std::min(floorSeconds, floor.seconds);
        }
        std::printf("%-34s %8.2f %9.2f %12.2f\n", setup.name, scanSeconds, floorSeconds,
                    scanSeconds / floorSeconds);
        std::fflush(stdout);
    }
}

}  // namespace

int main(int argc, char** argv) {
    const bool quick = argc > 1 && std::strcmp(argv[1], "--quick") == 0;
    if (argc > 1 && std::strcmp(argv[1], "--slowest") == 0) {
        slowestSteps();
        return 0;
    }
    if (argc > 1 && std::strcmp(argv[1], "--facts") == 0) {
        blockFacts();
        return 0;
    }
    if (argc > 1 && std::strcmp(argv[1], "--whole") == 0) {
        wholeRange(argc > 2 ? argv[2] : nullptr);
        return 0;
    }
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
                    static_cast<double>(m.numbers) / m.seconds);
    }

    StraightforwardScan straightforward;
    const Measured slow = runScan(straightforward, 1000000000, 1 << 20);
    std::printf("%-34s %14llu %14.3g\n", "straightforward scan from 10^9",
                static_cast<unsigned long long>(slow.numbers), static_cast<double>(slow.numbers) / slow.seconds);

    blockFacts();
    if (!quick) {
        wholeRange();
        slowestSteps();
    }
    std::printf("peak memory, last 50 million:    %ld KiB\n", peakKiB);
    return 0;
}
