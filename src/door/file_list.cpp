#include "door/file_list.h"

#include <string>

#include "door/cd_catalogue.h"
#include "door/door_files.h"
#include "door/door_logs.h"
#include "door/door_messages.h"
#include "door/file_menu.h"
#include "host/dos_name.h"
#include "link/display_file.h"
#include "link/door_exit.h"
#include "link/output.h"
#include "text/fields.h"
#include "text/items.h"
#include "text/line_count.h"
#include "text/number_text.h"

namespace kesl::door {

namespace {

constexpr int kHeaderLines = 6;
constexpr size_t kEntryMinLength = 36;
constexpr size_t kNameWidth = 12;
constexpr size_t kSizeWidth = 7;
constexpr size_t kDateWidth = 8;
constexpr size_t kDescriptionWidth = 46;

struct ListShape {
  int lines = 0;
  bool header = false;  // line 4 begins with 12 hyphens
};

ListShape MeasureList(Door& door, const std::string& path) {
  ListShape shape;
  host::File file;
  OpenOrFail(door, path, "I", &file);
  // The first four lines as the list is read, the rest counted in blocks.
  std::string line;
  while (shape.lines < 4 && text::ReadLine(file, &line))
    if (++shape.lines == 4) shape.header = line.starts_with(std::string(12, '-'));
  if (shape.lines == 4) {
    text::LineCounter rest;
    char block[65536];
    while (size_t got = file.Read(block, sizeof block)) rest.Feed(std::string_view(block, got));
    shape.lines += static_cast<int>(rest.lines());
  }
  file.Close();
  return shape;
}

// The next entry of the list into *line; false at the end of the file.
bool NextEntry(host::File& file, std::string* line) {
  while (text::ReadLine(file, line))
    if (text::TrimBoth(*line).size() >= kEntryMinLength || text::AtEnd(file)) return true;
  return false;
}

// The screen file and the directory's title, drawn before the first page and after the tag list view.
void DrawListFrame(Door& door, std::string_view title) {
  link::DisplayFile(door.kit, door.call.requestMode ? "FILEREQ.ANS" : "FILEDESC.ANS");
  link::PrintAt(door.kit, "@X4A" + std::string(title), 2, 16, 0, 0);
}

[[noreturn]] void ListFileMissing(Door& door, const std::string& listPath) {
  link::ClearScreen(door.kit);
  ShowTimedMessage(door, "File Existing Error: " + listPath, 0, 15, 2);
  LogDoorError(door, "DIR File Error: " + listPath);
  door.kit.files.ChangeDir(door.settings.workDir);
  link::CloseDoor(door.kit);
}

// One page of the list on screen, and the file menu for it.
class PageShow {
 public:
  PageShow(Door& door, int lineTotal) : door_(door), lineTotal_(lineTotal) {}

  // The file menu's answer: "M", "G" or "".
  std::string Run(int entriesRead) {
    ++page_;
    ShowTimedNotice(door_, "<Total Lines: " + text::NumberText(lineTotal_) + ">, <Screen Page: " +
                               text::NumberText(page_) + ">",
                    0, 20, 3);
    DrawFilePage(door_);
    if (entriesRead == lineTotal_) ShowTimedMessage(door_, "<End of List>", 0, 20, 63);
    std::string answer = FileMenu(door_);
    ChangeDirOrFail(door_, door_.call.cdListDir);
    return answer;
  }

 private:
  Door& door_;
  int lineTotal_;
  int page_ = 0;
};

}  // namespace

FilePlace ListLinePlace(std::string_view line) {
  FilePlace place;
  place.name = text::Columns(line, 1, kNameWidth);
  std::string firstDate = text::Columns(line, 24, kDateWidth);
  const bool firstLayout = firstDate.front() != ' ' && firstDate.back() != ' ';
  place.size = text::Columns(line, firstLayout ? 15 : 16, kSizeWidth);
  place.date = firstLayout ? firstDate : text::Columns(line, 25, kDateWidth);
  place.description = text::Columns(line, 34, kDescriptionWidth);
  return place;
}

FilePlace BlankFilePlace() {
  FilePlace place;
  place.name = std::string(kNameWidth, ' ');
  place.letter = " ";
  place.size = std::string(kSizeWidth, ' ');
  place.date = std::string(kDateWidth, ' ');
  place.description = std::string(kDescriptionWidth, ' ');
  return place;
}

void ShowFileList(Door& door, std::string_view listFile, std::string_view title) {
  DoorCall& call = door.call;
  SplitCdHeader(door, call.cdHeader);
  DrawListFrame(door, title);
  ChangeDirOrFail(door, call.cdListDir);
  const std::string listPath = call.cdListDir + "\\" + text::TrimBoth(listFile);
  // The index names a list of the list directory; any other name is a missing list.
  if (!host::IsPlainDosName(text::TrimBoth(listFile)) || !door.kit.files.Exists(listPath))
    ListFileMissing(door, listPath);

  const ListShape shape = MeasureList(door, listPath);
  const int lineTotal = shape.lines - (shape.header ? kHeaderLines : 0);
  host::File list;
  OpenOrFail(door, listPath, "I", &list);
  std::string line;
  for (int skip = 0; shape.header && skip < kHeaderLines; ++skip) text::ReadLine(list, &line);

  PageShow show(door, lineTotal);
  int entriesRead = 0;
  int filled = 0;       // places of the page holding entries
  char nextLetter = 'A';
  bool left = false;    // the caller pressed M
  while (NextEntry(list, &line)) {
    FilePlace& place = call.filePage[filled++];
    place = ListLinePlace(line);
    place.letter = place.name.front() == ' ' ? " " : std::string(1, nextLetter++);
    ++entriesRead;
    if (filled < DoorCall::kPagePlaces) continue;

    const std::string answer = show.Run(entriesRead);
    if (answer == "M") {
      left = true;
      break;
    }
    if (answer == "G") {  // the tag list view covered the screen
      ChangeDirOrFail(door, door.settings.workDir);
      DrawListFrame(door, title);
      ChangeDirOrFail(door, call.cdListDir);
    }
    if (lineTotal == DoorCall::kPagePlaces) break;  // such a list shows its one page twice
    filled = 0;
    nextLetter = 'A';
  }
  if (!left) {
    for (int p = filled; p < DoorCall::kPagePlaces; ++p) call.filePage[p] = BlankFilePlace();
    show.Run(entriesRead);  // the list ends whatever the answer
  }
  list.Close();
  ChangeDirOrFail(door, door.settings.workDir);
}

void DrawFilePage(Door& door) {
  for (int p = 0; p < DoorCall::kPagePlaces; ++p) {
    const FilePlace& place = door.call.filePage[p];
    auto coded = [&place](std::string_view letterColor) {
      return "@X02" + place.name + std::string(letterColor) + place.letter + "@X0C" + place.size + "@X03  " +
             place.date + "@X02  " + text::PadOrCut(place.description, kDescriptionWidth);
    };
    link::PrintAt(door.kit, coded(" @X0F"), p + 4, 1, 0, 0);
    if (place.letter != "<") continue;
    link::PrintAt(door.kit, coded(" @X0D"), p + 4, 1, 0, 0);
  }
}

}  // namespace kesl::door
