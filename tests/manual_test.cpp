// The manual pages, English (docs/hladiny.1) and Czech (docs/hladiny.cs.1),
// against the program and the tests: the figures they give (the range, the
// table, the levels and bytes of the whole range, the answers' range, the
// exit statuses, the example of a failure report) are the ones that the
// program has and the tests pin, and the two pages give the same figures,
// so that neither page can drift from the program or from the other.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <iterator>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "classify/screen_table.h"
#include "console/failure.h"
#include "rules/scan_state.h"
#include "whole_range_figures.h"

namespace hladiny {
namespace {

struct Page {
    const char* file;
    const char* exitStatusHeading;
};

const Page kPages[] = {
    {"hladiny.1", ".SH EXIT STATUS"},
    {"hladiny.cs.1", ".SH NÁVRATOVÝ KÓD"},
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

// Every run of digits in the text.
std::multiset<std::string> figuresOf(const std::string& text) {
    std::multiset<std::string> figures;
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t begin = text.find_first_of("0123456789", at);
        if (begin == std::string::npos) break;
        const std::size_t end = std::min(text.find_first_not_of("0123456789", begin), text.size());
        figures.insert(text.substr(begin, end - begin));
        at = end;
    }
    return figures;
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
        EXPECT_NE(exitStatus.find(".EX\n" + report + ".EE\n"), std::string::npos) << report;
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

}  // namespace
}  // namespace hladiny
