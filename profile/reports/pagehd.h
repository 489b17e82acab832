// Listing page control: keeps the line count of the listing's pages (58 lines each), starts a
// new page with the page heading (run date, time, page number) and, on request, the four
// lines of standard column headings of the section result table.
#pragma once

#include <cstdint>

#include "profile/control/blocks.h"

namespace korw {

constexpr int kPageLines = 58;  // lines of one listing page

// Page-control modes.
constexpr int32_t kPageInit = 1;       // initialise numbering, take the run date and time
constexpr int32_t kPageCount = 2;      // count lines, page when the block does not fit
constexpr int32_t kPageCountHead = 3;  // the same, with the column headings on a new page
constexpr int32_t kPageNow = 5;        // new page now
constexpr int32_t kPageNext = 6;       // new page at the next counted call

// Before printing a block of `lines` lines that must leave `reserve` lines free below it.
// suppress > 0: nothing is printed and the next counted call pages. level: print level
// (column headings only when >= 0). unit: the listing unit. Prints only the heading; the
// caller writes its own lines after the call.
void PAGEHD(KorwState& s, int32_t suppress, int32_t mode, int32_t lines, int32_t reserve,
            int32_t level, int32_t unit);

}  // namespace korw
