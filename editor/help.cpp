// Help file, help programs, help cards, help variables and card help.
#include "editor/help.h"

#include <sys/stat.h>

#include <algorithm>
#include <cctype>

#include "editor/cmd_common.h"
#include "editor/tabs.h"

namespace miro {

namespace {

// The cast to unsigned char is needed because toupper is undefined for a negative char, which a
// byte above 127 can be.
std::string upper(std::string s) {
  for (char& c : s) c = char(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

std::string rtrim(std::string s) {
  s.resize(size_t(lnblnk(s)));
  return s;
}

// Reads one line of a tagged file into an 80-character (or wider) variable; false at the
// end of the file (a last line without a line end is still returned).
bool read_line(int h, BFBLK& blk, std::string& line, size_t width = 80) {
  line.assign(width, ' ');
  int len = 0, st = 0;
  std::string whole;
  BFRDLN(h, line, len, blk, st, &whole);
  if (st > 0 || st == -3) return false;
  if (st == -1 && blk.last_bytes == 0) return false;
  line = padded(whole, std::max(width, whole.size()));
  return true;
}

void file_state_line(Editor& ed, std::string_view what, const char* state,
                     const std::string& path) {
  MSGSCR(ed, "THE " + std::string(what) + " " + state + " " + path);
}

const char* kDefaultDesc =
    "ID FLD1  FIELD2  FIELD3  FIELD4  FIELD5  FIELD6  FIELD7  FIELD8  FIELD9  FIELD10 ";

// The template of the default layout: the id, then ten fields in alternating case so that
// neighbouring fields stay apart.
std::string default_template() {
  // The loop starts at 1 because "TT" already stands for the id. Each field gets one letter per
  // column up to the next start, and the last one runs to column 80 (81 - start letters).
  // template_type cuts a field wherever the letter changes, so A next to a still gives two fields.
  std::string t = "TT";
  const auto& st = default_layout_starts();
  for (size_t i = 1; i < st.size(); ++i) {
    int end = i + 1 < st.size() ? st[i + 1] : 81;
    t.append(size_t(end - st[i]), i % 2 ? 'A' : 'a');
  }
  return t;
}

}  // namespace

// Builds the index of a tagged file in `f`, or keeps the one it has. The file is a header line,
// then one line per tag with its position, then the end mark. Failures write their own message, so
// callers need not add one. `indexed` becomes true only at the very end; until then tag_block
// answers -2 for this file.
int tag_index(Editor& ed, TagFile& f, const std::string& path, std::string_view what) {
  struct stat sb;
  if (::stat(path.c_str(), &sb) != 0) {
    f = TagFile{};
    file_state_line(ed, what, "**** NOT AVAILABLE", path);
    return kTagMissing;
  }
  // Path, time and size must all match for the old index to be kept; this spares reading the file
  // on each help request.
  if (f.indexed && f.path == path && f.mtime == int64_t(sb.st_mtime) &&
      f.size == int64_t(sb.st_size))
    return kTagOk;
  f = TagFile{};
  f.path = path;
  int h = -1, st = 0;
  BFBLK blk;
  BFOPEN(h, path, blk, kBfWordsSmall, st);
  if (st != 0) {
    file_state_line(ed, what, "**** NOT AVAILABLE", path);
    return kTagMissing;
  }
  auto done = [&](int state) {
    BFCLOS(h, blk, st);
    return state;
  };
  std::string line;
  int err = 0;
  int n = 0;
  if (read_line(h, blk, line)) n = INTVAL(line, 10, 2, err);
  // The header is "**", a five-character name, "**", the length n of the end mark, and the mark
  // itself from offset 13. With n at most 60 the mark ends by offset 73, inside the 80 characters
  // that read_line guarantees. A mark of length 0 would match every line as a prefix, hence n < 1
  // is refused. An unreadable first line leaves n at 0 and ends here too.
  if (line.size() < 80 || line.compare(0, 2, "**") != 0 || line.compare(7, 2, "**") != 0 || err ||
      n < 1 || n > 60) {
    file_state_line(ed, what, "CORRUPTED", path);
    return done(kTagCorrupt);
  }
  f.name = line.substr(2, 5);
  f.endmark = line.substr(13, size_t(n));
  for (;;) {
    if (!read_line(h, blk, line)) {
      file_state_line(ed, what, "END OF FILE", path);
      f.tags.clear();
      f.pos.clear();
      return done(kTagEof);
    }
    // This test comes before the limit test below, so a file with exactly kMaxTags tags is still
    // accepted. Only the start of the line is compared; text after the mark is ignored.
    if (line.compare(0, f.endmark.size(), f.endmark) == 0) break;
    if (lnblnk(line) == 0) continue;
    if (int(f.tags.size()) >= kMaxTags) {
      // The index is refused whole: a help file that cannot be read completely is not used.
      MSGOUT(ed, "# OF TAGS EXCEEDS LIMIT****");
      f.tags.clear();
      f.pos.clear();
      return done(kTagTooMany);
    }
    err = 0;
    int p = INTVAL(line, 14, 6, err);
    if (err || p < 1) {
      file_state_line(ed, what, "CORRUPTED", path);
      f.tags.clear();
      f.pos.clear();
      return done(kTagCorrupt);
    }
    // Tags are stored in upper case and eight characters wide, the same form tag_block gives its
    // key. `tags` and `pos` run in parallel and must grow and be cleared together.
    f.tags.push_back(upper(line.substr(0, 8)));
    f.pos.push_back(p);
  }
  f.mtime = int64_t(sb.st_mtime);
  f.size = int64_t(sb.st_size);
  f.indexed = true;
  return done(kTagOk);
}

// Fetches the text lines of one tag, returning 0 when found, -1 when the tag is not in the index
// and -2 when the file is not indexed or cannot be read. It relies on tag_index having filled `f`.
// The file is opened anew for each call, and if a tag occurs twice the first entry wins.
int tag_block(Editor& ed, TagFile& f, std::string_view tag, std::vector<std::string>& lines) {
  (void)ed;
  lines.clear();
  if (!f.indexed) return -2;
  std::string key = padded(upper(std::string(tag.substr(0, std::min<size_t>(tag.size(), 8)))), 8);
  size_t i = 0;
  while (i < f.tags.size() && f.tags[i] != key) ++i;
  if (i == f.tags.size()) return -1;
  int h = -1, st = 0;
  BFBLK blk;
  BFOPEN(h, f.path, blk, kBfWordsSmall, st);
  if (st != 0) return -2;
  int64_t np = 0;
  BFSEEK(h, f.pos[i], np, blk, st);
  if (st != 0) {
    BFCLOS(h, blk, st);
    return -2;
  }
  std::string line;
  // A block without its end mark ends at the end of the file; a runaway block is cut at a
  // size no help text reaches.
  while (lines.size() < 5000 && read_line(h, blk, line)) {
    if (line.compare(0, f.endmark.size(), f.endmark) == 0) break;
    // Trailing blanks are dropped here, so callers that need fixed columns pad the line again, as
    // LODHPG does.
    lines.push_back(rtrim(line));
  }
  BFCLOS(h, blk, st);
  return 0;
}

int HLPFIL(Editor& ed, std::string_view tag, std::vector<std::string>& lines) {
  HELPDATA& hd = ed.ext<HELPDATA>();
  if (tag_index(ed, hd.hlp, ed.fil.hlp, "MIRO HELP FILE") != kTagOk) return -2;
  return tag_block(ed, hd.hlp, tag, lines);
}

int HPGFIL(Editor& ed, std::string_view tag, std::vector<std::string>& lines) {
  HELPDATA& hd = ed.ext<HELPDATA>();
  if (hd.cards.path.empty()) return -2;
  if (tag_index(ed, hd.cards, hd.cards.path, "HELP CARDS FILE") != kTagOk) return -2;
  return tag_block(ed, hd.cards, tag, lines);
}

// --- help cards ----------------------------------------------------------------------------

void template_type(const std::string& templ, int S, TABTYPE& t) {
  std::string l = padded(templ, size_t(S));
  std::vector<int> starts{1}, types{TABTYP(l[0])};
  for (int c = 2; c <= S; ++c) {
    if (l[size_t(c - 1)] == l[size_t(c - 2)]) continue;
    if (starts.size() >= 19) break;  // 20 starts with the end mark: the rest is one field
    starts.push_back(c);
    types.push_back(TABTYP(l[size_t(c - 1)]));
  }
  build_tab_type(t, starts, types, S);
}

static void default_type(Editor& ed, HELPDATA& hd) {
  // Tab type 2 is reserved for the default layout. The id field gets type 1 and the others type 2,
  // so CRDHLP turns data justification off in the id and on in the data fields.
  std::vector<int> types(default_layout_starts().size(), 2);
  types[0] = 1;
  build_tab_type(ed.tab.type[2], default_layout_starts(), types, ed.store.S());
  hd.templ[2] = default_template();
}

// Leaves exactly one card in the table, so that find_card and LODHPG can take front() without a
// further test.
void default_cards(Editor& ed) {
  HELPDATA& hd = ed.ext<HELPDATA>();
  default_type(ed, hd);
  hd.table.assign(1, CARD{"ID", padded(kDefaultDesc, 80), 2});
}

// Loads the cards of one help program. `stat` is 0 when loaded, 1 when the program is not listed
// or names no cards file, 2 when that file is not available, 3 when the list itself is not, and 4
// when the file was refused. On any value but 0 the cards, templates and tab types in use stay as
// they were.
void LODHPG(Editor& ed, const std::string& name_in, int& stat) {
  HELPDATA& hd = ed.ext<HELPDATA>();
  std::string name = padded(upper(name_in), 10);
  // 1. The help-program list.
  int h = -1, st = 0;
  BFBLK blk;
  BFOPEN(h, ed.fil.hpg, blk, kBfWordsSmall, st);
  if (st != 0) {
    file_state_line(ed, "HELP PROGRAM LIST", "**** NOT AVAILABLE", ed.fil.hpg);
    stat = 3;
    return;
  }
  std::string line, cards;
  bool found = false;
  while (!found && read_line(h, blk, line)) {
    // A list line holds the program name at offsets 10 to 19 and the cards file from offset 30.
    // The name was padded to 10 above so that the whole field is compared, not just a prefix.
    if (upper(line.substr(10, 10)) == name) {
      found = true;
      cards = line.size() > 30 ? rtrim(line.substr(30)) : std::string();
      size_t f = cards.find_first_not_of(' ');
      cards = f == std::string::npos ? std::string() : cards.substr(f);
    }
  }
  BFCLOS(h, blk, st);
  if (!found || cards.empty()) {
    stat = 1;
    return;
  }
  // A cards file without a path lies in the accessory directory, else beside the list.
  if (cards.find('/') == std::string::npos) {
    // If the list path has no slash, rfind gives npos, npos + 1 wraps to 0 and the prefix is
    // empty, which leaves the bare file name. `accdir` is joined without a separator, so it must
    // end in a slash itself.
    std::string beside_list = ed.fil.hpg.substr(0, ed.fil.hpg.rfind('/') + 1) + cards;
    cards = !file_exists(ed.fil.accdir + cards) && file_exists(beside_list) ? beside_list
                                                                            : ed.fil.accdir + cards;
  }

  // 2./3. The "<CID>" block into new tables; they replace the old ones only when the whole
  // block was taken.
  TagFile tf;
  int ts = tag_index(ed, tf, cards, "HELP CARDS FILE");
  if (ts == kTagMissing) {
    stat = 2;
    return;
  }
  if (ts != kTagOk) {
    stat = 4;
    return;
  }
  std::vector<std::string> lines;
  // A result of -1, no "<CID>" block, is not an error here: `lines` stays empty, no card is made
  // and the default card is used further down with stat 0.
  int bs = tag_block(ed, tf, "<CID>", lines);
  if (bs == -2) {
    stat = 2;
    return;
  }
  const int S = ed.store.S();
  std::vector<CARD> table;
  std::vector<std::pair<TABTYPE, std::string>> types;  // tab types 3, 4, ...
  bool next_is_template = false, too_many_cards = false;
  for (const std::string& l : lines) {
    if (next_is_template) {
      next_is_template = false;
      // With k templates taken, the next one becomes tab type k + 3, so this test lets numbers up
      // to kMaxTabTypes through. The return leaves before anything has been stored in `hd` or
      // `ed.tab`.
      if (int(types.size()) + 2 >= kMaxTabTypes) {
        MSGOUT(ed, "TAB TYPES EXCEEDS MAX");
        MSGOUT(ed, " HELP CARDS NOT LOADED: " + cards);
        stat = 4;
        return;
      }
      TABTYPE t;
      template_type(l, S, t);
      types.emplace_back(t, padded(l, 80));
      continue;
    }
    // The line after this marker is taken as a template whatever it contains, and applies to the
    // cards that follow it until the next marker.
    if (l.compare(0, 10, "<<FORMAT>>") == 0) {
      next_is_template = true;
      continue;
    }
    if (int(table.size()) >= kMaxCards) {
      too_many_cards = true;
      continue;
    }
    // Cards before the first template use type 2; those after the first use 3, after the second 4.
    // This must agree with the i + 3 used when the types are stored below.
    table.push_back(CARD{padded(l, 2).substr(0, 2), padded(l, 80).substr(0, 80),
                         types.empty() ? 2 : int(types.size()) + 2});
  }
  if (too_many_cards) MSGFMT(ed, "('Too many cards for HELP PROGRAM: max used',I4)", kMaxCards);

  default_type(ed, hd);
  // Types of an earlier load with higher numbers may remain, but no card in the new table refers
  // to them.
  for (size_t i = 0; i < types.size(); ++i) {
    ed.tab.type[i + 3] = types[i].first;
    hd.templ[i + 3] = types[i].second;
  }
  hd.cards = tf;
  hd.table = std::move(table);
  // Forgetting the last card makes the next CRDHLP draw again, even if the cursor line has the
  // same id as before.
  hd.last_card.clear();
  hd.cards_loaded = true;
  if (hd.table.empty()) {
    MSGOUT(ed, "No HELP CARDS available - DEFAULT USED");
    default_cards(ed);
  }
  ed.tab.current_type = hd.table.front().type;
  stat = 0;
}

// Matches the first two characters of `id` exactly, case included, so callers may pass a whole
// line. An unknown id gets the first card. The reference points into the table and is good only
// until the table is next replaced by LODHPG or default_cards.
const CARD& find_card(Editor& ed, std::string_view id) {
  HELPDATA& hd = ed.ext<HELPDATA>();
  if (hd.table.empty()) default_cards(ed);
  std::string k = padded(id.substr(0, std::min<size_t>(2, id.size())), 2);
  for (const CARD& c : hd.table)
    if (c.id == k) return c;
  return hd.table.front();
}

// Maps a 1-based column to its 1-based field number; 0 means the column is outside the layout.
static int field_at(const TABTYPE& t, int col) {
  if (col < 1 || col >= int(t.field_of_col.size())) return 0;
  return t.field_of_col[size_t(col)];
}

// Does two jobs: it sets the tab type and data justification for the cursor position on every
// call, and draws the card's description and template on `row` and `row + 1` only when the id
// changed or `force` is set. True means that something was drawn.
bool CRDHLP(Editor& ed, std::string_view line, int col, Screen& s, int row, int attr,
            bool force) {
  HELPDATA& hd = ed.ext<HELPDATA>();
  const CARD& c = find_card(ed, line);
  ed.tab.current_type = c.type;
  const TABTYPE& t = ed.tab.type[size_t(c.type)];
  int f = field_at(t, col);
  // Outside any field the justification flag keeps its former value.
  if (f >= 1 && f <= int(t.types.size())) {
    int ft = t.types[size_t(f - 1)];
    ed.tab.data_justify = ft == 2 || ft == 3;
  }
  std::string id = padded(line.substr(0, std::min<size_t>(2, line.size())), 2);
  if (!force && id == hd.last_card) return false;
  hd.last_card = id;
  VIDSTA(s, padded(c.desc, 80), attr, 80, row, 0);
  std::string tp = hd.templ[size_t(c.type)];
  if (tp.empty()) tp = default_template();
  VIDSTA(s, padded(tp, 80), attr, 80, row + 1, 0);
  return true;
}

// Builds the help variable name from the id and the field number less one, because field 1 is the
// id itself. On a PI line a column in field 3 gives "PI2", and a column in field 1 gives plain
// "PI". A line with a blank id gives an empty tag.
std::string hv_tag(Editor& ed, std::string_view line, int col) {
  const CARD& c = find_card(ed, line);
  std::string id = upper(padded(line.substr(0, std::min<size_t>(2, line.size())), 2));
  id.resize(size_t(lnblnk(id)));
  if (id.empty()) return id;
  int f = field_at(ed.tab.type[size_t(c.type)], col);
  if (f > 1) id += std::to_string(f - 1);
  return id;
}

// --- commands ------------------------------------------------------------------------------

// Waits after a screenful of help; false when the user asked to stop.
static bool help_page(Editor& ed, int& count, bool quit_allowed) {
  // Command files and replays never wait here, as no user is there to press a key.
  if (++count < kHelpPage || ed.flg.cmdfile || ed.flg.replay) return true;
  count = 0;
  if (quit_allowed)
    MSGSCR(ed, "   ---<< Press any key to continue, or \"Q\" to quit help >>---");
  else
    MSGSCR(ed, "---<< Press the SPACE bar to continue >>---");
  ed.con.flush();
  for (;;) {
    int ch, scan;
    KBDGET(ed.con, 'Y', 'N', 'N', 'N', ch, scan);
    // End of input has to stop the help even where quitting is not offered; otherwise the loop
    // would wait for a space that cannot come.
    if (ch == kEndOfInput) return false;
    if (quit_allowed) return ch != 'Q' && ch != 'q';
    if (ch == ' ') return true;
  }
}

void CMHELP(Editor& ed, bool) {
  std::string topic;
  const std::string& l = ed.cmd.line;
  if (!l.empty() && l[0] == '?') {
    // Both "?copy" and "? copy from" give the topic COPY: the words are split after the question
    // mark and only the first is used.
    std::vector<std::string> w = words_of(std::string_view(l).substr(1));
    if (!w.empty()) topic = w[0];
  } else {
    topic = operand_word(ed);
  }
  // Eight characters is the width of a tag in the index, so a longer topic is found by its first
  // eight.
  topic = upper(topic.substr(0, std::min<size_t>(topic.size(), 8)));
  if (topic.empty()) topic = "INDEX";
  std::vector<std::string> lines;
  int st = HLPFIL(ed, topic, lines);
  if (st == -2) return;  // the file's state line has been written
  if (st == -1) {
    MSGSCR(ed, " -------------------------------");
    MSGSCR(ed, "\" THERE IS NO HELP FOR \"" + topic);
    MSGSCR(ed, " -------------------------------");
    return;
  }
  int count = 0;
  for (const std::string& t : lines) {
    MSGSCR(ed, t);
    if (!help_page(ed, count, true)) break;
  }
}

static void list_programs(Editor& ed) {
  int h = -1, st = 0;
  BFBLK blk;
  BFOPEN(h, ed.fil.hpg, blk, kBfWordsSmall, st);
  if (st != 0) {
    file_state_line(ed, "HELP PROGRAM LIST", "**** NOT AVAILABLE", ed.fil.hpg);
    return;
  }
  MSGOUT(ed, "The HP command provides input line help ");
  MSGOUT(ed, "for the following programs:");
  std::string line;
  while (read_line(h, blk, line)) {
    std::string n = rtrim(line.substr(10, 10));
    if (!n.empty()) MSGOUT(ed, "     " + n);
  }
  BFCLOS(h, blk, st);
}

void CMHPRG(Editor& ed, bool) {
  HELPDATA& hd = ed.ext<HELPDATA>();
  // Skips the two command letters. substr throws when the line is shorter than that, so the
  // command must be called with at least two characters in the line.
  std::vector<std::string> w = words_of(std::string_view(ed.cmd.line).substr(2));
  if (w.size() > 1) {
    MSGOUT(ed, "Illegal use of HP command");
    return;
  }
  std::string op = w.empty() ? std::string() : upper(w[0]);
  if (op.empty() || op == "LISTIM") {
    list_programs(ed);
    return;
  }
  if (op == "OFF") {
    // Only the switches change; the loaded cards stay, so ON can bring them back without reading
    // the files again.
    ed.hlp.on = false;
    ed.tab.data_justify = false;
    MSGOUT(ed, "Data Justification turned OFF");
    return;
  }
  if (op == "ON") {
    if (!hd.cards_loaded) return;
    ed.hlp.on = true;
    ed.tab.data_justify = true;
    MSGOUT(ed, "Data Justification turned ON");
    return;
  }
  std::string name = op.substr(0, std::min<size_t>(op.size(), 6));
  int st = 0;
  LODHPG(ed, name, st);
  switch (st) {
    case 0:
      // The program name is set only after a successful load. After a failure the old name goes on
      // matching the old cards, which LODHPG has left in place.
      ed.hlp.program = name;
      ed.hlp.on = true;
      MSGOUT(ed, "Help cards loaded");
      break;
    case 1:
      MSGOUT(ed, "NO HELP CARDS AVAILABLE FOR PROGRAM " + name);
      break;
    case 2:
      MSGOUT(ed, "HELP PROGRAM FILE NOT AVAILABLE: " + name);
      break;
    default:
      break;  // the file's own message has been written
  }
}

void show_hv(Editor& ed, const std::string& tag) {
  HELPDATA& hd = ed.ext<HELPDATA>();
  // The window callback is used only in full screen and only if one has been set; otherwise the
  // text goes out as ordinary messages.
  bool window = ed.flg.fsactive && hd.hv_window;
  if (ed.hlp.program.empty()) {
    std::vector<std::string> m{window ? "Help Program (HP) not set - Press the SPACE bar to continue."
                                      : "Help Program (HP) not set."};
    if (window) hd.hv_window(ed, m);
    else MSGOUT(ed, m[0]);
    return;
  }
  std::vector<std::string> lines;
  int st = HPGFIL(ed, tag, lines);
  if (st == -2) return;
  // The notice replaces the empty result, so that it takes the same route as real help text,
  // window or messages.
  if (st == -1) lines = {"\" There is no Help Variable (HV) for: \"" + tag};
  if (window) {
    hd.hv_window(ed, lines);
    return;
  }
  int count = 0;
  for (const std::string& t : lines) {
    MSGOUT(ed, t);
    if (!help_page(ed, count, false)) break;
  }
}

void CMHVAR(Editor& ed, bool) {
  std::string tag = operand_word(ed);
  if (tag.empty()) {
    // The head has no text of its own, so a blank line stands in for it. Column 1 lies in the id
    // field, so without an operand the help is for the card as a whole; a single field needs its
    // tag typed, such as PI2.
    std::string line = ed.store.current == kHead ? std::string(80, ' ')
                                                 : get_line(ed, ed.store.current);
    tag = hv_tag(ed, line, 1);
  }
  show_hv(ed, upper(tag.substr(0, std::min<size_t>(tag.size(), 8))));
}

MIRO_COMMAND(CMHELP);
MIRO_COMMAND(CMHPRG);
MIRO_COMMAND(CMHVAR);

}  // namespace miro
