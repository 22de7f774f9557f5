// A request server killed at any moment of a rewrite never blocks the next
// run: the shared file is found whole, the temporary file it left is
// removed with its KESL_FRS.ERR line, and the next update or action is done
// in full.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "server/delete_requests.h"
#include "server/server_fixture.h"
#include "server/user_base.h"
#include "support/killed_at_moment.h"

namespace kesl::server {
namespace {

namespace fs = std::filesystem;
using testing::Extended;
using testing::Key;
using testing::KilledRun;

// The lines of a CR LF file.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  for (size_t at = 0, end; (end = text.find("\r\n", at)) != std::string::npos; at = end + 2)
    lines.push_back(text.substr(at, end - at));
  return lines;
}

class KilledServer : public ::testing::Test {
 protected:
  KilledServer() { f.server().settings.workDir = f.dir().str(); }

  // Runs `action` on a server over `files` (the child's killing ones).
  void OnServerWith(host::FileSystem& files, void (*action)(Server&)) {
    Server server(f.kit(), files, f.server().commands, f.server().clock);
    server.settings = f.server().settings;
    action(server);
  }
  // Checks KESL_FRS.ERR: one leftover line for each name in `left`, nothing else.
  void ExpectLeftoversLogged(const std::vector<std::string>& left, int moment) {
    const std::vector<std::string> errors = Lines(f.Read("KESL_FRS.ERR"));
    ASSERT_EQ(errors.size(), left.size()) << "moment " << moment << ":\n" << f.Read("KESL_FRS.ERR");
    for (size_t k = 0; k < left.size(); ++k)
      EXPECT_TRUE(errors[k].ends_with(" KESL_FRS v1.0: File " + left[k] + " Left Over, Removed"))
          << "moment " << moment << ": " << errors[k];
  }

  testing::ServerFixture f;
};

// The statistics update of a served file: USERBASE.DAT through USERBASE.NEW.
TEST_F(KilledServer, AStatisticsUpdateKilledAtAnyMomentLeavesTheNextUpdateCounted) {
  const std::string before = "Tomas Brell,22ED9,0,0\r\nJOHN DOE,95E9,3,3000\r\nANN,1F0,1,10\r\n";
  const std::string counted = "Tomas Brell,22ED9,0,0\r\nJOHN DOE,95E9,4,4000\r\nANN,1F0,1,10\r\n";
  int moment = 0;
  int leftSomething = 0;
  for (;; ++moment) {
    ASSERT_LT(moment, 2000) << "the update never ran to its end";
    f.dir().Write("USERBASE.DAT", before);
    fs::remove(f.dir().path() / "KESL_FRS.ERR");
    const KilledRun run = testing::RunKilledAt(f.server().files, moment, [&](host::FileSystem& files) {
      OnServerWith(files, [](Server& server) { UpdateUserBase(server, "JOHN DOE", "95E9", 1000); });
    });
    ASSERT_NE(run, KilledRun::kFailed) << "moment " << moment;
    if (run == KilledRun::kFinished) break;

    const bool left = f.Exists("USERBASE.NEW");
    leftSomething += left ? 1 : 0;
    const std::string found = f.Read("USERBASE.DAT");
    ASSERT_TRUE(found == before || found == counted) << "moment " << moment << ":\n" << found;  // whole

    ASSERT_EQ(UpdateUserBase(f.server(), "ANN", "1F0", 500), 0) << "moment " << moment;  // the next served file
    const std::vector<std::string> lines = Lines(f.Read("USERBASE.DAT"));
    ASSERT_EQ(lines.size(), 3u) << "moment " << moment;
    EXPECT_EQ(lines[1], found == before ? "JOHN DOE,95E9,3,3000" : "JOHN DOE,95E9,4,4000");
    EXPECT_EQ(lines[2], "ANN,1F0,2,510") << "moment " << moment;
    ExpectLeftoversLogged(left ? std::vector<std::string>{"USERBASE.NEW"} : std::vector<std::string>{}, moment);
    EXPECT_FALSE(f.Exists("USERBASE.NEW")) << "moment " << moment;
  }
  EXPECT_GT(moment, 10);
  EXPECT_GT(leftSomething, 2);
}

// The sysop deletes JOHN DOE's request (USEROFRL.DAT through USEROFRL.NEW)
// and the server is killed; the next deletion, ANN SMITH's, is done in full.
TEST_F(KilledServer, ADeletionKilledAtAnyMomentLeavesTheNextDeletionDone) {
  const std::string ann = "1F0.OLR,ANN SMITH,12-28-2026";
  const std::string john = "95E9.OLR,JOHN DOE,12-29-2026";
  const std::string bob = "B0B.OLR,BOB,12-30-2026";
  int moment = 0;
  int leftSomething = 0;
  for (;; ++moment) {
    ASSERT_LT(moment, 4000) << "the deletion never ran to its end";
    f.dir().Write("USEROFRL.DAT", ann + "\r\n" + john + "\r\n" + bob + "\r\n");
    f.dir().Write("1F0.OLR", "x");
    f.dir().Write("95E9.OLR", "x");
    fs::remove(f.dir().path() / "KESL_FRS.ERR");
    // JOHN DOE, the second line of the list; OK to the question.
    f.Script(Extended(host::scan::kDown), Key("\r"), Key("\r"));
    const KilledRun run = testing::RunKilledAt(f.server().files, moment, [&](host::FileSystem& files) {
      OnServerWith(files, DeleteUserRequest);
    });
    f.events().Clear();
    ASSERT_NE(run, KilledRun::kFailed) << "moment " << moment;
    if (run == KilledRun::kFinished) break;

    const bool left = f.Exists("USEROFRL.NEW");
    leftSomething += left ? 1 : 0;
    const std::vector<std::string> found = Lines(f.Read("USEROFRL.DAT"));
    ASSERT_TRUE(found == (std::vector<std::string>{ann, john, bob}) || found == (std::vector<std::string>{ann, bob}))
        << "moment " << moment;

    f.Script(Key("\r"), Key("\r"));  // ANN SMITH, the first line; OK
    DeleteUserRequest(f.server());
    EXPECT_EQ(f.events().left(), 0u) << "moment " << moment;  // no alert for a marker of a server that is gone
    std::vector<std::string> after(found.begin() + 1, found.end());
    EXPECT_EQ(Lines(f.Read("USEROFRL.DAT")), after) << "moment " << moment;
    EXPECT_FALSE(f.Exists("1F0.OLR")) << "moment " << moment;
    ExpectLeftoversLogged(left ? std::vector<std::string>{"USEROFRL.NEW"} : std::vector<std::string>{}, moment);
    EXPECT_FALSE(f.Exists("USEROFRL.NEW")) << "moment " << moment;
  }
  EXPECT_GT(moment, 20);
  EXPECT_GT(leftSomething, 2);
}

}  // namespace
}  // namespace kesl::server
