// The title and job records of a profile. The first profile also reads the data set up to
// EJ: it lists the records while the data listing is on, hands every J record to its
// reader and copies every other record to TAPE91 as an 80-column card image.
#pragma once

#include <string_view>

namespace korw {
struct KorwState;

// Reads the profile's records, from the held record (normally T1) up to the first record
// after them (the next profile's T1, or ER), which it leaves held.
void READJB(KorwState& st);

// Empty line in the data listing before a record that can begin a section.
void CHKDAT(KorwState& st, std::string_view id);

}  // namespace korw
