// The lanes' engine driven on one thread, in an order that a schedule
// picks, with faults injected at any move; and the straightforward scan of
// the same window, to compare it with.
//
// A simulated run is a scan from the dialogue's answers on the fake console
// (run_scan.h). Its scanner makes the first pass as the fast scan does, then runs the engine over the
// blocks up to a chosen last number: each move is one lane's step, or one
// of the writer's three moves (take the next chunk, write it out, give it
// back and make its pause), the actor picked by the schedule among those
// that are not known to be waiting. A step that must wait changes nothing
// and marks the actor waiting until the engine tells of a change; so a
// change the engine does not tell of shows here as a deadlock, as it would
// leave a real thread waiting. The faults:
//   - the input ends before a chosen move (what is left of it is dropped);
//   - the output takes a chosen number of bytes, then every write fails
//     (the failure report, status 1);
//   - the facts' source throws when asked for a chosen block (a lane
//     throws: the engine aborts, and the exception reaches the caller);
//   - fewer lanes than the shared facts were made for, and chunks down to
//     two of the least size per lane.
// The reference is the straightforward scan over the same numbers, on the
// input as far as the simulated run had it and with the same output limit:
// all of standard output, standard error, the status and the output at
// each pause must be the same (for a lane that threw: a prefix, and nothing
// of the block that failed). Used by tests/schedule_test.cpp and by the fuzz
// target fuzz/schedule_fuzz.cpp, which reads the schedule from its input.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "block_facts/generated_facts.h"
#include "fake_system.h"
#include "faulty_source.h"
#include "fast_scan/scan_pipeline.h"
#include "lanes/chunk_pool.h"
#include "lanes/lane_engine.h"
#include "lanes/shared_facts.h"
#include "run_scan.h"
#include "scan/scan_range.h"

