// The failure messages and the text of the failure report.
#include "console/failure.h"

#include <cstdio>

#include "console/line_end.h"

namespace hladiny {
namespace {

// The message table of the console codes; every other code reads
// "I/O error N".
const char* tableMessage(int code) {
    switch (code) {
        case 2: return "File not found";
        case 3: return "Invalid filename";
        case 4: return "Too many open files";
        case 5: return "File access denied";
        case 100: return "Read beyond end of file";
        case 101: return "Disk full";
        case 106: return "Invalid numeric input";
        default: return nullptr;
    }
}

std::string ioError(int code) { return "I/O error " + std::to_string(code); }

}  // namespace

const char* failureKind(const Failure& failure) {
    return failure.source == Failure::Source::kNegativeNumber ? "ERangeError"
                                                              : "EInOutError";
}

std::string failureMessage(const Failure& failure) {
    switch (failure.source) {
        case Failure::Source::kConsole: {
            const char* message = tableMessage(failure.code);
            return message != nullptr ? message : ioError(failure.code);
        }
        case Failure::Source::kSystem:
            // Only the errors that the platform named as table codes read
            // as the table's messages; every other keeps its own number.
            return failure.tableCode != 0 ? tableMessage(failure.tableCode)
                                          : ioError(failure.code);
        case Failure::Source::kNegativeNumber:
            return "The number " + std::to_string(failure.code) +
                   " is negative and has no divisors to search; the scan stops here";
        case Failure::Source::kNone: break;
    }
    return {};
}

std::string failureReport(const Failure& failure, const std::string& programName) {
    std::string message = failureMessage(failure);
    if (!message.empty() && message.back() != '.') message += '.';
    char location[9];
    std::snprintf(location, sizeof location, "%08X",
                  static_cast<unsigned>(failure.site));
    std::string text = "Exception ";
    text += failureKind(failure);
    text += " in module ";
    text += programName;
    text += " at ";
    text += location;
    text += ".";
    text += kLineEnd;
    text += message;
    text += kLineEnd;
    return text;
}

}  // namespace hladiny
