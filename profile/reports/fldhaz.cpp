// Flood-hazard report: the floodway data table of every encroached profile, and the flood
// insurance zone data from the 10-percent, 2-percent, base and 0.2-percent floods (profiles
// 1 to 4): the flood hazard factor and zone of the whole reach and, when the reach is not
// uniform enough, the factors by even increments with sub-reaches.
#include "profile/reports/fldhaz.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "profile/control/runmain.h"
#include "profile/reports/fwyread.h"
#include "profile/reports/pagehd.h"

namespace korw {

namespace {

constexpr int kJ3Entries = 57;  // entries of the J3 list
constexpr int kMaxEnds = 20;    // sub-reaches of one increment run
constexpr int kProfiles = 15;   // profiles the floodway table reads

// One section of the first four profiles.
struct Sec {
  // Elevations are indexed from 1 by profile, so W[3] is the base flood that the other three are
  // compared with; W[0] is unused.
  float W[5] = {0, 0, 0, 0, 0};  // CWSEL of profiles 1 to 4
  // xlch is the length back to the previous section. dist is its running sum, filled only by the
  // whole-reach table in zones(), so walk() must run after that table.
  float secno = 0.0f, xlch = 0.0f, dist = 0.0f;
};

using Factor = FhfCode;

// Both reports read the same results sequentially, section by section within each profile, and
// header() must come before each pass because it sets nsec_ and title_. zones() fills sec_, dl_
// and m_, which walk() then uses without reading any results itself.
class Hazard {
 public:
  explicit Hazard(KorwState& s) : s_(s), iprt_(s.unitbl.IPRT) {
    // Elevation differences stay in the units of the run. conv_ turns them into feet, because the
    // factor, its tolerance and the zone limits are all worked out in feet.
    conv_ = s.phycon.METRIC == 1 ? 3.28083f : 1.0f;
  }
  void run();

 private:
  // Callers give the number of lines they are about to write, so the count must follow the
  // formats: page(9) in zones() covers the rule, the averages, the two-line factor text and the
  // blank lines after it.
  void page(int32_t lines, int32_t reserve = 0) {
    PAGEHD(s_, s_.prtctl.ITRACE, kPageCount, lines, reserve, 0, iprt_);
  }
  void line(const char* fmt, const kor::Items& it = {}) { s_.units.write(iprt_, fmt, it); }
  void header();
  void floodway();
  void zones();
  // One walk of the even increments with the sub-reach ends given; returns the last good
  // increment and the last increment.
  void walk(int32_t S, const std::vector<int32_t>& ends, int32_t& good, int32_t& last);
  void reachline(const char* head, int32_t r, const Factor& f, float P, bool wide);

