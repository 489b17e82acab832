// Whole-program checks of computed water-surface profiles. Each deck of examples/verify_*.dat
// is run through the built korw; the test reads the same deck itself, builds the sections and
// works the standard-step computation out on its own in double precision (subsection
// conveyance with overbank strips, conveyance-weighted reach length, average-conveyance
// friction loss, contraction and expansion losses, alpha-weighted velocity head), and holds the
// program's results records and console lines against it.
//
// Two kinds of comparison:
//  - step by step: the trial water surface of every record is recovered from its flow area,
//    the section is evaluated there, and the energy balance with the previous record's energy
//    grade must give the record's EG and CWSEL (tight tolerance);
//  - whole profile: the test's own converged profile from the starting water surface must match
//    the program's CWSEL within the trial tolerance of 0.01 ft plus a little carried error.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace {

// ---------------------------------------------------------------- running the program

struct DeckRun {
  int status = -1;
  std::string console, listing;
  std::vector<std::vector<float>> rec;           // results records after the four headers
  std::vector<std::pair<double, double>> cwsel;  // console lines (SECNO, CWSEL)
};

std::string slurp(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

std::string example(const std::string& name) {
  return std::string(KOR_SOURCE_DIR) + "/examples/" + name;
}

// Runs korw on the deck text in a private directory, with a fixed clock and no terminal.
DeckRun run_text(const std::string& deck) {
  DeckRun r;
  char tmpl[] = "/tmp/pverify_XXXXXX";
  const char* d = mkdtemp(tmpl);
  if (!d) return r;
  const std::string dir = d;
  std::ofstream(dir + "/deck.dat") << deck;
  const std::string korw = std::string(KOR_BINARY_DIR) + "/profile/korw";
  const std::string cmd = "cd " + dir + " && SOURCE_DATE_EPOCH=946684800 timeout 60 " + korw +
                          " INPUT=deck.dat OUTPUT=out.txt TAPE95=t95.bin < /dev/null"
                          " > /dev/null 2> console.txt";
  const int rc = std::system(cmd.c_str());
  r.status = WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
  r.console = slurp(dir + "/console.txt");
  r.listing = slurp(dir + "/out.txt");
  const std::string bin = slurp(dir + "/t95.bin");
  size_t pos = 0;
  int n = 0;
  while (pos + 4 <= bin.size()) {
    uint32_t len = 0, tail = 0;
    std::memcpy(&len, bin.data() + pos, 4);
    if (pos + 8 + len > bin.size()) break;
    std::memcpy(&tail, bin.data() + pos + 4 + len, 4);
    if (tail != len) break;
    if (++n > 4 && len == 86 * 4) {
      std::vector<float> v(86);
      std::memcpy(v.data(), bin.data() + pos + 4, len);
      r.rec.push_back(v);
    }
    pos += 8 + len;
  }
  std::istringstream cs(r.console);
  std::string line;
  while (std::getline(cs, line)) {
    double s = 0, w = 0;
    if (std::sscanf(line.c_str(), "        CWSEL for cross section %lf is %lf", &s, &w) == 2)
      r.cwsel.push_back({s, w});
  }
  std::system(("rm -rf " + dir).c_str());
  return r;
}

// Results record fields by variable code (1-based).
float V(const std::vector<float>& r, int code) { return r[static_cast<size_t>(code - 1)]; }

// ---------------------------------------------------------------- reading the deck

// Card field k (1..10) of an 80-column image: columns 3-8, then eight columns each.
double field(const std::string& card, int k) {
  const size_t from = k == 1 ? 2 : static_cast<size_t>(8 * k - 8);
  const size_t w = k == 1 ? 6 : 8;
  if (from >= card.size()) return 0.0;
  std::string t = card.substr(from, w);
  t.erase(std::remove(t.begin(), t.end(), ' '), t.end());
  return t.empty() ? 0.0 : std::strtod(t.c_str(), nullptr);
}

struct Section {
  double secno = 0;
  std::vector<std::array<double, 2>> pts;  // (station, elevation) of the ground points
  double stchl = 0, stchr = 0;
  double xlobl = 0, xlobr = 0, xlch = 0;  // lengths from the previous section computed
  double xnl = 0, xnch = 0, xnr = 0, cchv = 0, cehv = 0;
  double wselk = 0;
  std::vector<double> x5;  // X5 fields 1..20 as typed (field 1 the count)
  double elmin() const {
    double m = 1e30;
    for (auto& p : pts) m = std::min(m, p[1]);
    return m;
  }
};

struct Prof {
  double q = 0, wsel = 0;
  int inq = 0, ninv = 0, idir = 0, ihleq = 0, metric = 0;
  bool crit_all = false;  // critical depth at every section (J2 ALLDC negative)
};

struct Deck {
  std::vector<Section> sec;
  std::vector<Prof> prof;
};

Deck read_deck(const std::string& text) {
  Deck d;
  std::istringstream in(text);
  std::string c;
  Section cur;
  double xnl = 0, xnch = 0, xnr = 0, cchv = 0, cehv = 0;
  double plobl = 0, plobr = 0, plch = 0;  // X1 lengths waiting for the next section (IDIR)
  int need = 0;
  bool section_block = true;
  Prof p;
  while (std::getline(in, c)) {
    c.resize(80, ' ');
    const std::string id = c.substr(0, 2);
    if (need > 0) {  // GR records of the current section
      for (int k = 1; k <= 9 && need > 0; k += 2, --need)
        cur.pts.push_back({field(c, k + 1), field(c, k)});
      if (need == 0) d.sec.push_back(cur);
      continue;
    }
    if (id == "J1") {
      p = Prof{};
      p.inq = static_cast<int>(std::lround(field(c, 2)));
      p.ninv = static_cast<int>(std::lround(field(c, 3)));
      p.idir = static_cast<int>(std::lround(field(c, 4)));
      p.metric = field(c, 6) > 0 ? 1 : 0;
      const double fq = field(c, 10) > 0 ? field(c, 10) : 1.0;
      p.q = field(c, 8) * fq;
      p.wsel = field(c, 9);
    } else if (id == "J2") {
      if (field(c, 7) < -1e-6) p.crit_all = true;
      if (!d.prof.empty() && field(c, 1) > 1.0) p.ihleq = d.prof.back().ihleq;
      d.prof.push_back(p);
    } else if (id == "J6") {
      d.prof.back().ihleq = static_cast<int>(std::lround(field(c, 1)));
    } else if (id == "EJ") {
      section_block = false;
    } else if (!section_block) {
      continue;
    } else if (id == "NC") {
      if (field(c, 1) > 0) xnl = field(c, 1);
      if (field(c, 2) > 0) xnr = field(c, 2);
      if (field(c, 3) > 0) xnch = field(c, 3);
      if (field(c, 4) > 0) cchv = field(c, 4);
      if (field(c, 5) > 0) cehv = field(c, 5);
    } else if (id == "X1") {
      cur = Section{};
      cur.secno = field(c, 1);
      need = static_cast<int>(field(c, 2));
      cur.stchl = field(c, 3);
      cur.stchr = field(c, 4);
      if (p.idir != 0) {
        cur.xlobl = plobl, cur.xlobr = plobr, cur.xlch = plch;
        plobl = field(c, 5), plobr = field(c, 6), plch = field(c, 7);
      } else {
        cur.xlobl = field(c, 5), cur.xlobr = field(c, 6), cur.xlch = field(c, 7);
      }
      cur.xnl = xnl, cur.xnch = xnch, cur.xnr = xnr, cur.cchv = cchv, cur.cehv = cehv;
      // X2 and X5 follow X1 here; they are read into the section below.
      const int want = need;
      need = 0;
      while (std::getline(in, c)) {
        c.resize(80, ' ');
        const std::string o = c.substr(0, 2);
        if (o == "X2") {
          cur.wselk = field(c, 2);
        } else if (o == "X5") {
          for (int k = 1; k <= 10; ++k) cur.x5.push_back(field(c, k));
        } else if (o == "GR") {
          need = want;
          for (int k = 1; k <= 9 && need > 0; k += 2, --need)
            cur.pts.push_back({field(c, k + 1), field(c, k)});
          if (need == 0) d.sec.push_back(cur);
          break;
        }
      }
    }
  }
  return d;
}

// ---------------------------------------------------------------- section hydraulics

struct Hyd {
  double A[3] = {0, 0, 0}, K[3] = {0, 0, 0}, T[3] = {0, 0, 0};  // left, channel, right
  double pch = 0;                                               // channel wetted perimeter
  double Kt = 0, At = 0, Tt = 0, hv = 0, alpha = 0, vmean = 0, ssta = 1e30, endst = -1e30;
  double q[3] = {0, 0, 0}, v[3] = {0, 0, 0};
  double s = 0;  // friction slope at the section
};

// English or metric constants: Manning constant, gravity, volume and area divisor, unit weight.
struct Units {
  double C = 1.486, g = 32.2, z = 43560.0, gamma = 62.4;
};
const Units kEnglish{};
const Units kMetric{1.0, 9.82, 1000.0, 9820.0};

// The wetted section at water surface w: each ground segment is clipped to the water and
// belongs to the left overbank, the channel or the right overbank by its place against the bank
// stations. Overbank conveyance is summed strip by strip, each strip with its own hydraulic
// radius; the channel is one subsection with its whole area and wetted perimeter.
Hyd evaluate(const Section& s, double w, double Q, const Units& u, double xnl, double xnch,
             double xnr) {
  Hyd h;
  const double n[3] = {xnl, xnch, xnr};
  for (size_t i = 0; i + 1 < s.pts.size(); ++i) {
    double s1 = s.pts[i][0], e1 = s.pts[i][1], s2 = s.pts[i + 1][0], e2 = s.pts[i + 1][1];
    if (e1 >= w && e2 >= w) continue;
    const double mid = 0.5 * (s1 + s2);
    int sub = mid < s.stchl ? 0 : (mid < s.stchr ? 1 : 2);
    // a vertical wall at a bank station belongs to the side into which it rises
    if (std::fabs(s2 - s1) < 1e-4 && std::fabs(s1 - s.stchl) < 1e-4) sub = e2 < e1 ? 1 : 0;
    if (std::fabs(s2 - s1) < 1e-4 && std::fabs(s1 - s.stchr) < 1e-4) sub = e2 > e1 ? 1 : 2;
    if (e1 > w) s1 += (e1 - w) / (e1 - e2) * (s2 - s1), e1 = w;
    if (e2 > w) s2 -= (e2 - w) / (e2 - e1) * (s2 - s1), e2 = w;
    const double W = s2 - s1, a = 0.5 * ((w - e1) + (w - e2)) * W, p = std::hypot(W, e2 - e1);
    h.ssta = std::min(h.ssta, s1);
    h.endst = std::max(h.endst, s2);
    h.A[sub] += a;
    h.T[sub] += W;
    if (sub == 1) {
      h.pch += p;
    } else if (a > 0 && p > 0) {
      h.K[sub] += u.C / n[sub] * a * std::pow(a / p, 2.0 / 3.0);
    }
  }
  if (h.A[1] > 0) h.K[1] = u.C / n[1] * h.A[1] * std::pow(h.A[1] / h.pch, 2.0 / 3.0);
  h.Kt = h.K[0] + h.K[1] + h.K[2];
  h.At = h.A[0] + h.A[1] + h.A[2];
  h.Tt = h.T[0] + h.T[1] + h.T[2];
  double sqv = 0, sqv2 = 0;
  for (int k = 0; k < 3; ++k) {
    h.q[k] = Q * h.K[k] / h.Kt;
    h.v[k] = h.A[k] > 0 ? h.q[k] / h.A[k] : 0.0;
    sqv += h.q[k] * h.v[k];
    sqv2 += h.q[k] * h.v[k] * h.v[k];
  }
  h.hv = sqv2 / (2 * u.g * Q);
  const double Vm = Q / h.At;
  h.alpha = sqv2 / (Q * Vm * Vm);
  h.vmean = sqv / Q;
  h.s = std::pow(Q / h.Kt, 2);
  return h;
}

Hyd evaluate(const Section& s, double w, double Q, const Units& u) {
  return evaluate(s, w, Q, u, s.xnl, s.xnch, s.xnr);
}

// Water surface of the section whose total flow area is `area` (the trial water surface of a
// results record, recovered from its AREA).
double surface_for_area(const Section& s, double area, const Units& u) {
  double lo = s.elmin() + 1e-6, hi = lo + 30.0;
  for (int i = 0; i < 200; ++i) {
    const double m = 0.5 * (lo + hi);
    (evaluate(s, m, 1.0, u).At < area ? lo : hi) = m;
  }
  return 0.5 * (lo + hi);
}

// The state handed from one section to the next.
struct Prev {
  double eg = 0, hv = 0, Kt = 0, f[3] = {0, 0, 0}, q = 0, s = 0, elmin = 0;
  double A[3] = {0, 0, 0}, T[3] = {0, 0, 0};
};

struct Step {
  double cwsel = 0, eg = 0, hl = 0, loss = 0, len = 0;
};

// Energy balance from the previous section to this one at trial water surface w.
Step balance(const Section& s, const Prev& p, const Hyd& h, double Q, int ihleq, bool super) {
  Step r;
  const double f[3] = {h.K[0] / h.Kt, h.K[1] / h.Kt, h.K[2] / h.Kt};
  r.len = ((f[1] + p.f[1]) * s.xlch + (f[0] + p.f[0]) * s.xlobl + (f[2] + p.f[2]) * s.xlobr) / 2;
  const double S = h.s, Sp = p.s, save = 0.5 * (S + Sp);
  int opt = ihleq;
  if (opt == 1) {
    if (s.xlch <= 0) {
      opt = 2;
    } else {
      const double so = (s.elmin() - p.elmin) / s.xlch;  // bed slope of the reach
      if (S > Sp && save > so && !super) opt = 3;
      else if (S > Sp) opt = 2;
      else opt = super ? 3 : 4;
    }
  }
  switch (opt) {
    case 0: r.hl = std::pow((Q + p.q) / (h.Kt + p.Kt), 2) * r.len; break;
    case 2: r.hl = r.len * save; break;
    case 3: r.hl = std::sqrt(S * Sp) * r.len; break;
    default: r.hl = r.len * S * Sp / save; break;
  }
  const bool contraction = super ? (h.hv >= p.hv) : (h.hv < p.hv);
  const double c = contraction ? s.cchv : s.cehv;
  r.loss = c * std::fabs(h.hv - p.hv) + r.hl;
  r.eg = super ? p.eg - r.loss : p.eg + r.loss;
  r.cwsel = r.eg - h.hv;
  return r;
}

Prev hand_over(const Section& s, const Hyd& h, double eg, double Q) {
  Prev p;
  p.eg = eg;
  p.hv = h.hv;
  p.Kt = h.Kt;
  for (int k = 0; k < 3; ++k) {
    p.f[k] = h.K[k] / h.Kt;
    p.A[k] = h.A[k];
    p.T[k] = h.T[k];
  }
  p.q = Q;
  p.s = h.s;
  p.elmin = s.elmin();
  return p;
}

// The converged water surface: the upper root of CWSEL(w) = w in a subcritical run, the
// lower one in a supercritical run.
double solve(const Section& s, const Prev& p, double Q, const Units& u, int ihleq, bool super) {
  auto g = [&](double w) {
    const Hyd h = evaluate(s, w, Q, u);
    return balance(s, p, h, Q, ihleq, super).cwsel - w;
  };
  double top = 1e30;
  top = std::min(s.pts.front()[1], s.pts.back()[1]) - 0.01;
  const double bot = s.elmin() + 0.05;
  double a = 0, b = 0;
  bool found = false;
  if (!super) {
    for (double w = top; w > bot; w -= 0.02) {
      if (g(w) < 0 && g(w - 0.02) >= 0) {
        a = w - 0.02, b = w, found = true;
        break;
      }
    }
  } else {
    for (double w = bot; w < top; w += 0.02) {
      if (g(w) < 0 && g(w + 0.02) >= 0) {
        a = w, b = w + 0.02, found = true;
        break;
      }
    }
  }
  if (!found) return NAN;
  for (int i = 0; i < 100; ++i) {
    const double m = 0.5 * (a + b);
    const bool neg = g(m) < 0;
    if (super) {
      (neg ? a : b) = m;
    } else {
      (neg ? b : a) = m;
    }
  }
  return 0.5 * (a + b);
}

// Water surface of least specific energy w + HV(w) (alpha included).
double critical(const Section& s, double Q, const Units& u) {
  double a = s.elmin() + 0.05, b = std::min(s.pts.front()[1], s.pts.back()[1]) - 0.01;
  for (int i = 0; i < 200; ++i) {
    const double m1 = a + (b - a) / 3, m2 = b - (b - a) / 3;
    const double e1 = m1 + evaluate(s, m1, Q, u).hv, e2 = m2 + evaluate(s, m2, Q, u).hv;
    (e1 < e2 ? b : a) = (e1 < e2 ? m2 : m1);
  }
  return 0.5 * (a + b);
}

// ---------------------------------------------------------------- the checks

struct Expect {
  std::vector<double> ws, eg;  // the test's own converged profile
};

// The whole profile from its starting water surface (J1 WSEL or the first section's X5 value).
Expect own_profile(const Deck& d, const Prof& pr, const Units& u,
                   const std::function<double(size_t)>& known = nullptr) {
  Expect e;
  Prev p;
  const bool super = pr.idir != 0;
  for (size_t k = 0; k < d.sec.size(); ++k) {
    const Section& s = d.sec[k];
    const double kw = known ? known(k) : 0.0;
    double w;
    if (k == 0) {
      w = kw != 0 ? kw : pr.wsel;
    } else if (kw != 0) {
      w = kw;
    } else {
      w = solve(s, p, pr.q, u, pr.ihleq, super);
    }
    const Hyd h = evaluate(s, w, pr.q, u);
    const double eg = w + h.hv;
    e.ws.push_back(w);
    e.eg.push_back(eg);
    p = hand_over(s, h, eg, pr.q);
  }
  return e;
}

// Record by record: the trial surface recovered from AREA, the section's subsection values there,
// and the energy balance against the previous record.
void check_records(const Deck& d, const Prof& pr, const std::vector<std::vector<float>>& rec,
                   size_t first, const Units& u, const std::string& what) {
  Prev p;
  const bool super = pr.idir != 0;
  double vol = 0, twa = 0, time = 0, pA[3] = {0, 0, 0}, pT[3] = {0, 0, 0};
  for (size_t k = 0; k < d.sec.size(); ++k) {
    SCOPED_TRACE(what + ", section " + std::to_string(k + 1));
    const Section& s = d.sec[k];
    const std::vector<float>& r = rec[first + k];
    EXPECT_FLOAT_EQ(V(r, 38), static_cast<float>(s.secno));
    const double w = surface_for_area(s, V(r, 25), u);
    const Hyd h = evaluate(s, w, pr.q, u);
    // section values at the trial water surface
    EXPECT_NEAR(V(r, 34), h.Kt / 100.0, 1e-3 * h.Kt / 100.0) << ".01K";
    EXPECT_NEAR(V(r, 4), h.Tt, 0.01) << "TOPWID";
    EXPECT_NEAR(V(r, 10), h.hv, 1e-3) << "HV";
    EXPECT_NEAR(V(r, 57), h.alpha, 2e-3) << "ALPHA";
    EXPECT_NEAR(V(r, 13), h.q[0], 2e-3 * pr.q) << "QLOB";
    EXPECT_NEAR(V(r, 14), h.q[1], 2e-3 * pr.q) << "QCH";
    EXPECT_NEAR(V(r, 15), h.q[2], 2e-3 * pr.q) << "QROB";
    EXPECT_NEAR(V(r, 26), h.v[1], 2e-3 * h.v[1]) << "VCH";
    EXPECT_NEAR(V(r, 5), h.s * 1e4, 2e-3 * h.s * 1e4) << "10*KS";
    EXPECT_NEAR(V(r, 53), h.ssta, 0.01) << "SSTA";
    EXPECT_NEAR(V(r, 54), h.endst, 0.01) << "ENDST";
    EXPECT_NEAR(V(r, 8), V(r, 1) - s.elmin(), 1e-3) << "DEPTH";
    EXPECT_NEAR(V(r, 43), pr.q, 0.01) << "Q";
    if (k == 0) {
      EXPECT_NEAR(V(r, 1), w, 0.01) << "starting CWSEL";
      EXPECT_NEAR(V(r, 3), V(r, 1) + V(r, 10), 2e-3) << "EG";
    } else {
      const Step st = balance(s, p, h, pr.q, pr.ihleq, super);
      EXPECT_NEAR(V(r, 3), st.eg, 3e-3) << "EG from the previous record's EG";
      EXPECT_NEAR(V(r, 1), st.cwsel, 3e-3) << "CWSEL from the energy balance";
      EXPECT_NEAR(V(r, 11), st.hl, 2e-3) << "HL";
      EXPECT_NEAR(V(r, 12), st.loss - st.hl, 2e-3) << "OLOSS";
      EXPECT_LE(std::fabs(V(r, 1) - w), 0.011) << "trial not converged";
      EXPECT_NEAR(V(r, 58), super ? p.Kt / h.Kt : h.Kt / p.Kt, 2e-3) << "KRATIO";
      EXPECT_NEAR(V(r, 39), s.xlch, 1e-3) << "XLCH";
      EXPECT_NEAR(V(r, 33), (s.elmin() - p.elmin) * 1000.0 / s.xlch, 1e-3) << "K*CHSL";
      vol += (0.5 * (h.A[1] + pA[1]) * s.xlch + 0.5 * (h.A[2] + pA[2]) * s.xlobr +
              0.5 * (h.A[0] + pA[0]) * s.xlobl) / u.z;
      twa += (0.5 * (h.T[1] + pT[1]) * s.xlch + 0.5 * (h.T[2] + pT[2]) * s.xlobr +
              0.5 * (h.T[0] + pT[0]) * s.xlobl) / u.z;
      time += st.len / (h.vmean * 3600.0);
      EXPECT_NEAR(V(r, 7), vol, 2e-3 * vol + 1e-3) << "VOL";
      EXPECT_NEAR(V(r, 37), twa, 2e-3 * twa + 1e-3) << "TWA";
      EXPECT_NEAR(V(r, 6), time, 2e-3 * time + 1e-4) << "TIME";
    }
    // channel shear, Froude number and stream power
    const double wl = std::max(h.ssta, s.stchl), wr = std::min(h.endst, s.stchr);
    const double D = wr > wl ? h.A[1] / (wr - wl) : 0.0;
    EXPECT_NEAR(V(r, 67), u.gamma * h.s * D, 3e-3 * u.gamma * h.s * D + 1e-4) << "SHEAR";
    if (D > 0) {
      EXPECT_NEAR(V(r, 68), h.v[1] / std::sqrt(u.g * D), 2e-3) << "FRCH";
    }
    p = hand_over(s, h, V(r, 3), pr.q);
    for (int i = 0; i < 3; ++i) pA[i] = h.A[i], pT[i] = h.T[i];
  }
}

void check_profile(const Expect& e, const std::vector<std::vector<float>>& rec, size_t first,
                   double tol, const std::string& what) {
  for (size_t k = 0; k < e.ws.size(); ++k) {
    SCOPED_TRACE(what + ", section " + std::to_string(k + 1));
    EXPECT_NEAR(V(rec[first + k], 1), e.ws[k], tol) << "CWSEL";
    EXPECT_NEAR(V(rec[first + k], 3), e.eg[k], tol) << "EG";
  }
}

// An 80-column card image; NAN (kB) leaves a field blank.
constexpr double kB = NAN;
std::string card(const std::string& id, std::initializer_list<double> v) {
  std::string c = id;
  int k = 0;
  for (double x : v) {
    const int w = ++k == 1 ? 6 : 8;
    char buf[32] = "";
    if (!std::isnan(x)) std::snprintf(buf, sizeof buf, "%*.3f", w, x);
    std::string f = buf;
    f.resize(static_cast<size_t>(w), ' ');
    if (std::isnan(x)) f.assign(static_cast<size_t>(w), ' ');
    c += f;
  }
  return c;
}

std::string replace_card(std::string deck, const std::string& id, const std::string& c) {
  const size_t at = deck.find("\n" + id) + 1;
  deck.replace(at, deck.find('\n', at) - at, c);
  return deck;
}

std::string with_line_after(std::string deck, const std::string& id, const std::string& card) {
  const size_t at = deck.find("\n" + id);
  const size_t eol = deck.find('\n', at + 1);
  deck.insert(eol + 1, card + "\n");
  return deck;
}

}  // namespace