namespace hladiny::testing {

// One simulated run's window, configuration and faults.
struct SimulationSetup {
    int runMode = 0;
    std::int32_t wantedLevel = 0;  // asked in run mode 2
    std::int32_t start = 1;
    int enters = 0;  // Enter lines after the start value, then the input ends
    std::uint32_t last = 0;  // the blocks' last number, not a multiple of an entry
    std::uint32_t blockSize = 64;
    std::uint32_t lanes = 2;  // lanes that run: at most lanesOfFacts
    std::uint32_t lanesOfFacts = 2;
    std::size_t chunkBytes = kLeastChunkBytes;
    std::size_t chunksPerLane = 2;
    // Faults
    std::int64_t inputEndsAtMove = -1;
    std::size_t outputLimit = std::string::npos;
    std::int64_t throwAtBlock = -1;  // the source throws when asked for this block
};

// A window of blocks from `first` (the first number after the first pass)
// to about `numbers` later: the start value whose first pass ends just
// before `first`, and a last number that is no multiple of an entry (whose
// pass would go past it).
inline SimulationSetup window(std::uint32_t first, std::uint32_t numbers, std::uint32_t blockSize) {
    SimulationSetup setup;
    // The pass of a screened start examines the number after it too.
    std::int64_t start = first - 1;
    if (isMultipleOfEntry(start)) {
        start = first - 2;
        if (!isMultipleOfEntry(start)) throw std::logic_error("no first pass ends just before that number");
    }
    setup.start = static_cast<std::int32_t>(start);
    setup.last = first + numbers - 1;
    while (isMultipleOfEntry(setup.last)) ++setup.last;
    setup.blockSize = blockSize;
    return setup;
}

inline std::string describe(const SimulationSetup& s) {
    std::string text = "run mode " + std::to_string(s.runMode);
    if (s.runMode == 2) text += " to level " + std::to_string(s.wantedLevel);
    text += ", from " + std::to_string(s.start) + " to " + std::to_string(s.last) + ", " +
            std::to_string(s.enters) + " Enters, blocks of " + std::to_string(s.blockSize) + ", " +
            std::to_string(s.lanes) + " of " + std::to_string(s.lanesOfFacts) + " lanes, " +
            std::to_string(s.chunksPerLane) + " chunks of " + std::to_string(s.chunkBytes) + " per lane";
    if (s.inputEndsAtMove >= 0) text += ", input ends at move " + std::to_string(s.inputEndsAtMove);
    if (s.outputLimit != std::string::npos) text += ", output fails past " + std::to_string(s.outputLimit);
    if (s.throwAtBlock >= 0) text += ", source throws at block " + std::to_string(s.throwAtBlock);
    return text;
}

inline Answers answersOf(const SimulationSetup& s) {
    return {static_cast<RunMode>(s.runMode), s.wantedLevel, s.start};
}

// The Enter lines after the answers.
inline std::string inputOf(const SimulationSetup& s) {
    std::string input;
    for (int i = 0; i < s.enters; ++i) input += "\r\n";
    return input;
}

// Who moves next: the index of one of `options` actors (lanes 0 to L - 1,
// then the writer), among those not known to be waiting; or, for a move
// that a schedule forces, that actor (the run is void where it cannot
// move).
class Schedule {
public:
    virtual ~Schedule() = default;
    virtual std::size_t pick(const std::vector<std::uint32_t>& options) = 0;
    virtual std::optional<std::uint32_t> forced(std::int64_t /*move*/) { return std::nullopt; }
};

// Picks from a seeded sequence.
class SeededSchedule final : public Schedule {
public:
    explicit SeededSchedule(std::uint64_t seed) : random_(seed) {}
    std::size_t pick(const std::vector<std::uint32_t>& options) override {
        return std::uniform_int_distribution<std::size_t>(0, options.size() - 1)(random_);
    }

private:
    std::mt19937_64 random_;
};

// What a run left behind, besides what it wrote.
struct SimulationResult {
    RunResult run;
    std::string input;  // the input as far as the run had it
    std::uint32_t passesBegin = 0;  // the blocks' first number
    std::vector<std::uint32_t> actors;  // who made each move
    std::vector<std::size_t> pauses;  // the output's size at each read of a line
    std::int64_t moves = 0;
    bool laneThrew = false;
    std::size_t outputAtThrow = 0;
    int takenAfterThrow = 0;
    std::string fault;  // a deadlock, a chunk lost, a lane left behind
    bool voided = false;  // the schedule forced a move that could not be made
};

class HeapMemory final : public ChunkMemory {
public:
    HeapArray<char> memory(std::size_t bytes) noexcept override { return HeapArray<char>::allocate(bytes); }
};

// The facts, the lanes' own storage and the passes' storage, kept from run
// to run (the facts' tables are made on the first; filling the passes'
// storage anew would take most of a run's time).
struct SimulationWorld {
    explicit SimulationWorld(std::uint32_t lanesOfFacts, std::uint32_t blockSize) {
        auto owned = std::make_unique<FaultySource>();
        source = owned.get();
        facts = std::make_unique<SharedFacts>(std::move(owned), blockSize, lanesOfFacts);
        for (std::uint32_t i = 0; i < lanesOfFacts; ++i) scratch.push_back(std::make_unique<BlockFacts>(blockSize));
    }
    FaultySource* source;
    std::unique_ptr<SharedFacts> facts;
    std::vector<std::unique_ptr<BlockFacts>> scratch;
    std::unique_ptr<ScanStorage> storage = std::make_unique<ScanStorage>();
};

class CountingListener final : public ChangeListener {
public:
    void changed() override { ++changes; }
    std::uint64_t changes = 0;
};

// The first pass as the fast scan makes it; false when the blocks are empty.
inline bool firstPass(ScanState& state, ConsoleIO& io, ScanStorage& storage, std::uint32_t last) {
    do {
        scanPass(state, io, storage);
    } while (state.current < 1);
    return state.current <= static_cast<std::int32_t>(last);
}

// The straightforward scan, stopped after the last number.
class BoundedStraightforwardScan final : public Scanner {
public:
    explicit BoundedStraightforwardScan(std::uint32_t last) : last_(last) {}
    void scan(ScanState& state, ConsoleIO& io, ScanStorage& storage) override {
        do {
            scanPass(state, io, storage);
        } while (state.current <= static_cast<std::int32_t>(last_));
    }

private:
    std::uint32_t last_;
};

// The engine under a schedule, as the scanner.
class SimulatedScan final : public Scanner {
public:
    SimulatedScan(const SimulationSetup& setup, SimulationWorld& world, Schedule& schedule, FakeSystem& system,
                  SimulationResult& result)
        : setup_(setup), world_(world), schedule_(schedule), system_(system), result_(result) {}

    void scan(ScanState& state, ConsoleIO& io, ScanStorage& storage) override {
        if (!firstPass(state, io, storage, setup_.last)) return;
        result_.passesBegin = static_cast<std::uint32_t>(state.current);
        const BlockRange blocks(static_cast<std::uint32_t>(state.current), setup_.last, setup_.blockSize);
        if (!world_.facts->prepare(blocks)) throw std::bad_alloc();
        world_.source->throwAt = setup_.throwAtBlock;
        HeapMemory memory;
        ChunkPool pool;
        if (!pool.setUp(memory, setup_.lanes, setup_.chunkBytes,
                        setup_.chunksPerLane * setup_.lanes * setup_.chunkBytes)) {
            result_.fault = "no chunks";
            return;
        }
        CountingListener listener;
        LaneEngine engine(*world_.facts, world_.scratch, std::move(pool), blocks, state, io.inputEnded(), listener);
        try {
            drive(engine, io, listener);
        } catch (const Terminated&) {
            // The failure report: the engine aborts on the way out, as the
            // program's would, and every lane must end.
            engine.abort();
            expectEveryLaneDone(engine);
            throw;
        }
        if (thrown_) std::rethrow_exception(thrown_);
    }

private:
    enum class Writer { kIdle, kHolding, kWritten };

