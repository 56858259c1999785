// The Windows seam's reading of the system's error codes.
#include <gtest/gtest.h>

#include "console/failure.h"
#include "console/system_calls_windows.h"

namespace hladiny {
namespace {

TEST(WindowsErrors, TheTableNamesOnlyItsOwnErrors) {
    struct Case {
        std::uint32_t error;
        const char* message;
    };
    const Case cases[] = {
        {2, "File not found"},       // ERROR_FILE_NOT_FOUND
        {3, "Invalid filename"},     // ERROR_PATH_NOT_FOUND
        {4, "Too many open files"},  // ERROR_TOO_MANY_OPEN_FILES, not EINTR
        {5, "File access denied"},   // ERROR_ACCESS_DENIED
        {32, "I/O error 32"},        // ERROR_SHARING_VIOLATION, not EPIPE
        {100, "I/O error 100"},      // not the table's 100
        {106, "I/O error 106"},      // not the table's 106
        {109, "I/O error 109"},      // ERROR_BROKEN_PIPE, on a write
        {112, "I/O error 112"},      // ERROR_DISK_FULL
        {232, "I/O error 232"},      // ERROR_NO_DATA
    };
    for (const Case& c : cases) {
        const Failure failure = Failure::system(windowsSystemError(c.error), FailureSite::kWriteOutput);
        EXPECT_EQ(failureMessage(failure), c.message) << c.error;
    }
}

}  // namespace
}  // namespace hladiny
