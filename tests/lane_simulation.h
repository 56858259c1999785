// The lanes' engine run on one thread, its moves in an order that a
// schedule picks, with faults injected at any move; and the straightforward
// scan of the same window, to compare it with.
//
// A simulated run is a scan from the dialogue's answers on the fake console
// (run_scan.h). Its scanner begins as the fast scan does, then runs the
// engine over the blocks up to a chosen last number with the program's own
// moves (LaneEngine::dialogueMove and workerMove): the simulation's part is
// only which thread moves next and the faults. Its driver does what a move
// asks, as the program's does, but for the wait: a thread whose move waits
// past a count of changes that has not moved is set aside until it does;
// so a change the engine does not tell of, or a count read too late, shows
// as a deadlock, as it would leave a real thread waiting. Where a move
// reads the count of changes, a schedule may first let another thread make
// a move (one deep), as a real thread may be overtaken there. The faults:
//   - the input ends before a chosen move (what is left of it is dropped);
//   - the output takes a chosen number of bytes, then every write fails
//     (the failure report, status 1);
//   - the facts' source throws when asked for a chosen block (a lane
//     throws: the engine aborts, and the exception reaches the caller);
//   - the facts' source gives a chosen block's first abundant number the
//     wrong kind (the output must differ: a failure to replay);
//   - fewer lanes than the shared facts were made for, and chunks down to
//     two of the least size per lane.
// The reference is the straightforward scan over the same numbers, on the
// input as far as the simulated run had it and with the same output limit:
// all of standard output, standard error, the status and the output at
// each pause must be the same (for a lane that threw: a prefix, and nothing
// of the block that failed). A run replays from one text (replayText),
// which holds its setup, its faults and its schedule. Used by
// tests/lanes_test.cpp and by the fuzz target fuzz/schedule_fuzz.cpp,
// which reads the schedule from its input.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "block_facts/generated_facts.h"
#include "fake_system.h"
#include "faulty_source.h"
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
    std::int64_t lieAtBlock = -1;    // the source gives this block's first abundant number the wrong kind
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
    if (s.lieAtBlock >= 0) text += ", source lies at block " + std::to_string(s.lieAtBlock);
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

// Who moves next: the index of one of `options`, the threads that can
// move (0 the dialogue thread, then the workers by their lanes); or, for a
// move that a schedule forces, that thread (the run is void where it cannot
// move). Where a move reads the count of changes, another thread may move
// first: the index of one of `options`, or none. text() names the schedule
// for a replay (scheduleFromText).
class Schedule {
public:
    virtual ~Schedule() = default;
    virtual std::size_t pick(const std::vector<std::uint32_t>& options) = 0;
    virtual std::optional<std::uint32_t> forced(std::int64_t /*move*/) { return std::nullopt; }
    virtual std::optional<std::size_t> overtake(const std::vector<std::uint32_t>& /*options*/) {
        return std::nullopt;
    }
    virtual std::string text() const = 0;
};

// Picks from a seeded sequence; one read of the count in eight is
// overtaken.
class SeededSchedule final : public Schedule {
public:
    explicit SeededSchedule(std::uint64_t seed) : seed_(seed), random_(seed) {}
    std::size_t pick(const std::vector<std::uint32_t>& options) override { return below(options.size()); }
    std::optional<std::size_t> overtake(const std::vector<std::uint32_t>& options) override {
        if (below(8) != 0) return std::nullopt;
        return below(options.size());
    }
    std::string text() const override { return "seed=" + std::to_string(seed_); }

private:
    std::size_t below(std::size_t n) { return std::uniform_int_distribution<std::size_t>(0, n - 1)(random_); }
    std::uint64_t seed_;
    std::mt19937_64 random_;
};

inline constexpr std::uint32_t kNone = ~std::uint32_t{0};

