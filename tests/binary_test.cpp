// The real binary as its users meet it: answers piped in, output to a file,
// a pipe, /dev/full and a closed stream, standard input closed or a
// directory, and a pseudo-terminal.
#include <gtest/gtest.h>

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <sched.h>
#include <pty.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <sstream>
#include <string>
#include <vector>

namespace {

const char* const kBinary = HLADINY_BINARY;
const char* const kHeapBudgetBinary = HLADINY_HEAP_BUDGET_BINARY;
const std::string kPrompt = " Zadejte hodnotu od : ";

// A cross build's program runs under its emulator (qemu-user), whose words
// come before the program's path; a native build has none. The emulator's
// own threads are counted apart from the program's lanes.
const std::string kLauncher = HLADINY_LAUNCHER;
#ifdef HLADINY_SANITIZED_BUILD
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif
constexpr int kLauncherThreads = HLADINY_LAUNCHER_THREADS;

// The command line that starts the program, for a shell.
std::string binaryCommand() {
    return kLauncher.empty() ? std::string(kBinary) : kLauncher + " " + kBinary;
}

// In a child: becomes `program` (through the emulator, if any).
[[noreturn]] void execBinary(const char* program) {
    std::vector<std::string> words;
    std::istringstream launcher(kLauncher);
    for (std::string word; launcher >> word;) words.push_back(word);
    words.emplace_back(program);
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    execvp(argv[0], argv.data());
    _exit(127);
}

struct Exit {
    int status = -1;   // exit status, or -1 when killed by a signal
    int signal = 0;
};

Exit waitFor(pid_t pid) {
    int raw = 0;
    waitpid(pid, &raw, 0);
    if (WIFSIGNALED(raw)) return {-1, WTERMSIG(raw)};
    return {WEXITSTATUS(raw), 0};
}

// Reads from fd until `enough` says so or the stream ends. (A program that
// hangs is CTest's timeout's to catch.)
std::string readUntil(int fd, const std::function<bool(const std::string&)>& enough) {
    std::string text;
    char buffer[65536];
    while (!enough(text)) {
        const ssize_t got = read(fd, buffer, sizeof buffer);
        if (got <= 0) break;
        text.append(buffer, static_cast<std::size_t>(got));
    }
    return text;
}

std::string readAll(int fd) {
    return readUntil(fd, [](const std::string&) { return false; });
}

struct BinaryRun {
    std::string output;
    std::string error;
    Exit exit;
};

// Starts the binary (or another build of the program) with `in`, `out` and
// `err` as its standard streams (-1 keeps the test's own); in the child,
// `closed` are closed first and `setUpChild` may rearrange the streams
// after that.
pid_t spawnBinary(int in, int out, int err, std::initializer_list<int> closed,
                  const std::function<void()>& setUpChild = {}, const char* program = kBinary) {
    const pid_t pid = fork();
    if (pid == 0) {
        if (in >= 0) dup2(in, 0);
        if (out >= 0) dup2(out, 1);
        if (err >= 0) dup2(err, 2);
        for (int fd : closed) close(fd);
        if (setUpChild) setUpChild();
        execBinary(program);
    }
    return pid;
}

// Runs the binary with `input` on a pipe and standard output and error on
// pipes that are read to their end (standard output up to `keep` bytes,
// then closed); `setUpChild` may put other streams in their place.
BinaryRun runBinary(const std::string& input, std::function<void()> setUpChild = {},
                    std::size_t keep = std::string::npos, const char* program = kBinary) {
    int in[2], out[2], err[2];
    EXPECT_EQ(pipe(in), 0);
    EXPECT_EQ(pipe(out), 0);
    EXPECT_EQ(pipe(err), 0);
    const pid_t pid = spawnBinary(in[0], out[1], err[1],
                                  {in[0], in[1], out[0], out[1], err[0], err[1]}, setUpChild, program);
    close(in[0]);
    close(out[1]);
    close(err[1]);
    signal(SIGPIPE, SIG_IGN);
    if (!input.empty()) (void)!write(in[1], input.data(), input.size());
    close(in[1]);
    BinaryRun run;
    run.output = readUntil(out[0], [&](const std::string& t) { return t.size() >= keep; });
    close(out[0]);
    run.error = readAll(err[0]);
    close(err[0]);
    run.exit = waitFor(pid);
    return run;
}

const std::string kTop =
    " 1222000000  ...radek koresponduje se spolehlivou hodnotou!\r\n 1222000001\r\n\r\n"
    "KONEC ROZSAHU !\r\n\r\n    Hladina nula je v bodu: 1222000000\r\n"
    "    Celkem nalezeno hladin : 0\r\n";

std::string readFile(const char* path) {
    std::ifstream file(path, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

TEST(Binary, PipedAnswersGiveTheWholeRunAndStatusZero) {
    const BinaryRun run = runBinary("1\r\n1222000000\r\n\r\n");
    EXPECT_EQ(run.exit.status, 0);
    EXPECT_EQ(run.error, "");
    EXPECT_EQ(run.output.substr(0, 2), "\r\n");
    EXPECT_EQ(run.output.substr(run.output.size() - kTop.size() - kPrompt.size()), kPrompt + kTop);
}

TEST(Binary, EndOfInputEndsEveryWait) {
    // The input ends inside the start value's line: the final wait returns.
    BinaryRun run = runBinary("2\r\n0\r\n1222000000");
    EXPECT_EQ(run.exit.status, 0);
    EXPECT_EQ(run.output.substr(run.output.size() - kTop.size()), kTop);
    // Byte 26 ends the input where it stands.
    run = runBinary("1\r\n1222000000\x1a\r\n");
    EXPECT_EQ(run.exit.status, 0);
    EXPECT_EQ(run.output.substr(run.output.size() - kTop.size()), kTop);
    // No input at all: start value 0, whose pass goes on to examine 1.
    run = runBinary("", {}, 4096);
    EXPECT_NE(run.output.find(kPrompt + " 0  ...radek koresponduje se spolehlivou hodnotou!\r\n 1\r\n"),
              std::string::npos);
}

TEST(Binary, OutputToAFileHoldsEverything) {
    char path[] = "/tmp/hladiny-out-XXXXXX";
    const int fd = mkstemp(path);
    ASSERT_GE(fd, 0);
    const BinaryRun run = runBinary("2\n0\n1221999999\n\n\n", [fd] { dup2(fd, 1); });
    close(fd);
    const std::string text = readFile(path);
    unlink(path);
    EXPECT_EQ(run.exit.status, 0);
    const std::string end = " 1222000001\r\n\r\nKONEC ROZSAHU !\r\n\r\n    Hladina nula je v bodu: 1221999999\r\n"
                            "    Celkem nalezeno hladin : 0\r\n";
    EXPECT_EQ(text.substr(text.size() - end.size()), end);
}

// The ends of a run through the failure report, each as the user meets it:
// the streams the program gets, its report, and what its output ends with.
struct FailureRun {
    const char* name;
    const char* input;
    std::function<void()> setUpChild;
    std::size_t keep;          // bytes of standard output read before the reader goes away
    const char* report;        // the whole of standard error
    const char* outputEnd;     // what standard output ends with, or nullptr
};

void PrintTo(const FailureRun& run, std::ostream* out) { *out << run.name; }

class BinaryFailure : public ::testing::TestWithParam<FailureRun> {};

TEST_P(BinaryFailure, EndsWithTheReportAndStatusOne) {
    const FailureRun& c = GetParam();
    const BinaryRun run = runBinary(c.input, c.setUpChild, c.keep);
    EXPECT_EQ(run.exit.signal, 0);
    EXPECT_EQ(run.exit.status, 1);
    EXPECT_EQ(run.error, c.report);
    if (c.outputEnd != nullptr) {
        const std::string end = c.outputEnd;
        ASSERT_GE(run.output.size(), end.size());
        EXPECT_EQ(run.output.substr(run.output.size() - end.size()), end);
    }
}

// Opens `path` for writing as the child's standard output.
void outputTo(const char* path) {
    const int fd = open(path, O_WRONLY);
    dup2(fd, 1);
    close(fd);
}

INSTANTIATE_TEST_SUITE_P(
    Streams, BinaryFailure,
    ::testing::Values(
        FailureRun{"MalformedAnswer", "1\r\nabc\r\n", {}, std::string::npos,
                   "Exception EInOutError in module hladiny at 00401B28.\r\nInvalid numeric input.\r\n\r\n",
                   " Zadejte hodnotu od : "},
        FailureRun{"OutputToDevFull", "1\r\n1\r\n", [] { outputTo("/dev/full"); }, std::string::npos,
                   "Exception EInOutError in module hladiny at 00402C6E.\r\nI/O error 28.\r\n\r\n",
                   nullptr},
        FailureRun{"OutputClosed", "1\r\n1\r\n", [] { close(1); }, std::string::npos,
                   "Exception EInOutError in module hladiny at 00402C04.\r\nI/O error 105.\r\n\r\n",
                   nullptr},
        FailureRun{"InputClosed", "", [] { close(0); }, std::string::npos,
                   "Exception EInOutError in module hladiny at 00401A10.\r\nI/O error 104.\r\n\r\n",
                   "  2 - najdu zadanou hladinu\r\n"},
        // Input that cannot be opened, then held output that cannot be
        // written out before the report: the report names the write.
        FailureRun{"InputClosedOutputFull", "",
                   [] {
                       close(0);
                       outputTo("/dev/full");
                   },
                   std::string::npos,
                   "Exception EInOutError in module hladiny at 00402C6E.\r\nI/O error 28.\r\n\r\n", nullptr},
        FailureRun{"InputADirectory", "",
                   [] {
                       const int dir = open("/", O_RDONLY | O_DIRECTORY);
                       dup2(dir, 0);
                   },
                   std::string::npos,
                   "Exception EInOutError in module hladiny at 00401A4C.\r\nI/O error 21.\r\n\r\n",
                   "  2 - najdu zadanou hladinu\r\n"},
        FailureRun{"ReaderGoneAwayIsAFailureNotASignal", "0\r\n1\r\n", {}, 1 << 20,
                   "Exception EInOutError in module hladiny at 00402C6E.\r\nI/O error 32.\r\n\r\n",
                   nullptr}),
    [](const auto& test) { return std::string(test.param.name); });

TEST(Binary, AFileSizeLimitEndsInAReportAndKeepsWhatWasWritten) {
    // ulimit -f 8: the first write past 8 KiB is refused (EFBIG), not a
    // death by SIGXFSZ, and everything up to the limit stays in the file.
    char path[] = "/tmp/hladiny-limit-XXXXXX";
    const int fd = mkstemp(path);
    ASSERT_GE(fd, 0);
    const BinaryRun run = runBinary("0\n1221999000\n", [fd] {
        dup2(fd, 1);
        const rlimit limit{8192, 8192};
        setrlimit(RLIMIT_FSIZE, &limit);
    });
    close(fd);
    const std::string file = readFile(path);
    unlink(path);
    EXPECT_EQ(run.exit.signal, 0);
    EXPECT_EQ(run.exit.status, 1);
    EXPECT_EQ(run.error, "Exception EInOutError in module hladiny at 00402C6E.\r\nI/O error 27.\r\n\r\n");
    ASSERT_EQ(file.size(), 8192u);
    const BinaryRun whole = runBinary("0\n1221999000\n");
    EXPECT_EQ(file, whole.output.substr(0, 8192));
}

// The manual's way to count the levels (docs/hladiny.1, EXAMPLES: grep -c
// 'hladina nalezena'), run as a shell runs it, gives the summary's count:
// no other line says it, not the banner, not the summary.
TEST(Binary, TheManualsCountOfLevelsIsTheSummarys) {
    const std::string answers = "0\n1221000001\n";
    const BinaryRun run = runBinary(answers);
    const std::string summary = "Celkem nalezeno hladin : ";
    const std::size_t at = run.output.rfind(summary);
    ASSERT_NE(at, std::string::npos);
    const long expected = std::strtol(run.output.c_str() + at + summary.size(), nullptr, 10);
    ASSERT_GT(expected, 0);
    const std::string command = "printf '0\\n1221000001\\n' | " + binaryCommand() + " | grep -c 'hladina nalezena'";
    FILE* pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    char line[64] = {};
    ASSERT_NE(std::fgets(line, sizeof line, pipe), nullptr);
    pclose(pipe);
    EXPECT_EQ(std::strtol(line, nullptr, 10), expected);
}

// A run short of memory ends as the run without a limit did (true), or
// with a part of its output and the failure report that begins with
// `report`, status 1.
bool endsAsTheFreeRunOrReports(const BinaryRun& free, const BinaryRun& limited, const std::string& report) {
    if (limited.exit.status == 0) {
        EXPECT_TRUE(limited.output == free.output);
        EXPECT_EQ(limited.error, "");
        return true;
    }
    EXPECT_EQ(limited.exit.status, 1);
    EXPECT_EQ(free.output.compare(0, limited.output.size(), limited.output), 0);
    EXPECT_TRUE(limited.error.starts_with(report)) << limited.error;
    EXPECT_TRUE(limited.error.ends_with(".\r\n\r\n")) << limited.error;
    return false;
}

// A limit on the address space (RLIMIT_AS) or on the data segment and the
// heap (RLIMIT_DATA), stepped from the loader's floor up: at every step the
// program either does with less (fewer lanes, smaller chunks, the
// straightforward passes) and writes the same bytes with status 0, or ends
// with what it wrote before, the report "Out of memory." and status 1;
// never by a signal or an abort. The floor, the least limit at which the
// loader starts the program at all, is found here: in 4 KiB steps from it
// up to 1 MiB above it, then in 256 KiB steps up to where two lanes run.
// (The sanitizers reserve far more address space than that: not there.)
struct MemoryLimit {
    const char* name;
    int resource;
};

void PrintTo(const MemoryLimit& limit, std::ostream* out) { *out << limit.name; }

BinaryRun runLimited(const std::string& input, int resource, rlim_t bytes, std::size_t keep = std::string::npos) {
    return runBinary(
        input,
        [resource, bytes] {
            const rlimit limit{bytes, bytes};
            setrlimit(resource, &limit);
        },
        keep);
}

// The loader's own failure: its message, status 127, and not a byte of the
// program's.
bool loaderFailed(const BinaryRun& run) { return run.exit.status == 127 && run.output.empty(); }

// The least limit, to 4 KiB, at which the loader starts the program (0
// where it does not start under 256 MiB).
rlim_t loaderFloor(const std::string& input, int resource) {
    constexpr rlim_t kStep = 4096;
    rlim_t fails = 0;
    rlim_t starts = rlim_t{256} << 20;
    if (loaderFailed(runLimited(input, resource, starts))) return 0;
    while (starts - fails > kStep) {
        const rlim_t middle = (fails + starts) / 2 / kStep * kStep;
        (loaderFailed(runLimited(input, resource, middle)) ? fails : starts) = middle;
    }
    std::printf("the loader's floor: %llu KiB\n", static_cast<unsigned long long>(starts >> 10));
    return starts;
}

// How far above the loader's floor of the address space two lanes run
// (docs/PERFORMANCE.md, Memory).
constexpr rlim_t kTwoLanesAboveTheFloor = rlim_t{8} << 20;

class ShortOfMemory : public ::testing::TestWithParam<MemoryLimit> {};

TEST_P(ShortOfMemory, EveryLimitEndsAsTheFreeRunOrInTheReport) {
    if (kSanitized) GTEST_SKIP() << "the sanitizers need more address space than the limits tried";
    if (!kLauncher.empty()) {
        GTEST_SKIP() << "the limit holds the emulator's memory, not the program's "
                        "(Binary.AHeapBudgetIsDoneWithOrReported covers the ladder)";
    }
    constexpr rlim_t kStep = 4096;
    const int resource = GetParam().resource;
    // One block of the fast scan after its first pass.
    const std::string input = "0\n1221999900\n";
    const BinaryRun free = runBinary(input);
    ASSERT_EQ(free.exit.status, 0);

    const rlim_t floor = loaderFloor(input, resource);
    ASSERT_NE(floor, 0u);

    int sameBytes = 0;
    int reports = 0;
    const auto check = [&](rlim_t bytes) {
        SCOPED_TRACE(::testing::Message() << (bytes >> 10) << " KiB");
        const BinaryRun limited = runLimited(input, resource, bytes);
        ASSERT_EQ(limited.exit.signal, 0);
        ASSERT_FALSE(loaderFailed(limited));
        (endsAsTheFreeRunOrReports(free, limited, "Exception EOutOfMemory") ? sameBytes : reports) += 1;
    };
    for (rlim_t bytes = floor; bytes <= floor + (rlim_t{1} << 20); bytes += kStep) check(bytes);

    const rlim_t twoLanes = floor + kTwoLanesAboveTheFloor;  // BinaryLanes.TwoRunWithinTheLadder
    for (rlim_t bytes = floor + (rlim_t{1} << 20); bytes <= twoLanes; bytes += 64 * kStep) check(bytes);
    std::printf("%d runs with the free run's bytes, %d with the report\n", sameBytes, reports);
    EXPECT_GT(sameBytes, 200);  // the straightforward passes need no more than the console's buffers
}

INSTANTIATE_TEST_SUITE_P(Limits, ShortOfMemory,
                         ::testing::Values(MemoryLimit{"AddressSpace", RLIMIT_AS},
                                           MemoryLimit{"DataSize", RLIMIT_DATA}),
                         [](const auto& limit) { return std::string(limit.param.name); });

// The heap budget build of the program (tests/heap_budget.cpp) with
// `variable` set to `value`.
BinaryRun runHeapBudgetBuild(const std::string& input, const char* variable, std::size_t value) {
    return runBinary(
        input, [variable, value] { setenv(variable, std::to_string(value).c_str(), 1); }, std::string::npos,
        kHeapBudgetBinary);
}

// The same, or the report "Out of memory." (in its module's name).
bool endsAsTheFreeRunOrOutOfMemory(const BinaryRun& free, const BinaryRun& limited) {
    if (endsAsTheFreeRunOrReports(free, limited, "Exception EOutOfMemory")) return true;
    EXPECT_TRUE(limited.error.ends_with(" at 00404B10.\r\nOut of memory.\r\n\r\n")) << limited.error;
    return false;
}

// The same ladder, with the allocations themselves refused past a budget
// of heap bytes (tests/heap_budget.cpp): fewer lanes, smaller chunks, the
// straightforward passes, the console's smaller buffers, down to no heap at
// all; the report where a list that the scan cannot do without is refused.
// It reaches the program under an emulator too.
TEST(Binary, AHeapBudgetIsDoneWithOrReported) {
    const std::string input = "0\n1221999000\n";
    const BinaryRun free = runBinary(input);
    ASSERT_EQ(free.exit.status, 0);
    int sameBytes = 0;
    int reports = 0;
    for (std::size_t budget = std::size_t{64} << 20; ; budget = budget * 3 / 4) {
        if (budget < 512) budget = 0;
        SCOPED_TRACE(::testing::Message() << budget << " bytes of heap");
        const BinaryRun limited = runHeapBudgetBuild(input, "HLADINY_HEAP_BUDGET", budget);
        ASSERT_EQ(limited.exit.signal, 0);
        (endsAsTheFreeRunOrOutOfMemory(free, limited) ? sameBytes : reports) += 1;
        if (budget == 0) {
            EXPECT_EQ(limited.exit.status, 0);
            break;
        }
    }
    // The straightforward passes need no heap: the console's own small
    // buffers do, down to no heap at all.
    EXPECT_GT(sameBytes, 40);
    std::printf("%d runs with the free run's bytes, %d with the report\n", sameBytes, reports);
}

// Every allocation of the run refused in turn, and every one after it (the
// heap budget build's HLADINY_HEAP_ALLOCATIONS): whether the memory was one
// the program does without (the console's buffers, the tables, the chunks,
// a thread's) or one it cannot (a list, through its operator new), the run
// ends as the free run did or in the report "Out of memory.", never by a
// signal or an abort.
TEST(Binary, EveryAllocationRefusedInTurnIsDoneWithOrReported) {
    const std::string input = "0\n1221999900\n";
    const BinaryRun free = runBinary(input);
    ASSERT_EQ(free.exit.status, 0);
    int sameBytes = 0;
    int reports = 0;
    // Under an emulator, every fifth.
    const int step = kLauncher.empty() ? 1 : 5;
    for (int granted = 0; granted <= 300; granted += step) {
        SCOPED_TRACE(::testing::Message() << granted << " allocations granted");
        const BinaryRun limited = runHeapBudgetBuild(input, "HLADINY_HEAP_ALLOCATIONS", std::size_t(granted));
        ASSERT_EQ(limited.exit.signal, 0);
        (endsAsTheFreeRunOrOutOfMemory(free, limited) ? sameBytes : reports) += 1;
    }
    std::printf("%d runs with the free run's bytes, %d with the report\n", sameBytes, reports);
    EXPECT_GT(reports, 0);  // the lists that the fast scan cannot do without
    EXPECT_GT(sameBytes, 0);
}

TEST(Binary, SmallLimitsGiveTheSameBytes) {
    // 64 MiB of address space and 8 descriptors. (The sanitizers reserve
    // far more address space than that, so there only the descriptors.)
    const std::string input = "0\n1221000000\n";
    const BinaryRun free = runBinary(input);
    const BinaryRun limited = runBinary(input, [] {
#ifndef HLADINY_SANITIZED_BUILD
        const rlimit space{64 << 20, 64 << 20};
        setrlimit(RLIMIT_AS, &space);
#endif
        const rlimit files{8, 8};
        setrlimit(RLIMIT_NOFILE, &files);
    });
    EXPECT_EQ(limited.exit.status, 0);
    EXPECT_EQ(limited.error, "");
    EXPECT_EQ(limited.output.size(), free.output.size());
    EXPECT_TRUE(limited.output == free.output);
}

TEST(Binary, AGigabyteAnswerLineKeepsMemorySmall) {
    // 1 GiB of digits without a line end: the token is its first 32 bytes
    // (out of range), the rest is dropped up to the end of the input.
#ifdef HLADINY_SANITIZED_BUILD
    constexpr std::size_t kSize = std::size_t{1} << 27;
#else
    constexpr std::size_t kSize = std::size_t{1} << 30;
#endif
    signal(SIGPIPE, SIG_IGN);
    int in[2], err[2];
    ASSERT_EQ(pipe(in), 0);
    ASSERT_EQ(pipe(err), 0);
    const int devNull = open("/dev/null", O_WRONLY);
    const pid_t pid = spawnBinary(in[0], devNull, err[1], {in[0], in[1], err[0], err[1], devNull});
    close(devNull);
    close(in[0]);
    close(err[1]);
    std::string chunk(1 << 20, '7');
    chunk.replace(0, 3, "1\r\n");
    for (std::size_t sent = 0; sent < kSize; sent += chunk.size()) {
        if (write(in[1], chunk.data(), chunk.size()) != static_cast<ssize_t>(chunk.size())) break;
        chunk.assign(1 << 20, '7');
    }
    close(in[1]);
    const std::string error = readAll(err[0]);
    close(err[0]);
    int raw = 0;
    rusage usage{};
    wait4(pid, &raw, 0, &usage);
    EXPECT_EQ(WEXITSTATUS(raw), 1);
    EXPECT_EQ(error, "Exception EInOutError in module hladiny at 00401B28.\r\nInvalid numeric input.\r\n\r\n");
#ifndef HLADINY_SANITIZED_BUILD
    // (Under an emulator the figure is the emulator's, translated code and all.)
    if (kLauncher.empty()) {
        EXPECT_LT(usage.ru_maxrss, 16 * 1024) << "KiB";
    }
#endif
}

// --- Pauses, with the input kept open ------------------------------------

struct Live {
    pid_t pid;
    int input;   // to the program
    int output;  // from the program (a pipe, or the terminal's master side)
};

Live startLive(bool terminal, bool echo = true, const std::function<void()>& setUpChild = {}) {
    Live live{};
    if (terminal) {
        // A terminal that echoes what is typed (unless told not to) but
        // passes the program's bytes through unchanged (no LF to CR LF on
        // the way out).
        termios mode{};
        mode.c_iflag = ICRNL;
        mode.c_lflag = ICANON | ISIG | (echo ? ECHO | ECHOE | ECHOK : 0);
        mode.c_cflag = CS8 | CREAD;
        mode.c_cc[VMIN] = 1;
        mode.c_cc[VEOF] = 4;
        mode.c_cc[VERASE] = 127;
        mode.c_cc[VINTR] = 3;
        cfsetispeed(&mode, B38400);
        cfsetospeed(&mode, B38400);
        int master = -1;
        live.pid = forkpty(&master, nullptr, &mode, nullptr);
        if (live.pid == 0) execBinary(kBinary);
        live.input = master;
        live.output = master;
        return live;
    }
    int in[2], out[2];
    EXPECT_EQ(pipe(in), 0);
    EXPECT_EQ(pipe(out), 0);
    live.pid = spawnBinary(in[0], out[1], -1, {in[0], in[1], out[0], out[1]}, setUpChild);
    close(in[0]);
    close(out[1]);
    live.input = in[1];
    live.output = out[0];
    return live;
}

void send(const Live& live, const std::string& text) {
    ASSERT_EQ(write(live.input, text.data(), text.size()), static_cast<ssize_t>(text.size()));
}

// Everything that arrives until `marker`, the end of what the program
// writes before it waits (a prompt, or a level's line with its line end).
// What it wrote after that before the wait, the next read begins with.
std::string readToPause(const Live& live, const std::string& marker) {
    return readUntil(live.output, [&](const std::string& t) { return t.find(marker) != std::string::npos; });
}

void stop(const Live& live) {
    kill(live.pid, SIGKILL);
    waitFor(live.pid);
    close(live.output);
    if (live.input != live.output) close(live.input);
}

const std::string kLevel5830 = "     5830 ...2. hladina nalezena! Hladina nula je v bodu: 4000\r\n";
const std::string kLevel7192 = "     7192 ...3. hladina nalezena! Hladina nula je v bodu: 4000\r\n";

TEST(BinaryPipes, APipeOnStandardOutputIsAskedForAOneMebibyteBuffer) {
    // Where the system allows a pipe that large, the program's output pipe
    // has it once the program has opened its output.
    std::ifstream maximum("/proc/sys/fs/pipe-max-size");
    long allowed = 0;
    if (!(maximum >> allowed) || allowed < (1 << 20)) GTEST_SKIP() << "pipes are limited here";
    const Live live = startLive(false);
    readToPause(live, "najdu zadanou hladinu\r\n");
    EXPECT_EQ(fcntl(live.output, F_GETPIPE_SZ), 1 << 20);
    stop(live);
}

TEST(BinaryPauses, RunModeTwoStopsAtTheWantedLevelThenAfterEachLevel) {
    const Live live = startLive(false);
    send(live, "2\n2\n4000\n");
    std::string text = readToPause(live, kLevel5830);
    // The output stops right after the wanted level's line, the first level
    // passed without a pause.
    EXPECT_EQ(text.substr(text.size() - kLevel5830.size()), kLevel5830);
    EXPECT_NE(text.find("     4030 ...1. hladina"), std::string::npos);
    send(live, "\n");
    text = readToPause(live, kLevel7192);
    EXPECT_EQ(text.substr(0, 8), " 5831\r\n ");
    EXPECT_EQ(text.substr(text.size() - kLevel7192.size()), kLevel7192);
    stop(live);
}

// The threads of a running process.
int threadsOf(pid_t pid) {
    int threads = 0;
    DIR* tasks = opendir(("/proc/" + std::to_string(pid) + "/task").c_str());
    if (tasks == nullptr) return -1;
    while (const dirent* entry = readdir(tasks)) threads += entry->d_name[0] != '.';
    closedir(tasks);
    return threads;
}

// The scan runs one lane per processor that the process may use (up to 8),
// the dialogue thread among them: confined to one processor, as by taskset
// or a container's set of processors, it has no other thread, whatever the
// machine has. Counted at the first level's pause, when every lane is up.
TEST(BinaryLanes, OneLanePerProcessorThatTheProcessMayUse) {
#if defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "ThreadSanitizer's runtime keeps a thread of its own in the program, "
                    "which the count cannot tell from a lane";
#endif
    cpu_set_t own;
    ASSERT_EQ(sched_getaffinity(0, sizeof own, &own), 0);
    int first = 0;
    while (!CPU_ISSET(first, &own)) ++first;
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(first, &one);
    const std::string level70 = "     70 ...1. hladina nalezena! Hladina nula je v bodu: 1\r\n";
    const auto threadsAtFirstLevel = [&](const std::function<void()>& setUpChild) {
        const Live live = startLive(false, true, setUpChild);
        send(live, "1\n1\n");
        readToPause(live, level70);
        const int threads = threadsOf(live.pid) - kLauncherThreads;
        stop(live);
        return threads;
    };
    EXPECT_EQ(threadsAtFirstLevel([&] { sched_setaffinity(0, sizeof one, &one); }), 1);
    EXPECT_EQ(threadsAtFirstLevel({}), std::min(CPU_COUNT(&own), 8));
}

// Two lanes run within the ladder of Limits/ShortOfMemory: at its top, a
// scan over two blocks has a thread for each (where the process may use two
// processors) at its first pause.
TEST(BinaryLanes, TwoRunWithinTheLadder) {
    if (kSanitized) GTEST_SKIP() << "the sanitizers need more address space than the limits tried";
    if (!kLauncher.empty()) GTEST_SKIP() << "the limit holds the emulator's memory, not the program's";
    cpu_set_t own;
    ASSERT_EQ(sched_getaffinity(0, sizeof own, &own), 0);
    const rlim_t floor = loaderFloor("0\n1221999900\n", RLIMIT_AS);
    ASSERT_NE(floor, 0u);
    const rlim_t bytes = floor + kTwoLanesAboveTheFloor;
    const Live live = startLive(false, false, [bytes] {
        const rlimit limit{bytes, bytes};
        setrlimit(RLIMIT_AS, &limit);
    });
    send(live, "1\n1221800001\n");
    readToPause(live, "1. hladina nalezena!");
    EXPECT_EQ(threadsOf(live.pid), std::min(CPU_COUNT(&own), 2));
    stop(live);
}

TEST(BinaryPauses, OnATerminalThePromptTakesTheAnswerAndLinesComeAtOnce) {
    const Live live = startLive(true);
    std::string text = readToPause(live, "najdu zadanou hladinu\r\n");
    send(live, "1\r");
    text = readToPause(live, kPrompt);
    // The prompt is on the screen, without a line end, before the answer.
    EXPECT_EQ(text.substr(text.size() - kPrompt.size()), kPrompt);
    send(live, "60\r");
    const std::string level = "     70 ...1. hladina nalezena! Hladina nula je v bodu: 60\r\n";
    text = readToPause(live, level);
    // The typed answer echoes on the prompt's line; every line up to the
    // level is there while the program waits.
    EXPECT_EQ(text.substr(0, 3), "60\n");
    EXPECT_NE(text.find(" 69\r\n 70\r\n  70    abundance"), std::string::npos);
    EXPECT_EQ(text.substr(text.size() - level.size()), level);
    send(live, "\r");
    text = readToPause(live, " 72  ...radek");
    EXPECT_NE(text.find(" 71\r\n"), std::string::npos);
    stop(live);
}

TEST(BinaryPauses, OnATerminalRunModeTwoShowsEverythingUpToTheWantedLevelAndNoMore) {
    const Live live = startLive(true, false);
    send(live, "2\r12\r1\r");
    const std::string level = "     10430 ...8. hladina nalezena! Hladina nula je v bodu: 1\r\n";
    const std::string wanted = "     11410 ...12. hladina nalezena! Hladina nula je v bodu: 1\r\n";
    std::string text = readToPause(live, wanted);
    EXPECT_NE(text.find(level), std::string::npos);
    ASSERT_GE(text.size(), wanted.size());
    EXPECT_EQ(text.substr(text.size() - wanted.size()), wanted);  // and nothing after it
    send(live, "\r");
    text = readToPause(live, "...13. hladina");
    EXPECT_EQ(text.substr(0, 8), " 11411\r\n");
    stop(live);
}

// Reads a terminal until the summary (how fast the lines come is
// hladiny_terminal_bench's).
std::string readTerminalToTheSummary(const Live& live) {
    return readUntil(live.output, [](const std::string& text) {
        return text.find("Celkem nalezeno hladin") != std::string::npos;
    });
}

TEST(BinaryTerminal, GetsThePipedBytes) {
    // Two million numbers at the top of the range (about 50 MB) through a
    // pseudo-terminal read as fast as it comes: the terminal gets the same
    // bytes as a pipe. Where the program runs many times slower
    // (sanitizers, an emulator), 200 000 numbers.
#ifdef HLADINY_SANITIZED_BUILD
    const bool slow = true;
#else
    const bool slow = !kLauncher.empty();
#endif
    const std::string start = slow ? "1221800000" : "1220000000";
    const Live live = startLive(true, false);
    send(live, "0\r" + start + "\r");
    const std::string text = readTerminalToTheSummary(live);
    stop(live);
    const BinaryRun piped = runBinary("0\n" + start + "\n");
    const std::string summary = "Celkem nalezeno hladin : 0\r\n";
    ASSERT_GE(piped.output.size(), summary.size());
    EXPECT_EQ(text.size(), piped.output.size());
    EXPECT_TRUE(text == piped.output);
}

}  // namespace
