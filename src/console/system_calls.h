// The thin seam between the program and the operating system: ConsoleIO's
// calls, the processors the scan may use, and its threads.
//
// ConsoleIO never calls the system directly: it goes through a SystemCalls
// object, so that tests can inject a refused read, a short write, a closed
// stream or a clock that stands still, and check the exact failure report
// that follows. Each platform has its own file behind this seam
// (system_calls_posix.cpp, system_calls_windows.cpp); nothing else in the
// program knows which system it runs on.
//
// Errors cross the seam as explicit values, never through errno: a system's
// error numbers mean different things on different systems (Windows error 4
// has EINTR's number, 32 has EPIPE's), so each platform file decides what is
// an end of input, what is retried and what is a failure.
#pragma once

#include <cstddef>
#include <cstdint>

namespace hladiny {

enum class Stream { kOutput, kError };

// A refused read or write, as the failure report names it.
struct SystemError {
    int tableCode = 0;  // 2 to 5 where the message table names this error, else 0
    int number = 0;     // the system's own error number
};

// The outcome of one read or write.
struct Transfer {
    enum class Outcome {
        kMoved,    // `bytes` moved (a write may be short; a read gives at least 1)
        kEnded,    // reads only: the input has ended (no bytes, or the writer is gone)
        kRefused,  // the system refused: `error` says why
        kNotOpen,  // the stream is no stream this way: a missing or invalid handle,
                   // or one not open for it (found only where the system can tell
                   // no sooner than at a transfer)
    };
    Outcome outcome = Outcome::kMoved;
    std::size_t bytes = 0;
    SystemError error{};

    static Transfer moved(std::size_t bytes) { return {Outcome::kMoved, bytes, {}}; }
    static Transfer ended() { return {Outcome::kEnded, 0, {}}; }
    static Transfer refused(SystemError error) { return {Outcome::kRefused, 0, error}; }
    static Transfer notOpen() { return {Outcome::kNotOpen, 0, {}}; }
};

// The most bytes of the program's name that the failure report shows.
inline constexpr std::size_t kProgramNameCapacity = 4096;

// What standard output is, as learned when it is opened.
struct OutputKind {
    bool open = false;           // it can be written and its kind is known
    bool console = false;        // a terminal or console: a person reads it as it comes
    std::size_t pipeBuffer = 0;  // a pipe: the bytes its buffer holds; 0 otherwise
};

class SystemCalls {
public:
    virtual ~SystemCalls() = default;

    // One read of standard input into `buffer`; waits until at least one
    // byte comes or the input ends. Interrupted reads are retried inside.
    virtual Transfer readInput(void* buffer, std::size_t size) = 0;

    // One write; may be short. Interrupted writes are retried inside.
    virtual Transfer write(Stream stream, const void* bytes, std::size_t size) = 0;

    // Whether standard input is open for reading.
    virtual bool inputReadable() = 0;

    // Opens standard output: whether it can be written, and what it is. A
    // pipe is asked for a large buffer here.
    virtual OutputKind openOutput() = 0;

    // The file name of the running program, without its directory, in the
    // console's character set: at most `capacity` bytes into `name`, and their
    // count. Without allocation: the report may be made when memory is out.
    virtual std::size_t programName(char* name, std::size_t capacity) = 0;

    // A monotonic clock in milliseconds; only differences count.
    virtual std::int64_t milliseconds() = 0;

    // Ends the process at once with the given status; never returns.
    [[noreturn]] virtual void terminate(int status) = 0;
};

// A thread of the program's own, joined before it goes. Starting one throws
// nothing: where the system can give no thread (or no memory for its
// stack), start() says so, and the caller does without.
class SystemThread {
public:
    SystemThread() = default;
    SystemThread(const SystemThread&) = delete;
    SystemThread& operator=(const SystemThread&) = delete;
    ~SystemThread() { join(); }

    // body(argument) on a new thread whose stack holds `stackBytes` (or the
    // system's least, where that is more); false, with nothing started,
    // where no thread can be had. At most once.
    bool start(void (*body)(void*), void* argument, std::size_t stackBytes) noexcept;
    // Waits for the thread to end; at once where none runs.
    void join() noexcept;
    // The thread's own work (called on it).
    void runBody() { body_(argument_); }

private:
    void (*body_)(void*) = nullptr;
    void* argument_ = nullptr;
    bool running_ = false;
    alignas(std::max_align_t) unsigned char handle_[16] = {};  // the system's handle
};

// The processors that this process may run on (its affinity mask, which
// taskset, a container or a job object may narrow), at least 1; where the
// system cannot tell, the machine's count.
unsigned usableProcessors();

// The real system of this platform. The first call also sets the process up
// (a write to a closed pipe or past a file-size limit is then a refused
// write that the report names, never a death by signal).
SystemCalls& realSystem();

}  // namespace hladiny
