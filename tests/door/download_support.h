// What the download tests of the door share: the board's comment, an empty
// ZIP archive, what reached the caller read as plain text, and what a
// scripted Zmodem sender was given.
#pragma once

#include <string>
#include <vector>

#include "door/door_fixture.h"

namespace kesl::testing {

inline constexpr char kBoardComment[] = "Sent by the test board\r\n";
// An archive with no entries: the end record alone, without a comment.
inline const std::string kEmptyZip = std::string("PK\x05\x06", 4) + std::string(18, '\0');

// What reached the caller, without the ANSI sequences (ESC [ digits and ; up to a letter).
std::string PlainText(const std::string& sent);
// How often part stands in text.
int CountOf(const std::string& text, const std::string& part);

// The file a scripted Zmodem sender was given (the last of its arguments):
// its name without the directory, and its bytes read through the door's
// file system while the sender runs.
struct FileToSend {
  std::string name;
  std::string bytes;
};
FileToSend SenderFile(DoorFixture& f, const std::vector<std::string>& arguments);

// The board's hang-up signal (SIGHUP), as it comes while an outside program
// runs when the caller drops.
void BoardHangsUp();

}  // namespace kesl::testing
