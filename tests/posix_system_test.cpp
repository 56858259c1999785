// The POSIX seam's reading of the system's error numbers.
#include <gtest/gtest.h>

#include <cerrno>

#include "console/failure.h"
#include "console/system_calls_posix.h"

namespace hladiny {
namespace {

TEST(PosixErrors, TheTableNamesOnlyItsOwnErrors) {
    struct Case {
        int error;
        const char* message;
    };
    const Case cases[] = {
        {ENOENT, "File not found"},        {ENAMETOOLONG, "Invalid filename"},
        {EMFILE, "Too many open files"},   {ENFILE, "Too many open files"},
        {EACCES, "File access denied"},    {EPERM, "File access denied"},
        {EIO, "I/O error 5"},              // EIO is 5 here, not the table's 5
        {ENETDOWN, "I/O error 100"},       // 100 here, not the table's 100
        {ENOSPC, "I/O error 28"},          {EFBIG, "I/O error 27"},
        {EISDIR, "I/O error 21"},          {EPIPE, "I/O error 32"},
    };
    for (const Case& c : cases) {
        const Failure failure = Failure::system(posixSystemError(c.error), FailureSite::kWriteOutput);
        EXPECT_EQ(failureMessage(failure), c.message) << c.error;
    }
}

}  // namespace
}  // namespace hladiny
