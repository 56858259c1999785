// runDialogue: the phases of the run, each once and in this order.
#include "dialogue/dialogue.h"

#include "dialogue/dialogue_texts.h"
#include "scan/screening_step.h"

namespace hladiny {
namespace {

void writeLine(ConsoleIO& io, std::string_view text) {
    io.writeText(text);
    io.endLine();
}

// The banner and the menu. The run mode is typed on the line below the menu.
void writeBannerAndMenu(ConsoleIO& io) {
    io.endLine();
    writeLine(io, kBannerTitle);
    io.endLine();
    for (const std::string_view line : kBannerText) writeLine(io, line);
    io.endLine();
    for (const std::string_view line : kMenuItems) writeLine(io, line);
}

// Every answer: the number, then the rest of its line is dropped.
std::int32_t readAnswer(ConsoleIO& io) {
    const std::int32_t answer = io.readInteger();
    io.discardLine();
    return answer;
}

void writeSummary(ConsoleIO& io, const ScanState& state) {
    io.endLine();
    writeLine(io, kEndOfRange);
    io.endLine();
    io.writeText(kSummaryStart);
    io.writeInteger(state.startPoint);
    io.endLine();
    io.writeText(kSummaryCount);
    io.writeInteger(state.levelCount);
    io.endLine();
}

}  // namespace

void runDialogue(ConsoleIO& io, ScanStorage& storage, Scanner& scanner) {
    writeBannerAndMenu(io);

    // The run mode: the low 8 bits of the answer's two's-complement form.
    const auto runMode = static_cast<RunMode>(static_cast<std::uint32_t>(readAnswer(io)));

    // The wanted level, in run mode 2 only, on the line below its prompt.
    // The level count is 0 from the start, and stays so until the scan.
    std::int32_t wantedLevel = 0;
    if (runMode == 2) {
        writeLine(io, kWantedLevelPrompt);
        wantedLevel = readAnswer(io);
    }

    // The range, and the start value typed on the prompt's line.
    writeLine(io, kRangeLine);
    io.writeText(kStartPrompt);
    const std::int32_t startValue = readAnswer(io);

    // The scan from the start point (the start value after the cap), the
    // summary, the final wait.
    ScanState state = ScanState::beginning(runMode, wantedLevel, startValue);
    beginScan(scanner, state, io, storage);
    writeSummary(io, state);
    waitForEnter(io);
}

}  // namespace hladiny
