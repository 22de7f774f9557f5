// The server's fixed screen in both schemes: row 1, the background, the
// status bar, the message row; and the settings it reads.
#include "server/desktop.h"

#include <gtest/gtest.h>

#include "host/host.h"
#include "screen/toolkit.h"
#include "screen/toolkit_fixture.h"
#include "server/server_settings.h"
#include "support/scratch_dir.h"

namespace kesl::server {
namespace {

using screen::ToolkitAttribute;

class DesktopTest : public ::testing::Test {
 protected:
  DesktopTest() : host_(host::HostMap()), server_(fixture_.kit(), host_.files(), host_.commands(), host_.clock()) {}

  // Members are built in this order and destroyed in reverse, so the toolkit and the host that
  // server_ is built from must stay declared before it.
  testing::ToolkitFixture fixture_;
  host::Host host_;
  Server server_;
};

TEST_F(DesktopTest, RowsAndColorsOfBothSchemes) {
  struct Case {
    bool color;
    unsigned char bar, background, status, message;
  };
  // Both schemes draw on the same screen, so the second pass also has to replace the first one's
  // colors and its count message.
  for (const Case& c : {Case{true, ToolkitAttribute(0, 3), ToolkitAttribute(15, 9), ToolkitAttribute(0, 3),
                             ToolkitAttribute(15, 2)},
                        Case{false, ToolkitAttribute(0, 15), ToolkitAttribute(15, 0), ToolkitAttribute(0, 7),
                             ToolkitAttribute(15, 0)}}) {
    server_.color = c.color;
    DrawDesktop(server_);
    const std::string row1 = fixture_.Text(1, 1, 80);
    // The titles end in column 31, 23 blanks follow, and the CP437 vertical line stands in column
    // 55; the text after it is not compared.
    EXPECT_EQ(row1.substr(0, 55), "  CD File Server  Display  Help" + std::string(23, ' ') + "\xb3");
    EXPECT_EQ(fixture_.Attr(1, 1), c.bar);
    EXPECT_EQ(fixture_.Attr(1, 80), c.bar);
    EXPECT_EQ(fixture_.Text(12, 1, 80), std::string(80, ' '));
    EXPECT_EQ(fixture_.Attr(2, 1), c.background);
    // Row 23 still has the background color here; the message color comes only with ShowCount
    // below.
    EXPECT_EQ(fixture_.Attr(23, 80), c.background);
    EXPECT_EQ(fixture_.Text(22, 1, 62), std::string(62, ' '));
    EXPECT_EQ(fixture_.Text(22, 63, 16), "\xb3  KESL_FRS v1.0");
    EXPECT_EQ(fixture_.Attr(22, 1), c.status);
    EXPECT_EQ(fixture_.Attr(22, 80), c.status);

    ShowCount(server_, 3, " Record(s) Found.");
    // Two blanks, the digit and the 17 characters of text fill 20 columns, and the other 60 must
    // be blank.
    EXPECT_EQ(fixture_.Text(23, 1, 80), "  3 Record(s) Found." + std::string(60, ' '));
    EXPECT_EQ(fixture_.Attr(23, 1), c.message);
  }
}

TEST_F(DesktopTest, ListColorsFollowTheScheme) {
  server_.color = true;
  screen::ServerDialogColors color = SetListColours(server_);
  // In both schemes the cursor's colors are the line's swapped, here 1 on 15 against 15 on 1.
  EXPECT_EQ(std::vector<int>({color.textFore, color.textBack, color.frameFore, color.frameBack, color.lineFore,
                              color.lineBack, color.cursorFore, color.cursorBack}),
            std::vector<int>({15, 7, 0, 7, 1, 15, 15, 1}));
  server_.color = false;
  screen::ServerDialogColors mono = SetListColours(server_);
  EXPECT_EQ(std::vector<int>({mono.lineFore, mono.lineBack, mono.cursorFore, mono.cursorBack}),
            std::vector<int>({0, 15, 15, 0}));
}

TEST_F(DesktopTest, SettingsAreLinesFourAndSevenCutTo25AndTrimmed) {
  testing::ScratchDir dir;
  // Declared after dir, so it is destroyed before the scratch directory is.
  testing::CurrentDir inside(dir.path());
  std::string problem;
  EXPECT_FALSE(ReadServerSettings(server_, &problem));
  EXPECT_EQ(problem, "KESL.CFG is not in this directory.");

  dir.Write("KESL.CFG", "1\r\nD:\\\r\n3\r\n");
  EXPECT_FALSE(ReadServerSettings(server_, &problem));
  EXPECT_EQ(problem, "KESL.CFG has 3 lines; 13 are needed.");

  dir.Write("KESL.CFG", "1\r\nD:\\\r\n3\r\nC:\\KESL   \r\n0\r\nx\r\nC:\\KESL\\A-VERY-LONG-COMMENT-NAME.TXT\r\n8\r\n9\r\n"
                        "10\r\n11\r\n12\r\n13\r\n");
  ASSERT_TRUE(ReadServerSettings(server_, &problem));
  EXPECT_EQ(server_.settings.workDir, "C:\\KESL");
  // "C:\KESL\" is 8 characters, so 17 of the name remain. A cut comment file name is accepted
  // without a problem.
  EXPECT_EQ(server_.settings.commentFile, "C:\\KESL\\A-VERY-LONG-COMME");

  // A Linux work directory longer than its 25 characters.
  dir.Write("KESL.CFG", "1\r\nD:\\\r\n3\r\n/srv/bbs/doors/kesl/work/directory\r\n0\r\nx\r\nC:\\C.TXT\r\n8\r\n9\r\n"
                        "10\r\n11\r\n12\r\n13\r\n");
  EXPECT_FALSE(ReadServerSettings(server_, &problem));
  EXPECT_EQ(problem, "KESL.CFG line 4 is cut to \"/srv/bbs/doors/kesl/work/\":|"
                     "give the directory a drive letter in KESLHOST.CFG (C:\\KESL).");
}

}  // namespace
}  // namespace kesl::server
