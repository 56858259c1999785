// The dialogue in-process, on a fake console: the exact bytes of the opening,
// the answers, the screening step, levels, pauses and the top of the range.
// Each runs on the straightforward scan, which this program links with the
// dialogue alone; that the fast scan writes the same bytes from the same
// answers is fast_scan_test's to show.
#include <gtest/gtest.h>

#include "fake_system.h"
#include "run_program.h"
#include "scan/scan_range.h"

namespace hladiny {
namespace {

using testing::FakeSystem;
using testing::runProgram;

const std::string kOpening =
    "\r\n"
    " Program najde magicka cisla - hladiny.\r\n"
    "\r\n"
    " Zvolit lze jednak prosty postup - nalezena hladina je zobrazena,\r\n"
    " nebo lze zvolit \"2\" a program najde hladinu v zadanem poradi.\r\n"
    " \r\n"
    " Je nabizen v zakladni variante a smyslem jeho vzniku je poskytnout\r\n"
    " mladym badatelum moznost kontroly jejich vlastnich produktu!\r\n"
    "\r\n"
    "  1 - projdu hodnoty a najdu hladiny\r\n"
    "  2 - najdu zadanou hladinu\r\n";
const std::string kWantedPrompt = " Zadej hledanou hladinu :\r\n";
const std::string kRangeAndPrompt =
    " Rozsah programu do : 1222000000  (1 222 000 000)\r\n"
    " Zadejte hodnotu od : ";
const std::string kReliable = "  ...radek koresponduje se spolehlivou hodnotou!\r\n";
const std::string kAbundance = "    abundance  ...v tomto radku jsou stavy pro kontrolu;\r\n";

std::string summary(std::int32_t start, std::int32_t levels) {
    return "\r\nKONEC ROZSAHU !\r\n\r\n    Hladina nula je v bodu: " + std::to_string(start) +
           "\r\n    Celkem nalezeno hladin : " + std::to_string(levels) + "\r\n";
}

class Dialogue : public ::testing::Test {
protected:
    testing::RunResult run(const std::string& input, std::size_t limit = std::string::npos) {
        return runProgram(input, scanner(), limit);
    }
    Scanner& scanner() { return scanner_; }

private:
    StraightforwardScan scanner_;
};

TEST_F(Dialogue, OpeningOfARunFromOne) {
    const auto result = run("1\r\n1\r\n", 20000);
    const std::string expected = kOpening + kRangeAndPrompt +
                                 " 1\r\n 2\r\n 3\r\n 4\r\n 5\r\n 6" + kReliable + " 7\r\n 8\r\n";
    EXPECT_EQ(result.output.substr(0, expected.size()), expected);
    // In this run every abundant number below 70 is screened.
    const std::size_t first = result.output.find("abundance");
    EXPECT_EQ(result.output.substr(first - 8, 8), "  70    ");
    EXPECT_NE(result.output.find(" 69\r\n 70\r\n  70" + kAbundance +
                                 "     70 ...1. hladina nalezena! Hladina nula je v bodu: 1\r\n"
                                 " 71\r\n 72" + kReliable + " 73\r\n"),
              std::string::npos);
    EXPECT_NE(result.output.find("     836 ...2. hladina nalezena! Hladina nula je v bodu: 1\r\n"),
              std::string::npos);
}

TEST_F(Dialogue, RunModeIsTheLowEightBitsOfTheFirstAnswer) {
    struct Case {
        const char* answer;
        bool asksWantedLevel;
    };
    const Case cases[] = {{"2", true},    {"258", true},  {"-254", true}, {"1", false},
                          {"257", false}, {"-255", false}, {"256", false}, {"0", false},
                          {"3", false},   {"255", false}, {"-1", false},  {"$102", true},
                          {"130", false}, {"-126", false}};  // all eight bits count: 130 is not 2
    for (const Case& c : cases) {
        const auto result = run(std::string(c.answer) + "\r\n1222000000\r\n1222000000\r\n");
        const std::string expected =
            kOpening + (c.asksWantedLevel ? kWantedPrompt : "") + kRangeAndPrompt;
        EXPECT_EQ(result.output.substr(0, expected.size()), expected) << c.answer;
        EXPECT_EQ(result.status, 0) << c.answer;
    }
}

TEST_F(Dialogue, RestOfAnAnswerLineIsDropped) {
    const auto result = run("1 5\r\n1221999999 7\r\n");
    EXPECT_EQ(result.output, kOpening + kRangeAndPrompt + " 1221999999\r\n 1222000000" +
                                 kReliable + " 1222000001\r\n" + summary(1221999999, 0));
}

TEST_F(Dialogue, StartValueAtOrAboveTheBoundIsCapped) {
    for (const char* start : {"1222000000", "1222000001", "2147483647", "$7FFFFFFF"}) {
        const auto result = run(std::string("0\r\n") + start + "\r\n");
        EXPECT_EQ(result.output, kOpening + kRangeAndPrompt + " 1222000000" + kReliable +
                                     " 1222000001\r\n" + summary(1222000000, 0))
            << start;
        EXPECT_EQ(result.status, 0);
    }
}

TEST_F(Dialogue, StartValueZeroAndAScreenedStart) {
    const std::size_t scanBegins = kOpening.size() + kRangeAndPrompt.size();
    auto result = run("0\r\n0\r\n", 4000);
    std::string expected = " 0" + kReliable + " 1\r\n 2\r\n 3\r\n 4\r\n 5\r\n 6" + kReliable;
    EXPECT_EQ(result.output.substr(scanBegins, expected.size()), expected);
    result = run("1\r\n4000\r\n", 100000);
    expected = " 4000" + kReliable + " 4001\r\n";
    EXPECT_EQ(result.output.substr(scanBegins, expected.size()), expected);
    EXPECT_NE(result.output.find("     4030 ...1. hladina nalezena! Hladina nula je v bodu: 4000\r\n"),
              std::string::npos);
}

TEST_F(Dialogue, AScreenedNumberIsFollowedByOneExaminedInFull) {
    const auto result = run("0\r\n11020\r\n", 3000);
    EXPECT_NE(result.output.find(" 11024" + kReliable + " 11025\r\n  11025" + kAbundance + " 11026"),
              std::string::npos);
}

TEST_F(Dialogue, NegativeStartEndsAtTheDivisorStep) {
    auto result = run("1\r\n-5\r\n");
    EXPECT_EQ(result.output, kOpening + kRangeAndPrompt + " -5\r\n");
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.error,
              "Exception ERangeError in module hladiny at 00403E1A.\r\n"
              "The number -5 is negative and has no divisors to search; the scan stops "
              "here.\r\n\r\n");
    result = run("1\r\n-6\r\n");
    EXPECT_EQ(result.output, kOpening + kRangeAndPrompt + " -6" + kReliable + " -5\r\n");
    EXPECT_EQ(result.status, 1);
}

TEST_F(Dialogue, MalformedAnswerEndsTheRun) {
    const auto result = run("1\r\n12abc\r\n");
    EXPECT_EQ(result.output, kOpening + kRangeAndPrompt);
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.error,
              "Exception EInOutError in module hladiny at 00401B28.\r\n"
              "Invalid numeric input.\r\n\r\n");
}

