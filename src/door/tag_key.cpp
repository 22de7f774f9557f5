#include "door/tag_key.h"

#include <cstdint>

#include "door/door_files.h"
#include "door/door_input.h"
#include "door/door_messages.h"
#include "door/request_exchange.h"
#include "door/tag_store.h"
#include "door/transfer.h"
#include "link/output.h"
#include "text/fields.h"
#include "text/number_text.h"
#include "text/numeric_value.h"
#include "text/rounding.h"

namespace kesl::door {

namespace {

constexpr char kPageLetters[] = "AaBbCcDdEeFfGgHhIiJjKkLlMmNn";
constexpr int kLetterCol = 14;
constexpr int kTaggedColor = 13;
constexpr int kLetterColor = 15;

void PrintLetter(Door& door, int place, const std::string& letter, int color) {
  link::PrintAt(door.kit, letter, place + 3, kLetterCol, color, 0);
}

// In request mode the archive goes on the caller's request list instead of
// the tag files; requests are not limited in number.
bool RequestArchive(Door& door, const FilePlace& place) {
  AppendRequestedFile(door, place.name);
  return true;
}

// The checks of one tag and its entry in the tag files (or the request list);
// false when refused, with the refusal shown.
// minutes is the archive's own estimate, kept with its tag.
bool AcceptTag(Door& door, const FilePlace& place, float pageMinutes, float minutesLeft, const std::string& minutes) {
  DoorCall& call = door.call;
  if (pageMinutes > minutesLeft) {
    ShowTimedMessage(door,
                     "Transfer Time <" + text::NumberTextSingle(pageMinutes) + "> exceeded Remaining Time <" +
                         text::NumberTextSingle(minutesLeft) + ">",
                     3, 22, 3);
    return false;
  }
  if (call.requestedBytes > call.byteLimit) {
    ShowTimedMessage(door,
                     "Total Bytes for DL <" + text::NumberText(call.requestedBytes) + "> exceeded Remaining Bytes <" +
                         text::NumberText(call.byteLimit) + ">",
                     3, 22, 3);
    return false;
  }
  // A name that could lead off its directory names no file: it is neither
  // tagged nor requested, and reported as the missing file it is.
  if (!IsListedArchive(call.dirPath, place.name)) {
    ReportMissingArchive(door, text::TrimBoth(call.dirPath) + "\\" + text::TrimBoth(place.name));
    return false;
  }
  if (call.requestMode) return RequestArchive(door, place);
  return AddTag(door, call.dirPath, place.name, place.size, minutes);
}

}  // namespace

bool AddTag(Door& door, const std::string& dirPath, const std::string& name, const std::string& size,
            const std::string& minutes) {
  ChangeDirOrFail(door, door.settings.workDir + door.call.nodeDir);
  const int count = ReadTagCount(door);
  if (count + 1 > kMaxTags) {
    ShowTimedMessage(door, "Maximum number of Taged Files is 28...                  ", 3, 21, 3);
    ChangeDirOrFail(door, door.call.cdListDir);
    return false;
  }
  WriteTagCount(door, count + 1);
  WriteTag(door, count + 1, TagRecord{dirPath, name, size, minutes});
  ChangeDirOrFail(door, door.call.cdListDir);  // where the file list reads on
  return true;
}

PagePick PickPageArchive(Door& door) {
  DoorCall& call = door.call;
  const std::string letter =
      AskAt(door, "Enter @X0FLETTER@X02 (white colored) to TAG desired Archive : ", 1, 21, 3, 2, kPageLetters);
  if (letter.empty()) return {};
  for (int p = 0; p < DoorCall::kPagePlaces; ++p) {
    FilePlace& entry = call.filePage[p];
    if (entry.letter != letter) continue;
    entry.letter = "<";
    PrintLetter(door, p + 1, entry.letter, kTaggedColor);
    if (call.mixedDirPage) call.dirPath = call.currentCd.driveRoot + text::TrimRight(entry.dirPath);
    return {p + 1, letter};
  }
  return {};
}

void EraseLetterPrompt(Door& door) {
  link::Locate(door.kit, 21, 79);
  link::EraseToColumn(door.kit, 3);
}

void TagPageArchive(Door& door, float& pageMinutes) {
  DoorCall& call = door.call;
  const auto [place, letter] = PickPageArchive(door);
  if (place > 0) {
    FilePlace& entry = call.filePage[place - 1];
    const float minutesBefore = pageMinutes;
    const int32_t bytesBefore = call.requestedBytes;

    const int32_t size = text::ToInt32(text::NumericValue(entry.size));
    const std::string minutes = EstimateMinutes(door, size);
    pageMinutes += static_cast<float>(text::NumericValue(minutes));
    // A total beyond 32 bits is a run-time error (overflow).
    call.requestedBytes = text::ToInt32(static_cast<double>(call.requestedBytes) + size);
    const float minutesLeft = ShowMinutesLeft(door, 19, 62);
    if (!AcceptTag(door, entry, pageMinutes, minutesLeft, minutes)) {
      entry.letter = letter;
      PrintLetter(door, place, letter, kLetterColor);
      pageMinutes = minutesBefore;
      call.requestedBytes = bytesBefore;
    }
  }
  EraseLetterPrompt(door);
}

}  // namespace kesl::door
