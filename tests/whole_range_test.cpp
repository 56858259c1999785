// The whole range, in-process: run mode 0 from start value 1, every byte of
// the output hashed. Its length, its level count and its hash are pinned;
// `printf '0\n1\n' | hladiny | xxhsum -H3` gives the same hash for the real
// binary. This takes a while, so it has a label of its own and stays out of
// `make test` (ctest -L whole-range runs it).
#include <gtest/gtest.h>
#include <xxhash.h>

#include <cstdio>

#include "fast_scan/fast_scan.h"
#include "fake_system.h"

namespace hladiny {
namespace {

// Answers from a string; the output is hashed, never kept.
class HashingSystem final : public testing::FakeSystem {
public:
    HashingSystem() { XXH3_64bits_reset(state_); }
    ~HashingSystem() override { XXH3_freeState(state_); }

    Transfer write(Stream stream, const void* buffer, std::size_t size) override {
        if (stream == Stream::kError) return FakeSystem::write(stream, buffer, size);
        XXH3_64bits_update(state_, buffer, size);
        bytes += size;
        const auto* text = static_cast<const char*>(buffer);
        tail.assign(text + size - std::min<std::size_t>(size, 256), std::min<std::size_t>(size, 256));
        return Transfer::moved(size);
    }

    std::uint64_t hash() const { return XXH3_64bits_digest(state_); }

    std::uint64_t bytes = 0;
    std::string tail;

private:
    XXH3_state_t* state_ = XXH3_createState();
};

TEST(WholeRange, FromOneInRunModeZeroOnTwoThreads) {
    FastScanOptions options;
    options.threads = 2;
    FastScan scan(options);
    HashingSystem system;
    system.input = "0\n1\n";
    const auto result = testing::runProgram(system, scan);
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(system.bytes, 29602385910u);
    EXPECT_NE(system.tail.find("\r\n    Celkem nalezeno hladin : 2143122\r\n"), std::string::npos);
    char hash[17];
    std::snprintf(hash, sizeof hash, "%016llx", static_cast<unsigned long long>(system.hash()));
    EXPECT_STREQ(hash, "33d06cd246f205df");
}

}  // namespace
}  // namespace hladiny
