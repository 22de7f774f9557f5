/*
 * Draws the caller's tags and the notice of their totals, then deletes tags by number until the
 * caller leaves. The screen file is shown once; each pass of the loop reads the tag list anew and
 * rewrites only the places and the notice. The tag count is read once on entry and afterwards
 * lowered in step with DeleteTag.
 */
#include "door/tag_list_view.h"

#include <cstdint>
#include <string>

#include "door/door_files.h"
#include "door/door_input.h"
#include "door/door_messages.h"
#include "door/tag_store.h"
#include "link/display_file.h"
#include "link/output.h"
#include "text/number_text.h"
#include "text/numeric_value.h"
#include "text/rounding.h"

namespace kesl::door {

namespace {

constexpr int kPlacesPerColumn = 14;
constexpr int kNoticeRow = 20;
constexpr int kNoticeCol = 3;

// Records 1 to 28 at their places (blank ones blank); the notice of their
// totals. Returns the notice's length, color codes counted.
size_t DrawTagList(Door& door) {
  int32_t bytes = 0;
  double minutes = 0;
  for (int n = 1; n <= kMaxTags; ++n) {
    const TagRecord tag = ReadTag(door, n);
    const bool left = n <= kPlacesPerColumn;
    // Tag 14 lands on row 17 of the left column, tag 15 on row 4 of the right one.
    const int row = left ? n + 3 : n - 11;
    const int col = left ? 11 : 47;
    link::PrintAt(door.kit, std::string(28, ' '), row, col, 2, 0);
    link::PrintAt(door.kit, tag.name + tag.size + tag.minutes, row, col, 2, 0);
    minutes = text::RoundHalfEven(minutes + text::NumericValue(tag.minutes));
    bytes = text::ToInt32(static_cast<double>(bytes) + text::NumericValue(tag.size));
  }
  std::string notice = "Total for DL: @X0F" + text::NumberText(bytes) + "@X02 Bytes,  Approx. DL Time: @X0F" +
                       text::NumberTextDouble(minutes) + "@X02 minutes.";
  const size_t length = notice.size();
  ShowTimedNotice(door, notice, 0, kNoticeRow, kNoticeCol);
  return length;
}

// The previous totals notice rubbed out, so that a shorter one leaves no tail.
void EraseNotice(Door& door, size_t length) {
  // The length counts the four color codes, so the cursor starts 16 columns past the visible text
  // and the erasing back to column 3 covers all of it.
  link::Locate(door.kit, kNoticeRow, kNoticeCol + static_cast<int>(length));
  link::EraseToColumn(door.kit, kNoticeCol);
}

}  // namespace

bool ShowTagList(Door& door) {
  if (!door.kit.files.Exists(NodeFile(door, kTagListFile))) {
    ShowTimedMessage(door, "Sorry, seems to be no Taged Files here... ", 3, 21, 3);
    return false;
  }
  // The screen file is named without a path, so the work directory must be current while it is
  // shown.
  ChangeDirOrFail(door, door.settings.workDir);
  link::DisplayFile(door.kit, "TFILES.ANS");
  ChangeDirOrFail(door, door.settings.workDir + door.call.nodeDir);
  int count = ReadTagCount(door);
  for (;;) {
    const size_t noticeLength = DrawTagList(door);
    int v = 0;
    do {
      const std::string entry = AskAt(door, "", 2, 19, 57, 4, "0123456789Gg");
      if (entry == "G") return true;
      v = text::ToInt16(text::NumericValue(entry));
    } while (v < 1 || v > count);
    // DeleteTag needs the count from before the deletion, so count is lowered after it.
    DeleteTag(door, v, count);
    --count;
    EraseNotice(door, noticeLength);
  }
}

void DeleteTag(Door& door, int v, int count) {
  // Ascending order reads each record before it is overwritten: deleting tag 2 of 4 moves 3 to 2
  // and 4 to 3, then blanks 4.
  for (int k = v + 1; k <= count; ++k) WriteTag(door, k - 1, ReadTag(door, k));
  WriteTag(door, count, TagRecord{});
  WriteTagCount(door, count - 1);
}

}  // namespace kesl::door
