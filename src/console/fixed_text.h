// FixedText: a text of at most Capacity bytes, built without allocation.
//
// The failure report is built when the run is ending, perhaps because
// memory ran out: it must not need any. What does not fit is left out.
#pragma once

#include <charconv>
#include <cstddef>
#include <cstring>
#include <string_view>

namespace hladiny {

template <std::size_t Capacity>
class FixedText {
public:
    FixedText& append(std::string_view text) {
        const std::size_t fits = text.size() < Capacity - length_ ? text.size() : Capacity - length_;
        std::memcpy(text_ + length_, text.data(), fits);
        length_ += fits;
        return *this;
    }

    FixedText& appendNumber(long long value) {
        char digits[24];
        const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
        return append({digits, static_cast<std::size_t>(end - digits)});
    }

    std::string_view view() const { return {text_, length_}; }
    bool empty() const { return length_ == 0; }
    char back() const { return text_[length_ - 1]; }

private:
    char text_[Capacity];
    std::size_t length_ = 0;
};

}  // namespace hladiny