// A compound reach of six sections, left and right overbanks of different n and different
// overbank reach lengths, widths that narrow and widen (contraction and expansion): computed
// with the default average-conveyance friction loss, with each loss equation of J6, in metric
// units, and with critical depth asked for at every section.
TEST(VerifyProfile, CompoundReachStandardStep) {
  const std::string text = slurp(example("verify_compound.dat"));
  ASSERT_EQ(read_deck(text).sec.size(), 6u);
  struct Variant {
    const char* what;
    std::string deck;
  };
  const std::string j2 = card("J2", {1.0});
  const std::vector<Variant> variants = {
      {"IHLEQ 0 (no J6)", text},
      {"IHLEQ 1", with_line_after(text, "J2", card("J6", {1.0}))},
      {"IHLEQ 2", with_line_after(text, "J2", card("J6", {2.0}))},
      {"IHLEQ 3", with_line_after(text, "J2", card("J6", {3.0}))},
      {"IHLEQ 4", with_line_after(text, "J2", card("J6", {4.0}))},
      {"metric", replace_card(text, "J1", card("J1", {kB, kB, kB, kB, kB, 1.0, kB, 250.0, 109.5}))},
      {"critical depth everywhere",
       replace_card(text, "J2", card("J2", {1.0, kB, kB, kB, kB, kB, -0.2}))},
  };
  for (const Variant& v : variants) {
    const Deck d = read_deck(v.deck);
    ASSERT_EQ(d.prof.size(), 1u) << v.what;
    const Prof& pr = d.prof[0];
    ASSERT_EQ(pr.metric == 1, std::string(v.what) == "metric");
    ASSERT_EQ(pr.crit_all, std::string(v.what) == "critical depth everywhere");
    const Units& u = pr.metric ? kMetric : kEnglish;
    const DeckRun r = run_text(v.deck);
    ASSERT_EQ(r.status, 0) << v.what << "\n" << r.console;
    ASSERT_EQ(r.rec.size(), 6u) << v.what;
    ASSERT_EQ(r.cwsel.size(), 6u) << v.what;
    for (size_t k = 0; k < 6; ++k) EXPECT_NEAR(r.cwsel[k].second, V(r.rec[k], 1), 0.005) << v.what;
    check_records(d, pr, r.rec, 0, u, v.what);
    check_profile(own_profile(d, pr, u), r.rec, 0, 0.02, v.what);
    for (size_t k = 0; k < 6; ++k) {
      SCOPED_TRACE(std::string(v.what) + ", section " + std::to_string(k + 1));
      if (pr.crit_all) {
        const double yc = critical(d.sec[k], pr.q, u);
        EXPECT_NEAR(V(r.rec[k], 2), yc, 0.002 * (yc - d.sec[k].elmin()) + 0.01) << "CRIWS";
      } else {
        EXPECT_EQ(V(r.rec[k], 2), 0.0f) << "CRIWS not computed";
      }
    }
  }
}

