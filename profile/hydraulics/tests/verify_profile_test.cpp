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
  std::vector<std::string> head;                 // the four header records, raw bytes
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
    if (++n <= 4) r.head.push_back(bin.substr(pos + 4, len));
    if (n > 4 && len == 86 * 4) {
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
  std::vector<std::array<double, 2>> nh;  // NH (n, station ending its region), or KH
  bool kh = false;                         // the table holds roughness heights (KH)
  std::vector<std::array<double, 2>> nv;  // NV channel (n, elevation)
  double wselk = 0, qnew = 0, bloss = 0;
  std::vector<double> qt;  // QT fields 1..10 given before this section's X1
  double stencl = 0, stencr = 0;  // X3 encroachment stations
  double elencl = 1e5, elencr = 1e5;  // and elevations (none: 100000)
  int ieara = 0;                   // X3 ineffective-area option (10: ELLEA, ELREA in force)
  double ellea = 0, elrea = 0;     // below these the overbanks carry nothing
  std::vector<double> x5;  // X5 fields 1..10 as typed (field 1 the count)
  double elmin() const {
    double m = 1e30;
    for (auto& p : pts) m = std::min(m, p[1]);
    return m;
  }
};

struct Prof {
  double q = 0, wsel = 0, strt = 0, fq = 1.0;
  double strtds = 0;   // starting distance, feet or metres
  bool rmile = false;  // distances reported in miles or kilometres
  int inq = 0, ninv = 0, idir = 0, ihleq = 0, metric = 0;
  bool crit_all = false;  // critical depth at every section (J2 ALLDC negative)
  double alldc = 2.5;     // allowable error of the critical depth, percent of the depth
};

struct Deck {
  std::vector<Section> sec;
  std::vector<Prof> prof;
};

// Ground elevation at station x (linear between the ground points).
double ground_at(const Section& s, double x) {
  for (size_t i = 0; i + 1 < s.pts.size(); ++i) {
    const auto &a = s.pts[i], &b = s.pts[i + 1];
    if (x >= a[0] && x <= b[0] && b[0] > a[0]) return a[1] + (x - a[0]) / (b[0] - a[0]) * (b[1] - a[1]);
  }
  return s.pts.back()[1];
}

// Encroachment by stations: two points at each station 0.001 apart, and the ground outside
// the stations raised to the encroachment elevations (100000 when none is given: walls).
void encroach(Section& s) {
  std::vector<std::array<double, 2>> p;
  const double el = ground_at(s, s.stencl), er = ground_at(s, s.stencr);
  for (const auto& q : s.pts)
    if (q[0] < s.stencl - 0.001) p.push_back({q[0], std::max(q[1], s.elencl)});
  p.push_back({s.stencl - 0.001, std::max(el, s.elencl)});
  p.push_back({s.stencl, el});
  for (const auto& q : s.pts)
    if (q[0] > s.stencl && q[0] < s.stencr - 0.001) p.push_back(q);
  p.push_back({s.stencr - 0.001, er});
  p.push_back({s.stencr, std::max(er, s.elencr)});
  for (const auto& q : s.pts)
    if (q[0] > s.stencr) p.push_back({q[0], std::max(q[1], s.elencr)});
  s.pts = p;
}

