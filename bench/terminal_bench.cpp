// The program on a pseudo-terminal, as a person at a terminal meets it:
//
//   1. one million numbers at the top of the range (about 25 MB) in run mode
//      0, against cat of the same bytes through a pseudo-terminal, both read
//      by the same loop as fast as they come: how much slower than the
//      terminal itself the program is there. The bytes are first written to
//      a file by the program; the terminal runs must give exactly those;
//   2. a session in run mode 1 from start value 1 and from 10^9, timed from
//      the program's start until its first level line has come and it waits
//      for Enter: what its set-up costs a short run.
//
// Other builds of the program named on the command line (an earlier one,
// say) are run by turns with this one, each the same way. Each run is made
// several times, the fastest counts: this machine's other work slows single
// runs by a fifth and more.
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "check.h"

namespace {

using hladiny::bench::checkFailed;
using hladiny::bench::Clock;
using hladiny::bench::seconds;

const char* const kAnswers = "0\n1221000001\n\n";
constexpr int kTopRounds = 3;
constexpr int kFirstLevelRounds = 15;

// A terminal that passes the bytes through unchanged and echoes nothing.
termios rawTerminal() {
    termios mode{};
    mode.c_iflag = ICRNL;
    mode.c_lflag = ICANON;
    mode.c_cflag = CS8 | CREAD;
    mode.c_cc[VMIN] = 1;
    cfsetispeed(&mode, B38400);
    cfsetospeed(&mode, B38400);
    return mode;
}

struct Read {
    double seconds;
    std::string bytes;
};

// Starts `argv` on a new pseudo-terminal and types `typed`. Reads until the
// terminal closes, or, with `until`, until the bytes hold that text and end
// a line; the program is then ended.
Read runOnTerminal(const std::vector<std::string>& args, const std::string& typed,
                   const std::string& until = {}) {
    std::vector<char*> argv;
    for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    termios mode = rawTerminal();
    int master = -1;
    const auto begin = Clock::now();
    const pid_t pid = forkpty(&master, nullptr, &mode, nullptr);
    if (pid == 0) {
        execv(argv[0], argv.data());
        _exit(127);
    }
    if (!typed.empty() && write(master, typed.data(), typed.size()) != static_cast<ssize_t>(typed.size())) {
        checkFailed("typing on the terminal");
    }
    Read read{0, {}};
    static char buffer[1 << 16];
    for (;;) {
        const ssize_t got = ::read(master, buffer, sizeof buffer);
        if (got <= 0) break;  // EIO once the program has closed the terminal
        read.bytes.append(buffer, static_cast<std::size_t>(got));
        if (!until.empty() && read.bytes.find(until) != std::string::npos && read.bytes.ends_with("\r\n")) break;
    }
    read.seconds = seconds(begin);
    if (!until.empty()) kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
    close(master);
    return read;
}

std::string programToFile(const std::string& binary, const char* path) {
    const std::string command = std::string("printf '") + "0\\n1221000001\\n\\n" + "' | " + binary + " > " + path;
    if (std::system(command.c_str()) != 0) checkFailed("the program's run to a file");
    std::ifstream file(path, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> binaries = {HLADINY_BINARY};
    for (int i = 1; i < argc; ++i) binaries.emplace_back(argv[i]);

    char path[] = "/tmp/hladiny-terminal-XXXXXX";
    const int fd = mkstemp(path);
    if (fd < 0) checkFailed("no temporary file");
    close(fd);
    const std::string expected = programToFile(binaries[0], path);

    std::vector<double> topBest(binaries.size(), 1e9);
    double catBest = 1e9;
    for (int round = 0; round < kTopRounds; ++round) {
        for (std::size_t b = 0; b < binaries.size(); ++b) {
            const Read fromProgram = runOnTerminal({binaries[b]}, kAnswers);
            if (fromProgram.bytes != expected) checkFailed("the terminal did not get the program's bytes");
            topBest[b] = std::min(topBest[b], fromProgram.seconds);
        }
        const Read fromCat = runOnTerminal({"/bin/cat", path}, "");
        if (fromCat.bytes != expected) checkFailed("the terminal did not get cat's bytes");
        catBest = std::min(catBest, fromCat.seconds);
    }
    unlink(path);
    std::printf("hladiny terminal benchmark: 1000001 numbers at the top, %zu bytes (fastest of %d)\n\n",
                expected.size(), kTopRounds);
    std::printf("cat of the same bytes:          %.3f s\n", catBest);
    for (std::size_t b = 0; b < binaries.size(); ++b) {
        std::printf("%-31s %.3f s   program / cat %.2f\n", b == 0 ? "program on a pseudo-terminal:" : binaries[b].c_str(),
                    topBest[b], topBest[b] / catBest);
    }

    std::printf("\nrun mode 1 on a pseudo-terminal, until the first level waits for Enter (fastest of %d)\n",
                kFirstLevelRounds);
    for (const char* start : {"1", "1000000000"}) {
        std::vector<double> best(binaries.size(), 1e9);
        const std::string typed = std::string("1\n") + start + "\n";
        for (int round = 0; round < kFirstLevelRounds; ++round) {
            for (std::size_t b = 0; b < binaries.size(); ++b) {
                const Read read = runOnTerminal({binaries[b]}, typed, ". hladina nalezena! Hladina nula je v bodu: ");
                if (read.bytes.find("1. hladina nalezena!") == std::string::npos) checkFailed("no first level");
                best[b] = std::min(best[b], read.seconds);
            }
        }
        for (std::size_t b = 0; b < binaries.size(); ++b) {
            std::printf("from %-12s %-40s %7.2f ms\n", start, b == 0 ? "this build" : binaries[b].c_str(),
                        best[b] * 1e3);
        }
    }
    return 0;
}
