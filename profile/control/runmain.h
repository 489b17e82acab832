// Main program of the profile program and its small services used across the program:
// banner, run-identification header, copy of the deferred listing, closing of all units,
// end-of-file abort and the empty data-storage operation.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "profile/control/blocks.h"

namespace korw {

// Runs the whole program: version, unit binding from the command line, banner, job loop,
// end-of-run products, closing. Ends by throwing kor::ProgramStop (status 0 and "Normal
// program termination" at a normal end); help listings and binding failures stop it too.
void RUNMAIN(KorwState& s, int argc, char** argv);

// The end of the run after the job loop: routing records, summary printout, data-storage
// path list, floodway reports, final archive record, listing copy, closing of all units;
// ends with kor::ProgramStop{0, "Normal program termination"} after an empty console line.
[[noreturn]] void ENDRUN(KorwState& s);

// Program banner on the printer unit.
void BANNER(KorwState& s);
// Run-identification header on the unit given.
void RUNHDR(KorwState& s, int32_t unit);
// Copies the deferred listing (unit `unit`, TAPE92) to the printer once per job; `buf` is
// the 132-character work buffer.
void CPYLST(KorwState& s, std::string& buf, int32_t unit);
// Closes every unit of the program.
void CLOSAL(KorwState& s);
// Unexpected end of file in routine `name`: abort line on the listing, then "Program
// aborted". Does not return.
[[noreturn]] void EOFERR(KorwState& s, std::string_view name);
// Data-storage output: has no effect in this system.
void VLTSTUB(KorwState& s, int32_t op, int32_t a1, int32_t a2, int32_t a3, int32_t a4,
             int32_t a5, int32_t a6, int32_t a7);

}  // namespace korw