    void drive(LaneEngine& engine, ConsoleIO& io, CountingListener& listener) {
        const std::uint32_t lanes = engine.lanes();
        const std::uint32_t writer = lanes;
        std::vector<bool> waiting(lanes + 1, false);
        // An actor is done only when it saw so itself: a lane whose step
        // said kDone (or that threw), the writer once nothing is left to
        // take and the engine is finished. One left waiting when no actor
        // can move is a deadlock, whatever the engine says: a change not
        // told leaves its waiter there, as it would a thread.
        std::vector<bool> done(lanes + 1, false);
        Writer state = Writer::kIdle;
        Chunk chunk;
        for (;;) {
            if (result_.moves == setup_.inputEndsAtMove) system_.input.resize(system_.inputPosition);
            std::vector<std::uint32_t> options;
            for (std::uint32_t actor = 0; actor <= writer; ++actor) {
                if (!waiting[actor]) options.push_back(actor);
            }
            if (options.empty()) {
                for (std::uint32_t other = 0; other <= writer; ++other) {
                    if (!done[other]) {
                        result_.fault = "deadlock at move " + std::to_string(result_.moves) + ": " +
                                        (other == writer ? "the writer" : "lane " + std::to_string(other)) +
                                        " waits";
                        break;
                    }
                }
                break;
            }
            const std::optional<std::uint32_t> forced = schedule_.forced(result_.moves);
            if (forced && (*forced > writer || waiting[*forced])) {
                result_.voided = true;
                return;
            }
            const std::uint32_t actor = forced ? *forced : options[schedule_.pick(options) % options.size()];
            const std::uint64_t before = listener.changes;
            bool moved = true;
            if (actor < writer) {
                try {
                    const LaneEngine::Step step = engine.step(actor);
                    moved = step == LaneEngine::Step::kMoved;
                    if (step == LaneEngine::Step::kDone) done[actor] = true;
                } catch (const LaneFault&) {
                    // What the program's worker does: keep the exception and abort.
                    done[actor] = true;
                    result_.laneThrew = true;
                    result_.outputAtThrow = system_.output.size();
                    thrown_ = std::current_exception();
                    engine.abort();
                }
            } else if (state == Writer::kIdle) {
                if (const std::optional<Chunk> taken = engine.takeToWriteOut()) {
                    chunk = *taken;
                    state = Writer::kHolding;
                    if (thrown_) ++result_.takenAfterThrow;
                } else {
                    moved = false;
                    if (engine.finished()) done[writer] = true;
                }
            } else if (state == Writer::kHolding) {
                io.writeChunk(chunk.bytes, chunk.size);
                state = Writer::kWritten;
            } else {
                finishWriteOut(engine, chunk, io);
                state = Writer::kIdle;
            }
            if (!moved && forced) {
                result_.voided = true;
                return;
            }
            if (moved) {
                ++result_.moves;
                result_.actors.push_back(actor);
            } else {
                waiting[actor] = true;
            }
            if (listener.changes != before) {
                for (std::uint32_t other = 0; other <= writer; ++other) waiting[other] = false;
            }
        }
        if (!result_.fault.empty()) return;
        expectEveryLaneDone(engine);
        if (!thrown_) {
            for (std::uint32_t lane = 0; lane < lanes; ++lane) {
                if (engine.freeChunks(lane) != setup_.chunksPerLane) {
                    result_.fault = "lane " + std::to_string(lane) + " has " +
                                    std::to_string(engine.freeChunks(lane)) + " free chunks at the end";
                }
            }
        }
    }

    // No lane left behind: each one's next step ends it.
    void expectEveryLaneDone(LaneEngine& engine) {
        for (std::uint32_t lane = 0; lane < engine.lanes(); ++lane) {
            if (engine.step(lane) != LaneEngine::Step::kDone) {
                result_.fault = "lane " + std::to_string(lane) + " is not done at the end";
            }
        }
    }

