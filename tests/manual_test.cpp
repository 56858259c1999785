// The manual pages, English (docs/hladiny.1) and Czech (docs/hladiny.cs.1),
// against the program and the tests: the figures they give (the range, the
// table, the levels and bytes of the whole range, the answers' range, the
// exit statuses, the example of a failure report) are the ones that the
// program has and the tests pin, and the two pages give the same figures,
// so that neither page can drift from the program or from the other; and
// each page explains every kind and message of failure report that the
// program can write, and the system errors it names as the program names
// them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <iterator>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "classify/screen_table.h"
#include "console/failure.h"
#include "console/system_calls_posix.h"
#include "rules/scan_state.h"
#include "whole_range_figures.h"

namespace hladiny {
namespace {

struct Page {
    const char* file;
    const char* exitStatusHeading;
    const char* diagnosticsHeading;
};

const Page kPages[] = {
    {"hladiny.1", ".SH EXIT STATUS", ".SH DIAGNOSTICS"},
    {"hladiny.cs.1", ".SH NÁVRATOVÝ KÓD", ".SH DIAGNOSTIKA"},
};

// The page's source without its comment lines and the requests that set
// registers or hyphenation, which hold no text.
std::string readPage(const Page& page) {
    std::ifstream in(std::string(HLADINY_DOCS) + "/" + page.file, std::ios::binary);
    std::string text;
    for (std::string line; std::getline(in, line);) {
        const bool noText = line.rfind(".\\\"", 0) == 0 || line.rfind(".nr ", 0) == 0 || line.rfind(".hy ", 0) == 0;
        if (!noText) text.append(line).append("\n");
    }
    return text;
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Every figure in the text: a run of digits, with the groups of three that
// follow it after a fixed space (the Czech page's thousands, 1\ 222\ 000).
std::multiset<std::string> figuresOf(const std::string& text) {
    std::multiset<std::string> figures;
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t begin = text.find_first_of("0123456789", at);
        if (begin == std::string::npos) break;
        std::string figure;
        std::size_t end = begin;
        for (;;) {
            while (end < text.size() && isDigit(text[end])) figure += text[end++];
            const bool group = text.compare(end, 2, "\\ ") == 0 && end + 5 <= text.size() &&
                               std::all_of(text.begin() + static_cast<std::ptrdiff_t>(end + 2),
                                           text.begin() + static_cast<std::ptrdiff_t>(end + 5), isDigit) &&
                               (end + 5 == text.size() || !isDigit(text[end + 5]));
            if (!group) break;
            end += 2;
        }
        figures.insert(figure);
        at = end;
    }
    return figures;
}

// The text as a reader sees it, for the program's own texts: minus signs,
// fixed and unbreakable spaces and zero-width marks as plain characters.
std::string plain(std::string text) {
    const std::pair<const char*, const char*> escapes[] = {{"\\-", "-"}, {"\\ ", " "}, {"\\~", " "}, {"\\&", ""}};
    for (const auto& [escape, character] : escapes) {
        for (std::size_t at; (at = text.find(escape)) != std::string::npos;) text.replace(at, 2, character);
    }
    return text;
}

// The section that begins with `heading`, up to the next one.
std::string section(const std::string& text, const std::string& heading) {
    const std::size_t begin = text.find(heading + "\n");
    if (begin == std::string::npos) return "";
    return text.substr(begin, text.find("\n.SH ", begin + 1) - begin);
}

TEST(ManualPages, GiveTheProgramsFigures) {
    const std::vector<std::string> pinned = {
        std::to_string(kLastExamined),             // the last number examined
        std::to_string(kUpperBound),               // the cap of the start value
        std::to_string(kScreenTableEntries),       // the table's entries, up to
        std::to_string(kScreenValues.back()),      // its largest
        std::to_string(testing::kWholeRangeLevels),
        std::to_string(testing::kWholeRangeBytes),
        std::to_string(INT32_MAX),                 // the decimal answers' range
        "2147483648",
    };
    // The report that the example shows: a malformed answer's.
    std::string report(failureReport(Failure::console(kInvalidNumericInput, FailureSite::kNumericInput),
                                     "hladiny").view());
    for (std::size_t at; (at = report.find("\r\n")) != std::string::npos;) report.erase(at, 1);

    for (const Page& page : kPages) {
        SCOPED_TRACE(page.file);
        const std::string text = readPage(page);
        ASSERT_FALSE(text.empty());
        const std::multiset<std::string> figures = figuresOf(text);
        for (const std::string& figure : pinned) EXPECT_EQ(figures.count(figure) > 0, true) << figure;
        std::string summary = "    Celkem nalezeno hladin : ";
        EXPECT_NE(text.find(summary.append(std::to_string(testing::kWholeRangeLevels)).append("\n")),
                  std::string::npos);

        // The exit statuses: 0 and 1, no other.
        const std::string exitStatus = section(text, page.exitStatusHeading);
        ASSERT_FALSE(exitStatus.empty());
        std::vector<std::string> statuses;
        for (std::size_t at = 0; (at = exitStatus.find(".TP\n.B ", at)) != std::string::npos;) {
            at += 7;
            statuses.push_back(exitStatus.substr(at, exitStatus.find('\n', at) - at));
        }
        EXPECT_EQ(statuses, (std::vector<std::string>{"0", "1"}));
        const std::string diagnostics = section(text, page.diagnosticsHeading);
        EXPECT_NE(diagnostics.find(".EX\n" + report + ".EE\n"), std::string::npos) << report;
    }
}

// Every kind of failure and every message the program can write on the
// report's second line: the message table's (whatever code), the console's
// own codes, a negative number's, memory's, the unforeseen one's.
TEST(ManualPages, ExplainEveryFailureReport) {
    std::set<std::string> kinds;
    std::set<std::string> messages;
    const auto add = [&](const Failure& failure) {
        kinds.insert(failureKind(failure));
        messages.insert(std::string(failureMessage(failure).view()) + ".");
    };
    for (int code = 0; code < 1000; ++code) {
        const Failure failure = Failure::console(code, FailureSite::kReadInput);
        const std::string message(failureMessage(failure).view());
        if (message.rfind("I/O error ", 0) != 0) add(failure);  // the table's
    }
    add(Failure::console(kInputNotOpen, FailureSite::kOpenInput));
    add(Failure::console(kOutputNotOpen, FailureSite::kOpenOutput));
    add(Failure::negativeNumber(-5));
    add(Failure::outOfMemory());
    add(Failure::unexpected());
    ASSERT_EQ(kinds.size(), 4u);
    ASSERT_EQ(messages.size(), 12u);

    for (const Page& page : kPages) {
        SCOPED_TRACE(page.file);
        const std::string diagnostics = plain(section(readPage(page), page.diagnosticsHeading));
        ASSERT_FALSE(diagnostics.empty());
        for (const std::string& kind : kinds) EXPECT_NE(diagnostics.find(".B " + kind + "\n"), std::string::npos) << kind;
        for (const std::string& message : messages) {
            EXPECT_NE(diagnostics.find(".B " + message + "\n"), std::string::npos) << message;
        }
        EXPECT_NE(diagnostics.find(".BI \"I/O error \" N .\n"), std::string::npos);
    }
}

// The system errors that the pages name on Linux, read as the program reads
// them: those of the message table by its messages, the others as "I/O
// error N" with the number the page gives.
TEST(ManualPages, NameTheLinuxErrorsAsTheProgramReportsThem) {
    struct Named {
        int number;
        const char* name;
        const char* message;
    };
    const Named named[] = {
        {ENOENT, "ENOENT", "File not found"},        {ENAMETOOLONG, "ENAMETOOLONG", "Invalid filename"},
        {EMFILE, "EMFILE", "Too many open files"},   {ENFILE, "ENFILE", "Too many open files"},
        {EACCES, "EACCES", "File access denied"},    {EPERM, "EPERM", "File access denied"},
        {EPIPE, "EPIPE", nullptr},                   {ENOSPC, "ENOSPC", nullptr},
        {EFBIG, "EFBIG", nullptr},                   {EISDIR, "EISDIR", nullptr},
        {EIO, "EIO", nullptr},
    };
    for (const Page& page : kPages) {
        SCOPED_TRACE(page.file);
        const std::string diagnostics = plain(section(readPage(page), page.diagnosticsHeading));
        for (const Named& error : named) {
            const std::string message(
                failureMessage(Failure::system(posixSystemError(error.number), FailureSite::kWriteOutput)).view());
            EXPECT_NE(diagnostics.find(error.name), std::string::npos) << error.name;
            if (error.message != nullptr) {
                EXPECT_EQ(message, error.message) << error.name;
            } else {
                EXPECT_EQ(message, "I/O error " + std::to_string(error.number)) << error.name;
                EXPECT_NE(diagnostics.find("\\fB" + std::to_string(error.number) + "\\fP"), std::string::npos)
                    << error.name;
            }
        }
    }
}

TEST(ManualPages, BothGiveTheSameFigures) {
    const std::multiset<std::string> english = figuresOf(readPage(kPages[0]));
    const std::multiset<std::string> czech = figuresOf(readPage(kPages[1]));
    std::vector<std::string> onlyEnglish;
    std::vector<std::string> onlyCzech;
    std::set_difference(english.begin(), english.end(), czech.begin(), czech.end(), std::back_inserter(onlyEnglish));
    std::set_difference(czech.begin(), czech.end(), english.begin(), english.end(), std::back_inserter(onlyCzech));
    EXPECT_EQ(onlyEnglish, std::vector<std::string>{}) << "figures of the English page only";
    EXPECT_EQ(onlyCzech, std::vector<std::string>{}) << "figures of the Czech page only";
}

// The README shares the whole range's figures with the pages, from where
// the program and the whole-range test have them, and leaves the times to
// the manual's RECIPES, so that no figure stands in two places to drift.
TEST(ManualPages, TheReadmeSharesOnlyThePinnedFigures) {
    std::ifstream in(std::string(HLADINY_DOCS) + "/../README.md", std::ios::binary);
    const std::string readme{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    ASSERT_FALSE(readme.empty());
    const std::string whatItDoes = readme.substr(0, readme.find("## Setting up"));
    EXPECT_NE(whatItDoes.find(std::to_string(testing::kWholeRangeBytes) + " bytes"), std::string::npos);
    EXPECT_NE(whatItDoes.find(std::to_string(testing::kWholeRangeLevels) + " levels"), std::string::npos);
    EXPECT_NE(whatItDoes.find("1 222 000 001"), std::string::npos);  // kLastExamined
    EXPECT_EQ(kLastExamined, 1222000001);
    for (const char* unit : {" s ", " s,", " s)", " seconds", " ms"}) {
        EXPECT_EQ(whatItDoes.find(unit), std::string::npos) << "a time in the README: '" << unit << "'";
    }
}

}  // namespace
}  // namespace hladiny
