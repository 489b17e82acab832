// The bare arithmetic of a profile run, as a yardstick for the profile program's own cost: the
// same deck's cards parsed once, then every profile computed section by section with the
// standard-step trials in single precision (subsection conveyance, average-conveyance friction
// loss, contraction and expansion losses, half step then secant with the 50 percent depth
// limit, critical depth by the three-point search at the first section), and no output but a
// checksum. It reads the plain decks of bench/profile_deck.awk (T, J1, J2, NC, X1, GR, EJ, ER).
// Usage: bare_profile DECK [repeats]   prints the best wall time of the repeats in seconds.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace {

struct Section {
  float secno = 0, stchl = 0, stchr = 0, xlobl = 0, xlobr = 0, xlch = 0;
  float elmin = 0, elmax = 0;
  std::vector<float> sta, el;
};

struct Deck {
  std::vector<float> q;  // discharge of each profile
  float xnl = 0, xnr = 0, xnch = 0, cc = 0.1f, ce = 0.3f;
  std::vector<Section> secs;
};

// Field k (1..10) of a card image: field 1 in columns 3-8, the others eight columns each.
float field(const std::string& c, int k) {
  size_t from = k == 1 ? 2 : 8 + 8 * (k - 2), w = k == 1 ? 6 : 8;
  if (from >= c.size()) return 0;
  std::string f = c.substr(from, w);
  return static_cast<float>(std::strtod(f.c_str(), nullptr));
}

Deck read_deck(const char* path) {
  Deck d;
  std::ifstream in(path);
  std::string c;
  bool first_job = true;
  size_t gr_left = 0;
  while (std::getline(in, c)) {
    if (c.size() < 2) continue;
    std::string id = c.substr(0, 2);
    if (id == "J1") {
      d.q.push_back(field(c, 8) + 0.001f);
    } else if (id == "EJ") {
      first_job = false;
    } else if (!first_job) {
      continue;
    } else if (id == "NC") {
      d.xnl = field(c, 1), d.xnr = field(c, 2), d.xnch = field(c, 3);
      d.cc = field(c, 4), d.ce = field(c, 5);
    } else if (id == "X1") {
      Section s;
      s.secno = field(c, 1);
      gr_left = static_cast<size_t>(field(c, 2));
      s.stchl = field(c, 3), s.stchr = field(c, 4);
      s.xlobl = field(c, 5), s.xlobr = field(c, 6), s.xlch = field(c, 7);
      d.secs.push_back(s);
    } else if (id == "GR" && !d.secs.empty()) {
      Section& s = d.secs.back();
      for (int k = 1; k <= 9 && gr_left > 0; k += 2, --gr_left) {
        s.el.push_back(field(c, k));
        s.sta.push_back(field(c, k + 1));
      }
      if (gr_left == 0) {
        s.elmin = *std::min_element(s.el.begin(), s.el.end());
        s.elmax = std::min(s.el.front(), s.el.back());
      }
    }
  }
  return d;
}

// Hydraulic properties of one section at one water surface.
struct Props {
  float tq = 0, q1lob = 0, q1ch = 0, q1rob = 0, alob = 0, ach = 0, arob = 0, tw = 0, hv = 0;
};

Props evaluate(const Deck& d, const Section& s, float wsel, float q) {
  Props p;
  float wpch = 0;
  const size_t n = s.sta.size();
  for (size_t i = 1; i < n; ++i) {
    float x1 = s.sta[i - 1], e1 = s.el[i - 1], x2 = s.sta[i], e2 = s.el[i];
    if (e1 >= wsel && e2 >= wsel) continue;
    // Clip the segment at the water edges.
    if (e1 > wsel) {
      x1 = x1 + (x2 - x1) * (e1 - wsel) / (e1 - e2);
      e1 = wsel;
    } else if (e2 > wsel) {
      x2 = x1 + (x2 - x1) * (wsel - e1) / (e2 - e1);
      e2 = wsel;
    }
    const float w = x2 - x1;
    const float area = (wsel - (e1 + e2) * 0.5f) * w;
    const float wp = std::sqrt(w * w + (e2 - e1) * (e2 - e1));
    p.tw += w;
    if (s.sta[i] <= s.stchl + 0.0001f || s.sta[i - 1] >= s.stchr - 0.0001f) {
      const bool left = s.sta[i] <= s.stchl + 0.0001f;
      const float xn = left ? d.xnl : d.xnr;
      const float k = wp > 0 ? 0.01f * 1.486f / xn * std::pow(area / wp, 0.6667f) * area : 0;
      (left ? p.q1lob : p.q1rob) += k;
      (left ? p.alob : p.arob) += area;
    } else {
      p.ach += area;
      wpch += wp;
    }
  }
  if (p.ach > 1e-4f && wpch > 0)
    p.q1ch = 0.01f * 1.486f / d.xnch * std::pow(p.ach / wpch, 0.6667f) * p.ach;
  p.tq = p.q1lob + p.q1ch + p.q1rob;
  if (p.tq <= 0) return p;
  const float sub_q[3] = {q * p.q1lob / p.tq, q * p.q1ch / p.tq, q * p.q1rob / p.tq};
  const float sub_a[3] = {p.alob, p.ach, p.arob};
  float qv2 = 0;
  for (int j = 0; j < 3; ++j)
    if (sub_a[j] > 0.001f) {
      const float v = sub_q[j] / sub_a[j];
      qv2 += sub_q[j] * v * v;
    }
  p.hv = qv2 / (2 * 32.2f * q);
  return p;
}

