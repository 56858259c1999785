// Token conversion; see number_token.h for the accepted forms.
#include "console/number_token.h"

#include <charconv>

namespace hladiny {
namespace {

bool allDigits(std::string_view text, bool hexadecimal) {
    for (const char c : text) {
        const bool decimal = c >= '0' && c <= '9';
        const bool letter = (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
        if (!decimal && !(hexadecimal && letter)) return false;
    }
    return !text.empty();
}

// The 32-bit pattern of a hexadecimal digit string, or nothing when it holds
// more than 8 significant digits. from_chars reports a ninth significant
// digit as out of range; leading zeros never overflow.
std::optional<std::uint32_t> hexPattern(std::string_view digits) {
    if (!allDigits(digits, true)) return std::nullopt;
    std::uint32_t pattern = 0;
    const auto [end, error] =
        std::from_chars(digits.data(), digits.data() + digits.size(), pattern, 16);
    if (error != std::errc{} || end != digits.data() + digits.size()) return std::nullopt;
    return pattern;
}

// The magnitude of a decimal digit string, at most 2^31, or nothing.
std::optional<std::uint64_t> decimalMagnitude(std::string_view digits) {
    if (!allDigits(digits, false)) return std::nullopt;
    std::uint64_t magnitude = 0;
    const auto [end, error] =
        std::from_chars(digits.data(), digits.data() + digits.size(), magnitude, 10);
    if (error != std::errc{} || end != digits.data() + digits.size()) return std::nullopt;
    if (magnitude > (std::uint64_t{1} << 31)) return std::nullopt;
    return magnitude;
}

}  // namespace

std::optional<std::int32_t> convertToken(std::string_view token) {
    bool negative = false;
    if (!token.empty() && (token.front() == '-' || token.front() == '+')) {
        negative = token.front() == '-';
        token.remove_prefix(1);
    }

    std::size_t prefix = 0;
    if (token.size() >= 2 && token[0] == '0' && (token[1] == 'x' || token[1] == 'X')) {
        prefix = 2;
    } else if (!token.empty() && (token[0] == '$' || token[0] == 'x' || token[0] == 'X')) {
        prefix = 1;
    }

    if (prefix != 0) {
        const auto pattern = hexPattern(token.substr(prefix));
        if (!pattern) return std::nullopt;
        // Negation in 32-bit two's complement: unsigned arithmetic wraps.
        const std::uint32_t bits = negative ? 0u - *pattern : *pattern;
        return static_cast<std::int32_t>(bits);
    }

    const auto magnitude = decimalMagnitude(token);
    if (!magnitude) return std::nullopt;
    if (negative) return static_cast<std::int32_t>(-static_cast<std::int64_t>(*magnitude));
    if (*magnitude > 0x7fffffffu) return std::nullopt;
    return static_cast<std::int32_t>(*magnitude);
}

}  // namespace hladiny
