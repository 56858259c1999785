// ConsoleIO: reading numbers and line ends, buffered writing, the check and
// the failure report. See console_io.h for the buffering rules.
#include "console/console_io.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>

#include "console/number_token.h"

namespace hladiny {
namespace {

constexpr int kEndOfInputByte = 26;  // Ctrl+Z ends the input where it stands
constexpr int kLastSeparator = 32;   // bytes 0 to 32 separate tokens

}  // namespace

ConsoleIO::ConsoleIO(SystemCalls& system, Buffers buffers) : system_(system) {
    if (buffers == Buffers::kFromTheHeap) {
        for (const std::size_t size : {kOutputCapacity, kSmallerOutput}) {
            ownOutput_ = HeapArray<char>::allocate(size);
            if (ownOutput_) break;
        }
        ownInput_ = HeapArray<char>::allocate(kInputCapacity);
    }
    output_ = ownOutput_ ? ownOutput_.get() : smallestOutput_;
    outputCapacity_ = ownOutput_ ? ownOutput_.size() : kSmallestOutput;
    input_ = ownInput_ ? ownInput_.get() : smallestInput_;
    inputCapacity_ = ownInput_ ? kInputCapacity : kSmallestInput;
}

// --- Input ---------------------------------------------------------------

// Refills the input buffer with one system read. Gives false when no byte
// came: the input has ended (for good), or the read failed (recorded as the
// failure, and end of input for this reading step only).
bool ConsoleIO::fillInput() {
    if (endOfInput_) return false;
    if (!inputOpened_) {
        inputOpened_ = true;
        if (!system_.inputReadable()) {
            failure_ = Failure::console(kInputNotOpen, FailureSite::kOpenInput);
            endOfInput_ = true;
            return false;
        }
    }
    // The program is about to wait: whoever reads the output sees all of it.
    flushBeforeReading();
    const Transfer got = system_.readInput(input_, inputCapacity_);
    switch (got.outcome) {
        case Transfer::Outcome::kMoved:
            inputBegin_ = 0;
            inputEnd_ = got.bytes;
            return true;
        case Transfer::Outcome::kEnded:  // also a broken pipe: an end, not a fault
            endOfInput_ = true;
            return false;
        case Transfer::Outcome::kRefused:
            failure_ = Failure::system(got.error, FailureSite::kReadInput);
            return false;
        case Transfer::Outcome::kNotOpen:  // as when the input could not be opened
            failure_ = Failure::console(kInputNotOpen, FailureSite::kOpenInput);
            endOfInput_ = true;
            return false;
    }
    return false;
}

// The next input byte without taking it, or -1 at end of input.
int ConsoleIO::peekByte() {
    if (inputBegin_ == inputEnd_ && !fillInput()) return -1;
    const int byte = static_cast<unsigned char>(input_[inputBegin_]);
    if (byte == kEndOfInputByte) {
        endOfInput_ = true;
        inputEnd_ = inputBegin_;  // neither it nor anything after it is consumed
        return -1;
    }
    return byte;
}

std::int32_t ConsoleIO::readInteger() {
    if (lineOpen_) writeHeld();
    check();

    int byte = peekByte();
    while (byte >= 0 && byte <= kLastSeparator) {
        ++inputBegin_;
        byte = peekByte();
    }
    if (byte < 0) return 0;  // end of input: 0, and no failure

    char token[kMaxTokenLength];
    std::size_t length = 0;
    while (byte > kLastSeparator && length < kMaxTokenLength) {
        token[length++] = static_cast<char>(byte);
        ++inputBegin_;
        byte = peekByte();
    }
    const auto value = convertToken({token, length});
    if (value) return *value;
    // A read that failed inside the token cut it short: that failure, not
    // the malformed token it left, is the one to report.
    if (!failure_.pending()) {
        failure_ = Failure::console(kInvalidNumericInput, FailureSite::kNumericInput);
    }
    return 0;
}

void ConsoleIO::discardLine() {
    // A malformed answer stays pending until its line has been consumed.
    if (lineOpen_) flushBeforeReading();
    for (int byte = peekByte(); byte >= 0; byte = peekByte()) {
        ++inputBegin_;
        if (byte == '\n') break;  // a lone CR ends no line
    }
    check();
}

// --- Output --------------------------------------------------------------

void ConsoleIO::openOutput() {
    outputOpened_ = true;
    const OutputKind kind = system_.openOutput();
    if (!kind.open) {
        outputClosed_ = true;
        failure_ = Failure::console(kOutputNotOpen, FailureSite::kOpenOutput);
        return;
    }
    console_ = kind.console;
    if (console_) lastFlush_ = system_.milliseconds();
    pipeBuffer_ = kind.pipeBuffer;
}

// Writes everything held. A failed write records the system's error; the
// output counts as written all the same.
void ConsoleIO::writeHeld() {
    const std::size_t held = used_;
    used_ = 0;
    writeAll(output_, held);
    if (console_) lastFlush_ = system_.milliseconds();
}

void ConsoleIO::writeAll(const char* bytes, std::size_t size) {
    // A pipe takes at once what its buffer holds: no write asks for more.
    const std::size_t most = writeSize();
    const char* next = bytes;
    std::size_t left = size;
    while (left > 0 && !outputClosed_) {
        const Transfer written = system_.write(Stream::kOutput, next, std::min(left, most));
        if (written.outcome == Transfer::Outcome::kNotOpen) {
            // As when the output could not be opened: nothing more goes.
            failure_ = Failure::console(kOutputNotOpen, FailureSite::kOpenOutput);
            outputClosed_ = true;
            return;
        }
        if (written.outcome != Transfer::Outcome::kMoved) {
            failure_ = Failure::system(written.error, FailureSite::kWriteOutput);
            return;
        }
        next += written.bytes;
        left -= written.bytes;
    }
}

// Flushes and reports a failure of that write at once; a failure that
// reading has recorded stays pending for the check that ends the reading
// operation.
void ConsoleIO::flushBeforeReading() {
    const Failure pending = failure_;
    failure_ = Failure{};
    writeHeld();
    check();
    failure_ = pending;
}

void ConsoleIO::flush() {
    writeHeld();
    check();
}

void ConsoleIO::releaseOutputBuffer() {
    flush();
    ownOutput_.reset();
    output_ = smallestOutput_;
    outputCapacity_ = kSmallestOutput;
}

void ConsoleIO::append(const char* bytes, std::size_t size) {
    if (!outputOpened_) openOutput();
    if (outputClosed_) return;
    if (outputCapacity_ - used_ < size) flush();
    std::copy(bytes, bytes + size, output_ + used_);
    used_ += size;
}

void ConsoleIO::writeText(std::string_view text) {
    append(text.data(), text.size());
    if (!text.empty()) lineOpen_ = true;
}

void ConsoleIO::writeInteger(std::int32_t value) {
    char digits[12];
    const auto result = std::to_chars(digits, digits + sizeof digits, value);
    append(digits, static_cast<std::size_t>(result.ptr - digits));
    lineOpen_ = true;
}

void ConsoleIO::endLine() {
    append(kLineEnd.data(), kLineEnd.size());
    lineOpen_ = false;
    // On a console the lines go once a frame has passed; the clock is read
    // without a system call, and only on a console.
    if (console_ && system_.milliseconds() - lastFlush_ >= kFrameMilliseconds) writeHeld();
    check();
}

void ConsoleIO::writeChunk(const char* bytes, std::size_t size) {
    if (!outputOpened_) openOutput();
    flush();
    writeAll(bytes, size);
    if (console_) lastFlush_ = system_.milliseconds();
    check();
}

std::size_t ConsoleIO::writeSize() const {
    return pipeBuffer_ != 0 ? std::min(pipeBuffer_, kOutputCapacity) : kOutputCapacity;
}

// --- Failures ------------------------------------------------------------

void ConsoleIO::check() {
    if (!failure_.pending()) return;
    const Failure failure = failure_;
    failure_ = Failure{};
    reportFailure(failure);
}

void ConsoleIO::reportFailure(const Failure& failure) {
    // All normal output comes before the report; if flushing it fails, the
    // report names that failure instead.
    Failure reported = failure;
    failure_ = Failure{};
    writeHeld();
    if (failure_.pending()) reported = failure_;

    char name[kProgramNameCapacity];
    const std::size_t nameLength = system_.programName(name, sizeof name);
    const FailureReport text = failureReport(reported, {name, nameLength});
    // One write for the report, one for the empty line after it; a failure of
    // either is ignored, there is nowhere left to tell.
    (void)system_.write(Stream::kError, text.view().data(), text.view().size());
    (void)system_.write(Stream::kError, kLineEnd.data(), kLineEnd.size());
    system_.terminate(1);
    std::abort();  // terminate() never returns; this tells the compiler so
}

}  // namespace hladiny