// The moves of `order`, each overtaken where `overtakers` says, then the
// lowest thread that can move.
class OrderSchedule final : public Schedule {
public:
    explicit OrderSchedule(std::vector<std::uint32_t> order, std::vector<std::uint32_t> overtakers = {})
        : order_(std::move(order)), overtakers_(std::move(overtakers)) {
        overtakers_.resize(order_.size(), kNone);
    }
    std::size_t pick(const std::vector<std::uint32_t>&) override { return 0; }
    std::optional<std::uint32_t> forced(std::int64_t move) override {
        move_ = static_cast<std::size_t>(move);
        if (move_ < order_.size()) return order_[move_];
        return std::nullopt;
    }
    std::optional<std::size_t> overtake(const std::vector<std::uint32_t>& options) override {
        if (move_ >= order_.size() || overtakers_[move_] == kNone) return std::nullopt;
        const auto found = std::find(options.begin(), options.end(), overtakers_[move_]);
        if (found == options.end()) return std::nullopt;
        return static_cast<std::size_t>(found - options.begin());
    }
    // "order=0.1/0.1": thread 1's second move overtaken by thread 0's.
    std::string text() const override {
        std::string text = "order=";
        for (std::size_t i = 0; i < order_.size(); ++i) {
            if (i != 0) text += '.';
            text += std::to_string(order_[i]);
            if (overtakers_[i] != kNone) {
                text += '/';
                text += std::to_string(overtakers_[i]);
            }
        }
        return text;
    }

private:
    std::vector<std::uint32_t> order_;
    std::vector<std::uint32_t> overtakers_;
    std::size_t move_ = 0;
};

// What a run left behind, besides what it wrote.
struct SimulationResult {
    RunResult run;
    std::string input;  // the input as far as the run had it
    std::uint32_t passesBegin = 0;  // the blocks' first number
    std::vector<std::uint32_t> actors;  // who made each move, but those that overtook
    std::vector<std::uint32_t> overtakers;  // for each of those, who overtook it (kNone: nobody)
    std::vector<std::size_t> pauses;  // the output's size at each read of a line
    std::int64_t moves = 0;
    bool laneThrew = false;
    std::size_t outputAtThrow = 0;
    int takenAfterThrow = 0;
    int pausesAfterTheEnd = 0;  // pauses made once a pause had found the input ended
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

// The engine under a schedule, as the scanner, and its driver.
class SimulatedScan final : public Scanner, private LaneDriver {
public:
    SimulatedScan(const SimulationSetup& setup, SimulationWorld& world, Schedule& schedule, FakeSystem& system,
                  SimulationResult& result)
        : setup_(setup), world_(world), schedule_(schedule), system_(system), result_(result) {}

    void scan(ScanState& state, ConsoleIO& io, ScanStorage& storage) override {
        if (!scanFirstPasses(state, io, storage, static_cast<std::int32_t>(setup_.last))) return;
        result_.passesBegin = static_cast<std::uint32_t>(state.current);
        const BlockRange blocks(static_cast<std::uint32_t>(state.current), setup_.last, setup_.blockSize);
        if (!world_.facts->prepare(blocks)) throw std::bad_alloc();
        world_.source->throwAt = setup_.throwAtBlock;
        world_.source->lieAt = setup_.lieAtBlock;
        HeapMemory memory;
        ChunkPool pool;
        if (!pool.setUp(memory, setup_.lanes, setup_.chunkBytes,
                        setup_.chunksPerLane * setup_.lanes * setup_.chunkBytes)) {
            result_.fault = "no chunks";
            return;
        }
        io_ = &io;
        toldTheEnd_ = io.inputEnded();
        LaneEngine engine(*world_.facts, world_.scratch, std::move(pool), blocks, state, io.inputEnded(), *this);
        engine_ = &engine;
        ended_.assign(engine.lanes(), false);
        waitsPast_.assign(engine.lanes(), std::nullopt);
        try {
            run();
        } catch (const Terminated&) {
            // The failure report: the engine aborts on the way out, as the
            // program's driver has it, and every thread's next move must end it.
            engine.abort();
            expectEveryThreadDone();
            throw;
        }
        if (!result_.fault.empty() || result_.voided) return;
        engine.throwWhatALaneThrew();
    }

private:
    // --- What a move asks of the driver --------------------------------

    void writeOut(const char* bytes, std::size_t size) override {
        if (lookedAfterThrow_) ++result_.takenAfterThrow;
        io_->writeChunk(bytes, size);
    }

    bool pause() override {
        if (toldTheEnd_) ++result_.pausesAfterTheEnd;
        waitForEnter(*io_);
        if (io_->inputEnded()) toldTheEnd_ = true;
        return io_->inputEnded();
    }

    std::uint64_t changes() override {
        overtake();
        if (current_ == 0) lookedAfterThrow_ = result_.laneThrew;
        return changes_;
    }

    void changed() override { ++changes_; }

    // A thread that would wait is set aside until the count moves.
    void waitPast(std::uint64_t seen) override {
        if (changes_ == seen) waitsPast_[current_] = seen;
    }

