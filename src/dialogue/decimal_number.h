// DecimalNumber: the scan's current number kept as its decimal text.
//
// The scan moves through the numbers one by one, so the next number's text
// comes from the last one by a carry over its digits instead of a conversion;
// and its line is written with one 16-byte copy: a blank, the digits and the
// line end, of which only the first 3 + digits bytes count.
#pragma once

#include <charconv>
#include <cstdint>
#include <cstring>

namespace hladiny {

class DecimalNumber {
public:
    explicit DecimalNumber(std::uint32_t value) { set(value); }

    void set(std::uint32_t value) {
        std::memset(text_, 0, sizeof text_);
        text_[0] = ' ';
        const auto end = std::to_chars(text_ + 1, text_ + 11, value).ptr;
        length_ = static_cast<std::uint32_t>(end - (text_ + 1));
        end[0] = '\r';
        end[1] = '\n';
        value_ = value;
    }

    void increment() {
        ++value_;
        char* digit = text_ + length_;
        while (*digit == '9') *digit-- = '0';
        if (digit == text_) {
            set(value_);  // one more digit: 9 -> 10, 99 -> 100, ...
            return;
        }
        ++*digit;
    }

    // ‹ 1234›, CR LF; `out` must have 16 bytes of room.
    char* writeNumberLine(char* out) const {
        std::memcpy(out, text_, sizeof text_);
        return out + length_ + 3;
    }

    // ‹ 1234›, without a line end; `out` must have 16 bytes of room.
    char* writeHead(char* out) const {
        std::memcpy(out, text_, sizeof text_);
        return out + length_ + 1;
    }

private:
    char text_[16];
    std::uint32_t length_ = 0;
    std::uint32_t value_ = 0;
};

}  // namespace hladiny