// The channel between vertical walls at both bank stations: each wall belongs to the channel
// (the side into which it rises) and its wetted height is channel perimeter, once.
TEST(VerifyProfile, WalledChannelCountsWallsInChannelPerimeter) {
  const std::string text = slurp(example("verify_walls.dat"));
  const Deck d = read_deck(text);
  ASSERT_EQ(d.sec.size(), 4u);
  const DeckRun r = run_text(text);
  ASSERT_EQ(r.status, 0) << r.console;
  ASSERT_EQ(r.rec.size(), 4u);
  check_records(d, d.prof[0], r.rec, 0, kEnglish, "walls");
  check_profile(own_profile(d, d.prof[0], kEnglish), r.rec, 0, 0.02, "walls");
}

// Three discharges over one data set; the starting water surfaces of the second and third
// profiles come from the first section's X5 record (INQ names the field), the third profile also
// has a known water surface at section 3. Contraction 0.3 and expansion 0.5.
TEST(VerifyProfile, ThreeDischargesWithKnownSurfaces) {
  const std::string text = slurp(example("verify_multi.dat"));
  const Deck d = read_deck(text);
  ASSERT_EQ(d.sec.size(), 5u);
  ASSERT_EQ(d.prof.size(), 3u);
  const DeckRun r = run_text(text);
  ASSERT_EQ(r.status, 0) << r.console;
  ASSERT_EQ(r.rec.size(), 15u);
  ASSERT_EQ(r.cwsel.size(), 15u);
  for (size_t ip = 0; ip < 3; ++ip) {
    const Prof& pr = d.prof[ip];
    const Units& u = kEnglish;
    const std::string what = "profile " + std::to_string(ip + 1);
    auto known = [&](size_t k) -> double {
      const auto& x5 = d.sec[k].x5;
      return x5.size() > static_cast<size_t>(pr.inq - 1) ? x5[static_cast<size_t>(pr.inq - 1)] : 0.0;
    };
    for (size_t k = 0; k < 5; ++k) {
      const double kw = known(k);
      if (kw == 0) continue;
      SCOPED_TRACE(what + ", section " + std::to_string(k + 1));
      EXPECT_FLOAT_EQ(V(r.rec[5 * ip + k], 1), static_cast<float>(kw)) << "X5 water surface";
      EXPECT_EQ(static_cast<int>(V(r.rec[5 * ip + k], 20)) & 32, 32) << "CASE flag of X5";
      EXPECT_NEAR(V(r.rec[5 * ip + k], 3), kw + V(r.rec[5 * ip + k], 10), 2e-3)
          << "EG at a known water surface";
    }
    // Step-by-step checks of the sections computed by energy balance (not at X5 sections).
    Prev p;
    for (size_t k = 0; k < 5; ++k) {
      const Section& s = d.sec[k];
      const std::vector<float>& rk = r.rec[5 * ip + k];
      const double w = surface_for_area(s, V(rk, 25), u);
      const Hyd h = evaluate(s, w, pr.q, u);
      SCOPED_TRACE(what + ", section " + std::to_string(k + 1));
      EXPECT_NEAR(V(rk, 34), h.Kt / 100.0, 1e-3 * h.Kt / 100.0) << ".01K";
      EXPECT_NEAR(V(rk, 10), h.hv, 1e-3) << "HV";
      if (k > 0 && known(k) == 0) {
        const Step st = balance(s, p, h, pr.q, pr.ihleq, false);
        EXPECT_NEAR(V(rk, 3), st.eg, 3e-3) << "EG";
        EXPECT_NEAR(V(rk, 1), st.cwsel, 3e-3) << "CWSEL";
        EXPECT_NEAR(V(rk, 12), st.loss - st.hl, 2e-3) << "OLOSS";
      }
      p = hand_over(s, h, V(rk, 3), pr.q);
    }
    check_profile(own_profile(d, pr, u, known), r.rec, 5 * ip, 0.02, what);
  }
}

