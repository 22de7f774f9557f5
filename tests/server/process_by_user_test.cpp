// Serving a caller's requests on real files: the work directory on drive
// C:, two discs in the CD drives D: and E:, requests as the door writes
// them, the sysop's keys scripted and the screen looked at each time the
// server waits for one.
#include "server/process_by_user.h"

#include <gtest/gtest.h>

#include <cctype>

#include <deque>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "exchange/cd_number.h"
#include "exchange/exchange_files.h"
#include "host/host.h"
#include "server/cd_drive.h"
#include "server/serve_file.h"
#include "screen/toolkit_fixture.h"
#include "support/forwarding_file_system.h"
#include "support/scratch_dir.h"
#include "support/zmodem_terminal.h"
#include "tools/zip_comment.h"

namespace kesl::server {
namespace {

namespace fs = std::filesystem;
using testing::Extended;
using testing::Key;

// The sysop's keys; the whole screen is kept each time one is asked for,
// and `shown` is what the terminal shows: the screen at the last Next() or
// Show().
class WatchedKeys : public screen::EventSource {
 public:
  host::LocalInput Next() override {
    const std::string shot = Text();
    shown = shot;
    shots.push_back(shot);
    if (onShot) onShot(shot);
    if (script.empty()) throw screen::InputClosed();
    host::LocalInput next = script.front();
    script.pop_front();
    return next;
  }
  void Show() override { shown = Text(); }
  std::string Text() const {
    std::string text;
    for (int row = 1; row <= host::ScreenModel::kRows; ++row) text += screen->RowText(row) + "\n";
    return text;
  }
  host::ScreenModel* screen = nullptr;
  std::string shown;
  std::function<void(const std::string& shot)> onShot;  // what happens meanwhile
  std::deque<host::LocalInput> script;
  std::vector<std::string> shots;
};

class ServingTest : public ::testing::Test {
 protected:
  ServingTest() {
    dir_.Write("KESL/KESLHOST.CFG", "C: ..\nD: ../games cdrom\nE: ../tools cdrom\n");
    dir_.Write("games/README.TXT", "read me\r\n");
    dir_.Write("games/NOTES.TXT", "some notes");
    dir_.Write("games/ARCADE.ZIP", testing::RandomZip(dir_.path() / "zip", 3000));
    dir_.Write("tools/UTIL/EDIT.TXT", "an editor");
    dir_.Write("tools/README.TXT", "read me first: tools");
    dir_.Write("KESL/COMMENT.TXT", "Served by the KESL board\r\n");
    fs::current_path(dir_.path() / "KESL");
    std::string error;
    host::HostMap map;
    EXPECT_TRUE(host::HostMap::LoadFile("KESLHOST.CFG", &map, &error)) << error;
    host_ = std::make_unique<host::Host>(map);
    keys_.screen = &screen_;
    server_ = std::make_unique<Server>(kit_, host_->files(), host_->commands(), host_->clock());
    server_->hostMap = &host_->map();
    server_->settings.workDir = "C:\\KESL";
    server_->settings.commentFile = "C:\\KESL\\COMMENT.TXT";
    games_ = DiscNumber("D:\\");
    tools_ = DiscNumber("E:\\");
  }
  ~ServingTest() override { fs::current_path(saved_); }

  std::string DiscNumber(const std::string& root) {
    exchange::ListDriveRoot(host_->commands(), root, "NUMBER.DAT");
    const std::string number = std::to_string(exchange::CdNumberOfListingFile(host_->files(), "NUMBER.DAT"));
    fs::remove("NUMBER.DAT");
    return number;
  }
  std::string Read(const std::string& name) const {
    const fs::path path = dir_.path() / "KESL" / name;
    return fs::exists(path) ? testing::ScratchDir::Read(path) : "";
  }
  bool Exists(const std::string& name) const { return fs::exists(dir_.path() / "KESL" / name); }
  std::vector<std::string> Lines(const std::string& name) const {
    std::vector<std::string> lines;
    const std::string text = Read(name);
    for (size_t at = 0, end; (end = text.find("\r\n", at)) != std::string::npos; at = end + 2)
      lines.push_back(text.substr(at, end - at));
    return lines;
  }