  KorwState& s_;
  int32_t iprt_;
  float conv_;
  int32_t nsec_ = 0;
  std::string title_;
  std::vector<Sec> sec_;
  // The start value also caps the shortest reach length, so a run with only long reaches still
  // gets increments based on at most 10000.
  int32_t minlen_ = 10000;
  int32_t dl_ = 0;  // increment length
  int32_t m_ = 0;   // increment count
};

float tolerance(float F) {
  if (F < 2.0f) return 0.5f;
  if (F <= 7.0f) return 1.0f;
  if (F <= 12.0f) return 2.0f;
  return 3.0f;
}

int32_t itrunc(float v) {
  // NaN is the one value not equal to itself; it becomes 0. The clamp below keeps the cast
  // defined, since converting a float outside the int32 range is undefined behaviour.
  if (!(v == v)) return 0;
  return static_cast<int32_t>(std::clamp(v, -2.0e9f, 2.0e9f));
}

}  // namespace

FhfCode FHFCOD(float WA, float conv) {
  Factor f;
  // The 10-percent flood normally lies below the base flood, so WA is negative and the sign is
  // turned here. Adding 0.5 before truncation rounds to hundredths: WA = -3.27 ft gives 327.5,
  // then 327, then F = 3.27.
  f.F = static_cast<float>(itrunc(0.5f - conv * WA * 100.0f)) / 100.0f;
  const int32_t I = itrunc(f.F);
  float R = f.F - static_cast<float>(I);
  // Above 10 ft the factor goes to whole feet, with exactly one half going down; up to 10 ft it
  // goes to half feet. F = 12.6 gives 13.0 and code 130, while F = 3.27 gives 3.5 and code 035.
  if (f.F > 10.0f)
    R = R > 0.5f ? 1.0f : 0.0f;
  else
    R = R < 0.25f ? 0.0f : (R < 0.75f ? 0.5f : 1.0f);
  // The floor of 5 gives a zero or negative factor the lowest code, 005, and so zone 1.
  const float V = std::max((static_cast<float>(I) + R) * 10.0f, 5.0f);
  // The small addition keeps a product that falls just under a whole number from being truncated
  // to the code below.
  const int32_t code = itrunc(V + 0.01f);
  f.TL = tolerance(f.F);
  // Zones 1 to 20 stand for codes 5 to 100 by fives, zones 21 to 30 for 110 to 200 by tens. Code
  // 35 gives zone 7 and code 130 zone 23; a code above 200 matches none and keeps zone 30.
  f.zone = 30;
  for (int32_t k = 1; k <= 30; ++k) {
    const int32_t c = k <= 20 ? 5 * k : 100 + 10 * (k - 20);
    if (c == code) {
      f.zone = k;
      break;
    }
  }
  char buf[16];
  std::snprintf(buf, sizeof buf, "%03d", std::clamp(code, 0, 999));
  f.code = buf;
  return f;
}

void Hazard::header() {
  if (!RD95HD(s_, nsec_, title_)) EOFERR(s_, "FLDHAZ");
}

void Hazard::run() {
  header();
  if (s_.prtctl.ITRACE != 0) {
    line("('1')");
    line("(1X,10I10)", kor::Items{}
                           .add(kor::Item(s_.rundat.IU95))
                           .add(kor::Item(nsec_))
                           .add(kor::Item(kNvar))
                           .add(kor::Item(s_.prtctl.ITRACE)));
    line("(1X,A)", kor::Items{}.add(kor::Item(title_)));
    kor::Items it;
    for (int k = 1; k <= kJ3Entries; ++k) it.add(kor::Item(static_cast<float>(s_.j3code.ICODE[k])));
    line("(1X,10F10.2)", it);
  }
  // The switch holds two choices: an odd value asks for the floodway table, 2 or more for the zone
  // data, so 3 gives both.
  const int32_t sw = s_.unitbl.IFWYRP;
  if (sw % 2 == 1) floodway();
  if (sw / 2 >= 1) {
    // zones() needs the records from profile 1 on, which floodway() may already have read past, so
    // the header is read anew.
    header();
    zones();
  }
}

void Hazard::floodway() {
  // Profile 1 supplies the elevations without floodway for all later profiles, so it is read
  // completely before the first table line.
  std::vector<float> w1(static_cast<size_t>(nsec_) + 1, 0.0f);
  ResRec v{};
  for (int32_t k = 1; k <= nsec_; ++k) {
    if (!RD95RC(s_, v)) return;
    w1[k] = v[1];
  }
  for (int32_t p = 2; p <= kProfiles; ++p) {
    // Starting at the page limit forces a heading before the first section. The heading itself
    // counts 13 lines, which leaves 42 sections to a page.
    int32_t count = 55;  // every profile starts with its heading
    for (int32_t k = 1; k <= nsec_; ++k) {
      if (!RD95RC(s_, v)) return;
      if (count >= 55) {
        PAGEHD(s_, s_.prtctl.ITRACE, kPageCount, 13, 100, 0, iprt_);
        line("(/,/,' FLOODWAY DATA,',3X,A24,/,' PROFILE NO.',I3,/,/,14X,'------- FLOODWAY -------',"
             "6X,'WATER SURFACE ELEVATION',/,'   STATION    WIDTH    SECTION    MEAN','      WITH  "
             "  WITHOUT  DIFFERENCE',/,24X,'AREA    VELOCITY  FLOODWAY  FLOODWAY ',/,/)",
             kor::Items{}.add(kor::Item(title_)).add(kor::Item(p)));
        count = 13;
      }
      // The difference and the natural elevation are rounded to tenths separately and the
      // elevation with floodway is printed as their sum, so the three columns agree. Elevations
      // 100.04 and 100.96 print as 100.0, 0.9 and 100.9, not 101.0.
      const float D = std::round((v[1] - w1[k]) * 10.0f) / 10.0f;
      const float nat = std::round(w1[k] * 10.0f) / 10.0f;
      const float area = v[25];
      const float vel = area > 0.0f ? v[43] / area : 0.0f;
      line("(1X,F10.3,F8.0,F11.0,F8.1,F11.1,F10.1,F9.1)",
           kor::Items{}
               .add(kor::Item(v[38]))
               .add(kor::Item(v[54] - v[53]))
               .add(kor::Item(area))
               .add(kor::Item(vel))
               .add(kor::Item(nat + D))
               .add(kor::Item(nat))
               .add(kor::Item(D)));
      ++count;
    }
  }
}

void Hazard::reachline(const char* head, int32_t r, const Factor& f, float P, bool whole) {
  const bool metric = s_.phycon.METRIC == 1;
  kor::Items it;
  // The items must match the format built below: the reach number goes first, and only when the
  // text is for a numbered sub-reach.
  if (!whole) it.add(kor::Item(r));
  // The tolerance is held in feet and goes back to the units of the run here; 1.0 ft prints as
  // 0.30 meters.
  it.add(kor::Item(f.code)).add(kor::Item(P)).add(kor::Item(f.TL / conv_)).add(kor::Item(f.zone));
  std::string fmt = std::string("('") + head;
  if (whole)
    fmt += " = ',A3,' WITH ',F5.1,";
  else
    fmt += " ',I3,' = ',A3,' WITH ',F5.0,";
  fmt += metric ? "' PERCENT OF THE REACH WITHIN',F4.2,' METERS',/,' ZONE FOR THE REACH = A',I2)"
                : "' PERCENT OF THE REACH WITHIN',F4.1,' FEET',/,' ZONE FOR THE REACH = A',I2)";
  line(fmt.c_str(), it);
}

void Hazard::zones() {
  sec_.assign(static_cast<size_t>(nsec_) + 1, Sec{});
  ResRec v{};
  int32_t profiles = 0;
  for (int32_t p = 1; p <= 4; ++p) {
    bool ok = true;
    for (int32_t k = 1; k <= nsec_ && ok; ++k) {
      ok = RD95RC(s_, v);
      if (!ok) break;
      sec_[k].W[p] = v[1];
      if (p == 1) {
        sec_[k].secno = v[38];
        sec_[k].xlch = v[39];
      }
    }
    if (!ok) break;
    // Only a profile read to its last section counts, so a file ending inside profile 4 leaves 3
    // and leads to the message below.
    profiles = p;
  }
  float L = 0.0f;
  // The length stored with section 1 belongs to no reach between two sections and is left out,
  // here and in the averages.
  for (int32_t k = 2; k <= nsec_; ++k) L += sec_[k].xlch;
  page(3, 100);
  line("(' FLOOD INSURANCE ZONE DATA FOR',2X,A24,/,/)", kor::Items{}.add(kor::Item(title_)));
  if (profiles < 4 || L <= 0.0f || nsec_ < 2) {
    // Factors from missing profiles or from a reach without length would be meaningless.
    page(1);
    line("(' FLOOD INSURANCE ZONE DATA NEEDS FOUR PROFILES AND A REACH LENGTH ABOVE ZERO')");
    return;
  }
  // Whole reach.
  page(2);
  line("(' FLOOD HAZARD FACTOR FOR ENTIRE REACH USING SECTIONS',/,/)");
  page(4);
  line("('   SECTION  CUMULATIVE      ELEVATION DIFFERENCE       ',/,'NUMBER    DISTANCE     "
       "BETWEEN BASE FLOOD AND          ',/,24X,'    10        2        0.2    ',/)");
  std::vector<float> fhf(static_cast<size_t>(nsec_) + 1, 0.0f);
  float cum = 0.0f, sa = 0.0f, sb = 0.0f, sc = 0.0f;
  float pa = 0.0f, pb = 0.0f, pc = 0.0f;
  minlen_ = 10000;
  for (int32_t k = 1; k <= nsec_; ++k) {
    Sec& s = sec_[k];
    if (k > 1) cum += s.xlch;
    s.dist = cum;
    const float da = s.W[1] - s.W[3], db = s.W[2] - s.W[3], dc = s.W[4] - s.W[3];
    if (k > 1) {
      minlen_ = std::min(minlen_, itrunc(s.xlch));
      // Each reach takes the mean of the differences at its two ends, and the sums weight it by
      // its length, so long reaches count for more in the averages.
      const float aa = 0.5f * (da + pa), ab = 0.5f * (db + pb), ac = 0.5f * (dc + pc);
      // Same sign change and rounding as in FHFCOD, so the reach factors can be compared directly
      // with the factor of the whole reach.
      fhf[k] = static_cast<float>(itrunc(0.5f - 100.0f * conv_ * aa)) / 100.0f;
      sa += aa * s.xlch;
      sb += ab * s.xlch;
      sc += ac * s.xlch;
    }
    pa = da;
    pb = db;
    pc = dc;
    page(1);
    line("(1X,F10.3,2X,F9.0,2X,F6.2,4X,F6.2,4X,F6.2)",
         kor::Items{}
             .add(kor::Item(s.secno))
             .add(kor::Item(cum))
             .add(kor::Item(da))
             .add(kor::Item(db))
             .add(kor::Item(dc)));
  }
  const float WA = sa / L, WB = sb / L, WC = sc / L;
  const Factor f = FHFCOD(WA, conv_);
  // The 0.001 absorbs float error, so a reach exactly at the tolerance is still within: 4.27
  // against 3.27 with a tolerance of 1.0. If 150 of 1000 length units lie outside, P is 85 and no
  // increments are needed.
  float outside = 0.0f;
  for (int32_t k = 2; k <= nsec_; ++k)
    if (std::fabs(fhf[k] - f.F) > f.TL + 0.001f) outside += sec_[k].xlch;
  const float P = (1.0f - outside / L) * 100.0f;
  page(9);
  line("(1X,50('-'))");
  line("(' WEIGHTED AVG FOR REACH',1X,F6.2,4X,F6.2,4X,F6.2,/)",
       kor::Items{}.add(kor::Item(-f.F / conv_)).add(kor::Item(WB)).add(kor::Item(WC)));
  line("()");
  reachline(" FHF FOR THE REACH", 0, f, P, true);
  line("(1X,50('-'))");
  line("(1X,50('-'))");
  line("()");
  if (P >= 80.0f) return;

  // Increment runs.
  dl_ = std::max(minlen_, itrunc(100.0f / conv_));
  dl_ = std::max(dl_, 1);
  m_ = itrunc(L / static_cast<float>(dl_) + 1.0f);
  if (m_ > 5 * nsec_) {
    dl_ = std::max(itrunc(L / static_cast<float>(5 * nsec_)), 1);
    m_ = itrunc(L / static_cast<float>(dl_) + 1.0f);
  }
  auto& j3 = s_.j3code.ICODE;
  bool automatic = false;
  int32_t good = 0, last = 0;
  for (int i = 1; i <= kJ3Entries; ++i) {
    const int32_t c = j3[i];
    if (c == 201) {
      automatic = true;
      walk(0, {}, good, last);
    } else if (c > 201) {
      const int32_t n = c - 200;
      std::vector<int32_t> ends;
      int32_t S = 0;
      int k = 1;
      for (; k <= n && i + k <= kJ3Entries; ++k) {
        int32_t& e = j3[i + k];
        // A negative end asks for totals only. The sign is removed in the shared J3 list itself,
        // so a later reader of that list finds the positive number.
        if (e < 0) {
          S = 1;
          e = -e;
        }
        // Ends past the limit are still consumed from the list, otherwise the main loop would take
        // them for codes.
        if (static_cast<int>(ends.size()) < kMaxEnds) ends.push_back(e);
      }
      if (n > kMaxEnds) {
        page(1);
        line("(' FLDHAZ: ONLY',I3,' SUB-REACHES ARE KEPT, THE LATER ENDS ARE DROPPED')",
             kor::Items{}.add(kor::Item(kMaxEnds)));
      }
      walk(S, ends, good, last);
      // Steps over the ends just read; the loop's own increment then moves to the next code.
      i += k - 1;
    }
  }
  if (!automatic) return;
  // Automatic subdivision after the last good increment of each walk.
  std::vector<int32_t> ends{good};
  if (good != last) ends.push_back(last);
  while (good < last && static_cast<int>(ends.size()) < kMaxEnds) {
    walk(3, ends, good, last);
    ends.back() = good;
    if (good != last) ends.push_back(last);
  }
  walk(1, ends, good, last);
}

// S sets the output: 0 prints every increment and the sections passed, 1 only the totals of each
// sub-reach, 3 nothing, for the search in zones() that needs just good and last.
void Hazard::walk(int32_t S, const std::vector<int32_t>& ends, int32_t& good, int32_t& last) {
  const int32_t NR = static_cast<int32_t>(ends.size());
  if (S != 3) {
    line("()");
    line("()");
    page(4, 7);
    line("(' CONTINUOUS FLOOD HAZARD FACTORS BY EVEN INCREMENTS',/,/)");
    if (S == 0) {
      page(3, 4);
      line("(' INC    TOTAL      AVG ELEVATION DATA        WTD. ',11X,'PERCENT',/,' NO.    LENGTH "
           "   10       1       DIFF.     AVG. ','   FHF      WITHIN',/)");
    } else {
      page(4);
      line("(' INC    TOTAL    WEIGHTED AVG DIFFERENCE',/,' NO.    LENGTH    BETWEEN BASE FLOOD "
           "AND',/,'                  10       2        0.2 ',/)");
    }
  }
  auto pass = [&](int32_t k) {
    if (S != 0) return;
    page(1);
    line("(4X,F10.0,35X,'SEC. ',F10.3)",
         kor::Items{}.add(kor::Item(sec_[k].dist)).add(kor::Item(sec_[k].secno)));
  };
  const float dl = static_cast<float>(dl_);
  // a is the section at or before the end of the current increment and a + 1 the one at or after
  // it, so the interpolation below never leaves the reach between them.
  int32_t a = 1;
  pass(1);
  while (a < nsec_ && sec_[a + 1].dist < dl) pass(++a);
  // One place for each k the loop can reach, up to m_ + 1, with index 0 unused.
  std::vector<float> fhf(static_cast<size_t>(std::max(m_, 1)) + 2, 0.0f);
  float ws[5];
  for (int p = 1; p <= 4; ++p) ws[p] = sec_[1].W[p];
  int32_t r = 1, n = 0, first = 1;
  float sa = 0.0f, sb = 0.0f, sc = 0.0f;
  good = 0;
  last = 0;
  for (int32_t k = 1; a < nsec_ && k <= m_ + 1; ++k) {
    const float D = static_cast<float>(k) * dl;
    const Sec& A = sec_[a];
    const Sec& B = sec_[a + 1];
    float we[5];
    for (int p = 1; p <= 4; ++p)
      we[p] = B.xlch > 0.0f ? A.W[p] + (B.W[p] - A.W[p]) * (D - A.dist) / B.xlch : A.W[p];
    // Mean elevation of the increment from its two ends, rounded to hundredths as printed, so the
    // difference d agrees with the printed columns.
    const float a10 = static_cast<float>(itrunc((ws[1] + we[1]) * 50.0f + 0.5f)) / 100.0f;
    const float ab = static_cast<float>(itrunc((ws[3] + we[3]) * 50.0f + 0.5f)) / 100.0f;
    const float d = a10 - ab;
    if (static_cast<size_t>(k) < fhf.size()) fhf[k] = -d * conv_;
    ++n;
    sa += d;
    sb += 0.5f * (ws[2] + we[2]) - ab;
    sc += 0.5f * (ws[4] + we[4]) - ab;
    // Increments are equally long, so a plain mean is already weighted by length.
    const float WA = sa / static_cast<float>(n), WB = sb / static_cast<float>(n),
                WC = sc / static_cast<float>(n);
    const Factor f = FHFCOD(WA, conv_);
    // The factor shifts with each added increment, so all increments of the sub-reach are compared
    // again. Four of five within the tolerance give 80 percent, which is just enough to make k the
    // last good increment.
    int32_t within = 0;
    for (int32_t i = first; i <= k; ++i)
      if (static_cast<size_t>(i) < fhf.size() && std::fabs(fhf[i] - f.F) <= f.TL + 0.001f) ++within;
    const float P = 100.0f * static_cast<float>(within) / static_cast<float>(n);
    if (P >= 80.0f) good = k;
    last = k;
    if (S == 0) {
      page(1);
      line("(1X,I3,F10.0,1X,F7.2,1X,F7.2,1X,F7.2,5X,F6.2,4X,A3,6X,F5.0)",
           kor::Items{}
               .add(kor::Item(k))
               .add(kor::Item(D))
               .add(kor::Item(a10))
               .add(kor::Item(ab))
               .add(kor::Item(d))
               .add(kor::Item(WA))
               .add(kor::Item(f.code))
               .add(kor::Item(P)));
    }
    // The end of this increment is the start of the next; the elevations are carried over before
    // the section index moves.
    for (int p = 1; p <= 4; ++p) ws[p] = we[p];
    // Sections passed before the end of the next increment.
    if (a < nsec_ && sec_[a + 1].dist <= D + dl) {
      pass(++a);
      while (a < nsec_ && sec_[a + 1].dist < D + dl) pass(++a);
    }
    // Passing the last section ends the walk, and the distance left beyond D gets no increment:
    // with the last section at 1000 and increments of 300, the walk ends at k = 3, D = 900.
    const bool ended = a >= nsec_;
    // With several ends each closes its own sub-reach; a single end closes only when the walk has
    // also reached the last section. Testing r first keeps the index inside the list, also when it
    // is empty.
    const bool close = r <= NR && ((NR > 1 && k == ends[r - 1]) || (ended && k == ends[NR - 1]));
    if (close) {
      if (S == 0) {
        page(6);
        line("(1X,70('='))");
        line("(23X,'     ELEVATION DIFFERENCE     ',/,23X,'    BETWEEN BASE FLOOD AND    ',/,23X,"
             "'    10        2       0.2     ')");
        line("(' WEIGHTED AVG FOR REACH',1X,F6.2,4X,F6.2,4X,F6.2,/)",
             kor::Items{}.add(kor::Item(WA)).add(kor::Item(WB)).add(kor::Item(WC)));
      } else if (S == 1) {
        page(2);
        line("(1X,I3,F10.0,1X,F7.2,2X,F7.2,2X,F7.2,/)",
             kor::Items{}
                 .add(kor::Item(k))
                 .add(kor::Item(D))
                 .add(kor::Item(WA))
                 .add(kor::Item(WB))
                 .add(kor::Item(WC)));
      }
      if (S != 3) {
        page(4);
        reachline(" FHF FOR REACH", r, f, P, false);
        line("(1X,70('='))");
        line("()");
      }
      // The sums, the count and the first increment restart together, so the next sub-reach is
      // judged on its own increments alone.
      ++r;
      n = 0;
      sa = sb = sc = 0.0f;
      first = k + 1;
    }
  }
  // Without a real subdivision, the good and last increments are offered as the two ends of an
  // example 202 entry.
  if (NR <= 1 && S != 3) {
    page(7);
    line("(/,' THIS REACH CAN BE SUBDIVIDED BY INC NO. TO MEET ORB',' REQUIREMENTS',/,' INPUT 20N "
         "WHERE N IS THE NUMBER OF REACHES AND',' THEN INPUT THE END',/,' OF EACH REACH BY INC "
         "NO.  FOR EXAMPLE  202',2I4,/,' A NEGATIVE INC NO. WILL SUPPRESS INTERMEDIATE',' INC "
         "OUTPUT.',/,/)",
         kor::Items{}.add(kor::Item(good)).add(kor::Item(last)));
  }
}

void FLDHAZ(KorwState& s) {
  Hazard h(s);
  h.run();
}

}  // namespace korw
