// ConsoleIO on a fake system: the token rules, line ends, end of input, the
// output rules and the failure report.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <optional>

#include "console/console_io.h"
#include "console/number_token.h"
#include "fake_system.h"

namespace hladiny {
namespace {

using testing::FakeSystem;
using testing::Terminated;

// Reads answers the way the dialogue does (readInteger, then discardLine)
// until the input is used up or the run ends; gives the answers and the
// exit status (-1 when the run did not end).
struct Answers {
    std::vector<std::int32_t> values;
    int status = -1;
    std::string error;
};

Answers readAnswers(const std::string& input, int count) {
    FakeSystem system;
    system.input = input;
    ConsoleIO io(system);
    Answers answers;
    try {
        for (int i = 0; i < count; ++i) {
            const std::int32_t value = io.readInteger();
            io.discardLine();
            answers.values.push_back(value);
        }
    } catch (const Terminated& end) {
        answers.status = end.status;
    }
    answers.error = system.error;
    return answers;
}

std::optional<std::int32_t> firstAnswer(const std::string& line) {
    const Answers answers = readAnswers(line, 1);
    if (answers.status != -1) return std::nullopt;
    return answers.values.at(0);
}

struct TokenCase {
    const char* line;
    std::optional<std::int32_t> value;  // nothing: the run ends, code 106
};

TEST(ReadInteger, TokenRules) {
    const TokenCase cases[] = {
        {"7\r\n", 7},
        {" +7\r\n", 7},
        {"\t+7\r\n", 7},
        {"$1F\r\n", 31},
        {"0x1F\r\n", 31},
        {"0X1f\r\n", 31},
        {"x1F\r\n", 31},
        {"X1f\r\n", 31},
        {"-$1F\r\n", -31},
        {"-x10\r\n", -16},
        {"+$10\r\n", 16},
        {"-0\r\n", 0},
        {"0\r\n", 0},
        {"007\r\n", 7},
        {"2147483647\r\n", INT_MAX},
        {"-2147483648\r\n", INT_MIN},
        {"$FFFFFFFF\r\n", -1},
        {"$7fffffff\r\n", INT_MAX},
        {"$80000000\r\n", INT_MIN},
        {"-$80000000\r\n", INT_MIN},
        {"$0000000000001\r\n", 1},
        {"1 2\r\n", 1},
        {"000000000000000000000000000000123\r\n", 12},  // 32 bytes make the token
        {"12\n", 12},
        {"12\x1a" "34\r\n", 12},
        {"1F\r\n", std::nullopt},
        {"12abc\r\n", std::nullopt},
        {"abc\r\n", std::nullopt},
        {"99999999999\r\n", std::nullopt},
        {"2147483648\r\n", std::nullopt},
        {"-2147483649\r\n", std::nullopt},
        {"$100000000\r\n", std::nullopt},
        {"$\r\n", std::nullopt},
        {"0x\r\n", std::nullopt},
        {"-\r\n", std::nullopt},
        {"+\r\n", std::nullopt},
        {"--5\r\n", std::nullopt},
        {"-+5\r\n", std::nullopt},
        {"+-5\r\n", std::nullopt},
        {"1.5\r\n", std::nullopt},
        {"1,5\r\n", std::nullopt},
        {"0x-5\r\n", std::nullopt},
        {"$$5\r\n", std::nullopt},
        {"\xff" "5\r\n", std::nullopt},
        {"0000000000000000000000000000000000000000000000001\r\n", 0},  // 32 zeros
    };
    for (const TokenCase& c : cases) EXPECT_EQ(firstAnswer(c.line), c.value) << c.line;
}

TEST(ReadInteger, MalformedAnswerIsReportedAfterItsLine) {
    // With the prompt before it, as the dialogue asks, and without: the
    // prompt goes out before the answer is read, the report only once the
    // whole line is consumed, and nothing after it.
    for (const bool prompt : {false, true}) {
        SCOPED_TRACE(prompt ? "after a prompt" : "no prompt");
        FakeSystem system;
        system.input = "12abc rest of the line\r\n5\r\n";
        system.readChunk = 4;
        ConsoleIO io(system);
        if (prompt) io.writeText(" Zadejte hodnotu od : ");
        io.readInteger();
        try {
            io.discardLine();
            FAIL() << "the run should have ended";
        } catch (const Terminated& end) {
            EXPECT_EQ(end.status, 1);
        }
        EXPECT_EQ(system.inputPosition, std::string("12abc rest of the line\r\n").size());
        EXPECT_EQ(system.output, prompt ? " Zadejte hodnotu od : " : "");
        EXPECT_EQ(system.error,
                  "Exception EInOutError in module hladiny at 00401B28.\r\n"
                  "Invalid numeric input.\r\n\r\n");
    }
}

TEST(ReadInteger, SkipsEmptyAndBlankLinesAndEndsWithZero) {
    EXPECT_EQ(readAnswers("\r\n   \r\n\t\n\r\n5\r\n", 1).values, std::vector<std::int32_t>{5});
    // A NUL byte is a separator like a blank.
    EXPECT_EQ(readAnswers(std::string("\0 5\r\n", 5), 1).values, std::vector<std::int32_t>{5});
    EXPECT_EQ(readAnswers(std::string("1\r\n\0 1222000000\r\n", 17), 2).values,
              (std::vector<std::int32_t>{1, 1222000000}));
    // End of input, also after blanks: 0 for every answer, no failure.
    const Answers atEnd = readAnswers("  \r\n\r\n", 3);
    EXPECT_EQ(atEnd.values, (std::vector<std::int32_t>{0, 0, 0}));
    EXPECT_EQ(atEnd.status, -1);
}

TEST(ReadInteger, LineEndsAndEndOfInputMarks) {
    // A lone CR ends no line: the 34 belongs to the first answer's line.
    EXPECT_EQ(readAnswers("12\r34\r\n9\r\n", 2).values, (std::vector<std::int32_t>{12, 9}));
    // LF alone ends a line.
    EXPECT_EQ(readAnswers("12\n9\n", 2).values, (std::vector<std::int32_t>{12, 9}));
    // Byte 26 ends the input where it stands.
    EXPECT_EQ(readAnswers("12\x1a" "34\r\n9\r\n", 2).values, (std::vector<std::int32_t>{12, 0}));
    EXPECT_EQ(readAnswers("12\r\n\x1a" "9\r\n", 2).values, (std::vector<std::int32_t>{12, 0}));
}

TEST(ReadInteger, InputDeliveredByteByByte) {
    FakeSystem system;
    system.input = "  -$1f junk\r\n 007\n";
    system.readChunk = 1;
    ConsoleIO io(system);
    EXPECT_EQ(io.readInteger(), -31);
    io.discardLine();
    EXPECT_EQ(io.readInteger(), 7);
    io.discardLine();
    EXPECT_EQ(io.readInteger(), 0);
}

TEST(DiscardLine, WaitOnGarbageThenEndOfInputReturns) {
    FakeSystem system;
    system.input = "abc";
    ConsoleIO io(system);
    io.discardLine();
    io.discardLine();
    EXPECT_EQ(io.readInteger(), 0);
    EXPECT_EQ(system.error, "");
}

TEST(Writing, IntegersAndLineEnds) {
    FakeSystem system;
    ConsoleIO io(system);
    for (const std::int32_t v : {0, -1, 1222000000, INT_MIN, INT_MAX}) {
        io.writeInteger(v);
        io.writeText("|");
    }
    io.endLine();
    io.flush();
    EXPECT_EQ(system.output, "0|-1|1222000000|-2147483648|2147483647|\r\n");
}

// The heap's buffer given back: what it held goes out first, and the
// writing goes on in the small buffer kept inside, in blocks of its size;
// so does a console made with that one alone (the report's, where memory
// has run out).
TEST(Writing, GoesOnInTheSmallBufferOnceTheLargeIsGivenBack) {
    for (const bool givenBack : {true, false}) {
        SCOPED_TRACE(givenBack ? "given back" : "the small buffer alone");
        FakeSystem system;
        ConsoleIO io(system, givenBack ? ConsoleIO::Buffers::kFromTheHeap : ConsoleIO::Buffers::kOwnOnly);
        io.writeText("held");
        if (givenBack) {
            io.releaseOutputBuffer();
            EXPECT_EQ(system.output, "held");
        }
        std::string more;
        for (std::int32_t i = 0; i < 2000; ++i) {
            io.writeInteger(i);
            io.endLine();
            more += std::to_string(i) + "\r\n";
        }
        io.flush();
        EXPECT_EQ(system.output, "held" + more);
        for (const std::size_t size : system.writeSizes) EXPECT_LE(size, ConsoleIO::kSmallestOutput);
    }
}

TEST(Writing, HeldInBlocksButPassedOnBeforeEveryWait) {
    FakeSystem system;
    system.input = "5\r\n\r\n";
    system.readChunk = 1;
    std::vector<std::string> seenAtRead;
    system.beforeRead = [&](FakeSystem& s) { seenAtRead.push_back(s.output); };
    ConsoleIO io(system);
    io.writeText("line");
    io.endLine();
    EXPECT_EQ(system.output, "");  // held: not a terminal
    io.writeText("prompt: ");
    EXPECT_EQ(io.readInteger(), 5);
    ASSERT_FALSE(seenAtRead.empty());
    EXPECT_EQ(seenAtRead.front(), "line\r\nprompt: ");
}

// Also where the answer came with an earlier read, and no read is made:
// a text without its line end goes before the answer is taken.
// Where passing the open line on fails as an answer is to be read, the
// failure is reported at once, before anything is read: the user is not
// kept waiting to type an answer to a run that has already failed.
TEST(Writing, AFailedWriteOfTheOpenLineIsReportedBeforeAnyRead) {
    FakeSystem system;
    system.input = "1\r\n";
    system.outputLimit = 2;
    system.writeError = {0, 27};  // EFBIG, a file-size limit
    ConsoleIO io(system);
    io.writeText(" Zadejte hodnotu od : ");
    int readsAtTheReport = -1;
    try {
        io.readInteger();
    } catch (const Terminated& end) {
        EXPECT_EQ(end.status, 1);
        readsAtTheReport = system.reads;
    }
    EXPECT_EQ(readsAtTheReport, 0);
    EXPECT_NE(system.error.find("I/O error"), std::string::npos) << system.error;
}

TEST(Writing, AnOpenLineIsPassedOnBeforeAnAnswerReadAhead) {
    FakeSystem system;
    system.input = "1\r\n60\r\n";  // one read brings both answers
    ConsoleIO io(system);
    EXPECT_EQ(io.readInteger(), 1);
    io.discardLine();
    io.writeText("prompt: ");
    EXPECT_EQ(io.readInteger(), 60);
    EXPECT_EQ(system.reads, 1);
    EXPECT_EQ(system.output, "prompt: ");
}

TEST(Writing, OnATerminalLinesGoOutOnceAFrameHasPassed) {
    FakeSystem system;
    system.terminal = true;
    system.input = "\r\n";
    ConsoleIO io(system);
    io.writeText("one");
    io.endLine();
    EXPECT_EQ(system.output, "");  // the frame began when the output was opened
    system.clock = ConsoleIO::kFrameMilliseconds - 1;
    io.writeInteger(2);
    io.endLine();
    EXPECT_EQ(system.output, "");
    system.clock = ConsoleIO::kFrameMilliseconds;
    io.writeText("three");
    io.endLine();
    EXPECT_EQ(system.output, "one\r\n2\r\nthree\r\n");  // whole lines, in one write
    EXPECT_EQ(system.writes, 1);
    // A new frame begins with that pass-on; before a wait everything goes.
    system.clock += 3;
    io.writeText("four");
    io.endLine();
    io.writeText("prompt: ");
    EXPECT_EQ(system.output, "one\r\n2\r\nthree\r\n");
    io.discardLine();
    EXPECT_EQ(system.output, "one\r\n2\r\nthree\r\nfour\r\nprompt: ");
    // After a long quiet spell the next line goes at once.
    system.clock += 5000;
    io.writeText("five");
    io.endLine();
    EXPECT_EQ(system.output, "one\r\n2\r\nthree\r\nfour\r\nprompt: five\r\n");
    io.writeText("six");
    io.endLine();
    io.flush();  // and at the normal end
    EXPECT_EQ(system.output, "one\r\n2\r\nthree\r\nfour\r\nprompt: five\r\nsix\r\n");
}

// What a pipe on standard output holds bounds every write: the console's
// own blocks and the size it gives for the fast scan's chunks; where the
// pipe holds more than the console's buffer, or the output is no pipe, the
// buffer does.
TEST(Writing, NoWriteIsLargerThanThePipeHolds) {
    struct PipeCase {
        std::size_t pipeBuffer;  // 0: no pipe
        std::size_t writeSize;
    };
    const PipeCase cases[] = {
        {0, ConsoleIO::kOutputCapacity},
        {4096, 4096},                                   // the least pipe
        {65536, 65536},                                 // a pipe that could not be enlarged
        {std::size_t{4} << 20, ConsoleIO::kOutputCapacity},
    };
    for (const PipeCase& c : cases) {
        SCOPED_TRACE(c.pipeBuffer);
        FakeSystem system;
        system.pipeBuffer = c.pipeBuffer;
        ConsoleIO io(system);
        EXPECT_EQ(io.writeSize(), ConsoleIO::kOutputCapacity);  // before the output is opened
        std::string written;
        for (std::int32_t line = 0; written.size() < 3 * ConsoleIO::kOutputCapacity; ++line) {
            io.writeText(" ");
            io.writeInteger(line);
            io.endLine();
            written.append(" ").append(std::to_string(line)).append("\r\n");
        }
        io.flush();
        EXPECT_EQ(io.writeSize(), c.writeSize);
        EXPECT_EQ(system.output, written);
        EXPECT_EQ(*std::max_element(system.writeSizes.begin(), system.writeSizes.end()), c.writeSize);
    }
}

TEST(Writing, AChunkGoesAfterWhatIsHeldAndItsFailureIsReportedAtOnce) {
    FakeSystem system;
    ConsoleIO io(system);
    io.writeText("held");
    io.endLine();
    io.writeText("prompt: ");
    io.writeChunk("chunk\r\n", 7);
    EXPECT_EQ(system.output, "held\r\nprompt: chunk\r\n");
    EXPECT_EQ(system.writeSizes, (std::vector<std::size_t>{14, 7}));
    io.writeChunk("", 0);  // nothing held, nothing to write: no write
    EXPECT_EQ(system.writes, 2);
    system.outputLimit = system.output.size() + 2;
    system.writeError = {0, 28};
    EXPECT_THROW(io.writeChunk("more\r\n", 6), Terminated);
    EXPECT_EQ(system.output, "held\r\nprompt: chunk\r\nmo");
    EXPECT_EQ(system.error, "Exception EInOutError in module hladiny at 00402C6E.\r\nI/O error 28.\r\n\r\n");
}

// The input has ended once a read gives no bytes or byte 26 is met, for
// good; a refused read ends only the reading step that met it.
TEST(ReadInteger, InputEndedOnlyOnceTheInputHasEnded) {
    FakeSystem system;
    system.input = "5\r\n";
    ConsoleIO io(system);
    EXPECT_FALSE(io.inputEnded());
    EXPECT_EQ(io.readInteger(), 5);
    io.discardLine();
    EXPECT_FALSE(io.inputEnded());  // the line end came; nothing more was read
    io.discardLine();
    EXPECT_TRUE(io.inputEnded());
    // Kept once reached: input that comes after it is never read.
    system.input += "7\r\n";
    const int reads = system.reads;
    EXPECT_EQ(io.readInteger(), 0);
    io.discardLine();
    EXPECT_TRUE(io.inputEnded());
    EXPECT_EQ(system.reads, reads);

    FakeSystem ctrlZ;
    ctrlZ.input = "7\x1a\r\n";
    ConsoleIO atCtrlZ(ctrlZ);
    EXPECT_EQ(atCtrlZ.readInteger(), 7);
    EXPECT_TRUE(atCtrlZ.inputEnded());

    FakeSystem refused;
    refused.readRefused = true;
    refused.refusals = 1;
    refused.readError = {0, 5};
    ConsoleIO afterRefusal(refused);
    EXPECT_EQ(afterRefusal.readInteger(), 0);
    EXPECT_FALSE(afterRefusal.inputEnded());
    EXPECT_THROW(afterRefusal.discardLine(), Terminated);
}

struct FailureCase {
    const char* what;
    std::function<void(FakeSystem&)> setUp;
    std::function<void(ConsoleIO&)> run;
    const char* report;
    const char* output;
    const char* input = "";
};

TEST(FailureReport, NamesTheFailureThatHappened) {
    const auto answer = [](ConsoleIO& io) {
        io.readInteger();
        io.discardLine();
    };
    // One read fails with EIO once the input is used up; the next finds its end.
    const auto refuseOneRead = [](FakeSystem& s) {
        s.readRefused = true;
        s.refusals = 1;
        s.readError = {0, 5};
    };
    const auto lineThenAnswer = [&](ConsoleIO& io) {
        io.writeText("before");
        io.endLine();
        answer(io);
    };
    const FailureCase cases[] = {
        {"input cannot be opened", [](FakeSystem& s) { s.inputOpen = false; }, answer,
         "Exception EInOutError in module hladiny at 00401A10.\r\nI/O error 104.\r\n\r\n", ""},
        {"output cannot be opened", [](FakeSystem& s) { s.outputOpen = false; }, lineThenAnswer,
         "Exception EInOutError in module hladiny at 00402C04.\r\nI/O error 105.\r\n\r\n", ""},
        {"a system error without a table code keeps its own number (EIO)",
         [](FakeSystem& s) { s.readRefused = true; s.readError = {0, 5}; }, lineThenAnswer,
         "Exception EInOutError in module hladiny at 00401A4C.\r\nI/O error 5.\r\n\r\n", "before\r\n"},
        {"EISDIR on read", [](FakeSystem& s) { s.readRefused = true; s.readError = {0, 21}; }, answer,
         "Exception EInOutError in module hladiny at 00401A4C.\r\nI/O error 21.\r\n\r\n", ""},
        {"table code 2", [](FakeSystem& s) { s.readRefused = true; s.readError = {2, 2}; }, answer,
         "Exception EInOutError in module hladiny at 00401A4C.\r\nFile not found.\r\n\r\n", ""},
        {"table code 3", [](FakeSystem& s) { s.readRefused = true; s.readError = {3, 36}; }, answer,
         "Exception EInOutError in module hladiny at 00401A4C.\r\nInvalid filename.\r\n\r\n", ""},
        {"table code 4", [](FakeSystem& s) { s.readRefused = true; s.readError = {4, 24}; }, answer,
         "Exception EInOutError in module hladiny at 00401A4C.\r\nToo many open files.\r\n\r\n", ""},
        {"table code 5", [](FakeSystem& s) { s.readRefused = true; s.readError = {5, 13}; }, answer,
         "Exception EInOutError in module hladiny at 00401A4C.\r\nFile access denied.\r\n\r\n", ""},
        {"system number 100 is not the table's 100",
         [](FakeSystem& s) { s.readRefused = true; s.readError = {0, 100}; }, answer,
         "Exception EInOutError in module hladiny at 00401A4C.\r\nI/O error 100.\r\n\r\n", ""},
        {"a write refused before the read", [](FakeSystem& s) { s.outputLimit = 0; s.writeError = {0, 28}; },
         lineThenAnswer,
         "Exception EInOutError in module hladiny at 00402C6E.\r\nI/O error 28.\r\n\r\n", ""},
        {"a reader gone away", [](FakeSystem& s) { s.outputLimit = 3; }, lineThenAnswer,
         "Exception EInOutError in module hladiny at 00402C6E.\r\nI/O error 32.\r\n\r\n", "bef"},
        // A handle that the system gives but that is no stream this way
        // (Windows, where the shell closed the stream) reads as one that
        // could not be opened.
        {"the input is no input", [](FakeSystem& s) { s.readNotOpen = true; }, lineThenAnswer,
         "Exception EInOutError in module hladiny at 00401A10.\r\nI/O error 104.\r\n\r\n", "before\r\n"},
        {"the output is no output", [](FakeSystem& s) { s.writeNotOpen = true; }, lineThenAnswer,
         "Exception EInOutError in module hladiny at 00402C04.\r\nI/O error 105.\r\n\r\n", ""},
        // When two failures meet, the report names the one met first: a
        // failed write-out of what was held before the report, over the
        // failure being reported ...
        {"the output fails while the report writes out what was held",
         [](FakeSystem& s) { s.inputOpen = false; s.outputLimit = 0; s.writeError = {0, 28}; }, lineThenAnswer,
         "Exception EInOutError in module hladiny at 00402C6E.\r\nI/O error 28.\r\n\r\n", ""},
        // ... and a read that fails inside a token over the token it left
        // malformed (the read, not the answer typed, cut it short) ...
        {"a read fails after 'ab', which is malformed",
         refuseOneRead, answer, "Exception EInOutError in module hladiny at 00401A4C.\r\nI/O error 5.\r\n\r\n", "",
         "ab"},
        {"a read fails after a sign alone",
         refuseOneRead, answer, "Exception EInOutError in module hladiny at 00401A4C.\r\nI/O error 5.\r\n\r\n", "",
         "-"},
        // ... and a read that fails before any token gives 0 and is
        // reported after the answer's line, even where the input then ends.
        {"a read fails after blank lines, before any token",
         refuseOneRead, answer, "Exception EInOutError in module hladiny at 00401A4C.\r\nI/O error 5.\r\n\r\n", "",
         "\r\n \t\r\n"},
        {"memory ran out, after what was written",
         [](FakeSystem&) {},
         [](ConsoleIO& io) {
             io.writeText("before");
             io.endLine();
             io.reportFailure(Failure::outOfMemory());
         },
         "Exception EOutOfMemory in module hladiny at 00404B10.\r\nOut of memory.\r\n\r\n", "before\r\n"},
    };
    for (const FailureCase& c : cases) {
        FakeSystem system;
        system.input = c.input;
        c.setUp(system);
        ConsoleIO io(system);
        int status = -1;
        try {
            c.run(io);
        } catch (const Terminated& end) {
            status = end.status;
        }
        EXPECT_EQ(status, 1) << c.what;
        EXPECT_EQ(system.error, c.report) << c.what;
        EXPECT_EQ(system.output, c.output) << c.what;
    }
}

TEST(FailureReport, OnATerminalAWriteFailureIsReportedRightAfterTheWrite) {
    FakeSystem system;
    system.terminal = true;
    system.outputLimit = 0;
    system.writeError = {0, 5};
    ConsoleIO io(system);
    io.writeText("x");
    io.endLine();  // held for the frame: nothing written, nothing failed
    EXPECT_EQ(system.error, "");
    system.clock = ConsoleIO::kFrameMilliseconds;
    io.writeText("y");
    EXPECT_THROW(io.endLine(), Terminated);
    EXPECT_EQ(system.error,
              "Exception EInOutError in module hladiny at 00402C6E.\r\nI/O error 5.\r\n\r\n");
}

}  // namespace
}  // namespace hladiny
