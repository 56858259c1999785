// oddPrimesUpTo: a sieve over every number up to the limit.
#include "candidates/small_primes.h"

namespace hladiny {

std::vector<std::uint32_t> oddPrimesUpTo(std::uint32_t largest) {
    std::vector<bool> composite(std::size_t{largest} + 1, false);
    std::vector<std::uint32_t> primes;
    for (std::uint32_t i = 3; i <= largest; i += 2) {
        if (composite[i]) continue;
        primes.push_back(i);
        // j is 64 bits wide so that i * i cannot wrap; it is at most
        // `largest` where it is used.
        for (std::uint64_t j = std::uint64_t{i} * i; j <= largest; j += 2 * i) {
            composite[static_cast<std::size_t>(j)] = true;
        }
    }
    return primes;
}

}  // namespace hladiny