// The sections and profiles of a deck, read the way the deck format defines its records: NC and
// NH values stay in force until replaced, X2 and X5 belong to the section whose X1 they follow,
// an X1 without ground points repeats the previous section raised by PXSECE and widened by
// PXSECR about its first ground point.
Deck read_deck(const std::string& text) {
  Deck d;
  std::istringstream in(text);
  std::string c;
  Section cur, last;
  double xnl = 0, xnch = 0, xnr = 0, cchv = 0, cehv = 0;
  std::vector<std::array<double, 2>> nh;
  std::vector<double> qt;
  std::vector<std::array<double, 2>> nv;
  bool kh = false;
  double plobl = 0, plobr = 0, plch = 0;  // X1 lengths waiting for the next section (IDIR)
  int need = 0;                           // ground points still to read
  bool open = false, section_block = true, repeat_open = false;
  Prof p;
  double pxsecr_pending = 1.0, pxsece_pending = 0.0, fn = 1.0, enc_width = 0.0;
  while (std::getline(in, c)) {
    c.resize(80, ' ');
    const std::string id = c.substr(0, 2);
    Section* tgt = open ? &cur : (repeat_open ? &d.sec.back() : nullptr);
    if (id != "X2" && id != "X5" && id != "GR") repeat_open = false;
    if (id == "J1") {
      p = Prof{};
      p.inq = static_cast<int>(std::lround(field(c, 2)));
      p.ninv = static_cast<int>(std::lround(field(c, 3)));
      p.idir = static_cast<int>(std::lround(field(c, 4)));
      p.metric = field(c, 6) > 0 ? 1 : 0;
      p.fq = field(c, 10) > 0 ? field(c, 10) : 1.0;
      p.q = field(c, 8) * p.fq;
      p.wsel = field(c, 9);
      p.strt = field(c, 5);
    } else if (id == "J2") {
      if (field(c, 7) < -1e-6) p.crit_all = true;
      if (std::fabs(field(c, 7)) > 1e-6 && std::fabs(field(c, 7) + 1.0) > 1e-6)
        p.alldc = std::fabs(field(c, 7));
      if (!d.prof.empty() && field(c, 1) > 1.0) {
        p.ihleq = d.prof.back().ihleq;
        p.strtds = d.prof.back().strtds;
        p.rmile = d.prof.back().rmile;
      }
      if (std::fabs(field(c, 6)) > 1e-6) fn = field(c, 6);
      d.prof.push_back(p);
    } else if (id == "J6") {
      Prof& q = d.prof.back();
      q.ihleq = static_cast<int>(std::lround(field(c, 1)));
      q.rmile = field(c, 5) > 0;
      q.strtds = field(c, 4) * (q.rmile ? (q.metric ? 1000.0 : 5280.0) : 1.0);
    } else if (id == "EJ") {
      section_block = false;
    } else if (!section_block) {
      continue;
    } else if (id == "NC") {
      // J2 FN scales the n values; given negative, the channel's only
      const double ob = fn < 0 ? 1.0 : fn;
      if (field(c, 1) > 0) xnl = field(c, 1) * ob;
      if (field(c, 2) > 0) xnr = field(c, 2) * ob;
      if (field(c, 3) > 0) xnch = field(c, 3) * std::fabs(fn);
      if (field(c, 4) > 0) cchv = field(c, 4);
      if (field(c, 5) > 0) cehv = field(c, 5);
      nh.clear();
      nv.clear();
    } else if (id == "NV") {
      const int n = static_cast<int>(field(c, 1));
      nv.clear();
      for (int i = 0; i < n && 2 * i + 3 <= 10; ++i) nv.push_back({field(c, 2 * i + 2) * std::fabs(fn), field(c, 2 * i + 3)});
    } else if (id == "QT") {
      qt.clear();
      for (int k = 1; k <= 10; ++k) qt.push_back(field(c, k));
    } else if (id == "NH" || id == "KH") {
      kh = id == "KH";
      const int n = static_cast<int>(field(c, 1));
      std::vector<double> f;
      for (int k = 2; k <= 10; ++k) f.push_back(field(c, k));
      while (static_cast<int>(f.size()) < 2 * n && std::getline(in, c)) {
        c.resize(80, ' ');
        for (int k = 1; k <= 10; ++k) f.push_back(field(c, k));
      }
      nh.clear();
      for (int i = 0; i < n; ++i) nh.push_back({f[2 * i] * (kh ? 1.0 : std::fabs(fn)), f[2 * i + 1]});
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
      cur.nh = nh;
      cur.kh = kh;
      cur.qt = qt;
      cur.nv = nv;
      qt.clear();
      // the last encroachment width stays in force, centred on the channel
      if (enc_width > 1e-5) {
        cur.stencl = std::max(0.5 * (cur.stchl + cur.stchr - enc_width), 0.01);
        cur.stencr = 0.5 * (cur.stchl + cur.stchr + enc_width);
        cur.elencl = cur.elencr = 1e5;
      }
      const double r = std::fabs(field(c, 8)) < 1e-6 ? 1.0 : field(c, 8), e = field(c, 9);
      auto st = [&](double x) { return last.pts[0][0] + r * (x - last.pts[0][0]); };
      if (need == 0) {  // repeat the previous section
        for (auto q : last.pts) cur.pts.push_back({st(q[0]), q[1] + e});
        cur.stchl = st(last.stchl);
        cur.stchr = st(last.stchr);
        d.sec.push_back(cur);
        last = cur;
        repeat_open = true;
        open = false;
      } else {
        open = true;
        cur.pts.clear();
      }
      pxsecr_pending = r;
      pxsece_pending = e;
    } else if (id == "X2" && tgt) {
      tgt->qnew = field(c, 1);
      tgt->wselk = field(c, 2);
      tgt->bloss = field(c, 6);
    } else if (id == "X3" && tgt) {
      tgt->ieara = static_cast<int>(field(c, 1));
      tgt->ellea = field(c, 8);
      tgt->elrea = field(c, 9);
      if (field(c, 4) > 0 || field(c, 6) > 0) {
        tgt->stencl = field(c, 4) > 0 ? field(c, 4) : 0.001;
        tgt->stencr = field(c, 6);
        tgt->elencl = std::fabs(field(c, 5)) < 1e-6 ? 1e5 : field(c, 5);
        tgt->elencr = std::fabs(field(c, 7)) < 1e-6 ? 1e5 : field(c, 7);
        enc_width = tgt->stencr - tgt->stencl;
      }
    } else if (id == "X5" && tgt) {
      tgt->x5.clear();
      for (int k = 1; k <= 10; ++k) tgt->x5.push_back(field(c, k));
    } else if (id == "GR" && open) {
      for (int k = 1; k <= 9 && need > 0; k += 2, --need)
        cur.pts.push_back({field(c, k + 1), field(c, k)});
      if (need == 0) {
        // the X1 factors: stations widened about the first ground point, elevations raised
        const double s0 = cur.pts[0][0];
        for (auto& q : cur.pts) {
          q[0] = s0 + pxsecr_pending * (q[0] - s0);
          q[1] += pxsece_pending;
        }
        cur.stchl = s0 + pxsecr_pending * (cur.stchl - s0);
        cur.stchr = s0 + pxsecr_pending * (cur.stchr - s0);
        if (cur.stencr > 0) encroach(cur);
        d.sec.push_back(cur);
        last = cur;
        open = false;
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
  double nw[3] = {0, 0, 0};  // conveyance-weighted n of each subsection
  bool composite = false;    // channel n composited from its roughness regions
};

// English or metric constants: Manning constant, gravity, volume and area divisor, unit weight.
struct Units {
  double C = 1.486, g = 32.2, z = 43560.0, gamma = 62.4;
};
const Units kEnglish{};
const Units kMetric{1.0, 9.82, 1000.0, 9820.0};

// Manning n of a boundary of roughness height ks at hydraulic radius R.
double n_of_ks(double ks, double R, const Units& u) {
  const double K = u.C > 1.2 ? 32.6 : 18.0;
  return u.C * std::pow(R, 1.0 / 6.0) / (K * std::log10(12.2 * R / ks));
}

// The wetted section at water surface w: each ground segment is clipped to the water and
// belongs to the left overbank, the channel or the right overbank by its place against the bank
// stations. Overbank conveyance is summed strip by strip, each strip with its own hydraulic
// radius; the channel is one subsection with its whole area and wetted perimeter.
Hyd evaluate(const Section& s, double w, double Q, const Units& u, double xnl, double xnch,
             double xnr) {
  Hyd h;
  const double n0[3] = {xnl, xnch, xnr};
  // ineffective overbanks: below their elevations (the bank elevations when not given) the
  // wetted section begins or ends at the bank
  const bool ineff = s.ieara != 0 || s.ellea > 0 || s.elrea > 0;
  const double lbel = ground_at(s, s.stchl), rbel = ground_at(s, s.stchr);
  const bool ineff_left = ineff && w <= (s.ellea > 0 ? s.ellea : lbel);
  const bool ineff_right = ineff && w <= (s.elrea > 0 ? s.elrea : rbel);
  // channel slices of one roughness region: area, perimeter, n
  std::vector<std::array<double, 4>> slice;  // region index, A, P, n
  double kn[3] = {0, 0, 0};
  for (size_t i = 0; i + 1 < s.pts.size(); ++i) {
    double s1 = s.pts[i][0], e1 = s.pts[i][1], s2 = s.pts[i + 1][0], e2 = s.pts[i + 1][1];
    if (e1 >= w && e2 >= w) continue;
    const double mid = 0.5 * (s1 + s2), right = s2;
    if (ineff_left && mid < s.stchl) continue;
    if (ineff_right && mid > s.stchr) continue;
    int sub = mid < s.stchl ? 0 : (mid < s.stchr ? 1 : 2);
    // a vertical wall at a bank station belongs to the side into which it rises
    if (std::fabs(s2 - s1) < 1e-4 && std::fabs(s1 - s.stchl) < 1e-4) sub = e2 < e1 ? 1 : 0;
    if (std::fabs(s2 - s1) < 1e-4 && std::fabs(s1 - s.stchr) < 1e-4) sub = e2 > e1 ? 1 : 2;
    // n by station: the first region whose end station lies at or right of the segment's end
    double n = n0[sub];
    int region = 0;
    if (!s.nh.empty()) {
      region = static_cast<int>(s.nh.size()) - 1;
      for (size_t j = 0; j < s.nh.size(); ++j) {
        if (s.nh[j][1] >= right - 1e-4) {
          region = static_cast<int>(j);
          break;
        }
      }
      n = s.nh[static_cast<size_t>(region)][0];
    }
    if (e1 > w) s1 += (e1 - w) / (e1 - e2) * (s2 - s1), e1 = w;
    if (e2 > w) s2 -= (e2 - w) / (e2 - e1) * (s2 - s1), e2 = w;
    const double W = s2 - s1, a = 0.5 * ((w - e1) + (w - e2)) * W;
    double p = std::hypot(W, e2 - e1);
    // water above an end of the section: the end wall's wetted height joins the end strip
    if (i == 0 && w > s.pts.front()[1]) p += w - s.pts.front()[1];
    if (i + 2 == s.pts.size() && w > s.pts.back()[1]) p += w - s.pts.back()[1];
    h.ssta = std::min(h.ssta, s1);
    h.endst = std::max(h.endst, s2);
    h.A[sub] += a;
    h.T[sub] += W;
    if (sub == 1) {
      h.pch += p;
      if (slice.empty() || static_cast<int>(slice.back()[0]) != region)
        slice.push_back({static_cast<double>(region), 0.0, 0.0, n});
      slice.back()[1] += a;
      slice.back()[2] += p;
    } else if (a > 0 && p > 0) {
      if (s.kh) n = n_of_ks(n, a / p, u);
      const double k = u.C / n * a * std::pow(a / p, 2.0 / 3.0);
      h.K[sub] += k;
      kn[sub] += k * n;
    }
  }
  // A channel whose roughness regions include a steep one (width over rise below 5) takes one
  // composite n: (sum of P n^1.5 over sum of P)^(2/3) from the regions' wetted perimeters.
  bool inside = false, steep = false;
  for (const auto& e : s.nh)
    if (e[1] > s.stchl + 1e-4 && e[1] < s.stchr - 1e-4) inside = true;
  if (inside && s.nh.size() >= 2) {
    double sp = 0, spn = 0, a0 = s.stchl;
    for (const auto& e : s.nh) {
      if (e[1] <= s.stchl + 1e-4) continue;
      const double b0 = std::min(e[1], s.stchr);
      double per = 0, e0 = NAN, e1 = NAN;
      for (size_t i = 0; i + 1 < s.pts.size(); ++i) {
        double x1 = s.pts[i][0], y1 = s.pts[i][1], x2 = s.pts[i + 1][0], y2 = s.pts[i + 1][1];
        if (x2 <= a0 + 1e-6 || x1 >= b0 - 1e-6) continue;
        if (std::isnan(e0)) e0 = y1;
        e1 = y2;
        if (y1 >= w && y2 >= w) continue;
        if (y1 > w) x1 += (y1 - w) / (y1 - y2) * (x2 - x1), y1 = w;
        if (y2 > w) x2 -= (y2 - w) / (y2 - y1) * (x2 - x1), y2 = w;
        per += std::hypot(x2 - x1, y2 - y1);
      }
      if (per > 0 && std::fabs(e1 - e0) > 0 && (b0 - a0) / std::fabs(e1 - e0) < 5.0) steep = true;
      sp += per;
      spn += per * std::pow(e[0], 1.5);
      a0 = b0;
      if (b0 >= s.stchr - 1e-6) break;
    }
    if (steep && sp > 0) {
      slice.assign(1, {0.0, h.A[1], h.pch, std::pow(spn / sp, 2.0 / 3.0)});
      h.composite = true;
    }
  }
  for (const auto& sl : slice) {
    if (sl[1] <= 0 || sl[2] <= 0) continue;
    const double ns = s.kh ? n_of_ks(sl[3], sl[1] / sl[2], u) : sl[3];
    const double k = u.C / ns * sl[1] * std::pow(sl[1] / sl[2], 2.0 / 3.0);
    h.K[1] += k;
    kn[1] += k * ns;
  }
  for (int k = 0; k < 3; ++k) h.nw[k] = h.K[k] > 0 ? kn[k] / h.K[k] : 0.0;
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
  double xnch = s.xnch;
  if (s.nv.size() >= 2) {  // channel n by elevation, the end intervals extended
    size_t i = 1;
    while (i + 1 < s.nv.size() && w > s.nv[i][1]) ++i;
    const auto &a = s.nv[i - 1], &b = s.nv[i];
    xnch = a[0] + (w - a[1]) / (b[1] - a[1]) * (b[0] - a[0]);
  }
  return evaluate(s, w, Q, u, s.xnl, xnch, s.xnr);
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
  int opt = 0;  // the friction-loss equation used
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
  r.opt = opt;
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
  // the search may go above the ends of the section (walls there), never far above the bed
  const double top = std::min({s.pts.front()[1], s.pts.back()[1], s.elmin() + 25.0}) + 5.0;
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
  double a = s.elmin() + 0.05, b = std::min({s.pts.front()[1], s.pts.back()[1], s.elmin() + 30.0}) - 0.01;
  for (int i = 0; i < 200; ++i) {
    const double m1 = a + (b - a) / 3, m2 = b - (b - a) / 3;
    const double e1 = m1 + evaluate(s, m1, Q, u).hv, e2 = m2 + evaluate(s, m2, Q, u).hv;
    (e1 < e2 ? b : a) = (e1 < e2 ? m2 : m1);
  }
  return 0.5 * (a + b);
}

// ---------------------------------------------------------------- the checks

// The water surface that the X5 record of section k gives this profile (0: none); a negative
// count makes the value an increment above the previous section's computed surface. A fixed
// loss on X2 puts the surface that much above the previous one.
double known_surface(const Deck& d, const Prof& pr, size_t k, double prev_cwsel) {
  if (d.sec[k].bloss > 0) return prev_cwsel + d.sec[k].bloss;  // a fixed loss (X2)
  const auto& x5 = d.sec[k].x5;
  if (pr.inq < 2 || x5.size() < static_cast<size_t>(pr.inq)) return 0.0;
  const double v = x5[static_cast<size_t>(pr.inq - 1)];
  if (std::fabs(v) < 1e-6) return 0.0;
  return x5[0] <= 0 ? prev_cwsel + v : v;
}

// The discharge at section k: the profile's, changed from a section on by its QT record (the
// field INQ names) or its X2 QNEW, each times the J1 factor FQ.
double q_at(const Deck& d, const Prof& pr, size_t k) {
  double q = pr.q;
  for (size_t i = 0; i <= k; ++i) {
    const auto& qt = d.sec[i].qt;
    if (pr.inq >= 2 && qt.size() >= static_cast<size_t>(pr.inq) && qt[static_cast<size_t>(pr.inq - 1)] > 0)
      q = pr.fq * qt[static_cast<size_t>(pr.inq - 1)];
    if (d.sec[i].qnew > 0) q = pr.fq * d.sec[i].qnew;
  }
  return q;
}

struct Expect {
  std::vector<double> ws, eg;  // the test's own converged profile
};

// The whole profile from its starting water surface (J1 WSEL or the first section's X5 value).
Expect own_profile(const Deck& d, const Prof& pr, const Units& u) {
  Expect e;
  Prev p;
  const bool super = pr.idir != 0;
  for (size_t k = 0; k < d.sec.size(); ++k) {
    const Section& s = d.sec[k];
    const double Q = q_at(d, pr, k);
    const double kw = known_surface(d, pr, k, k ? e.ws.back() : 0.0);
    double w;
    if (kw != 0) {
      w = kw;
    } else if (k == 0 && pr.strt < 0) {
      w = critical(s, Q, u);  // critical-depth start
    } else if (k == 0) {
      // without a starting water surface: halfway between the lower end and the lowest point
      w = pr.wsel != 0 ? pr.wsel : 0.5 * (std::min(s.pts.front()[1], s.pts.back()[1]) + s.elmin());
    } else {
      w = solve(s, p, Q, u, pr.ihleq, super);
      if (std::isnan(w)) w = critical(s, Q, u);  // no solution on this side of critical
    }
    const Hyd h = evaluate(s, w, Q, u);
    const double eg = w + h.hv;
    e.ws.push_back(w);
    e.eg.push_back(eg);
    p = hand_over(s, h, eg, Q);
  }
  return e;
}

// Record by record: the trial surface recovered from AREA, the section's subsection values there,
// and the energy balance against the previous record.
void check_records(const Deck& d, const Prof& pr, const std::vector<std::vector<float>>& rec,
                   size_t first, const Units& u, const std::string& what) {
  Prev p;
  const bool super = pr.idir != 0;
  double vol = 0, twa = 0, time = 0, pA[3] = {0, 0, 0}, pT[3] = {0, 0, 0}, dist = 0, total = 0;
  for (const Section& s : d.sec) total += s.xlch;
  for (size_t k = 0; k < d.sec.size(); ++k) {
    SCOPED_TRACE(what + ", section " + std::to_string(k + 1));
    const Section& s = d.sec[k];
    const std::vector<float>& r = rec[first + k];
    const double Q = q_at(d, pr, k);
    EXPECT_FLOAT_EQ(V(r, 38), static_cast<float>(s.secno));
    const double w = surface_for_area(s, V(r, 25), u);
    const Hyd h = evaluate(s, w, Q, u);
    // section values at the trial water surface
    EXPECT_NEAR(V(r, 34), h.Kt / 100.0, 1e-3 * h.Kt / 100.0) << ".01K";
    EXPECT_NEAR(V(r, 4), h.Tt, 0.01) << "TOPWID";
    EXPECT_NEAR(V(r, 10), h.hv, 1e-3) << "HV";
    EXPECT_NEAR(V(r, 57), h.alpha, 2e-3) << "ALPHA";
    EXPECT_NEAR(V(r, 13), h.q[0], 2e-3 * Q) << "QLOB";
    EXPECT_NEAR(V(r, 14), h.q[1], 2e-3 * Q) << "QCH";
    EXPECT_NEAR(V(r, 15), h.q[2], 2e-3 * Q) << "QROB";
    EXPECT_NEAR(V(r, 26), h.v[1], 2e-3 * h.v[1]) << "VCH";
    EXPECT_NEAR(V(r, 5), h.s * 1e4, 2e-3 * h.s * 1e4) << "10*KS";
    EXPECT_NEAR(V(r, 53), h.ssta, 0.01) << "SSTA";
    EXPECT_NEAR(V(r, 54), h.endst, 0.01) << "ENDST";
    EXPECT_NEAR(V(r, 8), V(r, 1) - s.elmin(), 1e-3) << "DEPTH";
    // n of each subsection that carries flow (a dry one is checked on its own below)
    for (int i = 0; i < 3; ++i) {
      if (h.q[i] >= 1e-4) {
        EXPECT_NEAR(V(r, 16 + i), 1000 * h.nw[i], 1e-3 * 1000 * h.nw[i]) << "K*XN " << i;
      }
    }
    EXPECT_NEAR(V(r, 43), Q, 0.01) << "Q";
    dist += s.xlch;
    const double cumds = (pr.strtds + (super ? total - dist : dist)) /
                         (pr.rmile ? (pr.metric ? 1000.0 : 5280.0) : 1.0);
    EXPECT_NEAR(V(r, 66), cumds, 1e-4 * std::fabs(cumds) + 1e-3) << "CUMDS";
    const double kw = known_surface(d, pr, k, k ? V(rec[first + k - 1], 1) : 0.0);
    // critical depth assumed: the section taken at its critical water surface, no balance
    const bool at_critical = k > 0 && kw == 0 && !super && V(r, 2) > 0 &&
                             std::fabs(V(r, 1) - V(r, 2)) < 1e-4;
    if (at_critical) {
      const double yc = critical(s, Q, u);
      EXPECT_NEAR(V(r, 1), yc, 0.01 * pr.alldc * (yc - s.elmin()) + 0.01) << "critical depth assumed";
      EXPECT_NEAR(V(r, 3), V(r, 1) + V(r, 10), 2e-3) << "EG";
    }
    if (k == 0 || kw != 0) {
      if (kw != 0) {
        const int flag = s.bloss > 0 ? 64 : 32;
        EXPECT_NEAR(V(r, 1), kw, 1e-4) << "given water surface";
        EXPECT_EQ(static_cast<int>(V(r, 20)) & flag, flag) << "CASE flag of X2 or X5";
      }
      EXPECT_NEAR(V(r, 1), w, 0.01) << "starting or known CWSEL";
      EXPECT_NEAR(V(r, 3), V(r, 1) + V(r, 10), 2e-3) << "EG";
    }
    if (k > 0) {
      const Step st = balance(s, p, h, Q, pr.ihleq, super);
      if (kw == 0 && !at_critical) {
        EXPECT_NEAR(V(r, 3), st.eg, 3e-3) << "EG from the previous record's EG";
        EXPECT_NEAR(V(r, 1), st.cwsel, 3e-3) << "CWSEL from the energy balance";
        EXPECT_NEAR(V(r, 11), st.hl, 2e-3) << "HL";
        EXPECT_NEAR(V(r, 12), st.loss - st.hl, 2e-3) << "OLOSS";
        EXPECT_LE(std::fabs(V(r, 1) - w), 0.011) << "trial not converged";
        EXPECT_EQ(static_cast<int>(V(r, 62)), st.opt) << "IHLEQ used";
      }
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
    p = hand_over(s, h, V(r, 3), Q);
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

std::string replace_card(const std::string& deck, const std::string& id, const std::string& c) {
  const size_t at = deck.find("\n" + id) + 1;
  return deck.substr(0, at) + c + deck.substr(deck.find('\n', at));
}

std::string with_line_after(const std::string& deck, const std::string& id, const std::string& c) {
  const size_t eol = deck.find('\n', deck.find("\n" + id) + 1);
  return deck.substr(0, eol + 1) + c + "\n" + deck.substr(eol + 1);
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
    const char* landmark = nullptr;  // a line the listing must hold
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
      {"metric, critical depth everywhere",
       replace_card(replace_card(text, "J1", card("J1", {kB, kB, kB, kB, kB, 1.0, kB, 250.0, 109.5})),
                    "J2", card("J2", {1.0, kB, kB, kB, kB, kB, -0.2}))},
      {"n factor 1.2", replace_card(text, "J2", card("J2", {1.0, kB, kB, kB, kB, 1.2}))},
      {"channel n factor 1.3", replace_card(text, "J2", card("J2", {1.0, kB, kB, kB, kB, -1.3}))},
      {"starting distance 2.5 miles",
       with_line_after(text, "J2", card("J6", {kB, kB, kB, 2.5, 1.0}))},
      {"water above the section ends",
       replace_card(text, "J1", card("J1", {kB, kB, kB, kB, kB, kB, kB, 3000.0, 116.0})),
       " 3280 CROSS SECTION      1.00 EXTENDED    2.00 FEET"},
      {"channel n by elevation",
       with_line_after(text, "NC", card("NV", {3.0, 0.045, 100.0, 0.035, 108.0, 0.03, 112.0}))},
      {"ineffective left overbank at section 3",
       with_line_after(text, "X1    3.", card("X3", {10.0, kB, kB, kB, kB, kB, kB, 111.0})),
       " 3495 OVERBANK AREA ASSUMED NON-EFFECTIVE, ELLEA=       111.00"},
      {"critical-depth start",
       replace_card(replace_card(text, "J1", card("J1", {kB, kB, kB, kB, -1.0, kB, kB, 3000.0})), "J2",
                    card("J2", {1.0, kB, kB, kB, kB, kB, 0.2}))},
      {"no starting water surface",
       replace_card(text, "J1", card("J1", {kB, kB, kB, kB, kB, kB, kB, 3000.0})),
       " 2096 WSEL NOT GIVEN, AVG OF MAX, MIN USED"},
      {"low flow in the channel", replace_card(text, "J1", card("J1", {kB, kB, kB, kB, kB, kB, kB, 100.0, 101.2}))},
      {"slope-area start",
       replace_card(text, "J1", card("J1", {kB, kB, kB, kB, 0.0008, kB, kB, 3000.0}))},
  };
  for (const Variant& v : variants) {
    const Deck d = read_deck(v.deck);
    ASSERT_EQ(d.prof.size(), 1u) << v.what;
    const Prof& pr = d.prof[0];
    ASSERT_EQ(pr.metric == 1, std::string(v.what).find("metric") != std::string::npos);
    ASSERT_EQ(pr.crit_all, std::string(v.what).find("critical depth everywhere") != std::string::npos);
    const bool ineffective = std::string(v.what) == "ineffective left overbank at section 3";
    ASSERT_EQ(d.sec[2].ieara == 10, ineffective);
    const Units& u = pr.metric ? kMetric : kEnglish;
    const DeckRun r = run_text(v.deck);
    ASSERT_EQ(r.status, 0) << v.what << "\n" << r.console;
    ASSERT_EQ(r.rec.size(), 6u) << v.what;
    ASSERT_EQ(r.cwsel.size(), 6u) << v.what;
    for (size_t k = 0; k < 6; ++k) EXPECT_NEAR(r.cwsel[k].second, V(r.rec[k], 1), 0.005) << v.what;
    if (v.landmark) {
      EXPECT_NE(r.listing.find(v.landmark), std::string::npos) << v.what;
    }
    if (ineffective) {
      EXPECT_EQ(V(r.rec[2], 13), 0.0f) << "QLOB of the ineffective overbank";
      EXPECT_NEAR(V(r.rec[2], 53), d.sec[2].stchl, 1e-3) << "wetted section starts at the bank";
    }
    check_records(d, pr, r.rec, 0, u, v.what);
    if (pr.strt > 0) {
      // the first section carries the discharge at the starting slope within 1 percent
      EXPECT_NEAR(V(r.rec[0], 34) * 100.0 * std::sqrt(pr.strt), pr.q, 0.01 * pr.q) << v.what;
    } else {
      check_profile(own_profile(d, pr, u), r.rec, 0, 0.02, v.what);
    }
    for (size_t k = 0; k < 6; ++k) {
      SCOPED_TRACE(std::string(v.what) + ", section " + std::to_string(k + 1));
      if (pr.crit_all || (k == 0 && pr.strt < 0)) {
        const double yc = critical(d.sec[k], pr.q, u);
        EXPECT_NEAR(V(r.rec[k], 2), yc, 0.01 * pr.alldc * (yc - d.sec[k].elmin()) + 0.01) << "CRIWS";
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
// has a known water surface at section 3. Contraction 0.3 and expansion 0.5. Run as it stands
// (average conveyance) and with a J6 record for average friction slope, which the later
// profiles keep (the last one counted by NPROF 3 and ended by ER).
TEST(VerifyProfile, ThreeDischargesWithKnownSurfaces) {
  const std::string text = slurp(example("verify_multi.dat"));
  std::string j6 = with_line_after(text, "J2", card("J6", {2.0}));
  const size_t last = j6.find("\nJ2   -1.");
  ASSERT_NE(last, std::string::npos);
  j6 = j6.substr(0, last + 1) + card("J2", {3.0}) + j6.substr(j6.find('\n', last + 1));
  for (const std::string& deck : {text, j6}) {
    const Deck d = read_deck(deck);
    ASSERT_EQ(d.sec.size(), 5u);
    ASSERT_EQ(d.prof.size(), 3u);
    const DeckRun r = run_text(deck);
    ASSERT_EQ(r.status, 0) << r.console;
    ASSERT_EQ(r.rec.size(), 15u);
    ASSERT_EQ(r.cwsel.size(), 15u);
    for (size_t ip = 0; ip < 3; ++ip) {
      const Prof& pr = d.prof[ip];
      const std::string what =
          "profile " + std::to_string(ip + 1) + ", IHLEQ " + std::to_string(pr.ihleq);
      check_records(d, pr, r.rec, 5 * ip, kEnglish, what);
      check_profile(own_profile(d, pr, kEnglish), r.rec, 5 * ip, 0.02, what);
    }
  }
}

// Discharges per profile from QT records, with a tributary inflow at section 4 and a discharge
// factor FQ on the third profile.
TEST(VerifyProfile, DischargeTableAcrossProfiles) {
  const std::string text = slurp(example("verify_qt.dat"));
  const Deck d = read_deck(text);
  ASSERT_EQ(d.sec.size(), 5u);
  ASSERT_EQ(d.prof.size(), 3u);
  ASSERT_DOUBLE_EQ(q_at(d, d.prof[2], 4), 1.1 * 5600.0);
  const DeckRun r = run_text(text);
  ASSERT_EQ(r.status, 0) << r.console;
  ASSERT_EQ(r.rec.size(), 15u);
  for (size_t ip = 0; ip < 3; ++ip) {
    const std::string what = "profile " + std::to_string(ip + 1);
    check_records(d, d.prof[ip], r.rec, 5 * ip, kEnglish, what);
    check_profile(own_profile(d, d.prof[ip], kEnglish), r.rec, 5 * ip, 0.02, what);
  }
}

// The listing's four-line block of every section shows the values of its results record, at the
// precision of the block's formats.
TEST(VerifyProfile, ListingBlocksMatchResultsRecords) {
  for (const char* deck : {"verify_compound.dat", "verify_nh.dat", "verify_changes.dat"}) {
    const DeckRun r = run_text(slurp(example(deck)));
    ASSERT_EQ(r.status, 0) << deck;
    std::vector<std::string> lines;
    std::istringstream in(r.listing);
    for (std::string l; std::getline(in, l);) lines.push_back(l);
    size_t seen = 0;
    for (size_t i = 0; i < lines.size() && seen < r.rec.size(); ++i) {
      if (lines[i].rfind(" *SECNO ", 0) != 0) continue;
      const std::vector<float>& v = r.rec[seen];
      char want[16];
      std::snprintf(want, sizeof want, " %10.3f", V(v, 38));
      size_t j = i + 1;
      while (j < lines.size() && lines[j].rfind(want, 0) != 0) ++j;
      ASSERT_LT(j + 3, lines.size()) << deck << " block of section " << V(v, 38);
      SCOPED_TRACE(std::string(deck) + " section " + std::to_string(V(v, 38)));
      auto num = [&](size_t line, int k) {
        return std::strtod(lines[j + line].substr(static_cast<size_t>(1 + 10 * k), 10).c_str(), nullptr);
      };
      const int l1[10] = {38, 8, 1, 2, 9, 3, 10, 11, 12, 23};
      for (int k = 0; k < 10; ++k) {
        EXPECT_NEAR(num(0, k), V(v, l1[k]), 0.0051 + 1e-6 * std::fabs(V(v, l1[k])))
            << "line 1 item " << k + 1;
      }
      const int l2[10] = {43, 13, 14, 15, 0, 0, 0, 7, 37, 24};
      for (int k = 0; k < 10; ++k) {
        if (l2[k]) {
          EXPECT_NEAR(num(1, k), V(v, l2[k]), k == 9 ? 0.0051 : 0.051) << "line 2 item " << k + 1;
        }
      }
      EXPECT_NEAR(num(1, 4) + num(1, 5) + num(1, 6), V(v, 25), 0.16) << "ALOB + ACH + AROB";
      const int l3[10] = {6, 55, 26, 56, 16, 17, 18, 19, 42, 53};
      for (int k = 0; k < 10; ++k) {
        const double x = (k >= 4 && k <= 7) ? V(v, l3[k]) / 1000.0 : V(v, l3[k]);
        EXPECT_NEAR(num(2, k), x, (k >= 4 && k <= 7) ? 0.00051 : 0.0051) << "line 3 item " << k + 1;
      }
      EXPECT_NEAR(num(3, 0), V(v, 5) / 1e4, 5.1e-7) << "SLOPE";
      EXPECT_NEAR(num(3, 8), V(v, 4), 0.0051) << "TOPWID";
      EXPECT_NEAR(num(3, 9), V(v, 54), 0.0051) << "ENDST";
      ++seen;
    }
    EXPECT_EQ(seen, r.rec.size()) << deck;
  }
}

// A bar in the channel of section 3 stands above the water: both wetted parts of the channel
// count as one channel subsection (areas and wetted perimeters summed), and the divided flow is
// noted.
TEST(VerifyProfile, DividedFlowAroundABar) {
  const std::string text = slurp(example("verify_bar.dat"));
  const Deck d = read_deck(text);
  ASSERT_EQ(d.sec.size(), 4u);
  const DeckRun r = run_text(text);
  ASSERT_EQ(r.status, 0) << r.console;
  ASSERT_EQ(r.rec.size(), 4u);
  ASSERT_LT(V(r.rec[2], 1), 112.8f) << "the bar must stand above the water";
  EXPECT_NE(r.listing.find(" 3265 DIVIDED FLOW"), std::string::npos);
  check_records(d, d.prof[0], r.rec, 0, kEnglish, "bar");
  check_profile(own_profile(d, d.prof[0], kEnglish), r.rec, 0, 0.02, "bar");
}

// The results file starts with its four header records: distance-unit switch, 95, sections per
// profile, METRIC, 0, 86; the run title from columns 9 to 32 of T3; two zero words. The header
// is written once for all the profiles of the data set.
TEST(VerifyProfile, ResultsFileHeader) {
  const std::string compound = slurp(example("verify_compound.dat"));
  struct Case {
    std::string deck;
    int32_t want[6];
    size_t records;
  };
  const std::vector<Case> cases = {
      {compound, {0, 95, 6, 0, 0, 86}, 6},
      {with_line_after(replace_card(compound, "J1",
                                    card("J1", {kB, kB, kB, kB, kB, 1.0, kB, 250.0, 109.5})),
                       "J2", card("J6", {kB, kB, kB, 2.5, 1.0})),
       {1, 95, 6, 1, 0, 86}, 6},
      {slurp(example("verify_multi.dat")), {0, 95, 5, 0, 0, 86}, 15},
  };
  for (const Case& c : cases) {
    const DeckRun r = run_text(c.deck);
    ASSERT_EQ(r.status, 0) << r.console;
    ASSERT_EQ(r.head.size(), 4u);
    ASSERT_EQ(r.head[0].size(), 24u);
    int32_t h[6];
    std::memcpy(h, r.head[0].data(), sizeof h);
    for (int i = 0; i < 6; ++i) EXPECT_EQ(h[i], c.want[i]) << "header word " << i + 1;
    const size_t t3 = c.deck.find("\nT3") + 1;
    std::string title = c.deck.substr(t3, c.deck.find('\n', t3) - t3);
    title.resize(80, ' ');
    EXPECT_EQ(r.head[1], title.substr(8, 24));
    for (int i = 2; i < 4; ++i) EXPECT_EQ(r.head[static_cast<size_t>(i)], std::string(4, '\0'));
    EXPECT_EQ(r.rec.size(), c.records);
  }
}

// Changes along one reach: a surface raised 0.35 above the previous one (X5 with a negative
// count), a fixed loss of 0.25 at section 5 (X2), a new discharge from section 3 on (X2), new channel n and loss coefficients from
// section 4 on (NC), two repeated sections, one raised (PXSECE) and one widened about its
// first ground point and raised (PXSECR 1.2, PXSECE), and a new section narrowed the same way
// (PXSECR 0.9).
TEST(VerifyProfile, ChangesAlongTheReach) {
  const std::string text = slurp(example("verify_changes.dat"));
  const Deck d = read_deck(text);
  ASSERT_EQ(d.sec.size(), 7u);
  ASSERT_DOUBLE_EQ(d.sec[2].qnew, 3200.0);
  ASSERT_DOUBLE_EQ(d.sec[4].bloss, 0.25);
  ASSERT_DOUBLE_EQ(d.sec[5].stchl - d.sec[5].pts[0][0], 1.2 * (d.sec[4].stchl - d.sec[4].pts[0][0]));
  ASSERT_DOUBLE_EQ(d.sec[6].stchl, 0.9 * 120.0);
  const DeckRun r = run_text(text);
  ASSERT_EQ(r.status, 0) << r.console;
  ASSERT_EQ(r.rec.size(), 7u);
  check_records(d, d.prof[0], r.rec, 0, kEnglish, "changes");
  check_profile(own_profile(d, d.prof[0], kEnglish), r.rec, 0, 0.02, "changes");
  for (size_t k = 0; k < 7; ++k) {
    EXPECT_NEAR(V(r.rec[k], 42), d.sec[k].elmin(), 1e-4) << "ELMIN " << k + 1;
    EXPECT_NEAR(V(r.rec[k], 21), d.sec[k].stchl, 1e-3) << "STCHL " << k + 1;
    EXPECT_NEAR(V(r.rec[k], 22), d.sec[k].stchr, 1e-3) << "STCHR " << k + 1;
  }
}

// n by station (NH) with two roughness regions in each overbank: overbank strips take the n of
// their region, and the recorded overbank n is the conveyance-weighted one.
TEST(VerifyProfile, RoughnessByStation) {
  const std::string text = slurp(example("verify_nh.dat"));
  const Deck d = read_deck(text);
  ASSERT_EQ(d.sec.size(), 4u);
  ASSERT_EQ(d.sec[0].nh.size(), 5u);
  const DeckRun r = run_text(text);
  ASSERT_EQ(r.status, 0) << r.console;
  ASSERT_EQ(r.rec.size(), 4u);
  EXPECT_EQ(r.listing.find(" 1500 NH STATION"), std::string::npos);
  check_records(d, d.prof[0], r.rec, 0, kEnglish, "NH");
  check_profile(own_profile(d, d.prof[0], kEnglish), r.rec, 0, 0.02, "NH");
}

// n by station with stations inside the channel and steep bank regions: the channel takes one
// composite n from the wetted perimeters of its regions; the overbanks keep their own n.
void composite_run(const std::string& text) {
  const Deck d = read_deck(text);
  ASSERT_EQ(d.sec.size(), 4u);
  ASSERT_TRUE(evaluate(d.sec[0], 109.5, 3000.0, kEnglish).composite);
  const DeckRun r = run_text(text);
  ASSERT_EQ(r.status, 0) << r.console;
  ASSERT_EQ(r.rec.size(), 4u);
  EXPECT_NE(r.listing.find(" 1530 MANNINGS N VALUES FOR CHANNEL COMPOSITED"), std::string::npos);
  check_records(d, d.prof[0], r.rec, 0, kEnglish, "composite");
  check_profile(own_profile(d, d.prof[0], kEnglish), r.rec, 0, 0.02, "composite");
}

// The left overbank given the n of the bank regions, so that only the composite channel n shows.
TEST(VerifyProfile, CompositeChannelRoughness) {
  std::string text = slurp(example("verify_composite.dat"));
  for (size_t at = text.find("NH    5.    0.08"); at != std::string::npos;
       at = text.find("NH    5.    0.08", at))
    text = text.substr(0, at) + "NH    5.    0.06" + text.substr(at + 16);
  composite_run(text);
}

// The left overbank region ends at the left bank station with its own n (0.08).
TEST(VerifyProfile, CompositeChannelKeepsLeftOverbankN) {
  composite_run(slurp(example("verify_composite.dat")));
}

// Absolute roughness by station (KH): each overbank strip and the channel take the n that the
// roughness height gives at their own hydraulic radius.
TEST(VerifyProfile, AbsoluteRoughnessByStation) {
  std::string text = slurp(example("verify_nh.dat"));
  std::string out;
  std::istringstream in(text);
  std::string line;
  const double ks[5] = {1.2, 0.6, 0.15, 0.4, 0.8};
  while (std::getline(in, line)) {
    if (line.rfind("NH    5.", 0) == 0) {
      char buf[16];
      for (int i = 0; i < 4; ++i) {
        std::snprintf(buf, sizeof buf, "%8.2f", ks[i]);
        line.replace(static_cast<size_t>(8 + 16 * i), 8, buf);
      }
      std::snprintf(buf, sizeof buf, "%8.2f", ks[4]);
      line.replace(72, 8, buf);
      line.replace(0, 2, "KH");
    } else if (line.rfind("NH", 0) == 0) {
      line.replace(0, 2, "KH");
    }
    out += line + "\n";
  }
  const Deck d = read_deck(out);
  ASSERT_EQ(d.sec.size(), 4u);
  ASSERT_TRUE(d.sec[0].kh);
  ASSERT_DOUBLE_EQ(d.sec[0].nh[2][0], 0.15);
  const DeckRun r = run_text(out);
  ASSERT_EQ(r.status, 0) << r.console;
  ASSERT_EQ(r.rec.size(), 4u);
  EXPECT_NE(r.listing.find(" 1495 KH CARD USED"), std::string::npos);
  check_records(d, d.prof[0], r.rec, 0, kEnglish, "KH");
  check_profile(own_profile(d, d.prof[0], kEnglish), r.rec, 0, 0.02, "KH");
}

// A step of 6 ft in the bed: the water surface below the step cannot be reached from above it
// on the subcritical side, so critical depth is assumed at the section on the step; the sections
// above go on from there.
TEST(VerifyProfile, StepInTheBedAssumesCriticalDepth) {
  const std::string text = slurp(example("verify_step.dat"));
  const Deck d = read_deck(text);
  ASSERT_EQ(d.sec.size(), 5u);
  const DeckRun r = run_text(text);
  ASSERT_EQ(r.status, 0) << r.console;
  ASSERT_EQ(r.rec.size(), 5u);
  const Expect e = own_profile(d, d.prof[0], kEnglish);
  ASSERT_NEAR(e.ws[2], critical(d.sec[2], d.prof[0].q, kEnglish), 1e-9);  // no subcritical root
  EXPECT_NEAR(V(r.rec[2], 1), V(r.rec[2], 2), 1e-4) << "CWSEL = CRIWS at section 3";
  check_records(d, d.prof[0], r.rec, 0, kEnglish, "step");
  // the profile above the step starts from a critical depth found within 2.5 percent of depth
  for (size_t k = 0; k < 5; ++k) {
    const double tol = k < 2 ? 0.02 : 0.01 * d.prof[0].alldc * (e.ws[2] - d.sec[2].elmin());
    EXPECT_NEAR(V(r.rec[k], 1), e.ws[k], tol) << "CWSEL " << k + 1;
  }
}

// The section taken at critical depth carries the note flag and the listing's note.
TEST(VerifyProfile, CriticalDepthAssumedIsNoted) {
  const DeckRun r = run_text(slurp(example("verify_step.dat")));
  ASSERT_EQ(r.rec.size(), 5u);
  EXPECT_EQ(static_cast<int>(V(r.rec[2], 20)) & 1, 1);
  EXPECT_NE(r.listing.find(" 3720 CRITICAL DEPTH ASSUMED"), std::string::npos);
  EXPECT_NE(r.listing.find("CAUTION SECNO=      3.000  PROFILE=  1  CRITICAL DEPTH ASSUMED"),
            std::string::npos);
}

// Encroachment stations on X3 records narrow three sections of the reach: no flow outside the
// stations; the section before is natural, the one after keeps the last encroachment width,
// centred on its channel. Run again with an encroachment elevation below the water at one
// station, so that the raised ground outside it carries flow.
TEST(VerifyProfile, EncroachmentStations) {
  const std::string plain = slurp(example("verify_encroach.dat"));
  // the same with the left encroachment of section 3 limited to elevation 108.9, below the water
  const size_t x3 = plain.find("\nX3", plain.find("\nX1    3.")) + 1;
  const std::string limited = plain.substr(0, x3 + 32) + "   108.9" + plain.substr(x3 + 40);
  for (const bool lim : {false, true}) {
    const std::string& text = lim ? limited : plain;
    const Deck d = read_deck(text);
    ASSERT_EQ(d.sec.size(), 5u);
    ASSERT_GT(d.sec[1].stencr, 0.0);
    ASSERT_EQ(d.sec[2].elencl, lim ? 108.9 : 1e5);
    const DeckRun r = run_text(text);
    ASSERT_EQ(r.status, 0) << r.console;
    ASSERT_EQ(r.rec.size(), 5u);
    const std::string what = lim ? "X3 with elevation" : "X3";
    if (lim) {
      ASSERT_GT(V(r.rec[2], 1), 109.0f) << "water over the raised ground";
    }
    check_records(d, d.prof[0], r.rec, 0, kEnglish, what);
    check_profile(own_profile(d, d.prof[0], kEnglish), r.rec, 0, 0.02, what);
    for (size_t k = 0; k < 5; ++k) {
      EXPECT_NEAR(V(r.rec[k], 27), d.sec[k].stencl, 1e-3) << "STENCL " << k + 1;
      EXPECT_NEAR(V(r.rec[k], 28), d.sec[k].stencr, 1e-3) << "STENCR " << k + 1;
    }
  }
}

// A subsection that carries no discharge records and prints its n as 0.
TEST(VerifyProfile, DrySubsectionRecordsZeroN) {
  const DeckRun r = run_text(slurp(example("verify_super.dat")));
  ASSERT_EQ(r.status, 0) << r.console;
  ASSERT_EQ(r.rec.size(), 7u);
  for (size_t k = 0; k < 7; ++k) {
    EXPECT_EQ(V(r.rec[k], 13), 0.0f);
    EXPECT_EQ(V(r.rec[k], 16), 0.0f) << "K*XNL " << k + 1;
    EXPECT_EQ(V(r.rec[k], 18), 0.0f) << "K*XNR " << k + 1;
  }
}

// A supercritical run (IDIR 1) down a steep reach of changing width: the computation goes
// downstream, the X1 reach lengths belong to the section after the one they are typed on,
// the energy falls by the losses, critical depth is computed at every section and the water
// stays below it.
TEST(VerifyProfile, SupercriticalReach) {
  const std::string text = slurp(example("verify_super.dat"));
  for (const std::string& deck : {text, with_line_after(text, "J2", card("J6", {1.0})),
                                  with_line_after(text, "J2", card("J6", {2.0}))}) {
    const Deck d = read_deck(deck);
    ASSERT_EQ(d.sec.size(), 7u);
    const Prof& pr = d.prof[0];
    ASSERT_EQ(pr.idir, 1);
    const std::string what = "supercritical, IHLEQ " + std::to_string(pr.ihleq);
    const DeckRun r = run_text(deck);
    ASSERT_EQ(r.status, 0) << r.console;
    ASSERT_EQ(r.rec.size(), 7u);
    check_records(d, pr, r.rec, 0, kEnglish, what);
    check_profile(own_profile(d, pr, kEnglish), r.rec, 0, 0.02, what);
    for (size_t k = 0; k < 7; ++k) {
      SCOPED_TRACE(what + ", section " + std::to_string(k + 1));
      const double yc = critical(d.sec[k], pr.q, kEnglish);
      const double depth = yc - d.sec[k].elmin();
      EXPECT_NEAR(V(r.rec[k], 2), yc, 0.01 * pr.alldc * depth + 0.01) << "CRIWS";
      EXPECT_LT(V(r.rec[k], 1), V(r.rec[k], 2)) << "supercritical";
    }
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
