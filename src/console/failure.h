// What ends a run early: a failure, its message and where it was met.
//
// Console failures are of the kind EInOutError. Their code is either one that
// the console sets by itself (104, 105, 106) or a refused read or write, which
// carries the system's own error number and, where the message table names
// that error, the table's code. The two are kept apart, because the system's
// numbers overlap the program's own codes (EIO is 5 on Linux, which must not
// read "File access denied").
#pragma once

#include <cstdint>
#include <string_view>

#include "console/fixed_text.h"
#include "console/system_calls.h"

namespace hladiny {

// Where a failure was met: the 8 hexadecimal digits of the report.
enum class FailureSite : std::uint32_t {
    kOpenInput = 0x00401A10,
    kReadInput = 0x00401A4C,
    kNumericInput = 0x00401B28,
    kOpenOutput = 0x00402C04,
    kWriteOutput = 0x00402C6E,
    kNegativeNumber = 0x00403E1A,
    kOutOfMemory = 0x00404B10,
    kUnexpected = 0x00404B3C,
};

// The codes that the console sets by itself.
inline constexpr int kInputNotOpen = 104;
inline constexpr int kOutputNotOpen = 105;
inline constexpr int kInvalidNumericInput = 106;

struct Failure {
    // kOutOfMemory: memory for the run could not be had, even with less;
    // kUnexpected: anything else thrown that nothing below caught.
    enum class Source { kNone, kConsole, kSystem, kNegativeNumber, kOutOfMemory, kUnexpected };

    Source source = Source::kNone;
    int code = 0;       // console code, system error number, or the negative number
    int tableCode = 0;  // a system error's code in the message table, or 0
    FailureSite site = FailureSite::kReadInput;

    bool pending() const { return source != Source::kNone; }

    static Failure console(int code, FailureSite site) {
        return {Source::kConsole, code, 0, site};
    }
    static Failure system(SystemError error, FailureSite site) {
        return {Source::kSystem, error.number, error.tableCode, site};
    }
    static Failure negativeNumber(std::int32_t number) {
        return {Source::kNegativeNumber, number, 0, FailureSite::kNegativeNumber};
    }
    static Failure outOfMemory() { return {Source::kOutOfMemory, 0, 0, FailureSite::kOutOfMemory}; }
    static Failure unexpected() { return {Source::kUnexpected, 0, 0, FailureSite::kUnexpected}; }
};

// The name of the failure's kind, as the first line of the report shows it.
const char* failureKind(const Failure& failure);

// The message of the report's second line, before its full stop.
using FailureMessage = FixedText<128>;
FailureMessage failureMessage(const Failure& failure);

// The whole text of the report, without the extra line end that follows it:
// the message, the kind and the location, and the program's name.
using FailureReport = FixedText<kProgramNameCapacity + 256>;
FailureReport failureReport(const Failure& failure, std::string_view programName);

}  // namespace hladiny
