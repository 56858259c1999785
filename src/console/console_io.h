// ConsoleIO: the program's only link to the outside world.
//
// Reads whole numbers and line ends from standard input, writes texts,
// numbers and line ends to standard output, and ends the run through the
// failure report on standard error when a console operation fails.
//
// Output is held in one large buffer. On a terminal every line is passed on
// as soon as it is ended; to a file or a pipe it goes in large blocks. Before
// the program waits for input (a system read), everything written so far is
// passed on, so redirected output shows every line before a pause. A text
// left without its line end (the start prompt) is passed on by the next
// reading operation in any case.
//
// The scan's hot loop writes through reserve()/commit() straight into the
// buffer; it asks lineByLine() whether it must pass each line on at once.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

#include "console/failure.h"
#include "console/system_calls.h"
#include "debug_check.h"

namespace hladiny {

class ConsoleIO {
public:
    static constexpr std::size_t kOutputCapacity = std::size_t{1} << 20;
    static constexpr std::size_t kInputCapacity = std::size_t{1} << 16;

    // Every output line ends with CR LF, on every system.
    static constexpr std::string_view kLineEnd = "\r\n";

    explicit ConsoleIO(SystemCalls& system);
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

    // The normal end: passes all held output on and reports a failure to do
    // so; returns when everything has been written.
    void finish();

    // --- The fast path of the scan ---
    // A pointer to room for `size` bytes (at most kOutputCapacity / 2); the
    // caller fills them and hands the end back to commit(). No other
    // operation comes between the two.
    char* reserve(std::size_t size) {
        HLADINY_ASSERT(size <= kOutputCapacity / 2 && !reserved_);
        if (kOutputCapacity - used_ < size) [[unlikely]] passOnAll();
        reservedEnd_ = used_ + size;
        reserved_ = true;
        return output_.get() + used_;
    }
    // Takes the bytes up to `end`, which must be whole lines.
    void commit(const char* end) {
        HLADINY_ASSERT(reserved_ && end >= output_.get() + used_ &&
                       end <= output_.get() + reservedEnd_);
        reserved_ = false;
        used_ = static_cast<std::size_t>(end - output_.get());
        if (lineByLine_) [[unlikely]] passOnAll();
    }
    // Whether finished lines go out one by one (standard output a terminal).
    bool lineByLine();

    // --- Lines written elsewhere (the scan's other threads) ---
    // Passes on everything held, then `size` bytes of whole lines, and
    // makes the check.
    void passOn(const char* bytes, std::size_t size);
    // The size of the blocks best passed on at once: what the pipe on
    // standard output holds, or kOutputCapacity.
    std::size_t blockBytes();
    // Whether the input has ended (every wait then returns at once).
    bool inputEnded() const { return endOfInput_; }

private:
    void openOutput();
    void append(const char* bytes, std::size_t size);
    void passOnAll();
    void flushOutput();
    void writeOut(const char* bytes, std::size_t size);
    void passOnBeforeReading();
    void check();
    bool fillInput();
    int peekByte();

    SystemCalls& system_;

    std::unique_ptr<char[]> output_;
    std::size_t used_ = 0;
    bool outputOpened_ = false;
    bool outputClosed_ = false;
    bool lineByLine_ = false;
    std::size_t pipeBuffer_ = 0;
    bool lineOpen_ = false;  // text written since the last line end
    bool reserved_ = false;  // between reserve() and commit()
    std::size_t reservedEnd_ = 0;

    std::unique_ptr<char[]> input_;
    std::size_t inputBegin_ = 0;
    std::size_t inputEnd_ = 0;
    bool inputOpened_ = false;
    bool endOfInput_ = false;

    Failure failure_;
};

}  // namespace hladiny
