// A profile-program state wired to files in a scratch directory, for the tests of the
// input deck, the job records and the job loop: the deck on unit 5, the listing on unit 6,
// TAPE10, the scratch units 90 to 94 and 96, and the results file TAPE95.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "lib/stop.h"
#include "lib/units.h"
#include "profile/control/blocks.h"
#include "profile/control/cardio.h"
#include "profile/control/kwmain.h"
#include "profile/reports/pagehd.h"

namespace korw::test {

namespace fs = std::filesystem;

// A card image from an id and field texts, each right-justified in its field.
inline std::string card(const std::string& id, const std::vector<std::string>& f = {}) {
  std::string c = id;
  c.resize(2, ' ');
  for (size_t k = 0; k < f.size() && k < 10; ++k) {
    const size_t w = k == 0 ? 6 : 8;
    std::string v = f[k];
    if (v.size() < w) v = std::string(w - v.size(), ' ') + v;
    c += v.substr(0, w);
  }
  while (!c.empty() && c.back() == ' ') c.pop_back();
  return c;
}

inline std::vector<std::string> read_lines(const fs::path& p) {
  std::ifstream in(p);
  std::vector<std::string> out;
  for (std::string l; std::getline(in, l);) out.push_back(l);
  return out;
}

inline void write_lines(const fs::path& p, const std::vector<std::string>& lines) {
  std::ofstream out(p);
  for (const auto& l : lines) out << l << '\n';
}

// One results record of TAPE95 as raw bytes.
inline std::vector<std::vector<unsigned char>> read_records(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::vector<std::vector<unsigned char>> recs;
  for (;;) {
    unsigned char w[4];
    if (!in.read(reinterpret_cast<char*>(w), 4)) break;
    const uint32_t n = w[0] | (w[1] << 8) | (w[2] << 16) | (uint32_t(w[3]) << 24);
    std::vector<unsigned char> r(n);
    in.read(reinterpret_cast<char*>(r.data()), n);
    in.read(reinterpret_cast<char*>(w), 4);
    recs.push_back(r);
  }
  return recs;
}

inline float rec_float(const std::vector<unsigned char>& r, size_t i) {
  float v;
  std::memcpy(&v, r.data() + 4 * i, 4);
  return v;
}
inline int32_t rec_int(const std::vector<unsigned char>& r, size_t i) {
  int32_t v;
  std::memcpy(&v, r.data() + 4 * i, 4);
  return v;
}

class Deck {
 public:
  explicit Deck(const std::vector<std::string>& lines) {
    setenv("SOURCE_DATE_EPOCH", "1766750400", 1);
    std::string t = (fs::temp_directory_path() / "job_testXXXXXX").string();
    char* d = mkdtemp(t.data());
    dir_ = d ? fs::path(d) : fs::temp_directory_path();
    write_lines(dir_ / "deck.dat", lines);
    st_ = std::make_unique<KorwState>();
    KorwState& s = *st_;
    s.versn.VERS = "   4.6.2";
    s.versn.VDATE = "May 1991       ";
    open(5, (dir_ / "deck.dat").string(), kor::Form::Formatted, kor::Status::Old);
    open(6, (dir_ / "listing.out").string(), kor::Form::Formatted, kor::Status::Unknown);
    open(10, (dir_ / "TAPE10").string(), kor::Form::Formatted, kor::Status::Unknown);
    for (int u : {90, 91, 92, 93, 94})
      open(u, "", kor::Form::Formatted, kor::Status::Scratch);
    open(96, (dir_ / "TAPE96").string(), kor::Form::Formatted, kor::Status::Unknown);
    open(95, (dir_ / "TAPE95").string(), kor::Form::Unformatted, kor::Status::Unknown);
    s.units.endfile(92);
    s.units.rewind(92);
    PAGEHD(s, 0, kPageInit, 0, 0, 0, 6);
  }
  ~Deck() {
    st_.reset();
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }

  KorwState& st() { return *st_; }
  const fs::path& dir() const { return dir_; }

  std::vector<std::string> listing() {
    st_->units.flush(6);
    return read_lines(dir_ / "listing.out");
  }
  std::vector<std::vector<unsigned char>> tape95() {
    st_->units.flush(95);
    return read_records(dir_ / "TAPE95");
  }
  // Runs the job loop; returns the stop status (-1 when the loop returned normally).
  int run(const PhaseTable& p, std::string* message = nullptr) {
    try {
      KWMAIN(*st_, p);
    } catch (const kor::ProgramStop& s) {
      if (message) *message = s.message;
      return s.status;
    }
    return -1;
  }

