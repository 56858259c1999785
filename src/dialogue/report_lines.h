// The texts of the dialogue and the report lines of the scan.
//
// Every text is plain ASCII and written exactly as it stands, blanks
// included. The line writers go through the console operations; the fast
// scan writes the same bytes straight into the output buffer and is checked
// against these.
#pragma once

#include <cstdint>
#include <string_view>

#include "console/console_io.h"

namespace hladiny {

inline constexpr std::string_view kBannerTitle = " Program najde magicka cisla - hladiny.";
inline constexpr std::string_view kBannerText[] = {
    " Zvolit lze jednak prosty postup - nalezena hladina je zobrazena,",
    " nebo lze zvolit \"2\" a program najde hladinu v zadanem poradi.",
    " ",
    " Je nabizen v zakladni variante a smyslem jeho vzniku je poskytnout",
    " mladym badatelum moznost kontroly jejich vlastnich produktu!",
};
inline constexpr std::string_view kMenuItems[] = {
    "  1 - projdu hodnoty a najdu hladiny",
    "  2 - najdu zadanou hladinu",
};
inline constexpr std::string_view kWantedLevelPrompt = " Zadej hledanou hladinu :";
inline constexpr std::string_view kRangeLine =
    " Rozsah programu do : 1222000000  (1 222 000 000)";
inline constexpr std::string_view kStartPrompt = " Zadejte hodnotu od : ";
inline constexpr std::string_view kEndOfRange = "KONEC ROZSAHU !";
inline constexpr std::string_view kSummaryStart = "    Hladina nula je v bodu: ";
inline constexpr std::string_view kSummaryCount = "    Celkem nalezeno hladin : ";

// Pieces of the report lines.
inline constexpr std::string_view kLineHead = " ";
inline constexpr std::string_view kAbundanceGap = "  ";
inline constexpr std::string_view kAbundanceTail =
    "  abundance  ...v tomto radku jsou stavy pro kontrolu;";
inline constexpr std::string_view kReliableTail =
    "  ...radek koresponduje se spolehlivou hodnotou!";
inline constexpr std::string_view kLevelHead = "     ";
inline constexpr std::string_view kLevelAfterNumber = " ...";
inline constexpr std::string_view kLevelAfterCount =
    ". hladina nalezena! Hladina nula je v bodu: ";

// ‹ 70›
void writeNumberLine(ConsoleIO& io, std::int32_t number);
// ‹  70    abundance  ...v tomto radku jsou stavy pro kontrolu;›
void writeAbundanceLine(ConsoleIO& io, std::int32_t number);
// ‹ 72  ...radek koresponduje se spolehlivou hodnotou!›
void writeReliableLine(ConsoleIO& io, std::int32_t number);
// ‹     70 ...1. hladina nalezena! Hladina nula je v bodu: 1›
void writeLevelLine(ConsoleIO& io, std::int32_t number, std::int32_t levelNumber,
                    std::int32_t startPoint);

}  // namespace hladiny
