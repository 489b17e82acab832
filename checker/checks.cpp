// The table of record checkers and what happens for a record that has no checker yet.
#include "checker/checks.h"

#include <algorithm>
#include <array>

#include "checker/vetta.h"

namespace vetta {

CheckTable& CheckTable::program() {
  static CheckTable table;
  return table;
}

void CheckTable::add(std::string_view name, Checker fn) { table_[std::string(name)] = fn; }

Checker CheckTable::find(std::string_view name) const {
  auto it = table_.find(name);
  return it == table_.end() ? nullptr : it->second;
}

bool is_set_id(std::string_view id) {
  return std::find(std::begin(kSetIds), std::end(kSetIds), id) != std::end(kSetIds);
}

namespace {

// Without a checker, a set's cards are passed over: every following card of the same id
// (CI and C1 cards together) belongs to it.
void skip_set(Vetta& v, std::string_view name) {
  auto same = [&](const std::string& id) {
    if (name == "CI") return id == "CI" || id == "C1";
    return id == name;
  };
  do {
    next_card(v);
  } while (same(v.card.ID));
}

// Without an X1 checker the section number is still taken, so that the findings waiting
// for it are printed with it.
void default_x1(Vetta& v) {
  std::array<float, 10> F{};
  bool err = false;
  RDFLD(v, v.card, F, err);
  if (err) {
    flush_buffer(v);
    return;
  }
  v.prof.SECNO = F[0];
  v.sect.X1READ = true;
  REPLAY(v, F[0]);
}

}  // namespace

void CheckTable::run(std::string_view name, Vetta& v) const {
  if (Checker fn = find(name)) {
    const int64_t before = v.card.NREAD;
    fn(v);
    // A set checker must leave its set behind; one that read nothing would have the
    // machine meet the same card again and again.
    if (is_set_id(name) && v.card.NREAD == before) skip_set(v, name);
    return;
  }
  if (name == "X1") {
    default_x1(v);
  } else if (is_set_id(name)) {
    skip_set(v, name);
  }
}

}  // namespace vetta
