// Card-image output of the sections: every section of the profile written back to TAPE16 as
// input records of the fixed 80-column layout, as the program finally holds it.
#include "profile/reports/prcard.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "lib/format.h"
#include "profile/control/blocks.h"
#include "profile/control/savrec.h"
#include "profile/hydraulics/geom.h"

namespace korw {

namespace {

// One field of a record: its number (1 to 10) and value; `integer` for an I descriptor.
struct Fld {
  int k;
  float v;
  bool integer = false;
};

// A value in a field of w columns that its format could not hold: fewer decimals, then a
// whole number without a decimal point, then E form, so that the field always reads back.
std::string fitfield(float v, int w) {
  std::string s;
  for (int d = w - 2; d >= 0; --d) {
    s = kor::flinev("(F" + std::to_string(w) + "." + std::to_string(d) + ")", v);
    if (s.find('*') == std::string::npos) return s;
  }
  const double r = std::round(static_cast<double>(v));
  if (std::fabs(r) < 1.0e15) {
    s = kor::flinev("(I" + std::to_string(w) + ")", static_cast<long long>(r));
    if (s.find('*') == std::string::npos) return s;
  }
  for (int d = w - 5; d >= 1; --d) {
    s = kor::flinev("(E" + std::to_string(w) + "." + std::to_string(d) + ")", v);
    if (s.find('*') == std::string::npos) return s;
  }
  return s;
}

// Writes one record through `fmt` (the id first when `id` is given) and mends every field
// the engine filled with asterisks.
void putrec(KorwState& st, std::string_view fmt, std::string_view id, const std::vector<Fld>& f) {
  kor::Items it;
  if (!id.empty()) it.add(id);
  for (const Fld& x : f) {
    if (x.integer)
      it.add(static_cast<int>(std::clamp(std::round(x.v), -2.0e9f, 2.0e9f)));
    else
      it.add(x.v);
  }
  std::string rec = kor::fline(fmt, it);
  for (const Fld& x : f) {
    const size_t pos = x.k == 1 ? 2 : static_cast<size_t>(8 + 8 * (x.k - 2));
    const int w = x.k == 1 ? 6 : 8;
    if (rec.size() < pos + static_cast<size_t>(w)) continue;
    if (rec.substr(pos, static_cast<size_t>(w)).find('*') == std::string::npos) continue;
    rec.replace(pos, static_cast<size_t>(w), fitfield(x.v, w));
  }
  st.units.write_record(st.unitbl.IT16, rec);
}

// Fields 1 to 10 of a saved record.
std::vector<Fld> saved(const std::array<float, 11>& v, std::initializer_list<int> ks) {
  std::vector<Fld> f;
  for (int k : ks) f.push_back({k, v[static_cast<size_t>(k)]});
  return f;
}
std::vector<Fld> saved(const std::array<float, 11>& v) {
  return saved(v, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10});
}

// A table written as the flat list count, value 1, station 1, ..., closing 0.0, ten values a
// record: the first record under `first` (the count as I6), the others under `cont`.
void table(KorwState& st, std::string_view first, std::string_view cont, std::string_view id, int n,
           const float* val, const float* sta) {
  std::vector<float> flat;
  flat.push_back(static_cast<float>(n));
  for (int i = 1; i <= n; ++i) {
    flat.push_back(val[i]);
    flat.push_back(sta[i]);
  }
  flat.push_back(0.0f);
  for (size_t r = 0; r < flat.size(); r += 10) {
    std::vector<Fld> f;
    for (size_t k = r; k < std::min(flat.size(), r + 10); ++k)
      f.push_back({static_cast<int>(k - r) + 1, flat[k], k == 0});
    putrec(st, r == 0 ? first : cont, id, f);
  }
}

void ncrec(KorwState& st) {
  const NTABLE& t = st.ntable;
  putrec(st, "('NC',F6.4,4(F8.5))", "",
         {{1, t.XNL}, {2, t.XNR}, {3, t.XNCH}, {4, st.nccoef.CCHV}, {5, st.nccoef.CEHV}});
}

// Field 1 of X1: the section number with as many decimals as its size leaves room for.
void x1rec(KorwState& st, float XLOBL, float XLOBR, float XLCH) {
  static constexpr const char* kX1[4] = {"('X1',F6.3,I8,5(F8.1))", "('X1',F6.2,I8,5(F8.1))",
                                         "('X1',F6.1,I8,5(F8.1))", "('X1',I6,I8,5(F8.1))"};
  const XSECT& x = st.xsect;
  const float SECNO = st.secid.SECNO;
  const float A = NEAREQ(SECNO, 0.0f, 0.00001f) ? 0.00001f : std::fabs(SECNO);
  const float L = std::log10(A);
  int form;
  if (L < 2.0f && SECNO > 0.0f)
    form = 0;
  else if ((L < 3.0f && SECNO > 0.0f) || (L < 2.0f && SECNO < 0.0f))
    form = 1;
  else if ((L < 4.0f && SECNO > 0.0f) || (L < 3.0f && SECNO < 0.0f))
    form = 2;
  else
    form = 3;
  // A value that rounds up past six columns takes the next form.
  static constexpr const char* kF1[3] = {"(F6.3)", "(F6.2)", "(F6.1)"};
  while (form < 3 && kor::flinev(kF1[form], SECNO).find('*') != std::string::npos) ++form;
  float f1 = SECNO;
  if (form == 3) {
    int s = std::max(static_cast<int>(L) - (SECNO >= 0.0f ? 5 : 4), 0);
    for (;; ++s) {
      f1 = std::round(SECNO / std::pow(10.0f, static_cast<float>(s)));
      if ((f1 >= 0.0f && f1 <= 999999.0f) || (f1 < 0.0f && f1 >= -99999.0f) || s > 40) break;
    }
  }
  std::vector<Fld> f = {{1, f1, form == 3}, {2, static_cast<float>(st.secid.NUMST - 2), true},
                        {3, x.STCHL},       {4, x.STCHR},
                        {5, XLOBL},         {6, XLOBR},
                        {7, XLCH}};
  putrec(st, kX1[form], "", f);
}

bool nonzero(const std::array<float, 11>& v, std::initializer_list<int> ks) {
  for (int k : ks)
    if (std::fabs(v[static_cast<size_t>(k)]) > 0.00001f) return true;
  return false;
}

}  // namespace

