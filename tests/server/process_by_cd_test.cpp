// Processing by disc on real files: a work directory on drive C:, the disc
// in CD drive D:, requests of three callers as the door writes them, the
// sysop's keys scripted.
#include "server/process_by_cd.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <map>
#include <chrono>
#include <thread>
#include <vector>

#include <filesystem>
#include <memory>
#include <string>

#include "exchange/cd_number.h"
#include "exchange/exchange_files.h"
#include "exchange/exchange_records.h"
#include "exchange/marker.h"
#include "host/host.h"
#include "screen/toolkit_fixture.h"
#include "support/killed_at_moment.h"
#include "support/scratch_dir.h"
#include "support/test_board.h"

namespace kesl::server {
namespace {

namespace fs = std::filesystem;
using testing::Extended;
using testing::Key;

constexpr int kNewRequests = 30;

// Request k of a door's new request pass, for the disc that is not in the drive.
exchange::RequestedFileRecord NewRequest(const std::string& code, int k) {
  return {"222", "DISC TWO", "#:\\X\\" + code + "N" + std::to_string(k) + ".ARJ", "12-31-2026"};
}

class ProcessByCdTest : public ::testing::Test {
 protected:
  ProcessByCdTest() {
    dir_.Write("KESL/KESLHOST.CFG", "C: ..\nD: ../disc cdrom\n");
    for (const char* file : {"GAMES/A.ARJ", "UTILS/C.ARJ", "README.TXT"}) dir_.Write(std::string("disc/") + file, file);
    fs::current_path(dir_.path() / "KESL");
    std::string error;
    host::HostMap map;
    EXPECT_TRUE(host::HostMap::LoadFile("KESLHOST.CFG", &map, &error)) << error;
    host_ = std::make_unique<host::Host>(map);
    server_ = std::make_unique<Server>(toolkit_.kit(), host_->files(), host_->commands(), host_->clock());
    server_->settings.workDir = "C:\\KESL";
    server_->hostMap = &host_->map();
    exchange::ListDriveRoot(host_->commands(), "D:\\", "NUMBER.DAT");
    discNumber_ = std::to_string(exchange::CdNumberOfListingFile(host_->files(), "NUMBER.DAT"));
    fs::remove("NUMBER.DAT");
  }
  ~ProcessByCdTest() override { fs::current_path(saved_); }

  std::string Read(const std::string& name) const {
    fs::path path = dir_.path() / "KESL" / name;
    return fs::exists(path) ? testing::ScratchDir::Read(path) : "";
  }
  bool Exists(const std::string& name) const { return fs::exists(dir_.path() / "KESL" / name); }
  // Drive D: from the drive list (C: and D:, the host map's drives), then YES.
  void ChooseDriveD() { toolkit_.Script(Extended(host::scan::kDown), Key("\r"), Key("\r")); }

