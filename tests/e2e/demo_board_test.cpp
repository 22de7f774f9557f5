// The bundled demo board as scripts/demo.sh prepares it: each disc's index
// header carries the CD number kesl_cd computes for the disc's tree, only the
// disc of the shipped host map is in drive D:, every archive a list names lies
// in its directory with the listed size, and every file the door opens by
// name is there.
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "host/byte_input.h"
#include "host/host.h"
#include "support/run_program.h"
#include "support/scratch_dir.h"
#include "support/tmux_session.h"
#include "support/zmodem_terminal.h"
#include "text/items.h"

extern char** environ;

namespace kesl {
namespace {

namespace fs = std::filesystem;
using testing::RunProgram;
using testing::ScratchDir;

const fs::path kRepo = fs::path(__FILE__).parent_path().parent_path().parent_path();

struct CatalogueEntry {
  std::string root, status, name, indexFile;
};

struct IndexHeader {
  std::string name, type, number, listDir;
};

struct IndexDirectory {
  std::string listFile, path, title;
};

std::string Trimmed(const std::string& s) {
  size_t first = s.find_first_not_of(' ');
  return first == std::string::npos ? "" : s.substr(first, s.find_last_not_of(' ') - first + 1);
}

class DemoBoard : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string script = (kRepo / "scripts/demo.sh").string();
    std::string option = "--prepare";
    std::string target = demo().string();
    std::vector<char*> argv = {script.data(), option.data(), target.data(), nullptr};
    setenv("KESL_BIN", KESL_BIN_DIR, 1);  // the kesl_cd that publishes the image disc
    pid_t pid;
    ASSERT_EQ(posix_spawn(&pid, script.c_str(), nullptr, nullptr, argv.data(), environ), 0);
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "scripts/demo.sh --prepare failed";
    UseMap(work() / "KESLHOST.CFG");
  }

  fs::path demo() const { return scratch_.path() / "demo"; }
  fs::path work() const { return demo() / "board/KESL"; }

  // The shipped map with drive D: holding the tree of disc `name` instead.
  fs::path MapWithDisc(const std::string& name) const {
    return scratch_.Write("demo/board/KESL/DISCHOST.CFG", "C: ..\nD: ../../discs/" + name + " cdrom\n");
  }
  void UseMap(const fs::path& map) {
    host::HostMap hostMap;
    std::string error;
    ASSERT_TRUE(host::HostMap::LoadFile(map.string(), &hostMap, &error)) << error;
    host_ = std::make_unique<host::Host>(hostMap);
  }
  // What kesl_cd prints for drive D: in the work directory under the map.
  std::string CdNumberInDriveD(const fs::path& map) const {
    testing::CurrentDir inside(work());
    std::string out = RunProgram("kesl_cd", {"D:"}, {"KESL_HOST=" + map.string()}).out;
    return out.substr(0, out.find('\n'));
  }

  bool Exists(const std::string& dosPath) const { return host_->files().Exists(dosPath); }
  int64_t Size(const std::string& dosPath) const { return host_->files().Size(dosPath); }
  std::string Read(const std::string& dosPath) const {
    return ScratchDir::Read(host_->paths().Resolve(dosPath).hostPath);
  }
  std::vector<std::string> Lines(const std::string& dosPath) const {
    host::StringByteInput in(Read(dosPath));
    std::vector<std::string> lines;
    for (std::string line; text::ReadLine(in, &line);) lines.push_back(line);
    return lines;
  }