// Where the program waits: the last line written before each read that
// starts a new input line (input arrives one byte a read).
std::vector<std::string> linesBeforeWaits(Scanner& scan, const std::string& input,
                                          std::size_t limit) {
    FakeSystem system;
    system.input = input;
    system.readChunk = 1;
    system.outputLimit = limit;
    std::vector<std::string> waits;
    system.beforeRead = [&](FakeSystem& s) {
        const bool lineStart = s.inputPosition == 0 || s.input[s.inputPosition - 1] == '\n';
        if (!lineStart || s.inputPosition == s.input.size()) return;
        std::string out = s.output;
        if (out.size() >= 2 && out.substr(out.size() - 2) == "\r\n") out.resize(out.size() - 2);
        waits.push_back(out.substr(out.rfind('\n') + 1));
    };
    testing::runProgram(system, scan);
    return waits;
}

TEST_F(Dialogue, RunModeTwoPausesAtTheWantedLevelThenAfterEveryLevel) {
    const auto waits =
        linesBeforeWaits(scanner(), "2\r\n2\r\n4000\r\n\r\n\r\n\r\n\r\n", 200000);
    const std::vector<std::string> expected = {
        "  2 - najdu zadanou hladinu",
        " Zadej hledanou hladinu :",
        " Zadejte hodnotu od : ",
        "     5830 ...2. hladina nalezena! Hladina nula je v bodu: 4000",
        "     7192 ...3. hladina nalezena! Hladina nula je v bodu: 4000",
        "     7912 ...4. hladina nalezena! Hladina nula je v bodu: 4000",
        "     9272 ...5. hladina nalezena! Hladina nula je v bodu: 4000",
    };
    EXPECT_EQ(waits, expected);
}

TEST_F(Dialogue, RunModeTwoWithWantedLevelZero) {
    // No level in the first pass: the pause follows it, then run mode 1.
    auto waits = linesBeforeWaits(scanner(), "2\r\n0\r\n1\r\n\r\n\r\n", 3000);
    EXPECT_EQ(waits.at(3), " Zadejte hodnotu od :  1");  // the prompt, then the line of 1
    EXPECT_EQ(waits.at(4), "     70 ...1. hladina nalezena! Hladina nula je v bodu: 1");
    // A level in the first pass: the count is never 0 again, no pause at all.
    waits = linesBeforeWaits(scanner(), "2\r\n0\r\n70\r\n\r\n\r\n", 3000);
    EXPECT_EQ(waits.size(), 3u);
    // At the top: one pass, the pause, then the final wait.
    waits = linesBeforeWaits(scanner(), "2\r\n0\r\n1222000000\r\n\r\n\r\n", 3000);
    EXPECT_EQ(waits, (std::vector<std::string>{"  2 - najdu zadanou hladinu",
                                               " Zadej hledanou hladinu :",
                                               " Zadejte hodnotu od : ", " 1222000001",
                                               "    Celkem nalezeno hladin : 0"}));
}

TEST_F(Dialogue, RunModeOnePausesAfterEveryLevelOthersNever) {
    auto waits = linesBeforeWaits(scanner(), "1\r\n1\r\n\r\n\r\n\r\n", 60000);
    EXPECT_EQ(waits.at(2), "     70 ...1. hladina nalezena! Hladina nula je v bodu: 1");
    EXPECT_EQ(waits.at(3), "     836 ...2. hladina nalezena! Hladina nula je v bodu: 1");
    for (const char* mode : {"0", "3", "255", "-1", "256", "129"}) {  // 129 is not 1
        waits = linesBeforeWaits(scanner(), std::string(mode) + "\r\n1\r\n\r\n\r\n", 60000);
        EXPECT_EQ(waits.size(), 2u) << mode;
    }
}

}  // namespace
}  // namespace hladiny