// Critical water surface by the three-point search on specific energy.
float critical(const Deck& d, const Section& s, float q, float first) {
  const float datum = s.elmin;
  float wsel1 = first, hinc = 0.05f * (first - datum);
  if (wsel1 + 2 * hinc + 0.01f > s.elmax) wsel1 = s.elmax - (2 * hinc + 0.01f);
  for (int restart = 0; restart < 20; ++restart) {
    const float eg1 = wsel1 + evaluate(d, s, wsel1, q).hv;
    const float eg2 = wsel1 + hinc + evaluate(d, s, wsel1 + hinc, q).hv;
    const float eg3 = wsel1 + 2 * hinc + evaluate(d, s, wsel1 + 2 * hinc, q).hv;
    const float d1 = eg2 - eg1, d2 = eg3 - eg2;
    const float up = datum + 1.5f * (wsel1 - datum), lo = datum + 0.5f * (wsel1 - datum);
    float w;
    if (d2 - d1 > 0) {
      w = std::clamp(wsel1 + 0.5f * hinc - d1 * hinc / (d2 - d1), lo, up);
    } else {
      w = d1 <= 0 ? up : lo;
    }
    if (std::fabs(w - wsel1) <= std::min(0.5f, 0.01f * 2.5f * (wsel1 - datum))) return w;
    hinc = 0.05f * (w - datum);
    wsel1 = w;
  }
  return wsel1;
}

// One profile: returns the sum of the computed water surfaces as a checksum.
double profile(const Deck& d, float q, long& trials) {
  float pcwse = 0, xhv = 0, xeg = 0, ptq = 0, pq = q, slope = 0, save = 0;
  float pfl = 0, pfc = 0, pfr = 0;
  double sum = 0;
  for (size_t k = 0; k < d.secs.size(); ++k) {
    const Section& s = d.secs[k];
    float cwsel;
    Props p;
    if (k == 0) {
      cwsel = critical(d, s, q, s.elmin + 10.0f);
      p = evaluate(d, s, cwsel, q);
      p.tq += 0.0001f;
      slope = (0.01f * q / p.tq) * (0.01f * q / p.tq);
    } else {
      float wsel = pcwse + save * (s.xlobl + s.xlobr + s.xlch) * 0.3333f;
      float xwsel = 0, xcw = 0, best = wsel, bestd = 1e4f;
      for (int trial = 1;; ++trial) {
        ++trials;
        p = evaluate(d, s, wsel, q);
        if (p.tq <= 0) {
          wsel += 1.0f;
          continue;
        }
        const float fl = p.q1lob / p.tq, fc = p.q1ch / p.tq, fr = p.q1rob / p.tq;
        const float tlenq =
            ((fc + pfc) * s.xlch + (fl + pfl) * s.xlobl + (fr + pfr) * s.xlobr) / 2;
        p.tq += 0.0001f;
        const float hl = ((q + pq) / ((p.tq + ptq) * 100)) * ((q + pq) / ((p.tq + ptq) * 100)) * tlenq;
        const float coef = p.hv < xhv ? d.cc : d.ce;
        const float eg = xeg + coef * std::fabs(p.hv - xhv) + hl;
        cwsel = eg - p.hv;
        const float diff = cwsel - wsel;
        if (std::fabs(diff) <= 0.01f) break;
        if (std::fabs(diff) < bestd) bestd = std::fabs(diff), best = wsel;
        if (trial >= 20) {
          wsel = best;
          p = evaluate(d, s, wsel, q);
          cwsel = wsel;
          break;
        }
        const float assumed = wsel;
        if (trial < 2) {
          wsel = (wsel + cwsel) * 0.5f;
        } else {
          const float d1 = xcw - xwsel, dw = xwsel - wsel, den = d1 - (cwsel - wsel);
          wsel = std::fabs(den) > 1e-10f ? xwsel - d1 * dw / den : (wsel + cwsel) * 0.5f;
        }
        xcw = cwsel;
        xwsel = assumed;
        const float depth = xwsel - s.elmin, nd = wsel - s.elmin;
        if (nd > 1.5f * depth) wsel = s.elmin + 1.5f * depth;
        if (nd < 0.5f * depth) wsel = s.elmin + 0.5f * depth;
      }
      const float sf = (0.01f * q / p.tq) * (0.01f * q / p.tq);
      save = (slope + sf) / 2;
      slope = sf;
    }
    sum += cwsel;
    pcwse = cwsel;
    xhv = p.hv;
    xeg = cwsel + p.hv;
    ptq = p.tq;
    pq = q;
    pfl = p.q1lob / p.tq, pfc = p.q1ch / p.tq, pfr = p.q1rob / p.tq;
  }
  return sum;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: bare_profile DECK [repeats]\n");
    return 2;
  }
  const int repeats = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;
  double best = 1e30, check = 0;
  long trials = 0;
  size_t nsec = 0, nprof = 0;
  for (int r = 0; r < repeats; ++r) {
    const auto t0 = std::chrono::steady_clock::now();
    const Deck d = read_deck(argv[1]);  // the cards are parsed once a run
    check = 0;
    trials = 0;
    for (float q : d.q) check += profile(d, q, trials);
    const double t = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    best = std::min(best, t);
    nsec = d.secs.size();
    nprof = d.q.size();
  }
  std::printf("bare computation: %zu sections x %zu profiles, %ld trials, best %.4f s"
              " (checksum %.3f)\n", nsec, nprof, trials, best, check);
  return 0;
}