  std::vector<CatalogueEntry> Catalogue() const {
    host::StringByteInput in(Read("C:\\KESL\\CDLIST.CFG"));
    std::vector<CatalogueEntry> entries;
    while (!text::AtEnd(in)) {
      CatalogueEntry e;
      e.root = text::ReadItem(in);
      e.status = text::ReadItem(in);
      e.name = text::ReadItem(in);
      e.indexFile = text::ReadItem(in);
      text::ReadItem(in);
      text::ReadItem(in);
      entries.push_back(e);
    }
    return entries;
  }
  IndexHeader Header(const CatalogueEntry& entry, std::vector<IndexDirectory>* directories = nullptr) const {
    host::StringByteInput in(Read("C:\\KESL\\" + entry.indexFile));
    std::string item = text::ReadItem(in);
    std::vector<std::string> parts;
    for (size_t start = 0;;) {
      size_t star = item.find('*', start);
      parts.push_back(Trimmed(item.substr(start, star - start)));
      if (star == std::string::npos) break;
      start = star + 1;
    }
    EXPECT_EQ(parts.size(), 4u) << entry.indexFile << " header: " << item;
    parts.resize(4);
    while (directories && !text::AtEnd(in)) {
      IndexDirectory d;
      d.listFile = text::ReadItem(in);
      d.path = text::ReadItem(in);
      d.title = text::ReadItem(in);
      directories->push_back(d);
    }
    return {parts[0], parts[1], parts[2], parts[3]};
  }

  ScratchDir scratch_;
  std::unique_ptr<host::Host> host_;
};

TEST_F(DemoBoard, EachDiscsIndexHeaderCarriesTheCdNumberOfItsTree) {
  std::set<std::string> numbers;
  int discs = 0;
  for (const CatalogueEntry& entry : Catalogue()) {
    IndexHeader header = Header(entry);
    if (header.type == "HD") continue;
    ++discs;
    // the disc GAMES.IDX describes lies in discs/GAMES
    std::string tree = entry.indexFile.substr(0, entry.indexFile.find('.'));
    ASSERT_TRUE(fs::is_directory(demo() / "discs" / tree)) << tree;
    EXPECT_EQ(CdNumberInDriveD(MapWithDisc(tree)), header.number) << entry.indexFile;
    numbers.insert(header.number);
  }
  EXPECT_GE(discs, 3);
  EXPECT_EQ(numbers.size(), static_cast<size_t>(discs)) << "two discs share a CD number";
}

TEST_F(DemoBoard, OnlyGamesIsInDriveDOfTheShippedMap) {
  std::string inDrive = CdNumberInDriveD(work() / "KESLHOST.CFG");
  std::vector<std::string> online;
  for (const CatalogueEntry& entry : Catalogue())
    if (IndexHeader header = Header(entry); header.type != "HD" && header.number == inDrive)
      online.push_back(entry.indexFile);
  EXPECT_EQ(online, std::vector<std::string>{"GAMES.IDX"});
}

// The SOUNDS disc of the copy is an image in drive E:, published there by
// kesl_cd --publish: its index names the lists written from its FILES.BBS,
// DESCRIPT.ION and FILE_ID.DIZ, and the door's CD check finds it on-line.
TEST_F(DemoBoard, TheImageDiscInDriveEIsPublished) {
  EXPECT_TRUE(fs::is_regular_file(demo() / "discs/SOUNDS.ISO"));
  std::vector<IndexDirectory> directories;
  const IndexHeader header = Header({"", "", "SOUNDS", "SOUNDS.IDX"}, &directories);
  EXPECT_EQ(header.listDir, "C:\\KESL\\LISTS\\SOUNDS");
  testing::CurrentDir inside(work());
  const std::string out = RunProgram("kesl_cd", {"E:"}, {"KESL_HOST=" + (work() / "KESLHOST.CFG").string()}).out;
  EXPECT_EQ(header.number, out.substr(0, out.find('\n')));
  ASSERT_EQ(directories.size(), 4u);
  auto list = [&](const std::string& name) { return Read("C:\\KESL\\LISTS\\SOUNDS\\" + name); };
  EXPECT_NE(list("MODS.LST").find("AQUATIC.ZIP       485  08-21-95  Aquatic Dreams - 4-channel MOD, 3 minutes"),
            std::string::npos);                                                              // FILES.BBS
  EXPECT_NE(list("WAVES.LST").find("Booms - 20 explosion sound effects"), std::string::npos);  // DESCRIPT.ION
  EXPECT_NE(list("PLAYERS.LST").find("Mod Player - plays MOD and S3M on SB or GUS"), std::string::npos);  // FILE_ID.DIZ
  EXPECT_EQ(list("MODS.LST").find("FILES.BBS"), std::string::npos);  // the description file is no download
}

