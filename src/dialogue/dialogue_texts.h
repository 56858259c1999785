// The texts of the dialogue: banner, menu, prompts and summary.
//
// Every text is plain ASCII (Czech without diacritics) and written exactly
// as it stands, blanks included. The report lines of the scan have their
// own texts (rules/report_lines.h).
#pragma once

#include <string_view>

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

}  // namespace hladiny
