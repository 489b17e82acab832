// A profile-program state for the tests of the section records: the listing on unit 6 in a
// scratch directory and TAPE91 filled with the card images a test gives.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "lib/stop.h"
#include "lib/units.h"
#include "profile/control/blocks.h"
#include "profile/control/cardio.h"
#include "profile/control/tests/job_fixture.h"
#include "profile/reports/pagehd.h"

namespace korw::test {

namespace fs = std::filesystem;

// A card image from an id and field texts, each right-justified in its field.
inline std::string crd(const std::string& id, const std::vector<std::string>& f = {}) {
  return card(id, f);
}

// A section of five ground points (0,20,30,40,60) with its two end points, banks at points 3
// and 5.
inline void five_point_section(KorwState& s) {
  const float sta[] = {0, 0, 20, 30, 40, 60, 60.001f};
  const float el[] = {150, 100, 95, 90, 95, 100, 150};
  s.secid.NUMST = 7;
  for (int i = 0; i < 7; ++i) {
    s.xsect.STA[i + 1] = sta[i];
    s.xsect.EL[i + 1] = el[i];
  }
  s.xsect.NLCH = 3;
  s.xsect.NRBEL = 5;
}

class Sect {
 public:
  Sect() {
    setenv("SOURCE_DATE_EPOCH", "1766750400", 1);
    std::string t = (fs::temp_directory_path() / "psect_testXXXXXX").string();
    char* d = mkdtemp(t.data());
    dir_ = d ? fs::path(d) : fs::temp_directory_path();
    st_ = std::make_unique<KorwState>();
    open(6, (dir_ / "listing.out").string(), kor::Status::Unknown);
    open(91, (dir_ / "TAPE91").string(), kor::Status::Unknown);
    open(16, (dir_ / "TAPE16").string(), kor::Status::Unknown);
    st_->cardim.IU91 = 91;
    PAGEHD(*st_, 0, kPageInit, 0, 0, 0, 6);
    st_->qsplit.FQ = 1.0f;
    st_->qsplit.INQ = 2;
    st_->ntable.NCREAD = true;
    st_->prfctl.ISPLIT = -1;
  }
  ~Sect() {
    st_.reset();
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  KorwState& st() { return *st_; }

  // TAPE91 holds these card images, read from the start.
  void tape(const std::vector<std::string>& cards) {
    auto& u = st_->units;
    u.rewind(91);
    for (const auto& c : cards) u.write_record(91, c);
    u.endfile(91);
    u.rewind(91);
    st_->cardim.IREC91 = 0;
  }
  // The current record (id and fields) as the section loop hands it to a reader.
  void load(const std::string& c) {
    CardImage ci;
    ci.text = card80(c);
    CardFields F;
    std::string id;
    CARDRD(*st_, ci, id, F);
    st_->recid.ID = id;
    for (int k = 1; k <= 10; ++k) st_->cardim.F[k] = F[k - 1];
  }
  // The next record left on TAPE91 ("" at its end).
  std::string next91() {
    std::string r;
    if (st_->units.read_record(91, r) != 0) return "";
    return r.substr(0, 2);
  }
  std::vector<std::string> listing() {
    st_->units.flush(6);
    std::ifstream in(dir_ / "listing.out");
    std::vector<std::string> out;
    for (std::string l; std::getline(in, l);) out.push_back(l);
    return out;
  }
  // Number of listing lines that contain the text.
  int count(const std::string& text) {
    auto l = listing();
    return static_cast<int>(std::count_if(l.begin(), l.end(), [&](const std::string& s) {
      return s.find(text) != std::string::npos;
    }));
  }
  bool has(const std::string& text) { return count(text) > 0; }
  // The line that contains the text ("" when none).
  std::string line(const std::string& text) {
    for (const auto& s : listing())
      if (s.find(text) != std::string::npos) return s;
    return "";
  }

 private:
  void open(int unit, const std::string& name, kor::Status status) {
    kor::OpenSpec spec;
    spec.name = name;
    spec.status = status;
    ASSERT_EQ(st_->units.open(unit, spec), 0) << "unit " << unit;
  }
  fs::path dir_;
  std::unique_ptr<KorwState> st_;
};

}  // namespace korw::test
