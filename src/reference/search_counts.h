// SearchCounts: the member rule's subset searches counted, for the tests
// and the benchmark (the program counts nothing): how many of each purpose,
// the calls of them all together, and the longest, with what it was asked,
// so that it can be timed alone.
#pragma once

#include <cstdint>

#include "candidates/member_rule.h"

namespace hladiny {

class SearchCounts final : public SearchObserver {
public:
    struct Longest {
        SearchTrace trace;
        std::uint64_t n = 0;
        Factorization factors;
        std::int64_t lo = 0;
        std::int64_t hi = 0;
        DivisorSet set = DivisorSet::kProper;
    };

    void searched(const SearchRecord& record) override {
        switch (record.purpose) {
            case SearchPurpose::kKind: ++kinds; break;
            case SearchPurpose::kRange: ++ranges; break;
            case SearchPurpose::kAllDivisors: ++allDivisors; break;
            case SearchPurpose::kMember: ++members; break;
        }
        calls += static_cast<std::uint64_t>(record.trace.calls);
        if (record.trace.calls > longest.trace.calls) {
            longest = {record.trace, record.n, record.factors, record.lo, record.hi, record.set};
        }
    }

    std::uint64_t all() const { return kinds + ranges + allDivisors + members; }

    std::uint64_t kinds = 0;
    std::uint64_t ranges = 0;
    std::uint64_t allDivisors = 0;
    std::uint64_t members = 0;
    std::uint64_t calls = 0;
    Longest longest;
};

}  // namespace hladiny