// A supercritical run (IDIR 1) down a steep reach of changing width: the computation goes
// downstream, the X1 reach lengths belong to the section after the one they are typed on,
// the energy falls by the losses, critical depth is computed at every section and the water
// stays below it.
TEST(VerifyProfile, SupercriticalReach) {
  const std::string text = slurp(example("verify_super.dat"));
  const Deck d = read_deck(text);
  ASSERT_EQ(d.sec.size(), 7u);
  const DeckRun r = run_text(text);
  ASSERT_EQ(r.status, 0) << r.console;
  ASSERT_EQ(r.rec.size(), 7u);
  const Units& u = kEnglish;
  const Prof& pr = d.prof[0];
  ASSERT_EQ(pr.idir, 1);
  check_records(d, pr, r.rec, 0, u, "supercritical");
  check_profile(own_profile(d, pr, u), r.rec, 0, 0.02, "supercritical");
  for (size_t k = 0; k < 7; ++k) {
    SCOPED_TRACE("section " + std::to_string(k + 1));
    const double yc = critical(d.sec[k], pr.q, u);
    const double depth = yc - d.sec[k].elmin();
    EXPECT_NEAR(V(r.rec[k], 2), yc, 0.002 * depth + 0.01) << "CRIWS";
    EXPECT_LT(V(r.rec[k], 1), V(r.rec[k], 2)) << "supercritical";
  }
}