  void Keys(std::initializer_list<host::LocalInput> keys) { keys_.script.insert(keys_.script.end(), keys); }
  // Entry n of a list dialog: down to it (the list has the focus), Enter.
  void Entry(int n) {
    for (int i = 1; i < n; ++i) Keys({Extended(host::scan::kDown)});
    Keys({Key("\r")});
  }
  // A drive from the drive list, which holds the host map's drives, then YES.
  void Drive(char letter) {
    int n = 1;
    for (char other = 'A'; other < letter; ++other) n += host_->map().Drive(other) ? 1 : 0;
    Entry(n);
    Keys({Key("\r")});
  }
  // The caller of line n, then OK at "Process File Request for ... ?".
  void Caller(int n) {
    Entry(n);
    Keys({Key("\r")});
  }
  // Line n of the file list, then YES at "Process '...-CD' for ... ?".
  void Disc(int n) {
    Entry(n);
    Keys({Key("\r")});
  }
  bool Shown(const std::string& text, size_t from = 0) const {
    for (size_t i = from; i < keys_.shots.size(); ++i)
      if (keys_.shots[i].find(text) != std::string::npos) return true;
    return false;
  }
  size_t FirstShot(const std::string& text) const {
    for (size_t i = 0; i < keys_.shots.size(); ++i)
      if (keys_.shots[i].find(text) != std::string::npos) return i;
    return keys_.shots.size();
  }
  void ExpectAllKeysUsed() const { EXPECT_TRUE(keys_.script.empty()) << keys_.script.size() << " keys left"; }

