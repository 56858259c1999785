// The report lines, each as a sequence of console operations.
#include "scan/report_lines.h"

namespace hladiny {

void writeNumberLine(ConsoleIO& io, std::int32_t number) {
    io.writeText(kLineHead);
    io.writeInteger(number);
    io.endLine();
}

void writeAbundanceLine(ConsoleIO& io, std::int32_t number) {
    io.writeText(kAbundanceGap);
    io.writeInteger(number);
    io.writeText(kAbundanceGap);
    io.writeText(kAbundanceTail);
    io.endLine();
}

void writeReliableLine(ConsoleIO& io, std::int32_t number) {
    io.writeText(kLineHead);
    io.writeInteger(number);
    io.writeText(kReliableTail);
    io.endLine();
}

void writeLevelLine(ConsoleIO& io, std::int32_t number, std::int32_t levelNumber,
                    std::int32_t startPoint) {
    io.writeText(kLevelHead);
    io.writeInteger(number);
    io.writeText(kLevelAfterNumber);
    io.writeInteger(levelNumber);
    io.writeText(kLevelAfterCount);
    io.writeInteger(startPoint);
    io.endLine();
}

}  // namespace hladiny
