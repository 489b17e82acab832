// Storage-discharge routing records: for each reach named on the J4 records, the storage
// between its ends against the discharge at its downstream end, one pair per profile of the
// last job, written to TAPE7 as routing input records.
#include "profile/reports/punsto.h"

#include <cmath>
#include <vector>

#include "profile/hydraulics/geom.h"
#include "profile/reports/resarr.h"

namespace korw {

namespace {

int32_t nearest(float v) {
  // Fields far beyond any option or count saturate instead of overflowing the integer.
  if (!(v == v)) return 0;
  if (v >= 2.0e9f) return 2147483647;
  if (v <= -2.0e9f) return -2147483647;
  return static_cast<int32_t>(std::lround(v));
}

// Writes an SV or SQ list, ten values a record: ('SV',I6,9(I8)).
void write_list(kor::Units& u, int32_t unit, const char* fmt, const std::vector<int32_t>& v,
                int32_t count) {
  for (int32_t first = 1; first <= count; first += 10) {
    kor::Items it;
    for (int32_t k = first; k < first + 10 && k <= count; ++k) it.add(kor::Item(v[k]));
    u.write(unit, fmt, it);
  }
}

}  // namespace

void PUNSTO(KorwState& s) {
  if (s.reachp.IROUT <= 0) return;
  kor::Units& u = s.units;
  const int32_t u7 = s.unitbl.IRTUNT;
  const int32_t u95 = s.rundat.IU95 > 0 ? s.rundat.IU95 : s.unitbl.IT95;
  auto eof = [&] {
    u.write(u7, "('UNEXPECTED END OF FILE WHILE READING INTERMEDIATE FILE')", kor::Items{});
    // The listing carries the same warning, so a truncated results file is not missed.
    u.write(s.unitbl.IPRT, "(1X,'UNEXPECTED END OF FILE WHILE READING INTERMEDIATE FILE')",
            kor::Items{});
  };
  u.rewind(u95);
  std::vector<std::byte> rec;
  int32_t nsec = 0;
  for (int k = 0; k < 4; ++k) {
    if (u.read_unformatted(u95, rec) != kor::kIoOk) return eof();
    if (k == 0) {
      // Without its header record the file has no section count to size the store by.
      if (rec.size() != 6 * sizeof(int32_t) || kor::get_int32(rec, 1) != 95) return eof();
      nsec = kor::get_int32(rec, 2);
    }
  }
  const int32_t nprof = s.jobctl.JQCON;
  if (nprof <= 0 || nsec <= 0) {
    u.rewind(u95);
    return;
  }
  // Only the three values the relation needs are kept, for every section and profile; the
  // store is sized by what it must hold, so no section of the file is ever left out.
  std::vector<float> vol(static_cast<size_t>(nsec) * nprof), q(vol.size()), secno(nsec);
  auto at = [&](int32_t sec, int32_t prof) {
    return static_cast<size_t>(prof - 1) * nsec + (sec - 1);
  };
  for (int32_t p = 1; p <= nprof; ++p) {
    for (int32_t sec = 1; sec <= nsec; ++sec) {
      if (u.read_unformatted(u95, rec) != kor::kIoOk) return eof();
      vol[at(sec, p)] = kor::get_float(rec, 6);
      q[at(sec, p)] = kor::get_float(rec, 42);
      if (p == 1) secno[sec - 1] = kor::get_float(rec, 37);
    }
  }
  u.rewind(u95);

  const int32_t nj4 = s.j3code.NJ4;
  for (int32_t i = 1, r = 1; i + 1 <= nj4 && i + 1 <= 100; i += 2, ++r) {
    const float ds = s.reachp.RCH[i], us = s.reachp.RCH[i + 1];
    int32_t d = 1;
    while (d < nsec && !NEAREQ(secno[d - 1], ds, 0.001f)) ++d;
    if (d == nsec) {
      u.write(u7,
              "('DOWNSTREAM END OF REACH (X-SECT. ',F10.3,')',/,' DOES NOT MATCH EXISTING CROSS "
              "SECTION',' OR MATCHES LAST CROSS SECTION OF FILE')",
              kor::Items{ds});
      continue;
    }
    int32_t up = 0;
    for (int32_t k = d + 1; k <= nsec; ++k)
      if (NEAREQ(secno[k - 1], us, 0.001f)) {
        up = k;
        break;
      }
    if (up == 0) {
      u.write(u7,
              "('UPSTREAM END OF REACH (X-SECT. ',F10.3,')',/,' DOES NOT MATCH AN EXISTING CROSS "
              "SECTION OR',/,' IS NOT UPSTREAM OF DOWNSTREAM END OF REACH')",
              kor::Items{us});
      continue;
    }
    std::vector<int32_t> sv(nprof + 2, 0), sq(nprof + 2, 0);
    for (int32_t p = 1; p <= nprof; ++p) {
      sv[p + 1] = nearest(vol[at(up, p)] - vol[at(d, p)]);
      sq[p + 1] = nearest(q[at(d, p)]);
    }
    // Sort by discharge; equal discharges keep their order.
    for (bool swapped = true; swapped;) {
      swapped = false;
      for (int32_t k = 1; k <= nprof; ++k)
        if (sq[k + 1] < sq[k]) {
          std::swap(sq[k], sq[k + 1]);
          std::swap(sv[k], sv[k + 1]);
          swapped = true;
        }
    }
    // The first of equal discharges keeps its storage.
    int32_t n = nprof;
    for (int32_t k = 1; k <= n;) {
      if (sq[k] == sq[k + 1]) {
        sq.erase(sq.begin() + k + 1);
        sv.erase(sv.begin() + k + 1);
        --n;
      } else {
        ++k;
      }
    }
    bool rising = true;
    for (int32_t k = 1; k <= n; ++k)
      if (sv[k + 1] <= sv[k]) {
        rising = false;
        u.write(u7,
                "(' REACH ',I2,' DOWNSTREAM SEC. ',F8.3,' UPSTREAM SEC. ',F8.3,/,' STORAGE VOLUME "
                "BETWEEN DISCHARGES ',I8,' AND ',I8,' NOT INCREASING')",
                kor::Items{r, ds, us, sq[k], sq[k + 1]});
      }
    if (!rising) continue;
    u.write(u7, "('KK RCH',I2)", kor::Items{r});
    u.write(u7, "('KM      REACH EXTENDS FROM X-SECT. ',F10.3,' TO X-SECT. ',F10.3)",
            kor::Items{ds, us});
    u.write(u7, "('RS')", kor::Items{});
    write_list(u, u7, "('SV',I6,9(I8))", sv, n + 1);
    write_list(u, u7, "('SQ',I6,9(I8))", sq, n + 1);
  }
}

}  // namespace korw