TEST_F(DemoBoard, CatalogueSettingsAndDropFileFitTogether) {
  std::vector<std::string> settings = Lines("C:\\KESL\\KESL.CFG");
  ASSERT_EQ(settings.size(), 13u);
  std::vector<CatalogueEntry> catalogue = Catalogue();
  EXPECT_EQ(settings[2], std::to_string(catalogue.size()));
  EXPECT_EQ(Lines("C:\\KESL\\CDLIST.CFG").size(), catalogue.size()) << "one entry a line";
  EXPECT_EQ(settings[3], "C:\\KESL");
  EXPECT_TRUE(Exists(settings[6])) << "the ZIP comment file " << settings[6];
  for (const CatalogueEntry& entry : catalogue) {
    EXPECT_TRUE(Exists("C:\\KESL\\" + entry.indexFile)) << entry.indexFile;
    if (Header(entry).type == "HD") {
      EXPECT_EQ(entry.status, "DL");
      EXPECT_TRUE(fs::is_directory(host_->paths().Resolve(entry.root).hostPath)) << entry.root;
    }
  }
  std::vector<std::string> link = Lines("C:\\KESL\\KESLDOOR.CFG");
  ASSERT_EQ(link.size(), 4u);
  ASSERT_TRUE(Exists(link[0])) << "the drop file " << link[0];
  std::vector<std::string> doorSys = Lines(link[0]);
  ASSERT_EQ(doorSys.size(), 31u);
  EXPECT_EQ(doorSys[0], "COM0:");  // a local call
  EXPECT_EQ(doorSys[3], "1");      // node 1
  // The demo caller is not kept from the disc in drive D:.
  for (const std::string& banned : Lines("C:\\KESL\\GAMES.BL")) EXPECT_NE(Trimmed(banned), doorSys[9]);
}

TEST_F(DemoBoard, EveryListedArchiveLiesInItsDirectoryWithTheListedSize) {
  int archives = 0;
  for (const CatalogueEntry& entry : Catalogue()) {
    std::vector<IndexDirectory> directories;
    IndexHeader header = Header(entry, &directories);
    std::string root = entry.root;
    if (header.type != "HD") {
      UseMap(MapWithDisc(entry.indexFile.substr(0, entry.indexFile.find('.'))));
      root = "D:\\";
    }
    ASSERT_FALSE(directories.empty()) << entry.indexFile;
    for (const IndexDirectory& directory : directories) {
      std::string list = header.listDir + "\\" + directory.listFile;
      ASSERT_TRUE(Exists(list)) << list;
      std::vector<std::string> lines = Lines(list);
      size_t first = lines.size() >= 4 && lines[3].rfind(std::string(12, '-'), 0) == 0 ? 6 : 0;
      int entries = 0;
      for (size_t i = first; i < lines.size(); ++i) {
        std::string line = lines[i] + std::string(80, ' ');
        if (Trimmed(lines[i]).size() < 36 || line[0] == ' ') continue;  // short or continuation line
        ++entries;
        // size in columns 15-21 when the date in 24-31 has no blank at either end, else 16-22
        bool firstLayout = line[23] != ' ' && line[30] != ' ';
        std::string size = Trimmed(line.substr(firstLayout ? 14 : 15, 7));
        std::string archive = root + directory.path + "\\" + Trimmed(line.substr(0, 12));
        ASSERT_TRUE(Exists(archive)) << archive << " (" << list << ")";
        EXPECT_EQ(std::to_string(Size(archive)), size) << archive;
        ++archives;
      }
      EXPECT_GT(entries, 0) << list;
    }
  }
  EXPECT_GT(archives, 0);
}