    // --- The schedule --------------------------------------------------

    std::uint32_t threads() const { return engine_->lanes(); }

    // The threads that can move: not ended, and not waiting past the count.
    std::vector<std::uint32_t> movable(std::optional<std::uint32_t> besides = std::nullopt) const {
        std::vector<std::uint32_t> options;
        for (std::uint32_t thread = 0; thread < threads(); ++thread) {
            if (ended_[thread] || thread == besides) continue;
            if (waitsPast_[thread] && *waitsPast_[thread] == changes_) continue;
            options.push_back(thread);
        }
        return options;
    }

    // Moves until every thread has ended, or none can move.
    void run() {
        for (;;) {
            const std::vector<std::uint32_t> options = movable();
            if (options.empty()) break;
            const std::optional<std::uint32_t> forced =
                schedule_.forced(static_cast<std::int64_t>(result_.actors.size()));
            if (forced && std::find(options.begin(), options.end(), *forced) == options.end()) {
                result_.voided = true;
                return;
            }
            move(forced ? *forced : options[schedule_.pick(options) % options.size()]);
        }
        // A thread is through only when its own move said so: one left
        // waiting when none can move is a deadlock, whatever the engine says.
        for (std::uint32_t thread = 0; thread < threads(); ++thread) {
            if (!ended_[thread]) {
                result_.fault = "deadlock at move " + std::to_string(result_.moves) + ": " +
                                (thread == 0 ? "the dialogue thread" : "lane " + std::to_string(thread)) + " waits";
                return;
            }
        }
        if (!result_.laneThrew) {
            for (std::uint32_t lane = 0; lane < threads(); ++lane) {
                if (engine_->freeChunks(lane) != setup_.chunksPerLane) {
                    result_.fault = "lane " + std::to_string(lane) + " has " +
                                    std::to_string(engine_->freeChunks(lane)) + " free chunks at the end";
                }
            }
        }
        // Once a pause finds the input ended, only the chunks filled before
        // may still end at one.
        const auto filledBefore = static_cast<int>(setup_.lanes * setup_.chunksPerLane);
        if (result_.pausesAfterTheEnd > filledBefore) {
            result_.fault = std::to_string(result_.pausesAfterTheEnd) +
                            " pauses once the input had ended, more than the chunks filled before";
        }
    }

    // One move of `thread`: the program's own.
    void move(std::uint32_t thread) {
        if (result_.moves == setup_.inputEndsAtMove) system_.input.resize(system_.inputPosition);
        ++result_.moves;
        if (overtaking_) {
            result_.overtakers.back() = thread;
        } else {
            result_.actors.push_back(thread);
            result_.overtakers.push_back(kNone);
        }
        waitsPast_[thread].reset();
        const std::uint32_t before = current_;
        current_ = thread;
        const bool more = thread == 0 ? engine_->dialogueMove() : engine_->workerMove(thread);
        current_ = before;
        if (!more) ended_[thread] = true;
        if (!result_.laneThrew && engine_->laneThrew()) {
            result_.laneThrew = true;
            result_.outputAtThrow = system_.output.size();
        }
    }

    // Where a move reads the count: another thread's move first, as the
    // schedule has it (not within a move that overtakes).
    void overtake() {
        if (overtaking_) return;
        const std::vector<std::uint32_t> options = movable(current_);
        if (options.empty()) return;
        if (const std::optional<std::size_t> other = schedule_.overtake(options)) {
            overtaking_ = true;
            move(options[*other % options.size()]);
            overtaking_ = false;
        }
    }

    // No worker left behind after the abort: its next move ends it (or,
    // where it was to wait, the move after). The dialogue thread is the
    // one the report ended.
    void expectEveryThreadDone() {
        overtaking_ = true;
        for (std::uint32_t thread = 1; thread < threads(); ++thread) {
            if (ended_[thread]) continue;
            current_ = thread;
            waitsPast_[thread].reset();
            // A wait past a count that the abort moved returns at once.
            if (engine_->workerMove(thread) && engine_->workerMove(thread)) {
                result_.fault = "lane " + std::to_string(thread) + " goes on after the abort";
            }
        }
    }

