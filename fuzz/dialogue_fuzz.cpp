// libFuzzer target: arbitrary bytes as the program's standard input.
//
// The bytes are read twice: by the program (ConsoleIO and runDialogue up to
// the start of the scan) and by a second reader written here from the input
// rules alone, without the program's code. The two must agree on every
// answer: its value, or that it is malformed and ends the run. Crashes,
// sanitizer reports and any disagreement are findings.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>

#include "console/console_io.h"
#include "dialogue/dialogue.h"
#include "fake_system.h"

namespace {

using hladiny::ConsoleIO;

using hladiny::testing::FakeSystem;
using hladiny::testing::Terminated;

struct ScanReached {
    hladiny::ScanState state;
};

// --- The second reader: the input rules, written out afresh ---------------

class ModelReader {
public:
    ModelReader(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}

    // The next answer: a value, or nothing when it is malformed.
    std::optional<std::int32_t> answer() {
        while (more() && data_[pos_] <= ' ') ++pos_;
        std::string token;
        while (more() && data_[pos_] > ' ' && token.size() < 32) token += char(data_[pos_++]);
        skipLine();
        if (token.empty()) return 0;
        return parse(token);
    }

private:
    bool more() {
        if (pos_ < size_ && data_[pos_] == 26) size_ = pos_;  // the input ends here
        return pos_ < size_;
    }
    void skipLine() {
        while (more()) {
            if (data_[pos_++] == '\n') return;
        }
    }
    static int hexValue(char c) {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    }
    static std::optional<std::int32_t> parse(const std::string& token) {
        std::size_t i = 0;
        bool minus = false;
        if (token[0] == '+' || token[0] == '-') {
            minus = token[0] == '-';
            i = 1;
        }
        bool hex = false;
        if (i < token.size() && (token[i] == '$' || token[i] == 'x' || token[i] == 'X')) {
            hex = true;
            i += 1;
        } else if (i + 1 < token.size() && token[i] == '0' && (token[i + 1] == 'x' || token[i + 1] == 'X')) {
            hex = true;
            i += 2;
        }
        if (i == token.size()) return std::nullopt;
        std::int64_t value = 0;
        int significant = 0;
        for (; i < token.size(); ++i) {
            const int digit = hexValue(token[i]);
            if (digit < 0 || (!hex && digit > 9)) return std::nullopt;
            if (hex) {
                if (value != 0 || digit != 0) ++significant;
                if (significant > 8) return std::nullopt;
                value = value * 16 + digit;
            } else {
                value = value * 10 + digit;
                if (value > 2147483648LL) return std::nullopt;
            }
        }
        if (hex) {
            std::uint32_t bits = static_cast<std::uint32_t>(value);
            if (minus) bits = ~bits + 1;
            return static_cast<std::int32_t>(bits);
        }
        if (minus) value = -value;
        if (value > 2147483647LL || value < -2147483648LL) return std::nullopt;
        return static_cast<std::int32_t>(value);
    }

    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t pos_ = 0;
};

class StopAtScan final : public hladiny::Scanner {
public:
    void scan(hladiny::ScanState& state, ConsoleIO&, hladiny::ScanStorage&) override {
        throw ScanReached{state};
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static hladiny::ScanStorage storage;

    // What the second reader expects of the dialogue.
    ModelReader model(data, size);
    std::optional<std::int32_t> expectedStart;
    std::optional<std::int32_t> expectedWanted;
    std::uint8_t expectedMode = 0;
    bool expectedFailure = false;
    const auto first = model.answer();
    if (!first) {
        expectedFailure = true;
    } else {
        expectedMode = static_cast<std::uint8_t>(static_cast<std::uint32_t>(*first));
        if (expectedMode == 2) {
            expectedWanted = model.answer();
            expectedFailure = !expectedWanted;
        }
        if (!expectedFailure) {
            expectedStart = model.answer();
            expectedFailure = !expectedStart;
        }
    }

    FakeSystem system;
    system.input.assign(reinterpret_cast<const char*>(data), size);
    system.readChunk = 7;  // tokens and lines cross the refills of the input buffer
    ConsoleIO io(system);
    try {
        StopAtScan stopAtScan;
        hladiny::runDialogue(io, storage, stopAtScan);
        std::abort();  // the scan stub never returns
    } catch (const ScanReached& reached) {
        if (expectedFailure || !system.error.empty()) std::abort();
        const hladiny::ScanState& s = reached.state;
        const std::int32_t start = *expectedStart > 1222000000 ? 1222000000 : *expectedStart;
        if (s.runMode != expectedMode || s.current != start || s.startPoint != start) std::abort();
        if (expectedMode == 2 && s.wantedLevel != *expectedWanted) std::abort();
    } catch (const Terminated& ended) {
        if (!expectedFailure || ended.status != 1 || system.error.empty()) std::abort();
    }
    return 0;
}