  fs::path saved_ = fs::current_path();
  testing::ScratchDir dir_;
  host::ScreenModel screen_;
  WatchedKeys keys_;
  screen::Toolkit kit_{screen_, keys_};
  std::unique_ptr<host::Host> host_;
  std::unique_ptr<Server> server_;
  std::string games_, tools_;
};

// Whether text has the digits and separators of "MM-DD-YYYY" or "MM-DD-YYYY HH:MM:SS".
bool LooksLikeStamp(const std::string& text) {
  static const std::string shape = "99-99-9999 99:99:99";
  if (text.size() != 10 && text.size() != shape.size()) return false;
  for (size_t i = 0; i < text.size(); ++i)
    if (shape[i] == '9' ? !std::isdigit(static_cast<unsigned char>(text[i])) : text[i] != shape[i]) return false;
  return true;
}

bool StampedLine(const std::string& line, const std::string& rest) {
  return line.size() == 19 + rest.size() && LooksLikeStamp(line.substr(0, 19)) && line.substr(19) == rest;
}

class ProcessByUserTest : public ServingTest {
 protected:
  ProcessByUserTest() {
    dir_.Write("KESL/USEROFRL.DAT", "AC8.OLR,ANN,12-20-2026\r\n95E9.OLR,JOHN DOE,12-21-2026\r\n");
    dir_.Write("KESL/AC8.OLR", games_ + ",GAMES,#:\\NOTES.TXT,12-20-2026\r\n");
  }
};

TEST_F(ProcessByUserTest, RequestsOnTwoDiscsAreServedOneDiscAtATime) {
  dir_.Write("KESL/95E9.OLR", games_ + ",GAMES,#:\\ARCADE.ZIP,12-21-2026\r\n" + tools_ +
                                  ",TOOLS,#:\\UTIL\\EDIT.TXT,12-21-2026\r\n" + games_ +
                                  ",GAMES,#:\\README.TXT,12-21-2026\r\n");
  Caller(2);
  Drive('D');
  Disc(1);
  Keys({Key("\r")});  // "More Requests Found !"
  Drive('E');
  Disc(1);
  Keys({Key("\r")});  // "All Requests Processed in:"
  ProcessByUser(*server_);
  ExpectAllKeysUsed();

  EXPECT_TRUE(Shown("Process File Request for JOHN DOE ?"));
  EXPECT_TRUE(Shown("Process 'GAMES-CD' for JOHN DOE ?"));
  const size_t more = FirstShot("More Requests Found !");
  ASSERT_LT(more, keys_.shots.size());
  EXPECT_TRUE(Shown("CD: TOOLS" + std::string(11, ' ') + "  File: E:\\UTIL\\EDIT.TXT", more));
  EXPECT_FALSE(Shown("CD: GAMES", more));
  EXPECT_TRUE(Shown("All Requests Processed in:", more));
  EXPECT_TRUE(Shown("C:\\KESL\\95E9", more));

  // The files are in the waiting directory, listed, logged and counted.
  EXPECT_EQ(Read("95E9/README.TXT"), "read me\r\n");
  EXPECT_EQ(Read("95E9/EDIT.TXT"), "an editor");
  const std::vector<std::string> waiting = {"C:\\KESL\\95E9\\ARCADE.ZIP", "C:\\KESL\\95E9\\README.TXT",
                                            "C:\\KESL\\95E9\\EDIT.TXT"};
  EXPECT_EQ(Lines("95E9.OK"), waiting);
  const std::vector<std::string> log = Lines("KESL_FRS.LOG");
  ASSERT_EQ(log.size(), waiting.size());
  for (size_t i = 0; i < log.size(); ++i)
    EXPECT_TRUE(StampedLine(log[i], " KESL_FRS v1.0: File " + waiting[i] + " --> OK")) << log[i];
  EXPECT_FALSE(Exists("KESL_FRS.ERR"));
  const uintmax_t bytes = fs::file_size(dir_.path() / "KESL/95E9/ARCADE.ZIP") + 9 + 9;
  EXPECT_EQ(Read("USERBASE.DAT"), "Tomas Brell,22ED9,0,0\r\nJOHN DOE,95E9,3," + std::to_string(bytes) + "\r\n");

  // Only the copied archive got the comment.
  const testing::ToolRun comment = testing::RunTool({"unzip", "-z", "95E9/ARCADE.ZIP"});
  EXPECT_NE(comment.out.find("Served by the KESL board"), std::string::npos) << comment.out;
  EXPECT_EQ(testing::RunTool({"unzip", "-tq", "95E9/ARCADE.ZIP"}).status, 0);

  // The caller's request is gone, the other caller's stays; the caller waits once.
  EXPECT_FALSE(Exists("95E9.OLR"));
  EXPECT_EQ(Read("USEROFRL.DAT"), "AC8.OLR,ANN,12-20-2026\r\n");
  const std::vector<std::string> waitLines = Lines("WAITREQF.DAT");
  ASSERT_EQ(waitLines.size(), 1u);
  EXPECT_TRUE(waitLines[0].rfind("JOHN DOE,95E9.OK,", 0) == 0 && LooksLikeStamp(waitLines[0].substr(17)))
      << waitLines[0];
  for (const char* temporary : {"CURRENT.FIL", "REST.REQ", "CD.DAT", "TEMP.OLR", "USEROFRL.NEW", "TEMP.$$$"})
    EXPECT_FALSE(Exists(temporary)) << temporary;
}

TEST_F(ProcessByUserTest, TheWrongDiscIsRefusedAndNothingIsCopied) {
  const std::string request = games_ + ",GAMES,#:\\README.TXT,12-21-2026\r\n";
  dir_.Write("KESL/95E9.OLR", request);
  Caller(2);
  Drive('E');  // the TOOLS disc is in E:
  Disc(1);
  Keys({Key("\r")});  // "Smart Boy !"
  ProcessByUser(*server_);
  ExpectAllKeysUsed();
  EXPECT_TRUE(Shown("As you know, it isn't 'GAMES-CD'."));
  EXPECT_TRUE(Shown("Smart Boy !"));
  EXPECT_FALSE(Exists("95E9"));
  EXPECT_FALSE(Exists("95E9.OK"));
  EXPECT_EQ(Read("95E9.OLR"), request);
  EXPECT_EQ(Lines("USEROFRL.DAT").size(), 2u);
  EXPECT_FALSE(Exists("WAITREQF.DAT"));
}

TEST_F(ProcessByUserTest, AMissingSourceIsReportedLoggedAndDropped) {
  dir_.Write("KESL/95E9.OLR", games_ + ",GAMES,#:\\README.TXT,12-21-2026\r\n" + games_ +
                                  ",GAMES,#:\\GONE.TXT,12-21-2026\r\n" + games_ +
                                  ",GAMES,#:\\NOTES.TXT,12-21-2026\r\n");
  Caller(2);
  Drive('D');
  Disc(1);
  Keys({Key("\r"), Key("\r")});  // the box of the missing file; "All Requests Processed in:"
  ProcessByUser(*server_);
  ExpectAllKeysUsed();
  EXPECT_TRUE(Shown("D:\\GONE.TXT"));
  EXPECT_TRUE(Shown("ERROR: File Not Exist ( 2)"));
  EXPECT_EQ(Lines("95E9.OK"), (std::vector<std::string>{"C:\\KESL\\95E9\\README.TXT", "C:\\KESL\\95E9\\NOTES.TXT"}));
  EXPECT_EQ(Lines("KESL_FRS.LOG").size(), 2u);
  const std::vector<std::string> errors = Lines("KESL_FRS.ERR");
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_TRUE(StampedLine(errors[0], " KESL_FRS v1.0: File D:\\GONE.TXT ERROR: 2")) << errors[0];
  EXPECT_FALSE(Exists("95E9/GONE.TXT"));
  EXPECT_FALSE(Exists("95E9.OLR"));
  EXPECT_EQ(Read("USEROFRL.DAT"), "AC8.OLR,ANN,12-20-2026\r\n");
}

// Paths of a request list that lead off the disc, or whose name part could
// lead off the waiting directory, name no file of the disc: each is shown
// and logged as a missing file, nothing is copied, and it leaves the list
// with the other requests of the disc.
TEST_F(ProcessByUserTest, RequestPathsLeadingOffTheDiscOrTheWaitingDirectoryAreMissingFiles) {
  dir_.Write("KESL/KESL.CFG", "the board's settings\r\n");
  dir_.Write("games/KESL.CFG", "a disc file of that name");
  dir_.Write("games/A KESL.CFG", "a name with a blank");
  testing::ScratchDir outside;  // off every drive
  outside.Write("SECRET.TXT", "not the disc's");
  fs::create_symlink(outside.path() / "SECRET.TXT", dir_.path() / "games/LINKED.TXT");
  games_ = DiscNumber("D:\\");  // the disc as it is now
  const std::vector<std::string> hostile = {"X/../../KESL.CFG", "..\\KESL\\KESL.CFG", "A KESL.CFG", ">..\\KESL.CFG",
                                            "LINKED.TXT"};
  std::string list;
  for (const std::string& path : hostile) list += games_ + ",GAMES,#:\\" + path + ",12-21-2026\r\n";
  dir_.Write("KESL/95E9.OLR", list + games_ + ",GAMES,#:\\README.TXT,12-21-2026\r\n");
  Caller(2);
  Drive('D');
  Disc(1);
  for (size_t i = 0; i < hostile.size(); ++i) Keys({Key("\r")});  // the box of each
  Keys({Key("\r")});                                             // "All Requests Processed in:"
  ProcessByUser(*server_);
  ExpectAllKeysUsed();

  EXPECT_EQ(Read("KESL.CFG"), "the board's settings\r\n");
  EXPECT_EQ(testing::ScratchDir::Read(outside.path() / "SECRET.TXT"), "not the disc's");
  std::vector<std::string> served;
  for (const fs::directory_entry& entry : fs::directory_iterator(dir_.path() / "KESL/95E9"))
    served.push_back(entry.path().filename().string());
  EXPECT_EQ(served, std::vector<std::string>{"README.TXT"});
  EXPECT_EQ(Lines("95E9.OK"), std::vector<std::string>{"C:\\KESL\\95E9\\README.TXT"});
  const std::vector<std::string> errors = Lines("KESL_FRS.ERR");
  ASSERT_EQ(errors.size(), hostile.size());
  for (size_t i = 0; i < hostile.size(); ++i) {
    EXPECT_TRUE(Shown("D:\\" + hostile[i])) << hostile[i];
    EXPECT_TRUE(StampedLine(errors[i], " KESL_FRS v1.0: File D:\\" + hostile[i] + " ERROR: 2")) << errors[i];
  }
  EXPECT_TRUE(Shown("ERROR: File Not Exist ( 2)"));
  EXPECT_FALSE(Exists("95E9.OLR"));
}

// A request list named in USEROFRL.DAT by anything but a plain name of the
// work directory is missing: "Can't find", the line dropped, nothing served
// (an empty caller code would make the work directory the waiting one).
TEST_F(ProcessByUserTest, ARequestListNamedByNoPlainNameIsMissing) {
  dir_.Write("KESL/KESL.CFG", "the board's settings\r\n");
  dir_.Write("games/KESL.CFG", "a disc file of that name");
  games_ = DiscNumber("D:\\");
  const std::string request = games_ + ",GAMES,#:\\KESL.CFG,12-21-2026\r\n";
  for (const char* name : {".OLR", "SUB\\95E9.OLR", "95E9 X.OLR"}) {
    SCOPED_TRACE(name);
    dir_.Write("KESL/USEROFRL.DAT", std::string(name) + ",JOHN DOE,12-21-2026\r\n");
    dir_.Write(std::string("KESL/") + (std::string(name) == "SUB\\95E9.OLR" ? "SUB/95E9.OLR" : name), request);
    Caller(1);
    Keys({Key("\r")});  // "Can't find ..."
    ProcessByUser(*server_);
    ExpectAllKeysUsed();
    EXPECT_TRUE(Shown(std::string("Can't find ") + name));
    EXPECT_EQ(Read("KESL.CFG"), "the board's settings\r\n");
    EXPECT_FALSE(Exists("USEROFRL.DAT"));
    EXPECT_FALSE(Exists("WAITREQF.DAT"));
    EXPECT_FALSE(Exists("USERBASE.DAT"));
    EXPECT_FALSE(Exists(".OK"));
  }
}

// Discs are told apart by their CD numbers, not by their titles: a caller
// asking NOTES.TXT of "SHAREWARE VOL 1" and README.TXT of "SHAREWARE VOL 2"
// (titles alike in their first 14 characters) once got VOL 1's README.TXT
// served in place of VOL 2's.
TEST_F(ProcessByUserTest, DiscsWithTitlesAlikeAreEachServedFromTheirOwnDisc) {
  const std::string second = tools_ + ",SHAREWARE VOL 2,#:\\README.TXT,12-21-2026";
  dir_.Write("KESL/95E9.OLR", games_ + ",SHAREWARE VOL 1,#:\\NOTES.TXT,12-21-2026\r\n" + second + "\r\n");
  Caller(2);
  Drive('D');  // VOL 1, the GAMES disc's number
  Disc(1);
  keys_.onShot = [&](const std::string& shot) {
    if (shot.find("More Requests Found !") == std::string::npos) return;
    EXPECT_EQ(Lines("95E9.OK"), std::vector<std::string>{"C:\\KESL\\95E9\\NOTES.TXT"});
    EXPECT_EQ(Lines("95E9.OLR"), std::vector<std::string>{second});
  };
  Keys({Key("\r")});  // "More Requests Found !"
  Drive('E');  // VOL 2, the TOOLS disc's number
  Disc(1);
  Keys({Key("\r")});  // "All Requests Processed in:"
  ProcessByUser(*server_);
  ExpectAllKeysUsed();
  EXPECT_TRUE(Shown("Process 'SHAREWARE VOL-CD' for JOHN DOE ?"));
  EXPECT_TRUE(Shown("More Requests Found !"));
  EXPECT_EQ(Read("95E9/NOTES.TXT"), "some notes");
  EXPECT_EQ(Read("95E9/README.TXT"), "read me first: tools");
  EXPECT_EQ(Lines("95E9.OK"), (std::vector<std::string>{"C:\\KESL\\95E9\\NOTES.TXT", "C:\\KESL\\95E9\\README.TXT"}));
  EXPECT_FALSE(Exists("KESL_FRS.ERR"));
  EXPECT_FALSE(Exists("95E9.OLR"));
}

// Requests for one disc are served together whatever their titles.
TEST_F(ProcessByUserTest, EveryRequestOfTheDiscIsServedWhicheverLineIsChosen) {
  dir_.Write("KESL/95E9.OLR", games_ + ",ARCADE COLLECTION 1,#:\\README.TXT,12-21-2026\r\n" + games_ +
                                  ",GAMES,#:\\NOTES.TXT,12-21-2026\r\n");
  Caller(2);
  Drive('D');
  Disc(2);
  Keys({Key("\r")});  // "All Requests Processed in:"
  ProcessByUser(*server_);
  ExpectAllKeysUsed();
  EXPECT_TRUE(Shown("Process 'GAMES-CD' for JOHN DOE ?"));
  EXPECT_EQ(Lines("95E9.OK"), (std::vector<std::string>{"C:\\KESL\\95E9\\README.TXT", "C:\\KESL\\95E9\\NOTES.TXT"}));
  EXPECT_FALSE(Exists("95E9.OLR"));
}

TEST_F(ProcessByUserTest, ARequestAddedWhileServingStaysPending) {
  const std::string added = games_ + ",GAMES,#:\\NOTES.TXT,12-21-2026";
  dir_.Write("KESL/95E9.OLR", games_ + ",GAMES,#:\\GONE.TXT,12-21-2026\r\n");
  // While the box of the missing file waits, a door appends a request of the same disc.
  keys_.onShot = [&](const std::string& shot) {
    if (shot.find("File Not Exist") != std::string::npos && Read("95E9.OLR").find(added) == std::string::npos)
      exchange::AppendLine(host_->files(), "95E9.OLR", added);
  };
  Caller(2);
  Drive('D');
  Disc(1);
  Keys({Key("\r"), Key("\r")});  // the missing file; "More Requests Found !"
  Keys({Key("\x1b"), Key("\r")});  // the drive list left: "Cancel ?" YES
  ProcessByUser(*server_);
  ExpectAllKeysUsed();
  EXPECT_TRUE(Shown("More Requests Found !"));
  EXPECT_EQ(Lines("95E9.OLR"), std::vector<std::string>{added});
  EXPECT_EQ(Lines("USEROFRL.DAT").size(), 2u);
}

TEST_F(ProcessByUserTest, CancellingAnywhereLeavesTheRequestsAsTheyWere) {
  const std::string request = games_ + ",GAMES,#:\\README.TXT,12-21-2026\r\n";
  const std::string requests = Read("USEROFRL.DAT");
  dir_.Write("KESL/95E9.OLR", request);
  using KeyList = std::vector<host::LocalInput>;
  auto join = [](std::initializer_list<KeyList> parts) {
    KeyList all;
    for (const KeyList& part : parts) all.insert(all.end(), part.begin(), part.end());
    return all;
  };
  const host::LocalInput tab = Key("\t"), down = Extended(host::scan::kDown), enter = Key("\r");
  const host::LocalInput escape = Key("\x1b");
  const KeyList johnOk = {down, enter, enter};
  const KeyList driveD = {down, enter, enter};  // the second of C:, D: and E:
  struct Case {
    const char* where;
    KeyList keys;
  };
  const std::vector<Case> cases = {
      {"caller list", {escape, enter}},
      {"GO BACK at the caller, then the caller list", {enter, tab, enter, escape, enter}},
      {"Escape at the caller", {enter, escape}},
      {"drive list", join({johnOk, {escape, enter}})},
      {"file list, after GO BACK", join({johnOk, driveD, {escape, tab, enter, escape, enter}})},
  };
  for (const Case& c : cases) {
    keys_.script.assign(c.keys.begin(), c.keys.end());
    ProcessByUser(*server_);
    ExpectAllKeysUsed();
    EXPECT_EQ(Read("USEROFRL.DAT"), requests) << c.where;
    EXPECT_EQ(Read("95E9.OLR"), request) << c.where;
    EXPECT_FALSE(Exists("95E9")) << c.where;
    EXPECT_FALSE(Exists("WAITREQF.DAT")) << c.where;
  }
  EXPECT_TRUE(Shown("Cancel Processing ?"));
  EXPECT_TRUE(Shown("Cancel ?"));
}

TEST_F(ProcessByUserTest, ACallerWaitsOnceAndNoOtherNameCounts) {
  struct Case {
    std::string waiting;  // WAITREQF.DAT before
    bool added;
  };
  const std::vector<Case> cases = {
      {"JOHNNY,1F0.OK,12-01-2026\r\n", true},    // a longer name that begins with the caller's
      {"JOHN,A1B.OK,12-01-2026\r\n", false},      // the caller's own line
      {"", true},
  };
  for (const Case& c : cases) {
    dir_.Write("KESL/USEROFRL.DAT", "A1B.OLR,JOHN,12-21-2026\r\n");
    dir_.Write("KESL/A1B.OLR", games_ + ",GAMES,#:\\NOTES.TXT,12-21-2026\r\n");
    fs::remove(dir_.path() / "KESL/WAITREQF.DAT");
    if (!c.waiting.empty()) dir_.Write("KESL/WAITREQF.DAT", c.waiting);
    Caller(1);
    Drive('D');
    Disc(1);
    Keys({Key("\r")});
    ProcessByUser(*server_);
    ExpectAllKeysUsed();
    const std::vector<std::string> lines = Lines("WAITREQF.DAT");
    ASSERT_EQ(lines.size(), (c.waiting.empty() ? 0u : 1u) + (c.added ? 1u : 0u)) << c.waiting;
    if (c.added) {
      EXPECT_EQ(lines.back().substr(0, 12), "JOHN,A1B.OK,") << c.waiting;
    }
    EXPECT_FALSE(Exists("USEROFRL.DAT")) << c.waiting;  // its only line went, and the empty file with it
  }
}

TEST_F(ProcessByUserTest, MissingRequestsAreSaidSo) {
  // A missing request list: its caller's line goes.
  Caller(2);
  Keys({Key("\r")});
  ProcessByUser(*server_);
  ExpectAllKeysUsed();
  EXPECT_TRUE(Shown("Can't find 95E9.OLR"));
  EXPECT_EQ(Read("USEROFRL.DAT"), "AC8.OLR,ANN,12-20-2026\r\n");
  // No requests at all, or an empty file, which goes.
  for (bool empty : {true, false}) {
    fs::remove(dir_.path() / "KESL/USEROFRL.DAT");
    if (empty) dir_.Write("KESL/USEROFRL.DAT", "");
    keys_.shots.clear();
    Keys({Key("\r")});
    ProcessByUser(*server_);
    ExpectAllKeysUsed();
    EXPECT_TRUE(Shown("No Request Found.")) << empty;
    EXPECT_FALSE(Exists("USEROFRL.DAT"));
  }
}

// Copies that take their time: at each one the terminal shows where the
// serving is, not the screen of the last dialog.
// So is the comment step's line while the archive is rewritten.
class CopyWatch final : public testing::ForwardingFileSystem {
 public:
  CopyWatch(host::FileSystem& real, const WatchedKeys& keys) : ForwardingFileSystem(real), keys_(keys) {}
  int Copy(std::string_view source, std::string_view target) override {
    shownAtCopy.emplace_back(source, ShownRow23());
    return real_.Copy(source, target);
  }
  int OpenNew(std::string_view path, host::File* file) override {
    if (path.ends_with(tools::kZipTemporaryName)) shownAtComment.push_back(ShownRow23());
    return real_.OpenNew(path, file);
  }
  std::vector<std::pair<std::string, std::string>> shownAtCopy;  // source, row 23 on the terminal
  std::vector<std::string> shownAtComment;                       // row 23 when TEMP.$$$ is made

