// The review modules. Each driver reads the session's work copy and listing, writes its
// report from scratch and shows its refusals through the sinks; false when it stopped early
// (a refusal, or a stop of the module's own), true when the report was ended.
#pragma once

#include "shell/review/session.h"

namespace vistra {

bool run_nt(const ReviewSession& s, const Sinks& sinks);
bool run_xsec(const ReviewSession& s, const Sinks& sinks);
bool run_bridge(const ReviewSession& s, const Sinks& sinks);
bool run_floodway(const ReviewSession& s, const Sinks& sinks);
bool run_profile(const ReviewSession& s, const Sinks& sinks);

}  // namespace vistra
