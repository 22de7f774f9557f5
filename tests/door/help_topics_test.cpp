// The help menu: each topic key's file in the work directory, a missing
// file logged and reported, M and Enter going back at once.
#include "door/help_topics.h"

#include <gtest/gtest.h>

#include <cctype>
#include <string>

#include "door/door_fixture.h"

namespace kesl {
namespace {

// Drives door::ShowHelp with keys queued before the call, then checks what it leaves behind: the
// bytes sent, the screen rows, the error log, the clock and the input still waiting. One table
// pairs topic keys with file names, and the first two tests walk it, once with no files present
// and once with each file written first. The last test covers the ways out that show no topic.
struct Topic {
  char key;
  const char* file;
};

constexpr Topic kTopics[] = {
    {'s', "SELECT.HLP"}, {'c', "CHOOSE.HLP"}, {'f', "OFFLIN.HLP"}, {'g', "GLOBDL.HLP"}, {'t', "TXTSRC.HLP"},
    {'h', "HELPON.HLP"}, {'p', "PAGSYS.HLP"}, {'l', "LSTCLL.HLP"}, {'u', "USRSTA.HLP"}, {'r', "RETBBS.HLP"},
};

TEST(HelpTopicsTest, AMissingFileIsLoggedWithItsFullPathAndReportedForFiveSeconds) {
  for (const Topic& topic : kTopics) {
    // A new fixture for each topic, since the log is compared whole and a line from an earlier
    // topic would break the match.
    testing::DoorFixture f;
    f.kitFixture().Type(std::string(1, topic.key) + "\r");
    double start = f.clock().SecondsSinceMidnight();

    door::ShowHelp(f.door());

    // The stamp is still 12:00:00, so the line is logged before the five seconds pass.
    EXPECT_EQ(f.ErrorLog(),
              "! 12-31-2026 12:00:00 KESL v1.2b: Help File Error: " + f.dir().str() + "\\" + topic.file + "\r\n")
        << topic.key;
    EXPECT_NE(f.kitFixture().Sent().find("\x1b[21;2f\x1b[1;31;40mKESL: Help File Error - Report to your SysOp."),
              std::string::npos)
        << topic.key;
    EXPECT_EQ(f.clock().SecondsSinceMidnight() - start, 5) << topic.key;
    EXPECT_EQ(f.Row(21), std::string(80, ' ')) << topic.key;  // erased after its time
  }
}

TEST(HelpTopicsTest, AnExistingFileIsShownAndWaitsForAKey) {
  for (const Topic& topic : kTopics) {
    testing::DoorFixture f;
    f.WriteLines(topic.file, {std::string("About ") + topic.file});
    f.kit().state.noDisplayAbort = true;  // as for every call: keys typed ahead wait for the prompt
    // Upper case here and lower case in the test above, so both forms of each key are covered.
    f.kitFixture().Type(std::string(1, static_cast<char>(std::toupper(topic.key))) + "\r~");

    door::ShowHelp(f.door());

    std::string sent = f.kitFixture().Sent();
    size_t cleared = sent.find('\f');
    // Later searches start at this form feed, so text sent before the screen was cleared cannot
    // satisfy them.
    ASSERT_NE(cleared, std::string::npos) << topic.key;
    EXPECT_NE(sent.find(std::string("About ") + topic.file, cleared), std::string::npos) << topic.key;
    EXPECT_NE(sent.find("Press [", cleared), std::string::npos) << topic.key;
    EXPECT_EQ(f.kit().line->ReceiveWaiting(), 0u) << topic.key;  // "~" answered the closing prompt
    EXPECT_EQ(f.ErrorLog(), "") << topic.key;
  }
}

TEST(HelpTopicsTest, MOrEnterGoesBackAtOnce) {
  for (const char* typed : {"m\r", "M\r", "\r"}) {
    testing::DoorFixture f;
    // The file exists, so a topic opened by mistake would show its text.
    f.WriteLines("HELPON.HLP", {"help on help"});
    f.kitFixture().Type(typed);
    double start = f.clock().SecondsSinceMidnight();

    door::ShowHelp(f.door());

    std::string sent = f.kitFixture().Sent();
    EXPECT_EQ(sent.find('\f'), std::string::npos) << typed;
    EXPECT_EQ(sent.find("help on help"), std::string::npos) << typed;
    EXPECT_EQ(f.ErrorLog(), "") << typed;
    EXPECT_EQ(f.clock().SecondsSinceMidnight(), start) << typed;
    EXPECT_EQ(f.kit().line->ReceiveWaiting(), 0u) << typed;
  }
}

}  // namespace
}  // namespace kesl