  fs::path saved_ = fs::current_path();
  testing::ScratchDir dir_;
  testing::ToolkitFixture toolkit_;
  std::unique_ptr<host::Host> host_;
  std::unique_ptr<Server> server_;
  std::string discNumber_;
};

TEST_F(ProcessByCdTest, TwoCallersServedInOnePassAndAStopKeepsTheOtherDisc) {
  const std::string d = discNumber_;
  dir_.Write("KESL/USEROFRL.DAT",
             "AC8.OLR,ANN,12-20-2026\r\n95E9.OLR,JOHN DOE,12-21-2026\r\nGONE.OLR,NOBODY,12-22-2026\r\n");
  // Ann's second request is on another disc and its name ends like the first one's.
  dir_.Write("KESL/AC8.OLR", d + ",DISC ONE,#:\\GAMES\\A.ARJ,12-20-2026\r\n222,DISC TWO,#:\\X\\ZA.ARJ,12-20-2026\r\n");
  dir_.Write("KESL/95E9.OLR",
             d + ",DISC ONE,#:\\UTILS\\C.ARJ,12-21-2026\r\n" + d + ",DISC ONE,#:\\GAMES\\MISSING.ARJ,12-21-2026\r\n");

  ChooseDriveD();
  toolkit_.Script(Key("\r"),                  // "Can't find GONE.OLR"
                  Key("\r"), Key("\r"),       // disc 1 of the list; YES
                  Key("\r"),                  // the box of the missing file
                  Key("\r"),                  // "More Requests Found."
                  Key("\x1b"), Key("\r"));    // the disc list left; "Cancel Processing ?" YES
  ProcessByCd(*server_);
  EXPECT_EQ(toolkit_.events().left(), 0u);

  EXPECT_EQ(Read("AC8/A.ARJ"), "GAMES/A.ARJ");
  EXPECT_EQ(Read("95E9/C.ARJ"), "UTILS/C.ARJ");
  EXPECT_EQ(Read("AC8.OK"), "C:\\KESL\\AC8\\A.ARJ\r\n");
  EXPECT_EQ(Read("95E9.OK"), "C:\\KESL\\95E9\\C.ARJ\r\n");
  EXPECT_EQ(Read("AC8.OLR"), "222,DISC TWO,#:\\X\\ZA.ARJ,12-20-2026\r\n");  // the other disc's request stays
  EXPECT_FALSE(Exists("95E9.OLR"));                                         // served, missing file included
  EXPECT_EQ(Read("USEROFRL.DAT"), "AC8.OLR,ANN,12-20-2026\r\nGONE.OLR,NOBODY,12-22-2026\r\n");
  for (const char* gone : {"REQ_CDS.DAT", "222.DAT", "MUOL.LOK", "TEMP.OLR", "USEROFRL.NEW"})
    EXPECT_FALSE(Exists(gone)) << gone;
  EXPECT_FALSE(Exists(d + ".DAT"));

  const std::string waiting = Read("WAITREQF.DAT");
  EXPECT_NE(waiting.find("ANN,AC8.OK,"), std::string::npos) << waiting;
  EXPECT_NE(waiting.find("JOHN DOE,95E9.OK,"), std::string::npos) << waiting;
  EXPECT_EQ(testing::SplitCrLf(waiting).size(), 2u) << waiting;
  const std::string log = Read("KESL_FRS.LOG");
  EXPECT_NE(log.find(" KESL_FRS v1.0: File C:\\KESL\\AC8\\A.ARJ --> OK\r\n"), std::string::npos) << log;
  EXPECT_NE(log.find(" KESL_FRS v1.0: File C:\\KESL\\95E9\\C.ARJ --> OK\r\n"), std::string::npos) << log;
  EXPECT_NE(Read("KESL_FRS.ERR").find(" KESL_FRS v1.0: File D:\\GAMES\\MISSING.ARJ ERROR: 2\r\n"), std::string::npos)
      << Read("KESL_FRS.ERR");
}

TEST_F(ProcessByCdTest, AWrongDiscServesNothingAndKeepsEveryRequest) {
  const std::string list = "777,OTHER DISC,#:\\GAMES\\A.ARJ,12-20-2026\r\n";
  dir_.Write("KESL/USEROFRL.DAT", "AC8.OLR,ANN,12-20-2026\r\n");
  dir_.Write("KESL/AC8.OLR", list);
  ChooseDriveD();
  toolkit_.Script(Key("\r"), Key("\r"),  // the disc; YES
                  Key("\r"));            // "Smart Boy !"
  ProcessByCd(*server_);
  EXPECT_EQ(toolkit_.events().left(), 0u);
  EXPECT_EQ(Read("AC8.OLR"), list);
  EXPECT_EQ(Read("USEROFRL.DAT"), "AC8.OLR,ANN,12-20-2026\r\n");
  EXPECT_FALSE(Exists("AC8/A.ARJ"));
  EXPECT_FALSE(Exists("REQ_CDS.DAT"));
  EXPECT_FALSE(Exists("777.DAT"));
}

TEST_F(ProcessByCdTest, EveryRequestServedEndsWithAllRequestsProcessed) {
  dir_.Write("KESL/USEROFRL.DAT", "AC8.OLR,ANN,12-20-2026\r\n");
  dir_.Write("KESL/AC8.OLR", discNumber_ + ",DISC ONE,#:\\GAMES\\A.ARJ,12-20-2026\r\n");
  // Ann already waits for an earlier file: no second line.
  dir_.Write("KESL/WAITREQF.DAT", "ANN,AC8.OK,12-01-2026\r\n");
  dir_.Write("KESL/AC8.OK", "C:\\KESL\\AC8\\OLD.ARJ\r\n");
  std::string box;
  ChooseDriveD();
  toolkit_.Script(Key("\r"), Key("\r"));
  struct Look : screen::EventSource {
    testing::ToolkitFixture& t;
    std::string& box;
    Look(testing::ToolkitFixture& fixture, std::string& b) : t(fixture), box(b) {}
    host::LocalInput Next() override {
      if (t.events().left() == 0) {
        box = t.Text(11, 25, 31);
        return Key("\r");
      }
      return t.events().Next();
    }
  } look(toolkit_, box);
  screen::Toolkit kit(toolkit_.screen(), look);
  Server server(kit, host_->files(), host_->commands(), host_->clock());
  server.settings.workDir = "C:\\KESL";
  server.hostMap = &host_->map();
  ProcessByCd(server);
  EXPECT_NE(box.find("All Requests Processed."), std::string::npos) << box;
  EXPECT_FALSE(Exists("USEROFRL.DAT"));
  EXPECT_FALSE(Exists("AC8.OLR"));
  EXPECT_EQ(Read("AC8.OK"), "C:\\KESL\\AC8\\OLD.ARJ\r\nC:\\KESL\\AC8\\A.ARJ\r\n");
  EXPECT_EQ(Read("WAITREQF.DAT"), "ANN,AC8.OK,12-01-2026\r\n");
}

// Names of the request files that could lead off their places serve
// nothing: a request list named by no plain name is not found, a CD number
// that could name a job file elsewhere names no disc, and a path leading
// off the disc or the waiting directory is a missing file.
TEST_F(ProcessByCdTest, HostileNamesOfTheRequestFilesServeNothing) {
  dir_.Write("KESL/KESL.CFG", "the board's settings\r\n");
  dir_.Write("disc/KESL.CFG", "a disc file of that name");
  exchange::ListDriveRoot(host_->commands(), "D:\\", "NUMBER.DAT");  // the disc as it is now
  const std::string d = std::to_string(exchange::CdNumberOfListingFile(host_->files(), "NUMBER.DAT"));
  fs::remove("NUMBER.DAT");
  dir_.Write("KESL/USEROFRL.DAT", ".OLR,EVE,12-19-2026\r\nAC8.OLR,ANN,12-20-2026\r\n");
  dir_.Write("KESL/.OLR", d + ",DISC ONE,#:\\KESL.CFG,12-19-2026\r\n");  // the work directory as waiting directory
  const std::string offTheDisc = d + ",DISC ONE,#:\\GAMES/../../KESL.CFG,12-20-2026";
  const std::string jobElsewhere = "..\\JOB,DISC ONE,#:\\GAMES\\A.ARJ,12-20-2026";
  dir_.Write("KESL/AC8.OLR", d + ",DISC ONE,#:\\GAMES\\A.ARJ,12-20-2026\r\n" + offTheDisc + "\r\n" + jobElsewhere + "\r\n");

  ChooseDriveD();
  toolkit_.Script(Key("\r"),               // "Can't find .OLR"
                  Key("\r"), Key("\r"),    // disc 1 of the list; YES
                  Key("\r"),               // the box of the path off the disc
                  Key("\r"),               // "More Requests Found."
                  Key("\x1b"));            // the empty disc list: "Cancel Processing ?" Escape
  ProcessByCd(*server_);
  EXPECT_EQ(toolkit_.events().left(), 0u);

  EXPECT_EQ(Read("KESL.CFG"), "the board's settings\r\n");
  EXPECT_FALSE(fs::exists(dir_.path() / "JOB.DAT"));
  EXPECT_EQ(Read("AC8/A.ARJ"), "GAMES/A.ARJ");
  EXPECT_EQ(Read("AC8.OK"), "C:\\KESL\\AC8\\A.ARJ\r\n");
  EXPECT_EQ(Read("AC8.OLR"), jobElsewhere + "\r\n");  // no disc has such a number: it stays pending
  EXPECT_EQ(Read("USEROFRL.DAT"), ".OLR,EVE,12-19-2026\r\nAC8.OLR,ANN,12-20-2026\r\n");
  EXPECT_FALSE(Exists(".OK"));
  EXPECT_NE(Read("KESL_FRS.ERR").find(" KESL_FRS v1.0: File D:\\GAMES/../../KESL.CFG ERROR: 2\r\n"), std::string::npos)
      << Read("KESL_FRS.ERR");
  const std::string userBase = Read("USERBASE.DAT");
  EXPECT_EQ(userBase.find("EVE"), std::string::npos) << userBase;
}

// A door node placing requests while the server runs, as the door does:
// with a list pending it waits out the processing marker, deletes the old
// list and its line and places a new request; otherwise it just places one.
// Exits 0, or 1 when a step failed.
int DoorNode(const std::string& code, const std::string& name, int delayMs, bool replaceOld) {
  host::HostMap map;
  std::string error;
  if (!host::HostMap::LoadFile("KESLHOST.CFG", &map, &error)) return 1;
  host::Host host(map);
  host::FileSystem& files = host.files();
  std::this_thread::sleep_for(std::chrono::milliseconds(delayMs));
  const std::string list = code + ".OLR";
  if (replaceOld) {
    while (exchange::FindBusyMarker(files).busy) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    exchange::DeleteShared(files, list);
    exchange::RewriteResult removed = exchange::RewriteFile(
        files, "USEROFRL.DAT", "USEROFRL.TMP",
        [&](std::string* line) { return exchange::SplitFields(*line).at(0) != list; }, true);
    if (removed.error != 0 && removed.error != 2) return 1;
  }
  for (int k = 0; k < kNewRequests; ++k)
    if (exchange::AppendRecord(files, list, NewRequest(code, k)) != 0) return 1;
  return exchange::AppendRecord(files, "USEROFRL.DAT", exchange::RequestRecord{list, name, "12-31-2026"}) == 0 ? 0 : 1;
}

TEST_F(ProcessByCdTest, DoorsPlacingRequestsMeanwhileLoseNone) {
  // The sysop's answers: drive D:, then the first disc of the list once,
  // later the list left; Enter to every other box.
  struct Sysop : screen::EventSource {
    testing::ToolkitFixture& t;
    bool discChosen = false;
    explicit Sysop(testing::ToolkitFixture& fixture) : t(fixture) {}
    host::LocalInput Next() override {
      if (t.events().left() > 0) return t.events().Next();
      bool discList = false;
      for (int row = 1; row <= 25 && !discList; ++row) discList = t.Text(row, 1, 80).find("CD Title(s):") != std::string::npos;
      if (discList && discChosen) return Key("\x1b");
      if (discList) discChosen = true;
      return Key("\r");
    }
  };
  for (int round = 0; round < 12; ++round) {
    for (const char* stale : {"USEROFRL.DAT", "AC8.OLR", "1F0.OLR", "AC8.OK", "WAITREQF.DAT", "USERBASE.DAT"})
      fs::remove(dir_.path() / "KESL" / stale);
    dir_.Write("KESL/USEROFRL.DAT", "AC8.OLR,ANN,12-20-2026\r\n");
    dir_.Write("KESL/AC8.OLR", discNumber_ + ",DISC ONE,#:\\GAMES\\A.ARJ,12-20-2026\r\n" + discNumber_ +
                                   ",DISC ONE,#:\\UTILS\\C.ARJ,12-20-2026\r\n");
    ChooseDriveD();
    Sysop sysop(toolkit_);
    screen::Toolkit kit(toolkit_.screen(), sysop);
    Server server(kit, host_->files(), host_->commands(), host_->clock());
    server.settings.workDir = "C:\\KESL";

    std::vector<pid_t> doors;
    for (int node = 0; node < 2; ++node) {
      pid_t pid = fork();
      if (pid == 0) _exit(node == 0 ? DoorNode("AC8", "ANN", round % 6 * 3, true) : DoorNode("1F0", "BOB", round % 4, false));
      doors.push_back(pid);
    }
    ProcessByCd(server);
    for (pid_t pid : doors) {
      int status = 0;
      waitpid(pid, &status, 0);
      EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "round " << round;
    }

    std::string annList, bobList;
    for (int k = 0; k < kNewRequests; ++k) {
      annList += exchange::RecordText(NewRequest("AC8", k)) + "\r\n";
      bobList += exchange::RecordText(NewRequest("1F0", k)) + "\r\n";
    }
    EXPECT_EQ(Read("AC8.OLR"), annList) << "round " << round;
    EXPECT_EQ(Read("1F0.OLR"), bobList) << "round " << round;
    std::vector<std::string> requests = testing::SplitCrLf(Read("USEROFRL.DAT"));
    std::sort(requests.begin(), requests.end());
    EXPECT_EQ(requests, std::vector<std::string>({"1F0.OLR,BOB,12-31-2026", "AC8.OLR,ANN,12-31-2026"}))
        << "round " << round;
    for (const char* gone : {"MUOL.LOK", "REQ_CDS.DAT", "222.DAT", "TEMP.OLR", "USEROFRL.NEW", "USEROFRL.TMP"})
      EXPECT_FALSE(Exists(gone)) << gone << " round " << round;
    EXPECT_FALSE(Exists(discNumber_ + ".DAT")) << "round " << round;
  }
}

// A server killed at any moment of processing by disc, then run again to
// the end: every request is served and its list gone, nothing of the
// stopped run is left, at most one file (the one whose copy the kill cut
// short) is served twice, and no file is counted more often than served.
// The moments are taken in parts of kKilledPart, the last one up to
// the moment the run ends before it is killed.
constexpr int kKilledPart = 80;
constexpr int kKilledParts = 6;
class KilledProcessByCdTest : public ProcessByCdTest, public ::testing::WithParamInterface<int> {};

TEST_P(KilledProcessByCdTest, AKilledRunAndTheNextOneServeEveryRequestAtMostOneFileTwice) {
  const int first = GetParam() * kKilledPart;
  const bool last = GetParam() == kKilledParts - 1;
  const std::string d = discNumber_;
  const std::map<std::string, std::vector<std::string>> requested = {
      {"AC8", {"GAMES\\A.ARJ", "README.TXT"}}, {"95E9", {"UTILS\\C.ARJ", "GAMES\\A.ARJ"}}};
  auto fresh = [&] {
    for (const fs::directory_entry& entry : fs::directory_iterator(dir_.path() / "KESL"))
      if (entry.path().filename() != "KESLHOST.CFG") fs::remove_all(entry.path());
    dir_.Write("KESL/USEROFRL.DAT", "AC8.OLR,ANN,12-20-2026\r\n95E9.OLR,JOHN DOE,12-21-2026\r\n");
    for (const auto& [code, files] : requested) {
      std::string list;
      for (const std::string& file : files) list += d + ",DISC ONE,#:\\" + file + ",12-20-2026\r\n";
      dir_.Write("KESL/" + code + ".OLR", list);
    }
  };
  // The drive, then Enter for every box and question the run may come to.
  auto keys = [&] {
    toolkit_.events().Clear();
    ChooseDriveD();
    for (int k = 0; k < 8; ++k) toolkit_.Script(Key("\r"));
  };
  int moment = first;
  for (; last || moment < first + kKilledPart; ++moment) {
    ASSERT_LT(moment, 5000) << "the run never came to its end";
    fresh();
    keys();
    const testing::KilledRun run = testing::RunKilledAt(host_->files(), moment, [&](host::FileSystem& files) {
      Server server(toolkit_.kit(), files, host_->commands(), host_->clock());
      server.settings.workDir = "C:\\KESL";
      server.hostMap = &host_->map();
      ProcessByCd(server);
    });
    ASSERT_NE(run, testing::KilledRun::kFailed) << "moment " << moment;
    if (run == testing::KilledRun::kFinished) {
      ASSERT_TRUE(last) << "the run ended at moment " << moment << ", in part " << GetParam();
      break;
    }
    keys();
    ProcessByCd(*server_);

    // (A marker or temporary file the kill left is removed by the next step that makes it.)
    for (const char* gone : {"USEROFRL.DAT", "AC8.OLR", "95E9.OLR", "REQ_CDS.DAT", "SERVED.DAT", "STRIKING.DAT"})
      EXPECT_FALSE(Exists(gone)) << gone << " at moment " << moment;
    EXPECT_FALSE(Exists(d + ".DAT")) << "moment " << moment;
    size_t extra = 0;
    for (const auto& [code, files] : requested) {
      const std::vector<std::string> listed = testing::SplitCrLf(Read(code + ".OK"));
      for (const std::string& file : files) {
        const std::string name = file.substr(file.rfind('\\') + 1);
        std::string onDisc = file;  // each file of the disc holds its own path
        std::replace(onDisc.begin(), onDisc.end(), '\\', '/');
        EXPECT_EQ(Read(code + "/" + name), onDisc) << code << " " << name << " at moment " << moment;
        EXPECT_GE(std::count(listed.begin(), listed.end(), "C:\\KESL\\" + code + "\\" + name), 1)
            << code << " " << name << " at moment " << moment;
      }
      ASSERT_GE(listed.size(), files.size());
      extra += listed.size() - files.size();
    }
    EXPECT_LE(extra, 1u) << "moment " << moment << "\n" << Read("AC8.OK") << Read("95E9.OK");
    // Every file served is counted, each at least once and never more often than listed.
    for (const std::string& line : testing::SplitCrLf(Read("USERBASE.DAT"))) {
      exchange::UserBaseRecord record;
      if (!exchange::ParseRecord(line, &record) || record.callerCode == "22ED9") continue;
      const size_t listed = testing::SplitCrLf(Read(record.callerCode + ".OK")).size();
      EXPECT_GE(record.filesServed, 2) << line << " at moment " << moment;
      EXPECT_LE(record.filesServed, static_cast<int64_t>(listed)) << line << " at moment " << moment;
    }
  }
  if (last) {
    EXPECT_GT(moment, first + 1) << "the run ended before the last part";
  }
}

INSTANTIATE_TEST_SUITE_P(Parts, KilledProcessByCdTest, ::testing::Range(0, kKilledParts));

}  // namespace
}  // namespace kesl::server
