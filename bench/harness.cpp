// The harness: the tests' fake console with its output forwarded.
#include "harness.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstring>

#include "run_program.h"

namespace hladiny::bench {
namespace {

// The fake console of the tests, its output written to a descriptor instead
// of kept: the first 4 KiB and the last 512 bytes are kept, to tell the
// first and last number written, and the whole stream is summed up.
class ForwardingSystem final : public testing::FakeSystem {
public:
    ForwardingSystem(std::string answers, std::uint64_t maxBytes, int out, std::size_t pipe)
        : maxBytes_(maxBytes), out_(out) {
        input = std::move(answers);
        pipeBuffer = pipe;
    }

    Transfer write(Stream stream, const void* buffer, std::size_t size) override {
        if (stream == Stream::kError) return FakeSystem::write(stream, buffer, size);
        const char* bytes = static_cast<const char*>(buffer);
        if (head.size() < 4096) head.append(bytes, std::min<std::size_t>(size, 4096));
        if (bytesWritten >= maxBytes_) return Transfer::refused(testing::brokenPipe());
        bytesWritten += size;
        tail.append(bytes + size - std::min<std::size_t>(size, 512), std::min<std::size_t>(size, 512));
        if (tail.size() > 512) tail.erase(0, tail.size() - 512);
        // A checksum that costs little next to the write: the 8-byte words
        // at 4 KiB steps, and the sizes.
        for (std::size_t at = 0; at + 8 <= size; at += 4096) {
            std::uint64_t word;
            std::memcpy(&word, bytes + at, 8);
            checksum = checksum * 31 + word;
        }
        checksum = checksum * 31 + size;
        for (std::size_t done = 0; done < size;) {
            const ssize_t n = ::write(out_, bytes + done, size - done);
            if (n <= 0) return Transfer::refused({0, errno});
            done += static_cast<std::size_t>(n);
        }
        return Transfer::moved(size);
    }

    // The number of the last whole line that begins with a blank and a digit.
    std::int64_t lastNumber() const {
        for (std::size_t at = tail.rfind("\n "); at != std::string::npos && at > 0;
             at = tail.rfind("\n ", at - 1)) {
            std::int64_t value = 0;
            const char* begin = tail.data() + at + 2;
            const auto [end, failed] = std::from_chars(begin, tail.data() + tail.size(), value);
            if (failed == std::errc{} && end != begin && end < tail.data() + tail.size()) return value;
        }
        return -1;
    }

    std::uint64_t bytesWritten = 0;
    std::uint64_t checksum = 0;
    std::string head;
    std::string tail;

private:
    std::uint64_t maxBytes_;
    int out_;
};

}  // namespace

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

Measured runScan(Scanner& scan, std::int64_t start, std::uint64_t maxBytes, Output output) {
    int out = -1;
    pid_t cat = -1;
    std::size_t pipeBuffer = 0;
    const auto begin = Clock::now();
    if (output == Output::kPipeToCat) {
        // The same pipe as the program's: its buffer asked to be 1 MiB.
        int ends[2];
        if (pipe(ends) != 0) checkFailed("no pipe");
        (void)fcntl(ends[1], F_SETPIPE_SZ, 1 << 20);
        pipeBuffer = static_cast<std::size_t>(fcntl(ends[1], F_GETPIPE_SZ));
        cat = spawnToDevNull("cat", ends[0], ends[1]);
        close(ends[0]);
        out = ends[1];
    } else {
        out = open("/dev/null", O_WRONLY);
    }
    ForwardingSystem system("0\n" + std::to_string(start) + "\n", maxBytes, out, pipeBuffer);
    testing::runProgram(system, scan);
    close(out);
    if (cat > 0) {
        int status = 0;
        waitpid(cat, &status, 0);  // the time counts until the reader has it all
    }
    const double elapsed = seconds(begin);
    if (system.head.find(" Zadejte hodnotu od :  " + std::to_string(start)) == std::string::npos) {
        checkFailed("the window at " + std::to_string(start) + " does not begin with its number");
    }
    const std::int64_t last = system.lastNumber();
    if (last < start) checkFailed("no number line at the end of the window at " + std::to_string(start));
    return {elapsed, static_cast<std::uint64_t>(last - start + 1), system.bytesWritten, system.checksum,
            system.tail};
}

}  // namespace hladiny::bench
