// ConsoleIO: the program's only link to the outside world.
//
// Reads whole numbers and line ends from standard input, writes texts,
// numbers and line ends to standard output, and ends the run through the
// failure report on standard error when a console operation fails.
//
// Output is held in one large buffer and flushed (written to standard
// output with system writes) as a whole. To a file or a pipe it goes when
// the buffer is full, and to a pipe in writes no larger than what the pipe
// holds, which it takes at once. On a console, finished lines are flushed together
// once a frame has passed since the last flush (kFrameMilliseconds, less
// than one screen refresh, so that a person sees no difference from line by
// line), or when the buffer is full: one system write for a screenful of
// lines rather than one per line, which a terminal takes several times
// faster. Before the program waits for input (a system read), the output is
// flushed, so every line is there before a pause, and a text left without
// its line end (the start prompt) stands on the screen when the answer is
// typed. The failure report and the normal end flush first as well.
//
// The fast scan writes its lines into chunks of its own and hands each to
// writeChunk(), which writes it after a flush.
//
// The buffers are as large as memory allows: where 1 MiB of output (or 64
// KiB of input) cannot be had, smaller ones, and at the least the small
// ones kept inside the object, so that a console can always be made. Neither
// they nor the failure report need memory once the console is made.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "console/failure.h"
#include "heap.h"
#include "line_end.h"
#include "console/system_calls.h"

namespace hladiny {

class ConsoleIO {
public:
    static constexpr std::size_t kOutputCapacity = std::size_t{1} << 20;
    static constexpr std::size_t kInputCapacity = std::size_t{1} << 16;
    // What the console falls back to: 64 KiB from the heap, then these.
    static constexpr std::size_t kSmallerOutput = std::size_t{1} << 16;
    static constexpr std::size_t kSmallestOutput = 4096;
    static constexpr std::size_t kSmallestInput = 512;

    // How long finished lines may wait on a console: under one refresh of a
    // 60 Hz screen (16.7 ms), with a margin for the coarse clock's few
    // milliseconds and the terminal's own work.
    static constexpr std::int64_t kFrameMilliseconds = 10;

    // Where the buffers come from: the heap where it has them (the
    // program's console), or only the small ones kept inside (a console
    // made for the failure report when memory has run out).
    enum class Buffers { kFromTheHeap, kOwnOnly };

    explicit ConsoleIO(SystemCalls& system, Buffers buffers = Buffers::kFromTheHeap);
    ConsoleIO(const ConsoleIO&) = delete;
    ConsoleIO& operator=(const ConsoleIO&) = delete;

    // --- The console operations of the dialogue ---
    std::int32_t readInteger();
    void discardLine();
    void writeText(std::string_view text);
    void writeInteger(std::int32_t value);
    void endLine();

    // Ends the run: held output first, then the report on standard error,
    // then exit status 1.
    [[noreturn]] void reportFailure(const Failure& failure);

    // Writes all held output and reports a failure to do so (the normal
    // end; also where the buffer is full); returns when everything has been
    // written.
    void flush();

    // Writes out what is held (the check as flush() makes it) and gives the
    // heap's output buffer back, going on with the small one kept inside:
    // for a scan that writes its lines through writeChunk() and needs the
    // memory more.
    void releaseOutputBuffer();

    // --- Lines written elsewhere (the fast scan's chunks) ---
    // Flushes, then writes `size` bytes of whole lines, and makes the check.
    void writeChunk(const char* bytes, std::size_t size);
    // The size of the writes that suit the output: what the pipe on
    // standard output holds, or kOutputCapacity; known once some output
    // has been written (before, kOutputCapacity).
    std::size_t writeSize() const;
    // Whether the input has ended (every wait then returns at once).
    bool inputEnded() const { return endOfInput_; }

private:
    void openOutput();
    void append(const char* bytes, std::size_t size);
    void writeHeld();
    void writeAll(const char* bytes, std::size_t size);
    void flushBeforeReading();
    void check();
    bool fillInput();
    int peekByte();

    SystemCalls& system_;

    HeapArray<char> ownOutput_;  // from the heap, where it could be had
    char* output_ = nullptr;
    std::size_t outputCapacity_ = 0;
    std::size_t used_ = 0;
    bool outputOpened_ = false;
    bool outputClosed_ = false;
    bool console_ = false;
    std::int64_t lastFlush_ = 0;  // on a console: when output was last flushed
    std::size_t pipeBuffer_ = 0;
    bool lineOpen_ = false;  // text written since the last line end

    HeapArray<char> ownInput_;
    char* input_ = nullptr;
    std::size_t inputCapacity_ = 0;
    std::size_t inputBegin_ = 0;
    std::size_t inputEnd_ = 0;
    bool inputOpened_ = false;
    bool endOfInput_ = false;

    Failure failure_;

    char smallestOutput_[kSmallestOutput];
    char smallestInput_[kSmallestInput];
};

// A pause, the wait for Enter: discardLine alone. It returns once a line
// end has been read, dropping whatever was typed on the line, and at once
// when the input has ended. Every pause of the program is this wait: after
// a level line in run mode 1, at the wanted level in run mode 2, and after
// the summary.
inline void waitForEnter(ConsoleIO& io) { io.discardLine(); }

}  // namespace hladiny
