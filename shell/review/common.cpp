/*
 * Gives the module drivers their shared steps: three gates that show their own message box and
 * return false, the writers of four structure lists, and the split of an ET field. A driver passes
 * the gates first, since the writers index the sections of a filled WorkCopy. The positions held
 * in a Structure are indices into that same copy's sections, so the list and the copy must belong
 * together.
 */
#include "shell/review/common.h"

#include <cmath>
#include <cstdio>

#include "shell/review/num.h"

namespace vistra {

bool module_may_run(const ReviewSession& s, const Sinks& sinks, const char* select_text) {
  if (s.input_name.empty()) {
    sinks.show(Icon::Information, {"No input file defined."});
    return false;
  }
  if (!s.single_run_done) {
    sinks.show(Icon::Exclamation, {select_text});
    return false;
  }
  return true;
}

bool listing_guard(const std::string& path, Listing& l, const Sinks& sinks) {
  // The summary is looked for after a successful read; a negative result counts as no summary and
  // gets the same box as a failed read.
  if (!l.read(path) || l.summary() < 0) {
    sinks.show(Icon::Exclamation, {"KOR-W program cannot create an output file.",
                                   "Please use VETTA program to check the input file."});
    return false;
  }
  return true;
}

bool read_work_copy(const std::string& path, WorkCopy& w, const Sinks& sinks) {
  std::string err;
  if (!w.read(path, &err)) {
    sinks.show(Icon::Exclamation, {err, "Please revise the input file."});
    return false;
  }
  return true;
}

void write_structure_files(const ReviewSession& s, const WorkCopy& w,
                           const std::vector<Structure>& list) {
  if (std::FILE* f = std::fopen(s.work("XXXXXSTR.TMP").c_str(), "w")) {
    for (const Section& sec : w.sections)
      if (!sec.descriptor.empty()) {
        std::string n = num_text(sec.secno.v);
        // Right-aligns the number in 10 columns; a longer one is kept whole and pushes the
        // descriptor right.
        if (n.size() < 10) n.insert(0, 10 - n.size(), ' ');
        std::fprintf(f, "%s%s\n", n.c_str(), sec.descriptor.c_str());
      }
    std::fclose(f);
  }
  auto secno = [&](int p) { return p == kNoSection ? std::string() : num_text(w.sections[size_t(p)].secno.v); };
  if (std::FILE* f = std::fopen(s.work("XXXBRSTR.TMP").c_str(), "w")) {
    for (const Structure& st : list) {
      std::string l = st.code + " ";
      for (int p : st.pos) {
        // An absent position prints as 0 here but as 99999 in the run control lists.
        std::string n = p == kNoSection ? "0" : secno(p);
        if (n.size() < 8) n.insert(0, 8 - n.size(), ' ');
        l += n;
      }
      std::fprintf(f, "%s\n", l.c_str());
    }
    std::fclose(f);
  }
  // The run control's lists: BRSTRUC.TMP as the deck gives the structures, BRSTR.TMP merged.
  auto run_list = [&](const char* name, const std::vector<Structure>& structures) {
    std::FILE* f = std::fopen(s.work(name).c_str(), "w");
    if (!f) return;
    for (const Structure& st : structures) {
      std::string l = "\"" + st.code + "\"";
      // Writes seven positions per structure: shorter lists are filled up with 99999, and
      // positions past the seventh are left out.
      for (size_t k = 0; k < 7; ++k) {
        const int p = k < st.pos.size() ? st.pos[k] : kNoSection;
        l += "," + (p == kNoSection ? std::string("99999") : secno(p));
      }
      std::fprintf(f, "%s\n", l.c_str());
    }
    std::fclose(f);
  };
  run_list("BRSTRUC.TMP", raw_structure_list(w));
  run_list("BRSTR.TMP", list);
}

EtValue split_et(const Num& v) {
  EtValue e;
  // A blank or zero field leaves given false, which lets a caller keep the value already in force.
  if (v.blank || v.v == 0) return e;
  e.given = true;
  const double a = std::fabs(v.v);
  const int m = int(a + 0.01);
  const double f = a - m;
  // The added 0.01 offsets binary fractions: 10.1 leaves 0.0999..., which times 10 would truncate
  // to 0 instead of method 1. For 10.41 the method is 4, the option 1 and the target 10.
  e.method = int(10.0 * f + 0.01);
  e.option = int(100.0 * f - 10 * e.method + 0.01);
  e.target = v.v < 0 ? -m : m;
  return e;
}

void remove_file(const std::string& path) { std::remove(path.c_str()); }

}  // namespace vistra