    const SimulationSetup& setup_;
    SimulationWorld& world_;
    Schedule& schedule_;
    FakeSystem& system_;
    SimulationResult& result_;
    std::exception_ptr thrown_;
};

// Records the output's size at each read that begins a line (a pause).
inline void recordPauses(FakeSystem& system, std::vector<std::size_t>& pauses) {
    system.readChunk = 1;
    system.beforeRead = [&pauses](FakeSystem& s) {
        if (s.inputPosition == 0 || s.input[s.inputPosition - 1] == '\n') pauses.push_back(s.output.size());
    };
}

inline SimulationResult simulate(const SimulationSetup& setup, SimulationWorld& world, Schedule& schedule) {
    SimulationResult result;
    FakeSystem system;
    system.input = inputOf(setup);
    system.outputLimit = setup.outputLimit;
    recordPauses(system, result.pauses);
    SimulatedScan scan(setup, world, schedule, system, result);
    try {
        result.run = runScan(system, scan, answersOf(setup), *world.storage);
    } catch (const LaneFault&) {
        result.run = {system.output, system.error, -1};
    }
    result.input = system.input;
    return result;
}

struct Reference {
    RunResult run;
    std::vector<std::size_t> pauses;
};

// The straightforward scan on `input` (the input as far as the simulated
// run had it).
inline Reference referenceRun(const SimulationSetup& setup, const std::string& input, ScanStorage& storage) {
    Reference reference;
    FakeSystem system;
    system.input = input;
    system.outputLimit = setup.outputLimit;
    recordPauses(system, reference.pauses);
    BoundedStraightforwardScan scan(setup.last);
    reference.run = runScan(system, scan, answersOf(setup), storage);
    return reference;
}

// What differs between a simulated run and the straightforward scan on the
// input as far as the run had it; empty when they agree.
inline std::string compareWithReference(const SimulationSetup& setup, const SimulationResult& result,
                                        const Reference& reference) {
    if (!result.fault.empty()) return result.fault;
    const auto firstDifference = [](const std::string& a, const std::string& b) {
        std::size_t at = 0;
        while (at < a.size() && at < b.size() && a[at] == b[at]) ++at;
        return "the output differs from byte " + std::to_string(at) + " (" + std::to_string(a.size()) +
               " bytes against the reference's " + std::to_string(b.size()) + ")";
    };
    if (result.laneThrew) {
        if (result.run.status != -1) return "a lane threw, but its exception did not reach the caller";
        if (result.takenAfterThrow != 0) return "a chunk was taken to be written out after a lane threw";
        if (reference.run.output.compare(0, result.run.output.size(), result.run.output) != 0) {
            return firstDifference(result.run.output, reference.run.output);
        }
        // Nothing of the block that failed (its facts were never had).
        const std::uint32_t first = result.passesBegin + static_cast<std::uint32_t>(setup.throwAtBlock) * setup.blockSize;
        if (result.run.output.size() > lineOf(reference.run.output, first)) {
            return "lines of the block whose facts failed were written";
        }
        return {};
    }
    if (result.run.output != reference.run.output) return firstDifference(result.run.output, reference.run.output);
    if (result.run.error != reference.run.error) return "standard error differs: " + result.run.error;
    if (result.run.status != reference.run.status) return "the status differs";
    if (result.pauses != reference.pauses) {
        return "the pauses differ: " + std::to_string(result.pauses.size()) + " against the reference's " +
               std::to_string(reference.pauses.size());
    }
    return {};
}

// The references of one window, by the answers, the input the runs had
// after them and the output limit, each run once.
class References {
public:
    const Reference& of(const SimulationSetup& setup, const std::string& input, ScanStorage& storage) {
        const Answers answers = answersOf(setup);
        const std::string key = std::to_string(setup.last) + "/" + std::to_string(answers.runMode) + "/" +
                                std::to_string(answers.wantedLevel) + "/" + std::to_string(answers.start) + "/" +
                                std::to_string(setup.outputLimit) + "/" + input;
        auto found = kept_.find(key);
        if (found == kept_.end()) found = kept_.emplace(key, referenceRun(setup, input, storage)).first;
        return found->second;
    }

private:
    std::map<std::string, Reference> kept_;
};

// One schedule run and compared; what differs, or empty.
inline std::string checkSchedule(const SimulationSetup& setup, SimulationWorld& world, Schedule& schedule,
                                 References& references, SimulationResult* kept = nullptr) {
    SimulationResult result = simulate(setup, world, schedule);
    std::string failure;
    if (!result.voided) failure = compareWithReference(setup, result, references.of(setup, result.input, *world.storage));
    if (kept != nullptr) *kept = std::move(result);
    return failure;
}

}  // namespace hladiny::testing
