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
#include <string>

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
};

// The codes that the console sets by itself.
inline constexpr int kInputNotOpen = 104;
inline constexpr int kOutputNotOpen = 105;
inline constexpr int kInvalidNumericInput = 106;

struct Failure {
    enum class Source { kNone, kConsole, kSystem, kNegativeNumber };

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
};

// The name of the failure's kind, as the first line of the report shows it.
const char* failureKind(const Failure& failure);

// The message of the report's second line, before its full stop.
std::string failureMessage(const Failure& failure);

// The whole text of the report, without the extra line end that follows it.
std::string failureReport(const Failure& failure, const std::string& programName);

}  // namespace hladiny
