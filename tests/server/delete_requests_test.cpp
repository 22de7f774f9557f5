// The sysop's deletions of pending requests and old waiting files, on real
// files, with scripted keys and a look at the screen at every key.
#include "server/delete_requests.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "server/server_fixture.h"
#include "support/forwarding_file_system.h"
#include "support/held_by_another.h"
#include "text/fields.h"

namespace kesl::server {
namespace {

using testing::Extended;
using testing::Key;
using testing::ScreenText;
using testing::ScreenWatch;
using testing::ServerFixture;

// Keeps row 23 as it is at each deletion, so each progress line can be
// seen before the next one covers it.
class RowAtDelete final : public testing::ForwardingFileSystem {
 public:
  RowAtDelete(host::FileSystem& real, const ServerFixture& f) : ForwardingFileSystem(real), f_(f) {}
  int Delete(std::string_view path) override {
    deletes.emplace_back(std::string(path), text::TrimRight(f_.Text(23, 1, 80)));
    return real_.Delete(path);
  }
  std::vector<std::pair<std::string, std::string>> deletes;  // name, row 23 then

 private:
  const ServerFixture& f_;
};

class DeleteRequests : public ::testing::Test {
 protected:
  void Run(void (*action)(Server&)) {
    watch.screens.clear();
    action(server);
    EXPECT_EQ(f.events().left(), 0u);
  }
  bool Shown(size_t key, const std::string& text) const {
    return key < watch.screens.size() && watch.screens[key].find(text) != std::string::npos;
  }

