// DecimalNumber: the scan's current number, ready to be written in decimal.
//
// The scan moves through the numbers one by one, so the text is kept rather
// than converted anew: the digits above the last four change once in 10000
// numbers and stay in a 16-byte head, and the last four come from a table of
// the 10000 four-digit texts. Writing a number is two copies from memory that
// is only read, so no load waits on a byte store just made (which, for a
// text kept and carried digit by digit, cost more than all the rest).
// Numbers below 10000, which have no fixed four-digit tail, are converted.
#pragma once

#include <array>
#include <charconv>
#include <cstdint>
#include <cstring>

#include "dialogue/report_lines.h"

namespace hladiny {

// The texts "0000" to "9999".
struct FourDigitTexts {
    char text[10000][4];
};

constexpr FourDigitTexts makeFourDigitTexts() {
    FourDigitTexts table{};
    for (int i = 0; i < 10000; ++i) {
        table.text[i][0] = static_cast<char>('0' + i / 1000);
        table.text[i][1] = static_cast<char>('0' + i / 100 % 10);
        table.text[i][2] = static_cast<char>('0' + i / 10 % 10);
        table.text[i][3] = static_cast<char>('0' + i % 10);
    }
    return table;
}

inline constexpr FourDigitTexts kFourDigitTexts = makeFourDigitTexts();

class DecimalNumber {
public:
    explicit DecimalNumber(std::uint32_t value) { set(value); }

    void set(std::uint32_t value) {
        value_ = value;
        low_ = value % 10000;
        std::memset(head_, 0, sizeof head_);
        std::memcpy(head_, kLineHead.data(), kLineHead.size());
        headLength_ = static_cast<std::uint32_t>(kLineHead.size());
        if (value < 10000) return;
        const auto end = std::to_chars(head_ + headLength_, head_ + sizeof head_, value / 10000).ptr;
        headLength_ = static_cast<std::uint32_t>(end - head_);
    }

    std::uint32_t value() const { return value_; }

    void increment() {
        ++value_;
        // Below 10000, low_ is the whole value, so this also catches 10000.
        if (++low_ == 10000) [[unlikely]] set(value_);
    }

    // The line head and the number, without a line end; `out` needs 16
    // bytes (kNumberTextWrite).
    char* writeBlankAndNumber(char* out) const {
        std::memcpy(out, head_, sizeof head_);
        out += headLength_;
        if (value_ < 10000) [[unlikely]] return std::to_chars(out, out + 4, value_).ptr;
        std::memcpy(out, kFourDigitTexts.text[low_], 4);
        return out + 4;
    }

private:
    char head_[16];
    std::uint32_t headLength_ = 1;
    std::uint32_t low_ = 0;
    std::uint32_t value_ = 0;
};

}  // namespace hladiny
