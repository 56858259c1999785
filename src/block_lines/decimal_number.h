// DecimalNumber: the scan's current number, ready to be written in decimal.
//
// The scan moves through the numbers one by one, so the text is kept rather
// than converted anew. A number is its line head and the digits above the
// last four (the "high" text, which changes once in 10000 numbers and is
// copied as one 16-byte piece), then the last four digits from a table of
// the 10000 four-digit texts. Below 10000 there is no high part and the
// table is one of the texts without leading zeros. Writing a number is two
// copies from memory that is only read, so no load waits on a byte store
// just made (which, for a text kept and carried digit by digit, cost more
// than all the rest).
//
// The line loop (block_lines/block_lines.cpp) copies the head, its length and
// the pointer into the table into locals, steps the pointer number by number,
// and calls carry() only when it reaches the table's end.
#pragma once

#include <charconv>
#include <cstdint>
#include <cstring>

#include "line_end.h"
#include "block_lines/line_pieces.h"
#include "rules/report_lines.h"

namespace hladiny {

// The texts of 0 to 9999 (four digits with leading zeros, or without),
// each followed by the line end: a number line's last digits and its end
// in one piece. The last byte holds the count of digits.
struct LowDigitText {
    char text[kLowDigitsPiece];
    std::size_t digits() const { return static_cast<unsigned char>(text[kLowDigitsPiece - 1]); }
};

struct LowDigits {
    LowDigitText entry[kLowNumbers];
};

constexpr LowDigits makeLowDigits(bool leadingZeros) {
    LowDigits table{};
    for (int i = 0; i < kLowNumbers; ++i) {
        const char digits[4] = {static_cast<char>('0' + i / 1000), static_cast<char>('0' + i / 100 % 10),
                                static_cast<char>('0' + i / 10 % 10), static_cast<char>('0' + i % 10)};
        int skip = 0;
        if (!leadingZeros) {
            while (skip < 3 && digits[skip] == '0') ++skip;
        }
        int length = 0;
        for (int d = skip; d < 4; ++d) table.entry[i].text[length++] = digits[d];
        table.entry[i].text[kLowDigitsPiece - 1] = static_cast<char>(length);
        for (const char c : kLineEnd) table.entry[i].text[length++] = c;
    }
    return table;
}

inline constexpr LowDigits kPaddedLowDigits = makeLowDigits(true);
inline constexpr LowDigits kPlainLowDigits = makeLowDigits(false);

class DecimalNumber {
public:
    explicit DecimalNumber(std::uint32_t value) : high_(value / kLowNumbers), low_(value % kLowNumbers) {
        setHead();
    }

    // The last four digits have wrapped from 9999 to 0.
    void carry() {
        ++high_;
        low_ = 0;
        setHead();
    }

    const char* head() const { return head_; }
    std::size_t headLength() const { return headLength_; }
    // The number's last digits (and line end), and the end of their table.
    const LowDigitText* low() const { return table_->entry + low_; }
    const LowDigitText* lowEnd() const { return table_->entry + kLowNumbers; }

private:
    void setHead() {
        std::memset(head_, 0, sizeof head_);
        std::memcpy(head_, kLineHead.data(), kLineHead.size());
        headLength_ = kLineHead.size();
        table_ = &kPlainLowDigits;
        if (high_ == 0) return;
        const auto end = std::to_chars(head_ + headLength_, head_ + sizeof head_, high_).ptr;
        headLength_ = static_cast<std::size_t>(end - head_);
        table_ = &kPaddedLowDigits;
    }

    char head_[kNumberTextWrite];
    std::size_t headLength_ = 0;
    const LowDigits* table_ = nullptr;
    std::uint32_t high_;
    std::uint32_t low_;  // of the number it was made for; the scan's loop moves on
};

}  // namespace hladiny
