// oddPrimesUpTo: the odd primes up to a small limit, by a plain sieve of
// Eratosthenes: the primes of the prefix search (up to the root of the last
// number) and the sieving primes of PrimeBits.
#pragma once

#include <cstdint>
#include <vector>

namespace hladiny {

std::vector<std::uint32_t> oddPrimesUpTo(std::uint32_t largest);

}  // namespace hladiny