    const SimulationSetup& setup_;
    SimulationWorld& world_;
    Schedule& schedule_;
    FakeSystem& system_;
    SimulationResult& result_;
    ConsoleIO* io_ = nullptr;
    LaneEngine* engine_ = nullptr;
    std::uint64_t changes_ = 0;
    std::uint32_t current_ = 0;  // the thread whose move runs
    bool overtaking_ = false;
    std::vector<bool> ended_;
    std::vector<std::optional<std::uint64_t>> waitsPast_;
    bool lookedAfterThrow_ = false;  // the dialogue thread's last look came after a lane threw
    bool toldTheEnd_ = false;        // a pause has found the input ended, or it had before the scan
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
    StraightforwardScan scan(static_cast<std::int32_t>(setup.last));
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

namespace hladiny::testing {

// --- Replay --------------------------------------------------------------

// One run as one text: its setup, its faults and its schedule, as in
// "mode=1,level=0,start=835,...,seed=42" or "...,order=0.1.1.0".
inline std::string replayText(const SimulationSetup& s, const Schedule& schedule) {
    const auto limit = s.outputLimit == std::string::npos ? std::string("-1") : std::to_string(s.outputLimit);
    return "mode=" + std::to_string(s.runMode) + ",level=" + std::to_string(s.wantedLevel) +
           ",start=" + std::to_string(s.start) + ",enters=" + std::to_string(s.enters) +
           ",last=" + std::to_string(s.last) + ",block=" + std::to_string(s.blockSize) +
           ",lanes=" + std::to_string(s.lanes) + ",facts=" + std::to_string(s.lanesOfFacts) +
           ",chunks=" + std::to_string(s.chunksPerLane) + ",chunk=" + std::to_string(s.chunkBytes) +
           ",input=" + std::to_string(s.inputEndsAtMove) + ",output=" + limit +
           ",throw=" + std::to_string(s.throwAtBlock) + ",lie=" + std::to_string(s.lieAtBlock) + "," +
           schedule.text();
}

struct Replay {
    SimulationSetup setup;
    std::unique_ptr<Schedule> schedule;
};

// The run of a replayText; throws std::invalid_argument on any other text.
inline Replay parseReplay(const std::string& text) {
    Replay replay;
    std::map<std::string, std::string> fields;
    std::istringstream in(text);
    for (std::string field; std::getline(in, field, ',');) {
        const std::size_t equals = field.find('=');
        if (equals == std::string::npos) throw std::invalid_argument("no '=' in " + field);
        fields[field.substr(0, equals)] = field.substr(equals + 1);
    }
    const auto number = [&fields](const char* name) -> std::int64_t {
        const auto found = fields.find(name);
        if (found == fields.end()) throw std::invalid_argument(std::string("no ") + name);
        return std::stoll(found->second);
    };
    SimulationSetup& s = replay.setup;
    s.runMode = static_cast<int>(number("mode"));
    s.wantedLevel = static_cast<std::int32_t>(number("level"));
    s.start = static_cast<std::int32_t>(number("start"));
    s.enters = static_cast<int>(number("enters"));
    s.last = static_cast<std::uint32_t>(number("last"));
    s.blockSize = static_cast<std::uint32_t>(number("block"));
    s.lanes = static_cast<std::uint32_t>(number("lanes"));
    s.lanesOfFacts = static_cast<std::uint32_t>(number("facts"));
    s.chunksPerLane = static_cast<std::size_t>(number("chunks"));
    s.chunkBytes = static_cast<std::size_t>(number("chunk"));
    s.inputEndsAtMove = number("input");
    const std::int64_t limit = number("output");
    s.outputLimit = limit < 0 ? std::string::npos : static_cast<std::size_t>(limit);
    s.throwAtBlock = number("throw");
    s.lieAtBlock = number("lie");
    if (fields.count("seed") != 0) {
        replay.schedule = std::make_unique<SeededSchedule>(std::stoull(fields["seed"]));
    } else if (fields.count("order") != 0) {
        std::vector<std::uint32_t> order;
        std::vector<std::uint32_t> overtakers;
        std::istringstream moves(fields["order"]);
        for (std::string move; std::getline(moves, move, '.');) {
            const std::size_t slash = move.find('/');
            order.push_back(static_cast<std::uint32_t>(std::stoul(move.substr(0, slash))));
            overtakers.push_back(slash == std::string::npos ? kNone
                                                            : static_cast<std::uint32_t>(std::stoul(move.substr(slash + 1))));
        }
        replay.schedule = std::make_unique<OrderSchedule>(std::move(order), std::move(overtakers));
    } else {
        throw std::invalid_argument("neither a seed nor an order");
    }
    return replay;
}

}  // namespace hladiny::testing