 private:
  void open(int unit, const std::string& name, kor::Form form, kor::Status status) {
    kor::OpenSpec spec;
    spec.name = name;
    spec.form = form;
    spec.status = status;
    ASSERT_EQ(st_->units.open(unit, spec), 0) << "unit " << unit;
  }

  fs::path dir_;
  std::unique_ptr<KorwState> st_;
};

// Lines of the listing that contain text.
inline int count_containing(const std::vector<std::string>& lines, const std::string& text) {
  int n = 0;
  for (const auto& l : lines)
    if (l.find(text) != std::string::npos) ++n;
  return n;
}

// Scripted section phases: every X1 of TAPE91 is a section; MAINB reads it, the three
// computation phases run once each, MAINE stores a results record holding the section
// number. Each call is logged as "B1", "C1", ... (phase and entry label).
struct FakeSections {
  std::vector<std::string> log;
  float fail_secno = -1.0f;   // section whose computation ends in (1, fail_label)
  int fail_label = 1;
  int raises = 0;             // times MAINE asks for label 5 on the failing section

  PhaseTable table() {
    PhaseTable p;
    p.mainb = [this](KorwState& s) {
      log.push_back("B" + std::to_string(s.jobctl.IGTOL));
      CardImage c;
      for (;;) {
        if (RDCARD(s, s.cardim.IU91 > 0 ? s.cardim.IU91 : 91, c) != 0 || c.id() == "EJ") {
          s.jobctl.IGTOS = 1;
          s.jobctl.IGTOL = 2;
          return;
        }
        if (c.id() == "X1") break;
      }
      s.secid.SECNO = CARDF(s, c, 1);
      ++s.secid.ISECN;
      s.secid.NUMST = 2;
      s.xsect.EL[1] = 10.0f;
      s.xsect.EL[2] = 12.0f;
      s.xsect.ELMAX = 12.0f;
      s.secadj.NRAISE = 0.0f;
      s.jobctl.IGTOS = 3;
      s.jobctl.IGTOL = 1;
    };
    p.mainc = [this](KorwState& s) {
      log.push_back("C" + std::to_string(s.jobctl.IGTOL));
      s.jobctl.IGTOS = 4;
      s.jobctl.IGTOL = 1;
    };
    p.maind = [this](KorwState& s) {
      log.push_back("D" + std::to_string(s.jobctl.IGTOL));
      s.jobctl.IGTOS = 5;
      s.jobctl.IGTOL = 1;
    };
    p.maine = [this](KorwState& s) {
      log.push_back("E" + std::to_string(s.jobctl.IGTOL));
      if (s.secid.SECNO == fail_secno) {
        if (fail_label == 5 && s.secadj.NRAISE < static_cast<float>(raises)) {
          s.jobctl.IGTOS = 1;
          s.jobctl.IGTOL = 5;
          return;
        }
        if (fail_label != 5) {
          s.jobctl.IGTOS = 1;
          s.jobctl.IGTOL = fail_label;
          return;
        }
      }
      std::vector<float> rec(86, 0.0f);
      rec[0] = s.secid.SECNO;
      rec[1] = static_cast<float>(s.jobctl.JQCON);
      s.units.write_values(95, {}, rec);
      s.jobctl.IGTOS = 2;
      s.jobctl.IGTOL = 2;
    };
    p.splflo = [](KorwState& s) { s.prfctl.ISPLIT = 2; };
    return p;
  }
};

// A small data set: titles, J1, J2, two sections, EJ.
inline std::vector<std::string> two_sections() {
  return {
      card("NC", {".1", ".1", ".035", ".1", ".3"}),
      card("X1", {"1.0", "4", "100", "200", "", "", "", "", "", ""}),
      card("GR", {"110", "0", "100", "100", "100", "200", "110", "300"}),
      card("X1", {"2.0", "4", "100", "200", "500", "500", "500"}),
      card("GR", {"111", "0", "101", "100", "101", "200", "111", "300"}),
      card("EJ"),
  };
}

}  // namespace korw::test