 private:
  std::string ShownRow23() const {
    const std::string& shown = keys_.shown;
    size_t at = 0;
    for (int row = 1; row < 23; ++row) at = shown.find('\n', at) + 1;
    return shown.substr(at, shown.find('\n', at) - at);
  }
  const WatchedKeys& keys_;
};

TEST_F(ProcessByUserTest, EachProgressLineIsOnTheTerminalWhileTheNextCopyRuns) {
  dir_.Write("KESL/95E9.OLR", games_ + ",GAMES,#:\\README.TXT,12-21-2026\r\n" + games_ +
                                  ",GAMES,#:\\NOTES.TXT,12-21-2026\r\n" + games_ +
                                  ",GAMES,#:\\ARCADE.ZIP,12-21-2026\r\n");
  CopyWatch watch(host_->files(), keys_);
  Server server(kit_, watch, host_->commands(), host_->clock());
  server.settings = server_->settings;
  server.hostMap = &host_->map();
  Caller(2);
  Drive('D');
  Disc(1);
  Keys({Key("\r")});  // "All Requests Processed in:"
  ProcessByUser(server);
  ExpectAllKeysUsed();
  auto progress = [](const std::string& name) {
    std::string line = "  Processing C:\\KESL\\95E9\\" + name + " --> OK";
    line.resize(host::ScreenModel::kCols, ' ');
    return line;
  };
  ASSERT_EQ(watch.shownAtCopy.size(), 3u);
  EXPECT_EQ(watch.shownAtCopy[0].first, "D:\\README.TXT");
  using ShownAt = std::pair<std::string, std::string>;
  EXPECT_EQ(watch.shownAtCopy[1], ShownAt("D:\\NOTES.TXT", progress("README.TXT")));
  EXPECT_EQ(watch.shownAtCopy[2], ShownAt("D:\\ARCADE.ZIP", progress("NOTES.TXT")));
  std::string commenting = "  Commenting C:\\KESL\\95E9\\ARCADE.ZIP with C:\\KESL\\COMMENT.TXT ...";
  commenting.resize(host::ScreenModel::kCols, ' ');
  EXPECT_EQ(watch.shownAtComment, std::vector<std::string>{commenting});
  EXPECT_EQ(Lines("95E9.OK").size(), 3u);
}

using ServeFileTest = ServingTest;

TEST_F(ServeFileTest, AFailedCopyOtherThanAMissingFileHasNoReasonAndLeavesNothing) {
  // The waiting directory is missing, so the copy cannot be made (path not found).
  Keys({Key("\r")});
  int64_t bytes = 0;
  EXPECT_FALSE(ServeFile(*server_, "95E9", "D:\\README.TXT", &bytes));
  EXPECT_TRUE(Shown("ERROR:  ( 3)"));
  EXPECT_FALSE(Exists("95E9.OK"));
  const std::vector<std::string> errors = Lines("KESL_FRS.ERR");
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_TRUE(StampedLine(errors[0], " KESL_FRS v1.0: File D:\\README.TXT ERROR: 3")) << errors[0];
}

TEST_F(ServeFileTest, AWaitingDirectoryThatCannotBeMadeIsReported) {
  Keys({Key("\r")});
  EXPECT_FALSE(EnsureWaitingDirectory(*server_, "C:\\KESL\\NO\\95E9"));
  EXPECT_TRUE(Shown("C:\\KESL\\NO\\95E9 ERROR: 3"));
  EXPECT_FALSE(Exists("NO"));
  EXPECT_TRUE(EnsureWaitingDirectory(*server_, WaitingDirectory(*server_, "95E9")));
  EXPECT_TRUE(fs::is_directory(dir_.path() / "KESL/95E9"));
  EXPECT_TRUE(EnsureWaitingDirectory(*server_, WaitingDirectory(*server_, "95E9")));  // already there
}

TEST_F(ServeFileTest, AnArchiveStaysAsCopiedWithoutAUsableCommentFile) {
  ASSERT_TRUE(EnsureWaitingDirectory(*server_, WaitingDirectory(*server_, "95E9")));
  for (const std::string& comment : std::vector<std::string>{"", std::string(32768, 'x')}) {
    fs::remove(dir_.path() / "KESL/COMMENT.TXT");
    if (!comment.empty()) dir_.Write("KESL/COMMENT.TXT", comment);
    int64_t bytes = 0;
    EXPECT_TRUE(ServeFile(*server_, "95E9", "D:\\ARCADE.ZIP", &bytes));
    EXPECT_EQ(bytes, static_cast<int64_t>(fs::file_size(dir_.path() / "games/ARCADE.ZIP")));
    EXPECT_EQ(Read("95E9/ARCADE.ZIP"), testing::ScratchDir::Read(dir_.path() / "games/ARCADE.ZIP"));
    EXPECT_FALSE(Exists("TEMP.$$$"));
  }
}

using ServerCdDriveTest = ServingTest;

TEST_F(ServerCdDriveTest, TheDriveOfTheHostMapIsConfirmedOrTheChoiceCancelled) {
  struct Case {
    std::vector<host::LocalInput> keys;
    std::string root;
  };
  const host::LocalInput tab = Key("\t"), down = Extended(host::scan::kDown), enter = Key("\r");
  const std::vector<Case> cases = {
      {{down, down, enter, enter}, "E:\\"},
      {{enter, tab, enter, down, enter, enter}, "D:\\"},  // GO BACK at C:, then D:
      {{Key("\x1b"), enter}, ""},
      {{Key("\x1b"), tab, enter, enter, Key("\x1b")}, "C:\\"},  // GO BACK at "Cancel ?", C:, Escape accepts
  };
  for (const Case& c : cases) {
    keys_.script.assign(c.keys.begin(), c.keys.end());
    const std::optional<std::string> drive = AskCdDrive(*server_);
    ExpectAllKeysUsed();
    EXPECT_EQ(drive.value_or(""), c.root);
  }
  // The list holds the map's drives C:, D: and E: only.
  const std::string& first = keys_.shots.front();
  EXPECT_NE(first.find("      C:\\"), std::string::npos) << first;
  EXPECT_NE(first.find("      E:\\"), std::string::npos) << first;
  for (const char* unmapped : {"A:\\", "B:\\", "F:\\", "Z:\\"}) EXPECT_FALSE(Shown(unmapped)) << unmapped;
  EXPECT_TRUE(Shown("Your CD is in Drive C:\\ ?"));
}

TEST_F(ServerCdDriveTest, AHostMapWithoutDrivesOffersNone) {
  const host::HostMap empty;
  server_->hostMap = &empty;
  Keys({Key("\r")});
  EXPECT_EQ(AskCdDrive(*server_), std::nullopt);
  ExpectAllKeysUsed();
  EXPECT_TRUE(Shown("No drive in the host map."));
}

TEST_F(ServerCdDriveTest, TheNumberIsTheDiscsAndTheListingGoes) {
  for (const auto& [root, number] : {std::pair{"D:\\", games_}, std::pair{"E:\\", tools_}}) {
    server_->cdRoot = root;
    EXPECT_EQ(std::to_string(ComputeCdNumber(*server_)), number);
    EXPECT_FALSE(Exists("CD.DAT"));
  }
  EXPECT_NE(games_, tools_);
}

}  // namespace
}  // namespace kesl::server
