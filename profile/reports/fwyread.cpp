/*
 * Reads the results file strictly in sequence on the unit picked by unit95. RD95HD has to run
 * first, since it rewinds and steps over the header, leaving RD95RC at the first section record;
 * each RD95RC call then takes the next one.
 */
#include "profile/reports/fwyread.h"

#include <vector>

namespace korw {

namespace {
int32_t unit95(const KorwState& s) { return s.rundat.IU95 > 0 ? s.rundat.IU95 : s.unitbl.IT95; }
}  // namespace

bool RD95HD(KorwState& s, int32_t& nsec, std::string& title) {
  const int32_t u95 = unit95(s);
  std::vector<std::byte> rec;
  s.units.rewind(u95);
  if (s.units.read_unformatted(u95, rec) != kor::kIoOk) return false;
  if (rec.size() != 6 * sizeof(int32_t) || kor::get_int32(rec, 1) != 95) return false;
  nsec = kor::get_int32(rec, 2);
  // A section count no run can write is a damaged file, not a size to allocate tables by.
  if (nsec < 0 || nsec > kMaxSecs * 1000) return false;
  if (s.units.read_unformatted(u95, rec) != kor::kIoOk) return false;
  title.assign(24, ' ');
  for (size_t i = 0; i < 24 && i < rec.size(); ++i) title[i] = static_cast<char>(rec[i]);
  for (int k = 0; k < 2; ++k)
    if (s.units.read_unformatted(u95, rec) != kor::kIoOk) return false;
  return true;
}

bool RD95RC(KorwState& s, ResRec& v) {
  std::vector<std::byte> rec;
  if (s.units.read_unformatted(unit95(s), rec) != kor::kIoOk) return false;
  v.fill(0.0f);
  const size_t n = rec.size() / sizeof(float);
  // A short record leaves its remaining values at 0 from the fill, and values past kNvar are
  // dropped. The record counts from 0 and v from 1, so v[0] stays 0.
  for (size_t k = 0; k < n && k < static_cast<size_t>(kNvar); ++k) v[k + 1] = kor::get_float(rec, k);
  return true;
}

}  // namespace korw
