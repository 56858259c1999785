// The program on a pseudo-terminal, against cat of the same bytes through a
// pseudo-terminal, both read by the same loop as fast as they come: how
// much slower than the terminal itself the program is there.
//
// One million numbers at the top of the range (about 25 MB) in run mode 0.
// The bytes are first written to a file by the program; the terminal runs
// must give exactly those bytes. Each run is made three times, the fastest
// counts.
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

namespace {

using Clock = std::chrono::steady_clock;

const char* const kBinary = HLADINY_BINARY;
const char* const kAnswers = "0\n1221000001\n\n";

[[noreturn]] void checkFailed(const std::string& what) {
    std::fprintf(stderr, "check failed: %s\n", what.c_str());
    std::exit(1);
}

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

// Starts `argv` on a new pseudo-terminal, types `typed`, and reads until the
// terminal closes.
Read runOnTerminal(char* const argv[], const std::string& typed) {
    termios mode = rawTerminal();
    int master = -1;
    const auto begin = Clock::now();
    const pid_t pid = forkpty(&master, nullptr, &mode, nullptr);
    if (pid == 0) {
        execv(argv[0], argv);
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
    }
    read.seconds = std::chrono::duration<double>(Clock::now() - begin).count();
    int status = 0;
    waitpid(pid, &status, 0);
    close(master);
    return read;
}

std::string programToFile(const char* path) {
    const std::string command = std::string("printf '") + "0\\n1221000001\\n\\n" + "' | " + kBinary + " > " + path;
    if (std::system(command.c_str()) != 0) checkFailed("the program's run to a file");
    std::ifstream file(path, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

}  // namespace

int main() {
    char path[] = "/tmp/hladiny-terminal-XXXXXX";
    const int fd = mkstemp(path);
    if (fd < 0) checkFailed("no temporary file");
    close(fd);
    const std::string expected = programToFile(path);

    char program[4096];
    std::snprintf(program, sizeof program, "%s", kBinary);
    char* const programArgv[] = {program, nullptr};
    char cat[] = "/bin/cat";
    char* const catArgv[] = {cat, path, nullptr};

    double programBest = 1e9;
    double catBest = 1e9;
    for (int round = 0; round < 3; ++round) {
        const Read fromProgram = runOnTerminal(programArgv, kAnswers);
        if (fromProgram.bytes != expected) checkFailed("the terminal did not get the program's bytes");
        programBest = std::min(programBest, fromProgram.seconds);
        const Read fromCat = runOnTerminal(catArgv, "");
        if (fromCat.bytes != expected) checkFailed("the terminal did not get cat's bytes");
        catBest = std::min(catBest, fromCat.seconds);
    }
    unlink(path);
    std::printf("hladiny terminal benchmark: 1000001 numbers at the top, %zu bytes\n\n", expected.size());
    std::printf("program on a pseudo-terminal:   %.3f s\n", programBest);
    std::printf("cat of the same bytes:          %.3f s\n", catBest);
    std::printf("program / cat:                  %.2f\n", programBest / catBest);
    return 0;
}
