// Loading the edited file (line size, backup copy, line ends, long lines) and writing it
// back with FILE and SAVE.
#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "editor/tests/session.h"

using namespace miro;
using miro_test::Session;

// Each case goes out twice in one session: SAVE without a name writes over the edited file, then
// FILE writes a second name, so both results are held against the same expected bytes. The first
// line end decides nothing alone here: a file of CR LF lines stays CR LF, and in "T1 A\r\nEJ" the
// unfinished last line gains one too.
TEST(LoadAndWrite, RoundTripsKeepTheFile) {
  struct Case {
    const char* name;
    std::string bytes, written;
    int count;
  } cases[] = {
      {"LF", "T1 A\nX1 1\nEJ\n", "T1 A\nX1 1\nEJ\n", 3},
      {"CR LF", "T1 A\r\nX1 1\r\nEJ\r\n", "T1 A\r\nX1 1\r\nEJ\r\n", 3},
      {"no final line end", "T1 A\r\nEJ", "T1 A\r\nEJ\r\n", 2},
      {"empty lines kept", "A\n\n\nB\n", "A\n\n\nB\n", 4},
      {"trailing blanks dropped", "A   \n  \n", "A\n\n", 2},
      {"empty file", "", "", 0},
      {"lone CR LF line", "\r\n", "\r\n", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Session s;
    std::string deck = s.dir.put("deck", c.bytes);
    EXPECT_EQ(s.run({deck}, "SAVE\nFILE " + s.dir.path + "/copy\n"), 0);
    // I6 pads the count to six columns, so 3 is looked for as "     3 Lines read"; the empty file
    // must report 0.
    EXPECT_TRUE(s.shows(kor::fline("(I6,' Lines read')", {c.count})));
    EXPECT_EQ(s.dir.get("copy"), c.written);
    EXPECT_EQ(s.dir.get("deck"), c.written);
    // By this point SAVE has already rewritten the deck, so a backup taken or refreshed at write
    // time would show the trimmed text instead of the loaded bytes.
    EXPECT_EQ(s.dir.get("MIRO.BUP"), c.bytes);  // the copy as loaded, byte for byte
  }
}

// The size is the smallest of 80, 132 and 256 that holds the longest line: 80 still fits 80, 81
// moves up to 132 and 133 to 256. The long line sits at 150 or at the very end, 300, so a scan of
// only the first lines would settle on 80 and cut it.
TEST(LoadAndWrite, LineSizeFromTheWholeFile) {
  struct Case {
    int longest_at;  // line number of the one long line
    int longest;
    const char* size_line;
  } cases[] = {
      {1, 80, "Line length set to  80 characters  "},
      {150, 81, "Line length set to 132 characters  "},
      {300, 133, "Line length set to 256 characters  "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.longest);
    Session s;
    std::string bytes;
    // Filler lines run to six characters at most ("X1 300"), which leaves the one long line to
    // decide the size.
    for (int i = 1; i <= 300; ++i)
      bytes += (i == c.longest_at ? std::string(size_t(c.longest), 'L') : "X1 " + std::to_string(i)) + "\n";
    std::string deck = s.dir.put("deck", bytes);
    s.run({deck}, "FILE\n");
    EXPECT_TRUE(s.shows(c.size_line));
    EXPECT_FALSE(s.shows("--WARNING: CHARACTERS DETECTED BEYOND LENGTH  80"));
    EXPECT_EQ(s.dir.get("deck"), bytes);  // no line cut
  }
}

TEST(LoadAndWrite, LinesCutByAGivenSizeNeedConsent) {
  Session s;
  std::string bytes = "SHORT\n" + std::string(120, 'Z') + "\n";
  std::string deck = s.dir.put("deck", bytes);
  // The "N" answers the question FILE asks before cutting the original, and the refusal keeps the
  // session open for the next commands. SAVE to another name asks nothing, so the line after it is
  // read as a command; the last FILE names the original and takes "y".
  s.run({deck, "S=100"}, "FILE\nN\nSAVE " + s.dir.path + "/other\nFILE " + deck + "\ny\n");
  EXPECT_TRUE(s.shows("--WARNING: CHARACTERS DETECTED BEYOND LENGTH 100"));
  EXPECT_TRUE(s.shows("  LINES ARE TRUNCATED TO 100 CHARACTERS WITH S=100"));
  EXPECT_TRUE(s.shows("  TO AVOID TRUNCATION, QUIT AND USE AN S VALUE LARGER THAN 100"));
  EXPECT_TRUE(s.shows(" FILE NOT WRITTEN"));
  // Another name is written without asking; the original only after "y".
  EXPECT_EQ(s.dir.get("other"), "SHORT\n" + std::string(100, 'Z') + "\n");
  EXPECT_EQ(s.dir.get("deck"), "SHORT\n" + std::string(100, 'Z') + "\n");
  EXPECT_EQ(s.status, 0);
}

TEST(LoadAndWrite, SmallSizeMessages) {
  Session s;
  std::string deck = s.dir.put("deck", "ABCDEFGHIJKL\n");
  s.run({deck, "S=10"}, "QUIT\n");
  EXPECT_TRUE(s.shows("  LINES ARE TRUNCATED TO 10 CHARACTERS WITH S=10"));
  EXPECT_EQ(s.dir.get("deck"), "ABCDEFGHIJKL\n");  // QUIT leaves the file alone
}

// The missing folder makes the open fail, yet the session must go on to read QUIT.
TEST(LoadAndWrite, FailedWritesLeaveTheFileAlone) {
  Session s;
  std::string deck = s.dir.put("deck", "A\nB\n");
  s.run({deck}, "SAVE " + s.dir.path + "/nodir/out\nQUIT\n");
  EXPECT_TRUE(s.shows("NEW FILE"));
  bool msg = false;
  // The error number is left open; only the text before it and the file label after it must stand
  // on one line.
  for (const auto& l : s.lines())
    msg |= l.rfind("CANNOT OPEN FILE, ERROR =", 0) == 0 && l.find(" FILE = ") != std::string::npos;
  EXPECT_TRUE(msg);
  EXPECT_EQ(s.dir.get("deck"), "A\nB\n");
}

TEST(LoadAndWrite, OnlyRegularFilesAreReplaced) {
  // Binding creates the socket's node in the file system, and the node stays after the descriptor
  // is closed. The copy stops one byte short of the zeroed array, which keeps the path terminated.
  // Returning bind's result gives 0 on success, as mkfifo and mkdir do.
  auto socket_at = [](const std::string& path) {
    int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un a{};
    a.sun_family = AF_UNIX;
    std::strncpy(a.sun_path, path.c_str(), sizeof a.sun_path - 1);
    int r = ::bind(fd, reinterpret_cast<const sockaddr*>(&a), sizeof a);
    ::close(fd);
    return r;
  };
  struct Case {
    const char* name;
    int (*make)(const std::string&);
    mode_t kind;
  } cases[] = {
      {"named pipe", [](const std::string& p) { return ::mkfifo(p.c_str(), 0666); }, S_IFIFO},
      {"socket", +socket_at, S_IFSOCK},
      {"folder", [](const std::string& p) { return ::mkdir(p.c_str(), 0777); }, S_IFDIR},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Session s;
    std::string deck = s.dir.put("deck", "A\nB\n");
    std::string target = s.dir.path + "/target";
    ASSERT_EQ(c.make(target), 0);
    // N and DE remove "A" first, so the deck can only end as "B\n" if the edit survived the
    // refused SAVE.
    EXPECT_EQ(s.run({deck}, "N\nDE\nSAVE " + target + "\nFILE " + deck + "\n"), 0);
    EXPECT_TRUE(s.shows("CANNOT OPEN FILE, ERROR =    5 FILE = " + target));
    EXPECT_TRUE(s.shows(" FILE NOT WRITTEN: IT IS NOT A REGULAR FILE (A DEVICE, A PIPE OR A DIRECTORY)"));
    struct stat st;
    // lstat looks at the node itself; a temporary file renamed over it would show up as a regular
    // file.
    ASSERT_EQ(::lstat(target.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & S_IFMT, c.kind);  // never renamed over
    EXPECT_EQ(s.dir.get("deck"), "B\n") << s.out.str();  // the edit stayed for the next FILE
  }
}

// Renaming a new file over one name would split the pair, leaving the other name on the old text.
// The contents go from 6 bytes to 4 with SAVE, then to 16 with FILE, all in the same inode.
TEST(LoadAndWrite, HardLinkedFilesAreWrittenInPlace) {
  Session s;
  std::string h1 = s.dir.put("h1.dat", "A\nB\nC\n");
  ::chmod(h1.c_str(), 0640);
  std::string h2 = s.dir.path + "/h2.dat";
  ASSERT_EQ(::link(h1.c_str(), h2.c_str()), 0);
  struct stat before, after;
  ASSERT_EQ(::stat(h1.c_str(), &before), 0);
  // Shorter through the edited name, then longer through the other one (DE leaves B current).
  EXPECT_EQ(s.run({h1}, "N\nDE\nSAVE\nI LONGER LINE\nFILE " + h2 + "\n"), 0);
  EXPECT_TRUE(s.shows("FILE EDITED: " + h1));
  EXPECT_TRUE(s.shows("FILE EDITED: " + h2));
  EXPECT_EQ(s.dir.get("h1.dat"), "B\nLONGER LINE\nC\n");
  EXPECT_EQ(s.dir.get("h2.dat"), "B\nLONGER LINE\nC\n");
  ASSERT_EQ(::stat(h2.c_str(), &after), 0);
  // h2 was the last name written, so an unchanged inode with two links shows that neither write
  // detached it.
  EXPECT_EQ(after.st_ino, before.st_ino);
  EXPECT_EQ(after.st_nlink, 2u);
  EXPECT_EQ(after.st_mode & 07777, 0640u);
  for (const auto& e : std::filesystem::directory_iterator(s.dir.path))
    EXPECT_EQ(e.path().filename().string().find(".miro-"), std::string::npos);  // no temporary left
}

TEST(LoadAndWrite, ReplacedFileKeepsItsOwner) {
  if (::geteuid() != 0) GTEST_SKIP() << "only root can give a file to another user";
  Session s;
  std::string deck = s.dir.put("deck", "A\nB\n");
  // The owner must differ from the root user running the test, or a replacement left with its
  // creator's ownership would pass unnoticed.
  ASSERT_EQ(::chown(deck.c_str(), 65534, 65534), 0);
  ::chmod(deck.c_str(), 0640);
  EXPECT_EQ(s.run({deck}, "N\nDE\nFILE\n"), 0);
  EXPECT_EQ(s.dir.get("deck"), "B\n");
  struct stat st;
  ASSERT_EQ(::stat(deck.c_str(), &st), 0);
  EXPECT_EQ(st.st_uid, 65534u);
  EXPECT_EQ(st.st_gid, 65534u);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
}

TEST(LoadAndWrite, LinksModesAndNewFiles) {
  Session s;
  std::string real = s.dir.put("real", "A\n");
  ::chmod(real.c_str(), 0640);
  std::string link = s.dir.path + "/link";
  ASSERT_EQ(::symlink(real.c_str(), link.c_str()), 0);
  // SAVE without a name writes through the symbolic link, so lstat below checks the link and stat
  // the file behind it.
  s.run({link}, "SAVE\nSAVE " + s.dir.path + "/fresh\nQUIT\n");
  struct stat st;
  ASSERT_EQ(::lstat(link.c_str(), &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode));  // the link still names the file
  ASSERT_EQ(::stat(real.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u);
  EXPECT_EQ(s.dir.get("real"), "A\n");
  EXPECT_EQ(s.dir.get("fresh"), "A\n");
  // Journal and backup carry the user's text, and they are readable by their owner alone whatever
  // the mode of the edited file, here 0640.
  ASSERT_EQ(::stat((s.dir.path + "/MIRO.REC").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  ASSERT_EQ(::stat((s.dir.path + "/MIRO.BUP").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST(LoadAndWrite, NewFileStartsWithTheHeadAlone) {
  Session s;
  std::string deck = s.dir.path + "/new.dat";
  s.run({deck}, "FILE\n");
  EXPECT_TRUE(s.shows("New File"));
  EXPECT_TRUE(s.shows("     0 LINES WRITTEN"));
  EXPECT_EQ(s.dir.get("new.dat"), "");
  // The header opens with NEW where an existing file gives OLD, then the line size in three
  // columns: 4 + 4 = 8 characters. The name of the edited file follows and varies by run, so it is
  // not compared.
  EXPECT_EQ(s.dir.get("MIRO.REC").substr(0, 8), "NEW\n 80\n");
}
