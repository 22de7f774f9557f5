// Whole calls under a Linux board: a lower-case door.sys of 52 LF lines with
// empty fields, as today's boards write it, read at start and written back
// at the end; the caller on a pty read by a real terminal emulator.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "support/caller_pty.h"
#include "support/door_process.h"
#include "support/scratch_dir.h"
#include "support/test_board.h"

namespace kesl {
namespace {

using testing::ScratchDir;

// Lines 32-52 of a Linux board's DOOR.SYS: text, commas, blanks, an empty line.
std::vector<std::string> LaterLines() {
  std::vector<std::string> lines;
  for (int n = 32; n <= 52; ++n) lines.push_back(n == 40 ? "" : "LINE " + std::to_string(n) + (n % 3 ? ", X " : ""));
  return lines;
}

// The board's file: the test board's caller with lines 11, 12, 13, 21 and
// 25-31 empty, no graphics, seconds left that are no whole minute.
std::vector<std::string> LinuxDoorSys() {
  std::vector<std::string> lines = testing::DoorSysLines({});
  for (size_t n : {11, 12, 13, 21, 25, 26, 27, 28, 29, 30, 31}) lines[n - 1] = "";
  lines[17] = "3599";
  lines[19] = "NG";
  std::vector<std::string> later = LaterLines();
  lines.insert(lines.end(), later.begin(), later.end());
  return lines;
}

std::string LfLines(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  return text;
}

// The lines of an LF file, exactly (a CR stays in its line).
std::vector<std::string> SplitLf(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  for (size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
    lines.push_back(text.substr(start, end - start));
  if (start < text.size()) lines.push_back(text.substr(start));
  return lines;
}

class LinuxBoardCall : public ::testing::Test {
 protected:
  void SetUp() override {
    testing::WriteTestBoard(dir_, {.comPort = caller_.slavePath()});
    std::filesystem::remove(dir_.path() / "NODE1/DOOR.SYS");
    dir_.Write("NODE1/door.sys", original_);
    dir_.Write("KESL/DOORCONF.CFG", "C:\\NODE1\\door.sys\nThe Test Board\nSam\nSysop\n");
  }
  void Start(const std::vector<std::string>& args) {
    door_ = std::make_unique<testing::DoorProcess>(dir_.path() / "KESL", args, dir_.path() / "stderr.txt");
    ASSERT_TRUE(door_->started());
  }
  int Ended() { return door_->WaitForExit(caller_); }
  std::string DropFile() const { return ScratchDir::Read(dir_.path() / "NODE1/door.sys"); }

  const std::string original_ = LfLines(LinuxDoorSys());
  ScratchDir dir_;
  testing::CallerPty caller_;
  std::unique_ptr<testing::DoorProcess> door_;
};

TEST_F(LinuxBoardCall, TheDropFileGoesBackAsTheBoardWroteItButForTheTimeLeft) {
  Start({"doorconf.cfg"});
  ASSERT_TRUE(caller_.Pump(15000, testing::kCdListPrompt)) << caller_.screen().Text();
  caller_.Pump(200);
  ASSERT_TRUE(caller_.Type("1\r"));
  ASSERT_TRUE(caller_.Pump(15000, testing::kMainMenuTitle)) << caller_.screen().Text();
  caller_.Pump(200);
  ASSERT_TRUE(caller_.Type("R\r"));
  ASSERT_EQ(Ended(), 0) << caller_.screen().Text();
  EXPECT_EQ(ScratchDir::Read(dir_.path() / "stderr.txt"), "");

  const std::string written = DropFile();
  EXPECT_EQ(written.find('\0'), std::string::npos);
  const std::vector<std::string> board = SplitLf(original_);
  const std::vector<std::string> back = SplitLf(written);
  ASSERT_EQ(back.size(), 52u) << written;
  for (size_t i = 0; i < board.size(); ++i) {
    if (i == 17 || i == 18) continue;  // the time left
    EXPECT_EQ(back[i], board[i]) << "line " << i + 1;
  }
  // The call took seconds: 60 minutes left (or 59 when a minute began meanwhile).
  EXPECT_TRUE((back[17] == " 3600 " && back[18] == "60") || (back[17] == " 3540 " && back[18] == " 59 "))
      << back[17] << "/" << back[18];
  EXPECT_EQ(written.substr(written.find("LINE 32")), original_.substr(original_.find("LINE 32")));
}

TEST_F(LinuxBoardCall, ATextDropFileNamedAsAPcboardRecordIsRefusedAtStartAndLeftAlone) {
  Start({"doorconf.cfg", "pcb121"});
  ASSERT_EQ(Ended(), 0);
  EXPECT_EQ(DropFile(), original_);
  EXPECT_EQ(ScratchDir::Read(dir_.path() / "stderr.txt"),
            "kesl: C:\\NODE1\\door.sys is not a PCBOARD.SYS record: offset 0 holds \"CO\", not a flag\n");
}

}  // namespace
}  // namespace kesl
