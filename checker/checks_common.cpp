// The checkers' state, their finding writer, the field-rule vocabulary and the reader of
// record sets that run over several cards.
#include "checker/checks_common.h"

#include <memory>

namespace vetta::chk {

// Reads card fields and multi-card record sets for the checkers, tests the values against rule
// tables and writes the findings. A checker usually passes its set to read_set(), which loads each
// card through fields(), and may run the flat value list through apply(), where a Test that holds
// sends the rule's message to emit(). The working state is one CHKST held in v.ext; starting
// afresh replaces the whole object, so references taken from state() earlier must not be used
// afterwards.
void reset_state(Vetta& v) { v.ext = std::make_shared<CHKST>(); }

void emit(Vetta& v, Line form, const Message& m, const kor::Items& values) {
  const int unit = form.kind == Line::B ? kBufferUnit : kReportUnit;
  for (const std::string& line : render(m, form, values)) put(v, unit, "(A)", {line});
  put(v, unit, "(' ')");
}

void say2(Vetta& v, Line form, std::string_view key, const kor::Items& values) {
  say(v, form, key, values);
}

void say2_echo(Vetta& v, Line form, std::string_view key, const kor::Items& values) {
  say_echo(v, form, key, values);
}

bool Test::operator()(float x) const {
  switch (kind) {
    case Lt: return x < a;
    case Le: return x <= a;
    case Gt: return x > a;
    case Ge: return x >= a;
    case Outside: return x < a || x > b;
    case OutLeGt: return x <= a || x > b;
    case OutLtGe: return x < a || x >= b;
    case NonzeroAbsOutside: return x != 0.0f && (std::fabs(x) < a || std::fabs(x) > b);
    case NonzeroOutside: return x != 0.0f && (x < a || x > b);
    case AbsOutside: return std::fabs(x) < a || std::fabs(x) > b;
    case NotIn:
      for (int i = 0; i < nset; ++i)
        if (x == set[static_cast<size_t>(i)]) return false;
      return true;
    case LtNot: return x < a && x != b;
    case Always: return true;
  }
  return false;
}

void apply(Vetta& v, Line form, std::span<const float> vals, std::span<const Rule> rules) {
  for (const Rule& r : rules) {
    // A rule for a position beyond the values at hand is passed over, so one table can serve lists
    // of different length.
    if (r.at < 0 || static_cast<size_t>(r.at) >= vals.size()) continue;
    const float x = vals[static_cast<size_t>(r.at)];
    if (!r.test(x)) continue;
    if (r.integer) {
      emit(v, form, r.msg, {INTF(x)});
    } else {
      emit(v, form, r.msg, {x});
    }
  }
}

bool fields(Vetta& v, std::array<float, 10>& F, bool buffered) {
  bool err = false;
  RDFLD(v, v.card, F, err, buffered);
  return !err;
}

SetRead read_set(Vetta& v, const SetLayout& lay) {
  SetRead r;
  r.vals.reserve(lay.capacity);
  auto take = [&](int from) {
    std::array<float, 10> F{};
    // With later_from 2, a first card and one continuation card give 10 + 9 = 19 values.
    fields(v, F, lay.buffered);  // an unreadable card keeps its place with zeros
    for (int i = from - 1; i < 10; ++i) {
      if (r.vals.size() < lay.capacity) r.vals.push_back(F[static_cast<size_t>(i)]);
    }
  };
  r.cards = 1;
  take(1);
  if (lay.after_first) {
    std::vector<float> first = r.vals;
    first.resize(lay.capacity, 0.0f);
    lay.after_first(first);
  }
  for (;;) {
    next_card(v);
    if (v.card.ID != lay.id) break;
    // The extra card is not counted, so every further one draws the finding again, unless
    // stop_at_extra leaves the first of them as the current card.
    if (r.cards >= lay.max_cards) {
      if (lay.extra_value >= 0) {
        say2(v, lay.form, lay.extra_key, {lay.extra_value});
      } else {
        say2(v, lay.form, lay.extra_key);
      }
      if (lay.stop_at_extra) break;
      continue;
    }
    ++r.cards;
    take(lay.later_from);
  }
  r.vals.resize(lay.capacity, 0.0f);
  return r;
}

}  // namespace vetta::chk