TEST_F(DemoBoard, EveryScreenAndHelpFileTheDoorShowsIsThere) {
  // For ANSI callers (every caller) the main menu is KESLMAIN.ANS + "G.",
  // which DOS cuts back to KESLMAIN.ANS: the one file is both variants.
  const char* files[] = {"KESLMAIN.ANS", "KESLMAIN.ANSG.", "CDCHECK.ANS", "CDLIST.ANS", "CDDIRS.ANS",
                         "FILEDESC.ANS", "FILEREQ.ANS",    "TFILES.ANS",  "LAST10C.ANS", "KESLST.ANS",
                         "SELECT.HLP",   "CHOOSE.HLP",     "OFFLIN.HLP",  "GLOBDL.HLP",  "TXTSRC.HLP",
                         "HELPON.HLP",   "PAGSYS.HLP",     "LSTCLL.HLP",  "USRSTA.HLP",  "RETBBS.HLP"};
  for (const char* name : files) EXPECT_TRUE(Exists(std::string("C:\\KESL\\") + name)) << name;
}

// A local call on the sysop's console, as scripts/demo.sh starts it: the CD
// check finds the disc of drive D:, the caller picks it and leaves.
TEST_F(DemoBoard, LocalCallFindsTheDiscInTheDriveAndEndsInOrder) {
  unsetenv("KESL_HOST");
  testing::TmuxSession console({std::string(KESL_BIN_DIR) + "/kesl", "KESLDOOR.CFG"}, work().string());
  ASSERT_TRUE(console.WaitFor("M = menu", 15000)) << console.Capture();
  EXPECT_TRUE(console.WaitFor("GAMES           DL", 5000)) << console.Capture();
  EXPECT_TRUE(console.WaitFor("UTILS           RL", 5000)) << console.Capture();
  EXPECT_TRUE(console.WaitFor("SOUNDS          DL", 5000)) << console.Capture();  // the image in drive E:
  console.SendKeys({"1", "Enter"});
  ASSERT_TRUE(console.WaitFor("MAIN MENU", 10000)) << console.Capture();
  console.SendKeys({"R", "Enter"});
  ASSERT_TRUE(console.WaitForEnd(20000)) << console.Capture();
  std::string dropFile = ScratchDir::Read(demo() / "board/NODE1/DOOR.SYS");
  EXPECT_EQ(std::count(dropFile.begin(), dropFile.end(), '\n'), 31) << dropFile;
  std::string activity = ScratchDir::Read(work() / "DOORS01.LOG");
  EXPECT_NE(activity.find(" KESL v1.2b, Selected CD: GAMES\r\n"), std::string::npos) << activity;
  EXPECT_NE(activity.find(" KESL v1.2b,  Log-Off: DEMO CALLER\r\n"), std::string::npos) << activity;
}