  ServerFixture f;
  ScreenWatch watch{f};
  RowAtDelete files{f.server().files, f};
  screen::Toolkit kit{f.screen(), watch};
  Server server{kit, files, f.server().commands, f.server().clock};
};

constexpr char kThreeRequests[] =
    "1F0.OLR,ANN SMITH,12-28-2026\r\n95E9.OLR,JOHN DOE,12-29-2026\r\nB0B.OLR,BOB,12-30-2026\r\n";
constexpr char kThreeWaiting[] =
    "ANN SMITH,1F0.OK,12-28-2026\r\nJOHN DOE,95E9.OK,12-29-2026\r\nBOB,B0B.OK,12-30-2026\r\n";

TEST_F(DeleteRequests, TheOnlyRequestLeavesAnEmptyFileThatTheNextCallDeletes) {
  f.dir().Write("USEROFRL.DAT", "95E9.OLR,A CALLER WITH A VERY LONG NAME,12-30-2026\r\n");
  f.dir().Write("95E9.OLR", "1234,GAMES,E:\\A.ZIP,12-30-2026\r\n");
  f.Script(Key("\r"), Key("\r"));  // the first line; OK
  Run(DeleteUserRequest);
  EXPECT_TRUE(Shown(0, "A CALLER WITH A VERY  File: 95E9.OLR      Date: 12-30-2026"));
  EXPECT_TRUE(Shown(0, "  1 Requests Found."));
  EXPECT_TRUE(Shown(1, "Delete A CALLER WITH A VERY File Request ?"));
  ASSERT_TRUE(f.Exists("USEROFRL.DAT"));
  EXPECT_EQ(f.Read("USEROFRL.DAT"), "");
  EXPECT_FALSE(f.Exists("95E9.OLR"));
  EXPECT_FALSE(f.Exists("USEROFRL.NEW"));

  f.Script(Key("\r"));
  Run(DeleteUserRequest);
  EXPECT_TRUE(Shown(0, "No Request Found."));
  EXPECT_FALSE(f.Exists("USEROFRL.DAT"));
}

TEST_F(DeleteRequests, OldFilesGoEachShownOnRow23ThenTheListAndTheEmptyRecordFile) {
  f.dir().Write("WAITREQF.DAT", "JOHN DOE,95E9.OK,12-29-2026\r\n");
  f.dir().Write("95E9/ONE.ZIP", "1");
  f.dir().Write("95E9/TWO.ZIP", "2");
  f.dir().Write("95E9.OK", "95E9\\ONE.ZIP\r\n95E9\\GONE.ZIP\r\n95E9\\TWO.ZIP\r\n");  // one collected already
  f.Script(Key("\r"), Key("\r"));
  Run(DeleteOldFiles);
  EXPECT_TRUE(Shown(0, "  1 Record(s) Found."));
  EXPECT_TRUE(Shown(1, "Delete JOHN DOE Old Files ?"));
  EXPECT_FALSE(f.Exists("WAITREQF.DAT"));
  EXPECT_FALSE(f.Exists("WAITREQF.NEW"));
  EXPECT_FALSE(f.Exists("95E9.OK"));
  EXPECT_FALSE(f.Exists("95E9/ONE.ZIP"));
  EXPECT_FALSE(f.Exists("95E9/TWO.ZIP"));
  EXPECT_TRUE(std::filesystem::is_directory(f.dir().path() / "95E9"));
  // Each deletion finds the progress line of the one before it.
  const std::vector<std::pair<std::string, std::string>> expected = {
      {"WAITREQF.DAT", "  1 Record(s) Found."},
      {"WAITREQF.NEW", "  1 Record(s) Found."},
      {"95E9\\ONE.ZIP", "  1 Record(s) Found."},
      {"95E9\\GONE.ZIP", "  Processing 95E9\\ONE.ZIP --> OK"},
      {"95E9\\TWO.ZIP", "  Processing 95E9\\GONE.ZIP --> OK"},
      {"95E9.OK", "  Processing 95E9\\TWO.ZIP --> OK"},
  };
  ASSERT_EQ(files.deletes.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(files.deletes[i], expected[i]) << i;
}

// A waiting list's line that names no file of the caller's waiting
// directory deletes nothing; the listed files of that directory go.
TEST_F(DeleteRequests, OldFilesDeleteNothingOutsideTheCallersWaitingDirectory) {
  f.dir().Write("WAITREQF.DAT", "JOHN DOE,95E9.OK,12-29-2026\r\n");
  f.dir().Write("KESL.CFG", "the board's settings");
  f.dir().Write("95E9/ONE.ZIP", "1");
  f.dir().Write("95E9/A KESL.CFG", "a name with a blank");
  f.dir().Write("C0DE/THEIRS.ZIP", "another caller's");
  f.dir().Write("95E9.OK", "KESL.CFG\r\n95E9\\..\\KESL.CFG\r\n95E9/../KESL.CFG\r\n95E9\\A KESL.CFG\r\n"
                           "95E9\\>..\\KESL.CFG\r\nC0DE\\THEIRS.ZIP\r\n95E9\\ONE.ZIP\r\n");
  f.Script(Key("\r"), Key("\r"));
  Run(DeleteOldFiles);
  EXPECT_EQ(f.Read("KESL.CFG"), "the board's settings");
  EXPECT_EQ(f.Read("95E9/A KESL.CFG"), "a name with a blank");
  EXPECT_EQ(f.Read("C0DE/THEIRS.ZIP"), "another caller's");
  EXPECT_FALSE(f.Exists("95E9/ONE.ZIP"));
  EXPECT_FALSE(f.Exists("95E9.OK"));
  std::vector<std::string> deleted;
  for (const auto& [path, row] : files.deletes) deleted.push_back(path);
  EXPECT_EQ(deleted, (std::vector<std::string>{"WAITREQF.DAT", "WAITREQF.NEW", "95E9\\ONE.ZIP", "95E9.OK"}));
}

// A request or waiting list named by anything but a plain name of the work
// directory is not found: the record goes, no file is deleted.
TEST_F(DeleteRequests, AListNamedByNoPlainNameIsNotFoundAndNothingIsDeleted) {
  f.dir().Write("NOTES/X.OLR", "the sysop's notes");
  f.dir().Write("NOTES/X.OK", "KESL.CFG\r\n");
  f.dir().Write("KESL.CFG", "the board's settings");
  f.dir().Write("X Y.OLR", "a name with a blank");
  const struct {
    void (*run)(Server&);
    const char* sharedFile;
    const char* content;
    const char* shown;
  } cases[] = {
      {DeleteUserRequest, "USEROFRL.DAT", "NOTES\\X.OLR,JOHN DOE,12-30-2026\r\n", "NOTES\\X.OLR Not Found."},
      {DeleteUserRequest, "USEROFRL.DAT", "X Y.OLR,JOHN DOE,12-30-2026\r\n", "X Y.OLR Not Found."},
      {DeleteOldFiles, "WAITREQF.DAT", "JOHN DOE,NOTES\\X.OK,12-30-2026\r\n", "NOTES\\X.OK Not Found."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.content);
    f.dir().Write(c.sharedFile, c.content);
    f.Script(Key("\r"), Key("\r"), Key("\r"));  // the line; OK; "... Not Found."
    Run(c.run);
    EXPECT_TRUE(Shown(2, c.shown)) << (watch.screens.size() > 2 ? watch.screens[2] : "");
    EXPECT_EQ(f.Read("NOTES/X.OLR"), "the sysop's notes");
    EXPECT_EQ(f.Read("NOTES/X.OK"), "KESL.CFG\r\n");
    EXPECT_EQ(f.Read("KESL.CFG"), "the board's settings");
    EXPECT_EQ(f.Read("X Y.OLR"), "a name with a blank");
  }
}

struct Action {
  void (*run)(Server&);
  const char* sharedFile;
  const char* content;
  const char* kept;   // after JOHN DOE's line is deleted
  const char* list;   // the chosen caller's list
  const char* title;  // of the list dialog
};
const Action kActions[] = {
    {DeleteUserRequest, "USEROFRL.DAT", kThreeRequests, "1F0.OLR,ANN SMITH,12-28-2026\r\nB0B.OLR,BOB,12-30-2026\r\n",
     "95E9.OLR", "Delete Request:"},
    {DeleteOldFiles, "WAITREQF.DAT", kThreeWaiting, "ANN SMITH,1F0.OK,12-28-2026\r\nBOB,B0B.OK,12-30-2026\r\n",
     "95E9.OK", "Delete Files:"},
};

TEST_F(DeleteRequests, TheChosenLineGoesWithItsListOrItsListIsSaidToBeGone) {
  for (const Action& a : kActions) {
    for (bool listThere : {true, false}) {
      f.dir().Write(a.sharedFile, a.content);
      if (listThere) f.dir().Write(a.list, "");
      f.dir().Write("1F0.OLR", "kept");
      f.dir().Write("1F0.OK", "kept");
      // The list, the second line; OK.
      f.Script(Extended(host::scan::kDown), Key("\r"), Key("\r"));
      if (!listThere) f.Script(Key("\r"));
      Run(a.run);
      EXPECT_EQ(f.Read(a.sharedFile), a.kept) << a.sharedFile;
      EXPECT_FALSE(f.Exists(a.list));
      EXPECT_EQ(f.Read("1F0.OLR") + f.Read("1F0.OK"), "keptkept");
      EXPECT_EQ(Shown(3, std::string(a.list) + " Not Found."), !listThere) << a.list;
    }
  }
}

TEST_F(DeleteRequests, GivingUpOrGoingBackDeletesNothing) {
  struct Case {
    std::vector<host::LocalInput> script;
    size_t listAgainAt;  // the key at which the list is shown again; 0 for none
  };
  const std::vector<Case> cases = {
      {{Key("\x1b"), Key("\r")}, 0},                                     // Escape, "Cancel Deleting ?" YES
      {{Key("\x1b"), Key("\x1b")}, 0},                                   // Escape twice
      {{Key("\r"), Key("\x1b")}, 0},                                     // Escape at "Delete ... ?"
      {{Key("\x1b"), Key("\t"), Key("\r"), Key("\x1b"), Key("\r")}, 3},  // "Cancel Deleting ?" GO BACK
      {{Key("\r"), Key("\t"), Key("\r"), Key("\x1b"), Key("\r")}, 3},    // "Delete ... ?" GO BACK
  };
  for (const Action& a : kActions) {
    f.dir().Write(a.sharedFile, a.content);
    f.dir().Write(a.list, "x");
    for (const Case& c : cases) {
      for (const host::LocalInput& e : c.script) f.events().Add(e);
      Run(a.run);
      EXPECT_EQ(f.Read(a.sharedFile), a.content);
      EXPECT_EQ(f.Read(a.list), "x");
      if (c.listAgainAt) {
        EXPECT_FALSE(Shown(c.listAgainAt - 1, a.title));  // a question hides it
        EXPECT_TRUE(Shown(c.listAgainAt, a.title));
        EXPECT_TRUE(Shown(c.listAgainAt, "JOHN DOE"));
      }
    }
  }
}

TEST_F(DeleteRequests, WaitsForTheBusyMarkersAndSaysWhenThereIsNothing) {
  f.dir().Write("USEROFRL.DAT", kThreeRequests);
  std::optional<testing::HeldByAnother> processing;
  processing.emplace(f.dir().path() / "MUOL.LOK", "");
  watch.atKey = [&](size_t key) {
    if (key != 1) return;
    processing.reset();
    std::filesystem::remove(f.dir().path() / "MUOL.LOK");
  };
  f.Script(Key("\r"), Key("\x1b"), Key("\r"));
  Run(DeleteUserRequest);
  EXPECT_TRUE(Shown(0, "File USEROFRL.DAT locked."));
  EXPECT_TRUE(Shown(1, "Delete Request:"));
  watch.atKey = nullptr;

  for (const char* content : {static_cast<const char*>(""), static_cast<const char*>(nullptr)}) {
    if (content) f.dir().Write("WAITREQF.DAT", content);
    f.Script(Key("\r"));
    Run(DeleteOldFiles);
    EXPECT_TRUE(Shown(0, "No Old Files Found."));
    EXPECT_FALSE(f.Exists("WAITREQF.DAT"));
  }
}

// A marker or temporary file that nobody holds was left by a program that
// was stopped: no alert waits for it; it is removed and logged in
// KESL_FRS.ERR, and the deletion goes on.
TEST_F(DeleteRequests, LeftoversOfStoppedProgramsAreRemovedLoggedAndNotWaitedFor) {
  server.settings.workDir = f.dir().str();  // where KESL_FRS.ERR is
  f.dir().Write("USEROFRL.DAT", kThreeRequests);
  f.dir().Write("95E9.OLR", "x");
  f.dir().Write("MUOL.LOK", "");
  f.dir().Write("USEROFRL.NEW", "1F0.OLR,ANN SMITH,12-28-2026\r\n");
  // JOHN DOE, the second line of the list; OK to the question.
  f.Script(Extended(host::scan::kDown), Key("\r"), Key("\r"));
  Run(DeleteUserRequest);
  EXPECT_FALSE(Shown(0, "locked."));
  EXPECT_EQ(f.Read("USEROFRL.DAT"), "1F0.OLR,ANN SMITH,12-28-2026\r\nB0B.OLR,BOB,12-30-2026\r\n");
  EXPECT_FALSE(f.Exists("95E9.OLR"));
  EXPECT_FALSE(f.Exists("MUOL.LOK"));
  EXPECT_FALSE(f.Exists("USEROFRL.NEW"));
  std::vector<std::string> errors;
  const std::string log = f.Read("KESL_FRS.ERR");
  for (size_t at = 0, end; (end = log.find("\r\n", at)) != std::string::npos; at = end + 2)
    errors.push_back(log.substr(at, end - at));
  ASSERT_EQ(errors.size(), 2u) << f.Read("KESL_FRS.ERR");
  EXPECT_TRUE(errors[0].ends_with(" KESL_FRS v1.0: File MUOL.LOK Left Over, Removed")) << errors[0];
  EXPECT_TRUE(errors[1].ends_with(" KESL_FRS v1.0: File USEROFRL.NEW Left Over, Removed")) << errors[1];
}

TEST_F(DeleteRequests, ALineRemovedByTheOtherSideMeanwhileDeletesNothing) {
  f.dir().Write("USEROFRL.DAT", kThreeRequests);
  f.dir().Write("95E9.OLR", "x");
  // While the question waits, the door removes JOHN DOE's line.
  watch.atKey = [&](size_t key) {
    if (key == 3) f.dir().Write("USEROFRL.DAT", "1F0.OLR,ANN SMITH,12-28-2026\r\nB0B.OLR,BOB,12-30-2026\r\n");
  };
  f.Script(Extended(host::scan::kDown), Key("\r"), Key("\r"), Key("\r"));
  Run(DeleteUserRequest);
  EXPECT_TRUE(Shown(3, "Record Already Gone."));
  EXPECT_EQ(f.Read("USEROFRL.DAT"), "1F0.OLR,ANN SMITH,12-28-2026\r\nB0B.OLR,BOB,12-30-2026\r\n");
  EXPECT_EQ(f.Read("95E9.OLR"), "x");
}

TEST(DeleteRequestsListedLine, IsFoundWhereItIsNow) {
  struct Case {
    const char* now;  // the file at the rewrite
    ListedLine listed;
    const char* after;
  };
  const Case cases[] = {
      {"A\r\nB\r\nC\r\n", {2, "B"}, "A\r\nC\r\n"},            // unchanged
      {"B\r\nC\r\n", {2, "B"}, "C\r\n"},                      // a line above it removed
      {"A\r\nX\r\nB\r\nC\r\n", {2, "B"}, "A\r\nX\r\nC\r\n"},  // a line above it added
      {"B\r\nX\r\nB\r\n", {3, "B"}, "B\r\nX\r\n"},            // its twin above stays
      {"A\r\nC\r\n", {2, "B"}, "A\r\nC\r\n"},                 // gone: nothing removed
  };
  for (const Case& c : cases) {
    ServerFixture f;
    f.dir().Write("SHARED.DAT", c.now);
    const exchange::RewriteResult r = RemoveListedLine(f.server().files, "SHARED.DAT", "SHARED.NEW", c.listed, false);
    EXPECT_EQ(r.error, 0);
    EXPECT_EQ(f.Read("SHARED.DAT"), c.after) << c.now;
    EXPECT_EQ(r.removed, std::string(c.now) != c.after ? 1 : 0) << c.now;
    EXPECT_FALSE(f.Exists("SHARED.NEW"));
  }
}

}  // namespace
}  // namespace kesl::server
