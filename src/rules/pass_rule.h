// The pass rule: which numbers begin a pass and are screened there, for a
// scan whose passes begin at a given number.
//
// A number that a screening table entry divides cannot be a level: at the
// head of its own pass it gets the reliable-value line, and its pass moves
// on to the next number, which it examines in full without screening it.
// So every number is either screened at the head of its own pass or
// examined in full, and a pass advances the scan by 2 when its screen
// matched, else by 1. The straightforward scan follows this pass by pass
// (scan/screening_step.h); the fast scan knows it for a block's numbers at
// once.
#pragma once

#include <cstdint>

#include "classify/screen_table.h"

namespace hladiny {

// The pass rule, number by number: a number is screened when a table entry
// divides it, unless the number before it was screened (then its pass
// examines this one in full).
constexpr bool screenedInPass(bool divisible, bool previousScreened) {
    return divisible && !previousScreened;
}

// The same rule for 64 consecutive numbers at once: bit j of `divisible`
// for the j-th number; `previousScreened` for the number before the first.
// In a run of divisible numbers every other one is screened, beginning with
// the first of the run unless the number before the run was screened. So
// the runs are told apart by the parity of their first bit: adding a run's
// first bit to the word carries through the whole run and clears it, which
// picks out the runs that begin on an even bit.
constexpr std::uint64_t screenedInPass(std::uint64_t divisible, bool previousScreened) {
    constexpr std::uint64_t kEvenBits = 0x5555555555555555u;
    // First bits of runs whose first number is screened; a run that goes on
    // from a screened number has none here and counts as beginning on bit -1.
    const std::uint64_t runStarts =
        divisible & ~((divisible << 1) | static_cast<std::uint64_t>(previousScreened));
    const std::uint64_t evenRuns = divisible & ~(divisible + (runStarts & kEvenBits));
    const std::uint64_t oddRuns = divisible & ~evenRuns;
    return (evenRuns & kEvenBits) | (oddRuns & ~kEvenBits);
}

// The pass rule over the words of a block: screened[w] from divisible[w]
// (bits past the block's last number 0), given whether the number before
// the block was screened.
inline void screenedInPass(const std::uint64_t* divisible, std::uint32_t words, bool previousScreened,
                           std::uint64_t* screened) {
    for (std::uint32_t w = 0; w < words; ++w) {
        screened[w] = screenedInPass(divisible[w], previousScreened);
        previousScreened = (screened[w] >> 63) != 0;
    }
}

// Whether the number before `first` was screened, when the scan's passes
// begin at `passesBegin` (a pass begins there whatever came before): from
// the run of multiples of table entries that ends at first - 1.
constexpr bool screenedBefore(std::int32_t first, std::int32_t passesBegin) {
    std::int32_t run = 0;
    for (std::int32_t n = first - 1; n >= passesBegin && isMultipleOfEntry(n); --n) ++run;
    return run % 2 == 1;
}

}  // namespace hladiny