// Known water surfaces at every section (NINV 1, X2 WSELK): the sections keep the given
// surfaces and the channel n is back-computed from the friction slope that the energy balance
// leaves; the overbank n values are scaled by the same ratio.
TEST(VerifyProfile, KnownSurfacesBackComputeRoughness) {
  const std::string text = slurp(example("verify_ninv.dat"));
  const Deck d = read_deck(text);
  ASSERT_EQ(d.sec.size(), 4u);
  const DeckRun r = run_text(text);
  ASSERT_EQ(r.status, 0) << r.console;
  ASSERT_EQ(r.rec.size(), 4u);
  const Units& u = kEnglish;
  const Prof& pr = d.prof[0];
  ASSERT_EQ(pr.ninv, 1);
  double slope = 0, eg = 0;
  Prev p;
  for (size_t k = 0; k < 4; ++k) {
    SCOPED_TRACE("section " + std::to_string(k + 1));
    const Section& s = d.sec[k];
    const double w = k == 0 ? pr.wsel : s.wselk;
    EXPECT_FLOAT_EQ(V(r.rec[k], 1), static_cast<float>(w));
    const Hyd h = evaluate(s, w, pr.q, u);
    if (k == 0) {
      slope = h.s;
      eg = w + h.hv;
      EXPECT_NEAR(V(r.rec[k], 17), 1000 * s.xnch, 1e-3);
    } else {
      const Step st = balance(s, p, h, pr.q, pr.ihleq, false);
      const double egk = w + h.hv;
      const double c = h.hv < p.hv ? s.cchv : s.cehv;
      const double hl = (egk - eg) - c * std::fabs(h.hv - p.hv);
      const double save = hl / st.len;
      double S = 2 * save - slope;
      if (S <= 0) S = save;
      ASSERT_GT(S, 0.0);
      const double r23 = std::pow(h.A[1] / h.pch, 2.0 / 3.0);
      const double n = u.C * r23 * std::sqrt(S) / h.v[1];
      EXPECT_NEAR(V(r.rec[k], 3), egk, 2e-3) << "EG";
      EXPECT_NEAR(V(r.rec[k], 11), hl, 2e-3) << "HL";
      EXPECT_NEAR(V(r.rec[k], 5), S * 1e4, 2e-3 * S * 1e4) << "10*KS";
      EXPECT_NEAR(V(r.rec[k], 17), 1000 * n, 2e-3 * 1000 * n) << "K*XNCH";
      EXPECT_NEAR(V(r.rec[k], 16), 1000 * s.xnl * n / s.xnch, 2e-3 * 1000 * s.xnl * n / s.xnch)
          << "K*XNL";
      EXPECT_NEAR(V(r.rec[k], 18), 1000 * s.xnr * n / s.xnch, 2e-3 * 1000 * s.xnr * n / s.xnch)
          << "K*XNR";
      slope = S;
      eg = egk;
    }
    p = hand_over(s, h, eg, pr.q);
    p.s = slope;
  }
}
