// The failure messages and the text of the failure report.
#include "console/failure.h"

#include <cstdio>

#include "line_end.h"

namespace hladiny {
namespace {

// The message table of the console codes; every other code reads
// "I/O error N".
const char* tableMessage(int code) {
    // A null result means the code has no entry. failureMessage tests for it on console codes, so
    // 104 becomes "I/O error 104" while 106 reads "Invalid numeric input".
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

FailureMessage ioError(int code) {
    FailureMessage message;
    message.append("I/O error ").appendNumber(code);
    return message;
}

FailureMessage plain(const char* text) {
    FailureMessage message;
    message.append(text);
    return message;
}

}  // namespace

const char* failureKind(const Failure& failure) {
    switch (failure.source) {
        case Failure::Source::kNegativeNumber: return "ERangeError";
        case Failure::Source::kOutOfMemory: return "EOutOfMemory";
        case Failure::Source::kUnexpected: return "EExternalException";
        // Console and system failures both land here, and so does kNone.
        default: return "EInOutError";
    }
}

FailureMessage failureMessage(const Failure& failure) {
    switch (failure.source) {
        case Failure::Source::kConsole: {
            const char* message = tableMessage(failure.code);
            return message != nullptr ? plain(message) : ioError(failure.code);
        }
        // The table's answer goes to plain() without a null test, so a nonzero tableCode must have
        // an entry in tableMessage. EIO on Linux arrives as code 5 with tableCode 0 and reads "I/O
        // error 5".
        case Failure::Source::kSystem:
            // Only the errors that the platform named as table codes read
            // as the table's messages; every other keeps its own number.
            return failure.tableCode != 0 ? plain(tableMessage(failure.tableCode)) : ioError(failure.code);
        case Failure::Source::kNegativeNumber: {
            FailureMessage message;
            message.append("The number ").appendNumber(failure.code);
            message.append(" is negative and has no divisors to search; the scan stops here");
            return message;
        }
        case Failure::Source::kOutOfMemory: return plain("Out of memory");
        case Failure::Source::kUnexpected: return plain("External exception");
        case Failure::Source::kNone: break;
    }
    // Reached for kNone: the message is empty, which failureReport must allow for.
    return {};
}

FailureReport failureReport(const Failure& failure, std::string_view programName) {
    FailureMessage message = failureMessage(failure);
    // The empty test has to come first, because back() on an empty text would index before its
    // start.
    if (!message.empty() && message.back() != '.') message.append(".");
    // Eight hexadecimal digits and the terminating zero: kOpenInput prints as "00401A10".
    char location[9];
    std::snprintf(location, sizeof location, "%08X", static_cast<unsigned>(failure.site));
    // append() cuts silently at the capacity. With a name of up to kProgramNameCapacity bytes, 256
    // remain: at most 52 for the fixed words, kind and location, 128 for the message, and the rest
    // for two line ends.
    FailureReport text;
    text.append("Exception ").append(failureKind(failure)).append(" in module ").append(programName);
    text.append(" at ").append(location).append(".").append(kLineEnd);
    text.append(message.view()).append(kLineEnd);
    return text;
}

}  // namespace hladiny
