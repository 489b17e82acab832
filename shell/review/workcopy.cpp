/*
 * Turns the fixed-column records of a deck into cards, groups the cards into cross sections, and
 * finds the bridges and culverts among them. WorkCopy::read hands its lines to read_lines, which
 * first joins continuation records to their card and then builds the sections; the lookups by
 * section index work on that result. The structure lists are built from the code read_lines gives
 * each section, and bt_limits takes its section from such a structure. precheck_deck works on raw
 * lines first and parses them once those checks have passed.
 */
#include "shell/review/workcopy.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <set>

namespace vistra {

namespace {

// Records that belong to the X1 before them. The others wait for the next X1.
bool is_post(const std::string& id) {
  return id == "X2" || id == "X3" || id == "X4" || id == "X5" || id == "GR" || id == "BT";
}

// For these ids a field that is not a number refuses the deck, and continuation records are looked
// for. Other cards are decoded too, but their bad fields are ignored, since titles and the like
// hold text.
bool is_numeric(const std::string& id) {
  static const std::set<std::string> ids = {"X1", "X2", "X3", "X4", "X5", "GR", "NC", "NH", "NV",
                                            "KH", "SB", "SC", "BT", "ET", "QT", "J1", "J2", "J6"};
  return ids.count(id) > 0;
}

// Makes the fixed columns up to 80 exist, so that cutting fields out of a short line cannot run
// past its end. The carriage return goes first, or it would end up inside a field.
std::string pad80(const std::string& s) {
  std::string c = s;
  if (!c.empty() && c.back() == '\r') c.pop_back();
  if (c.size() < 80) c.resize(80, ' ');
  return c;
}

// Fields first..10 of a card image (field 1 columns 3-8, field k columns 8k-7 to 8k).
void decode(const std::string& c, int first, std::vector<Num>& out, int* bad) {
  for (int k = first; k <= 10; ++k) {
    const int a = k == 1 ? 3 : 8 * k - 7, b = k == 1 ? 8 : 8 * k;
    Num n = read_num(std::string_view(c).substr(size_t(a - 1), size_t(b - a + 1)));
    // Just the first bad field is remembered, but its value is still stored, so later fields keep
    // their place in the list.
    if (!n.ok && bad && *bad == 0) *bad = k;
    out.push_back(n);
  }
}

// Continuation records a card needs, and whether they carry nine values (fields 2-10) each.
int continuations(const Card& c, bool* nine) {
  *nine = false;
  const double f1 = c.v(1);
  // The first card holds ten values and each further one ten more, rounded up: 8 pairs and the
  // count make 17 values and need (17 - 10 + 9) / 10 = 1 record.
  auto recs = [](int values) { return values > 10 ? (values - 10 + 9) / 10 : 0; };
  if (c.id == "NH" || c.id == "KH" || c.id == "X4") {
    const int n = int(f1);
    return n >= 1 && n <= 20 ? recs(2 * n + 1) : 0;
  }
  // A count above 20 is read as 20 here, while NH, KH and X4 get no continuation at all for such a
  // count.
  if (c.id == "NV") {
    const int n = std::min(int(f1), 20);
    return n > 4 ? recs(2 * n + 1) : 0;
  }
  if (c.id == "QT") {
    const int n = int(f1);
    return n >= 10 && n <= 19 ? 1 : 0;
  }
  if (c.id == "X5") {
    const int n = std::abs(int(f1));
    return n > 9 && n < 20 ? 1 : 0;
  }
  // Three values a point and the count itself: 3 points fill one card exactly. A negative count
  // means records with nine values, which can take one more: 13 points leave 30 values, 3 records
  // of ten but 4 of nine.
  if (c.id == "BT") {
    const int n = int(f1);
    if (std::abs(n) > 100 || std::abs(n) <= 3) return 0;
    const int extra = 3 * std::abs(n) + 1 - 10;
    if (n < 0) {
      *nine = true;
      return (extra + 8) / 9;
    }
    return (extra + 9) / 10;
  }
  return 0;
}

}  // namespace

bool WorkCopy::read(const std::string& path, std::string* err) {
  std::ifstream in(path);
  if (!in) {
    if (err) *err = "Cannot open " + path;
    return false;
  }
  std::vector<std::string> lines;
  for (std::string l; std::getline(in, l);) lines.push_back(l);
  // A last line that starts with the end-of-file character 0x1A is no record.
  if (!lines.empty() && !lines.back().empty() && lines.back()[0] == '\x1a') lines.pop_back();
  return read_lines(lines, err);
}

// Returns false at the first card with a bad number; the cards before it then stay in place and
// the sections are empty. err may be null.
bool WorkCopy::read_lines(const std::vector<std::string>& lines, std::string* err) {
  cards.clear();
  sections.clear();
  has_ej = false;
  for (size_t i = 0; i < lines.size(); ++i) {
    Card c;
    c.text = pad80(lines[i]);
    c.id = c.text.substr(0, 2);
    // Taken before i moves over the continuation records, so a message names the card's own line,
    // counted from 1.
    c.line = int(i + 1);
    int bad = 0;
    const bool numeric = is_numeric(c.id);
    decode(c.text, 1, c.f, numeric ? &bad : nullptr);
    bool nine = false;
    const int more = numeric ? continuations(c, &nine) : 0;
    // A deck that ends too early is no error here; the card just has fewer values, and readers of
    // c.f must check its size.
    for (int r = 0; r < more && i + 1 < lines.size(); ++r) {
      ++i;
      int cbad = 0;
      // Starting at field 2 leaves out the unused first field, so the values of all records follow
      // each other without a gap and bt_points can index them directly.
      decode(pad80(lines[i]), nine ? 2 : 1, c.f, &cbad);
      if (cbad && !bad) {
        if (err) *err = "Record " + std::to_string(i + 1) + " (continuation of " + c.id +
                        "): field " + std::to_string(cbad) + " is not a number.";
        return false;
      }
    }
    if (bad) {
      if (err) *err = "Record " + std::to_string(c.line) + " (" + c.id + "): field " +
                      std::to_string(bad) + " is not a number.";
      return false;
    }
    cards.push_back(std::move(c));
  }

  // Sections of the first job: the records before an X1 belong to it, X2 to X5, GR and BT
  // after it too.
  std::vector<int> pending;
  for (size_t i = 0; i < cards.size(); ++i) {
    const Card& c = cards[i];
    // Sections end with the first job, but the cards of later jobs stay in the list, where all()
    // finds them.
    if (c.id == "EJ") {
      has_ej = true;
      break;
    }
    if (c.id == "X1") {
      Section s;
      s.x1 = int(i);
      s.secno = c.field(1);
      s.pre = pending;
      pending.clear();
      sections.push_back(std::move(s));
    } else if (is_post(c.id) && !sections.empty()) {
      Section& s = sections.back();
      s.post.push_back(int(i));
      if (c.id == "GR") s.gr.insert(s.gr.end(), c.f.begin(), c.f.end());
    } else {
      // Records still waiting at EJ or at the end of the deck go to no section.
      pending.push_back(int(i));
    }
  }

  for (size_t k = 0; k < sections.size(); ++k) {
    Section& s = sections[k];
    const int sk = int(k);
    // The GR values the X1 announces (the last GR record is padded with blank fields).
    const int numst = int(cards[size_t(s.x1)].v(2));
    // With 4 points announced, a GR card of ten fields is cut to 8 values.
    if (numst > 0 && s.gr.size() > size_t(2 * numst)) s.gr.resize(size_t(2 * numst));
    const bool sb = pre_card(sk, "SB") != nullptr, sc = !sb && pre_card(sk, "SC") != nullptr;
    bool bridge_x2 = false, any_x2 = false;
    for (const Card* x2 : post_cards(sk, "X2")) {
      any_x2 = true;
      if (x2->v(3) != 0 || x2->v(4) != 0 || x2->v(6) == 1) bridge_x2 = true;
    }
    const bool bt = post_card(sk, "BT") != nullptr;
    std::vector<std::string> parts;
    if (sb) parts.push_back("SB");
    if (sc) parts.push_back("SC");
    if ((sb || sc) ? any_x2 : bridge_x2) parts.push_back("X2");
    if (bt) parts.push_back("BT");
    for (size_t p = 0; p < parts.size(); ++p) s.descriptor += (p ? "+" : "") + parts[p];
    // The first match wins, so a section with a bridge X2 and a BT but no SB or SC is N4, though
    // its descriptor reads X2+BT.
    s.code = sb ? "SB" : sc ? "SC" : bridge_x2 ? "N4" : bt ? "NR" : "--";
  }
  return true;
}

// Gives the first match or null. The pointer leads into cards and is void after the next read; s
// is not checked.
const Card* WorkCopy::pre_card(int s, const char* id) const {
  for (int i : sections[size_t(s)].pre)
    if (cards[size_t(i)].id == id) return &cards[size_t(i)];
  return nullptr;
}

const Card* WorkCopy::post_card(int s, const char* id) const {
  for (int i : sections[size_t(s)].post)
    if (cards[size_t(i)].id == id) return &cards[size_t(i)];
  return nullptr;
}

std::vector<const Card*> WorkCopy::post_cards(int s, const char* id) const {
  std::vector<const Card*> r;
  for (int i : sections[size_t(s)].post)
    if (cards[size_t(i)].id == id) r.push_back(&cards[size_t(i)]);
  return r;
}

std::vector<int> WorkCopy::all(const char* id) const {
  std::vector<int> r;
  for (size_t i = 0; i < cards.size(); ++i)
    if (cards[i].id == id) r.push_back(int(i));
  return r;
}

// Index 0 of the card is the count, so point i starts at 3i + 1. Fewer points than announced come
// back when the values run out, or after 100.
std::vector<BtPoint> WorkCopy::bt_points(int s, int* announced) const {
  std::vector<BtPoint> pts;
  const Card* bt = post_card(s, "BT");
  if (announced) *announced = 0;
  if (!bt) return pts;
  const int n = std::abs(int(bt->v(1)));
  if (announced) *announced = n;
  for (int i = 0; i < n && i < 100; ++i) {
    const size_t k = size_t(3 * i + 1);
    if (k + 2 >= bt->f.size()) break;
    pts.push_back({bt->f[k], bt->f[k + 1], bt->f[k + 2]});
  }
  return pts;
}

std::optional<Num> WorkCopy::first_gr_station(int s) const {
  const Section& sec = sections[size_t(s)];
  if (sec.gr.size() < 2) return std::nullopt;
  return sec.gr[1];
}

// An SB or SC section is the middle of five positions, a normal bridge that of seven. Neighbours
// beyond either end of the deck become kNoSection, and structures may overlap.
std::vector<Structure> raw_structure_list(const WorkCopy& w) {
  std::vector<Structure> raw;
  const int n = int(w.sections.size());
  auto put = [&](const char* code, int centre, int half) {
    Structure st;
    st.code = code;
    for (int k = centre - half; k <= centre + half; ++k)
      st.pos.push_back(k >= 0 && k < n ? k : kNoSection);
    raw.push_back(std::move(st));
  };
  for (int i = 0; i < n; ++i) {
    const std::string& c = w.sections[size_t(i)].code;
    if (c == "SB" || c == "SC") {
      put(c.c_str(), i, 2);
    } else if (c == "N4" || c == "NR") {
      // A run of consecutive bridge sections is one normal bridge; its last (upstream)
      // section is the bridge section, position 4.
      int last = i;
      while (last + 1 < n && (w.sections[size_t(last + 1)].code == "N4" ||
                              w.sections[size_t(last + 1)].code == "NR"))
        ++last;
      put("NR", last, 3);
      // Skips the rest of the run, which would otherwise be listed again.
      i = last;
    }
  }
  return raw;
}

std::vector<Structure> structure_list(const WorkCopy& w) {
  std::vector<Structure> raw = raw_structure_list(w);
  // No section belongs to two structures: a later structure gives up what an earlier holds.
  std::set<int> taken;
  for (Structure& st : raw) {
    std::vector<int> mine;
    for (int& p : st.pos) {
      if (p == kNoSection) continue;
      // The entry is blanked, not removed, so position numbers hold. With SB at indexes 3 and 6
      // the first takes 1 to 5, and the second keeps 6 to 8 as positions 3 to 5.
      if (taken.count(p)) p = kNoSection;
      else mine.push_back(p);
    }
    taken.insert(mine.begin(), mine.end());
  }
  return raw;
}

// Positions count from 1; position is left untouched when nothing is found.
const Structure* structure_of(const std::vector<Structure>& list, int section, int* position) {
  for (const Structure& st : list)
    for (size_t p = 0; p < st.pos.size(); ++p)
      if (st.pos[p] == section && section != kNoSection) {
        if (position) *position = int(p + 1);
        return &st;
      }
  return nullptr;
}

BtLimits bt_limits(const WorkCopy& w, const Structure& st) {
  BtLimits L;
  int sec = st.main_section();
  // The main section may have been given up to an earlier structure or lack a BT; the first
  // position with one then stands in.
  if (sec == kNoSection || !w.post_card(sec, "BT")) {
    sec = kNoSection;
    for (int p : st.pos)
      if (p != kNoSection && w.post_card(p, "BT")) {
        sec = p;
        break;
      }
  }
  if (sec == kNoSection) return L;
  const std::vector<BtPoint> pts = w.bt_points(sec, &L.announced);
  L.has_bt = true;
  L.points = int(pts.size());
  if (pts.empty()) return L;
  const Card& x1 = w.x1(sec);
  const double stchl = x1.v(3), stchr = x1.v(4);
  bool left = false, right = false;
  L.mxlcel = pts[0].chord.v;
  L.mnrel = pts[0].road.v;
  for (const BtPoint& p : pts) {
    L.mxlcel = std::max(L.mxlcel, p.chord.v);
    L.mnrel = std::min(L.mnrel, p.road.v);
    L.dec = std::max({L.dec, p.road.dec, p.chord.dec});
    // Points exactly on a channel station count for neither side. The flag makes the first point
    // found set the minimum, so a default value never takes part.
    if (p.sta.v < stchl) {
      L.mnlrdel = left ? std::min(L.mnlrdel, p.road.v) : p.road.v;
      left = true;
    }
    if (p.sta.v > stchr) {
      L.mnrrdel = right ? std::min(L.mnrrdel, p.road.v) : p.road.v;
      right = true;
    }
  }
  L.has_left = left;
  L.has_right = right;
  return L;
}

// A free-format record, too many decimals or a bad number end the check at once, while repeated
// section numbers are gathered so that one pass shows them all.
PrecheckResult precheck_deck(const std::vector<std::string>& lines) {
  PrecheckResult r;
  for (const std::string& l : lines)
    if (l.size() >= 2 && l.compare(0, 2, "FR") == 0) {
      r.ok = false;
      r.messages.push_back({"VISTRA cannot check free format files.",
                            "Use VETTA program to create fixed field file called TAPE10.",
                            "Use MIRO program to rename the TAPE10 file as input file name."});
      return r;
    }
  Num prev;
  bool first = true;
  for (const std::string& raw : lines) {
    if (raw.size() < 2 || raw.compare(0, 2, "X1") != 0) continue;
    std::string f = pad80(raw).substr(2, 6);
    f.erase(0, f.find_first_not_of(' '));
    f.erase(f.find_last_not_of(' ') + 1);
    const size_t dot = f.find('.');
    // The text is measured, not the value: 1.2345 has four decimals and is refused, 12.345 passes.
    if (dot != std::string::npos && f.size() - dot - 1 > 3) {
      r.ok = false;
      r.messages.push_back({"To run VISTRA program, the SECNO " + f +
                                " should not have more than 3 decimal place.",
                            "Please revise the input file using MIRO or other editor."});
      return r;
    }
    const Num v = read_num(pad80(raw).substr(2, 6));
    // Numbers are compared, so 1 and 1.0 count as a repeat.
    if (!first && v.ok && prev.ok && v.v == prev.v) {
      r.ok = false;
      r.messages.push_back({"SECNO: " + f + " is repeated consecutively.",
                            "VISTRA program cannot analyze this file.", "Please renumber the SECNO."});
    }
    prev = v;
    first = false;
  }
  if (!r.ok) return r;
  WorkCopy w;
  std::string err;
  if (!w.read_lines(lines, &err)) {
    r.ok = false;
    r.messages.push_back({err});
    return r;
  }
  // An SB or SC on one of these would leave the first position of its five without a section.
  for (size_t i = 0; i < w.sections.size() && i < 2; ++i)
    if (w.sections[i].code == "SB" || w.sections[i].code == "SC") {
      r.ok = false;
      r.messages.push_back({"SECNO: " + num_text(w.sections[i].secno.v) + " has an " +
                                w.sections[i].code + " record on one of the first two sections.",
                            "VISTRA program cannot analyze this file."});
      return r;
    }
  return r;
}

}  // namespace vistra