// The demo's walk-through as demo/README.md tells it, typed into a shell:
// scripts/demo.sh and a request in the call; then the request server and
// the door again, started by the lines demo.sh prints at the end.
TEST(DemoWalkThrough, TheRequestServerStepRunsAsPrinted) {
  ScratchDir scratch;
  // The prompt ends in no blank: capture-pane drops trailing blanks.
  testing::TmuxSession shell({"bash", "--norc", "--noprofile"}, fs::absolute(kRepo).string(),
                             {"PS1=demo>", "TMPDIR=" + scratch.str(), "KESL_BIN=" + std::string(KESL_BIN_DIR),
                              "KESL_HOST="});
  auto step = [&](const std::string& text, const std::vector<std::string>& keys) {
    ASSERT_TRUE(shell.WaitFor(text, 20000)) << "waiting for " << text << "\n" << shell.Capture();
    shell.SendKeys(keys);
  };
  // The call: a request for an archive of the UTILS disc, which is in no drive the door checks.
  step("demo>", {"scripts/demo.sh", "Enter"});
  step("Number of a disc, M = menu:", {"1", "Enter"});
  step("MAIN MENU", {"F", "Enter"});
  step("Do you want Request Off-Line Files ?", {"Y", "Enter"});
  step("The CD-ROM catalogue", {"2", "Enter"});
  step("Directories of     UTILS:", {"1", "Enter"});
  step("ARCVIEW.ZIP  A", {"T", "Enter"});
  step("to TAG desired Archive", {"A", "Enter"});
  step("ARCVIEW.ZIP  <", {"M", "Enter"});
  step("More Requests ?", {"N", "Enter"});
  step("MAIN MENU", {"R", "Enter"});

  // What demo.sh prints once the door has ended: the copy, the server, the door.
  const std::string next = "Next, in this copy: the request server, then the door again (demo/README.md):\n";
  ASSERT_TRUE(shell.WaitFor(next, 30000)) << shell.Capture();
  ASSERT_TRUE(shell.WaitFor("KESLDOOR.CFG\ndemo>", 10000)) << shell.Capture();
  const std::string screen = shell.CaptureWithHistory();
  std::vector<std::string> printed;
  for (size_t at = screen.rfind(next) + next.size(); printed.size() < 3; at = screen.find('\n', at) + 1)
    printed.push_back(Trimmed(screen.substr(at, screen.find('\n', at) - at)));
  const std::string bin = KESL_BIN_DIR;
  ASSERT_EQ(printed[0].rfind("cd " + scratch.str() + "/kesl-demo.", 0), 0u) << screen;
  ASSERT_EQ(printed[1], bin + "/kesl_frs KESLDOOR.CFG") << screen;
  ASSERT_EQ(printed[2], bin + "/kesl KESLDOOR.CFG") << screen;
  const fs::path work = printed[0].substr(3);
  const std::string code = "1A017";  // the caller code of DEMO CALLER
  ASSERT_TRUE(fs::exists(work / (code + ".OLR"))) << work;

  // "Process Request by User Name", drive F:.
  shell.SendKeys({printed[0], "Enter", printed[1], "Enter"});
  step("<press TAB> or <click MOUSE>", {"Enter"});
  step("Process Request by User Name", {"u"});
  step("Process User:", {"Enter"});
  step("Process File Request for DEMO CALLER ?", {"Enter"});
  step("      F:\\", {"Down", "Down", "Down", "Enter"});
  step("Your CD is in Drive F:\\ ?", {"Enter"});
  step("CD: UTILS", {"Enter"});
  step("Process 'UTILS-CD' for DEMO CALLER ?", {"Enter"});
  step("All Requests Processed in:", {"Enter"});
  step("Process Request by User Name", {"M-x"});
  ASSERT_TRUE(shell.WaitFor("has ended.", 10000)) << shell.Capture();
  EXPECT_EQ(testing::RunTool({"unzip", "-tq", (work / code / "ARCVIEW.ZIP").string()}).status, 0);
  EXPECT_NE(testing::RunTool({"unzip", "-z", (work / code / "ARCVIEW.ZIP").string()}).out.find("THE KESL DEMO BOARD"),
            std::string::npos);

  // The next call finds the file waiting; a local call has no line to send
  // it on, so it stays for the next call.
  shell.SendKeys({printed[2], "Enter"});
  step("Number of a disc, M = menu:", {"1", "Enter"});
  step("MAIN MENU", {"F", "Enter"});
  step("Do you want DownLoad Requested Files ?", {"Y", "Enter"});
  const std::string reminder = "Don't forget to DL your FILES next time...";
  ASSERT_TRUE(shell.WaitFor(reminder, 30000)) << shell.Capture();
  for (int waited = 0; waited < 30000 && shell.Capture().find(reminder) != std::string::npos; waited += 100)
    usleep(100000);
  step("Your choice:", {"R", "Enter"});
  ASSERT_TRUE(shell.WaitFor("KESL-Rom Door v1.2b", 30000)) << shell.Capture();
  ASSERT_TRUE(shell.WaitFor("demo>", 30000)) << shell.Capture();
  EXPECT_TRUE(fs::exists(work / code / "ARCVIEW.ZIP"));
}

}  // namespace
}  // namespace kesl