void PRCARD(KorwState& st) {
  const CARDIM& c = st.cardim;
  const int held = static_cast<int>(std::min(c.SRID.size(), c.SRVAL.size())) - 1;
  const int nrec = std::clamp(c.NSREC, 0, std::max(held, 0));
  auto each = [&](std::initializer_list<const char*> ids, auto&& fn) {
    for (int r = 1; r <= nrec; ++r)
      for (const char* id : ids)
        if (c.SRID[static_cast<size_t>(r)] == id)
          fn(c.SRID[static_cast<size_t>(r)], c.SRVAL[static_cast<size_t>(r)]);
  };
  // NV records as saved; a continuation's first field is an elevation.
  auto nvrecs = [&] {
    int cont = 0;
    each({"NV"}, [&](const std::string&, const std::array<float, 11>& v) {
      if (cont > 0) {
        --cont;
        putrec(st, "('NV',F6.2,4(F8.5,F8.2),F8.5)", "", saved(v));
      } else {
        const int n = std::clamp(std::abs(ifield(v[1])), 0, 100);
        cont = ncont(2 * n + 1);
        putrec(st, "('NV',F6.0,4(F8.5,F8.2),F8.5)", "", saved(v));
      }
    });
  };
  auto ncsaved = [&] {
    each({"NC"}, [&](const std::string&, const std::array<float, 11>&) { ncrec(st); });
  };

  each({"IC"}, [&](const std::string&, const std::array<float, 11>& v) {
    putrec(st, "('IC',F6.2,2(F8.2),7(F8.5))", "", saved(v));
  });

  const CITAB& ci = st.citab;
  const NVALS& nv = st.nvals;
  if (ci.CHNIM > 0.0f && ci.ICHIMP > 0) {
    if (ci.CNCUR > 0.0f)
      ncrec(st);
    else
      ncsaved();
    putrec(st, "('NH     3',3(F8.5,F8.1))", "",
           {{2, nv.VALN[1]},
            {3, nv.STN[1]},
            {4, nv.VALN[2]},
            {5, nv.STN[2]},
            {6, nv.VALN[3]},
            {7, nv.STN[3]}});
  } else if (ci.CNCUR > 0.0f) {
    ncrec(st);
    nvrecs();
  } else {
    ncsaved();
    // A continuation's first field is a station: kept with the decimals of the stations.
    const int nnh = std::clamp(st.ntable.NNH, 0, 20), nkh = std::clamp(st.ntable.NKH, 0, 20);
    if (nnh > 0)
      table(st, "(A2,I6,4(F8.5,F8.1),F8.5)", "(A2,F6.1,4(F8.5,F8.1),F8.5)", "NH", nnh,
            nv.VALN.data(), nv.STN.data());
    else if (nkh > 0)
      table(st, "(A2,I6,4(F8.5,F8.1),F8.5)", "(A2,F6.1,4(F8.5,F8.1),F8.5)", "KH", nkh, nv.KS.data(),
            nv.STK.data());
    else
      nvrecs();
  }

  each({"QT", "SB", "SC"}, [&](const std::string& id, const std::array<float, 11>& v) {
    if (id == "QT")
      putrec(st, "('QT',F6.0,9(F8.0))", "", saved(v));
    else if (id == "SB")
      putrec(st, "('SB',F6.3,6(F8.2),F8.3,2(F8.2))", "", saved(v));
    else
      putrec(st, "('SC',F6.3,6(F8.2),F8.1,2(F8.2))", "", saved(v));
  });

  // With IDIR set the reach lengths in force are the previous X1's: this X1's own are kept.
  const REACHL& rl = st.reachl;
  if (st.ctlflg.IDIR != 0)
    x1rec(st, rl.XLOBLN, rl.XLOBRN, rl.XLCHN);
  else
    x1rec(st, rl.XLOBL, rl.XLOBR, rl.XLCH);

  const RATING& rc = st.rating;
  if (rc.NRCP > 0) {
    // A continuation's first field is an elevation: kept with the decimals of the elevations.
    table(st, "('RC',I6,4(F8.1,F8.2),F8.1)", "('RC',F6.2,4(F8.1,F8.2),F8.1)", "",
          std::min(rc.NRCP, 20), rc.QRC.data(), rc.ELRC.data());
  }

  each({"X2", "X3", "X5"}, [&](const std::string& id, const std::array<float, 11>& v) {
    if (id == "X2") {
      if (nonzero(v, {1, 2, 3, 4, 5, 6, 8, 10}))
        putrec(st, "('X2',F6.0,F8.2,F8.0,3(F8.2),8X,F8.3,8X,F8.3)", "",
               saved(v, {1, 2, 3, 4, 5, 6, 8, 10}));
    } else if (id == "X3") {
      if (nonzero(v, {1, 8, 9, 10})) putrec(st, "('X3',F6.0,48X,2(F8.2))", "", saved(v, {1, 8, 9}));
    } else {
      putrec(st, "('X5',F6.2,9(F8.2))", "", saved(v));
    }
  });

  const BRIDGE& br = st.bridge;
  const int nrd = std::min(br.NRD, kMaxRoad);
  if (nrd > 2) {
    // The given points only, three to a record; the first record's count is negative.
    for (int i = 2, r = 0; i <= nrd - 1; i += 3, ++r) {
      std::vector<Fld> f = {{1, r == 0 ? static_cast<float>(2 - nrd) : 0.0f, true}};
      for (int j = i; j <= std::min(i + 2, nrd - 1); ++j) {
        const int k = 2 + 3 * (j - i);
        f.push_back({k, br.RDST[j]});
        f.push_back({k + 1, br.RDEL[j]});
        f.push_back({k + 2, br.XLCEL[j]});
      }
      putrec(st, "('BT',I6,3(F8.1,2(F8.2)))", "", f);
    }
  }

  // Ground points 2 to NUMST - 1, five to a record; the first elevation keeps the decimals
  // of the others where it can.
  const XSECT& x = st.xsect;
  const int n = std::clamp(st.secid.NUMST, 0, kMaxPts);
  for (int i = 2; i <= n - 1; i += 5) {
    std::vector<Fld> f;
    for (int j = i; j <= std::min(i + 4, n - 1); ++j) {
      const float el = NEAREQ(x.EL[j], 100000.0f, 0.001f) ? 9999.9f : x.EL[j];
      const int k = 1 + 2 * (j - i);
      f.push_back({k, el});
      f.push_back({k + 1, x.STA[j]});
    }
    putrec(st, "('GR',F6.2,4(F8.1,F8.2),F8.1)", "", f);
  }
}

void PRCDEJ(KorwState& st) { st.units.write_record(st.unitbl.IT16, "EJ"); }

}  // namespace korw
