// Timed messages, the minutes left and the character search.
#include "door/door_messages.h"

#include <gtest/gtest.h>

#include "door/door_fixture.h"

namespace kesl {
namespace {

TEST(DoorMessagesTest, MessageStandsForItsSecondsAndIsErased) {
  testing::DoorFixture f;
  // Starting at second 0 makes the second read afterwards equal to the length of the wait.
  f.clock().Set({2026, 12, 31, 12, 0, 0, 4});
  door::ShowTimedMessage(f.door(), "Gone @X0Fsoon", 3, 21, 3);
  EXPECT_EQ(f.clock().Now().second, 3);  // the wait went by the clock
  EXPECT_EQ(f.Row(21), std::string(80, ' '));
  std::string sent = f.kitFixture().Sent();
  EXPECT_NE(sent.find("Gone "), std::string::npos);
  EXPECT_NE(sent.find("\x1b[21;16f"), std::string::npos);  // col 3 + 13 characters, codes counted

  // Zero seconds means no wait and no erasing: the text is still on row 21 when the call returns.
  door::ShowTimedMessage(f.door(), "Stays", 0, 21, 3);
  EXPECT_EQ(f.Row(21).substr(2, 5), "Stays");
  EXPECT_EQ(f.Foreground(21, 3), 12);
  // The notice has to be a variable because the call empties the caller's string once it is shown.
  std::string notice = "<Notice>";
  door::ShowTimedNotice(f.door(), notice, 0, 20, 3);
  EXPECT_EQ(f.Foreground(20, 3), 2);
  EXPECT_EQ(notice, "");
}

TEST(DoorMessagesTest, MinutesLeftInNumberTextForm) {
  testing::DoorFixture f;
  // The end is minute 765 of the day and noon is minute 720, which leaves 45.
  f.kit().state.endMinute = 12 * 60 + 45;  // the fake clock stands at 12:00
  EXPECT_EQ(door::ShowMinutesLeft(f.door(), 14, 62), 45.0f);
  EXPECT_EQ(f.Row(14).substr(61, 16), "< 45 min. left >");
  EXPECT_EQ(f.Foreground(14, 62), 9);
  EXPECT_EQ(f.door().call.minutesLeft, 45.0f);  // for the caller statistics
}

TEST(DoorMessagesTest, CarrierGoneAfterATransferIsLoggedForRemoteCallersOnly) {
  testing::DoorFixture f;
  EXPECT_FALSE(door::CheckCarrierAfterTransfer(f.door()));
  EXPECT_EQ(f.ErrorLog(), "");
  f.kitFixture().HangUp();
  EXPECT_TRUE(door::CheckCarrierAfterTransfer(f.door()));
  EXPECT_EQ(f.ErrorLog(), "! 12-31-2026 12:00:00 KESL v1.2b: User Dropped Carrier.\r\n");

  // Without a remote line there is no carrier to lose, so the check stays false for a local
  // caller.
  testing::DoorFixture local(false);
  EXPECT_FALSE(door::CheckCarrierAfterTransfer(local.door()));
}

TEST(DoorMessagesTest, NthCharacter) {
  // Positions count from 1, which leaves 0 free to mean that there is no such occurrence, as in an
  // empty text.
  EXPECT_EQ(door::FindNthChar("CD07.IDX", '.', 1), 5);
  EXPECT_EQ(door::FindNthChar("A.B.C", '.', 2), 4);
  EXPECT_EQ(door::FindNthChar("A.B.C", '.', 3), 0);
  EXPECT_EQ(door::FindNthChar("", '.', 1), 0);
}

}  // namespace
}  // namespace kesl
