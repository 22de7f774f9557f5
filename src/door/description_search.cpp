#include "door/description_search.h"


#include <algorithm>
#include <array>
#include <cstring>
#include <string>

#include "door/cd_catalogue.h"
#include "door/door_files.h"
#include "door/door_input.h"
#include "door/door_messages.h"
#include "door/file_list.h"
#include "door/file_menu.h"
#include "host/ascii.h"
#include "host/dos_name.h"
#include "link/display_file.h"
#include "link/output.h"
#include "text/fields.h"
#include "text/items.h"
#include "text/number_text.h"

namespace kesl::door {

namespace {

constexpr size_t kSearchedMinLength = 36;
constexpr int kLetterBase = 64;  // the n-th match of a page gets the letter 64 + n
constexpr char kSearchScreen[] = "FILEDESC.ANS";
// Letters in both cases, digits and _ - . ! # $ % & ~ `.
constexpr char kTextKeys[] =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789_-.!#$%&~`";

constexpr std::array<unsigned char, 256> kCapitals = [] {
  std::array<unsigned char, 256> table{};
  for (int c = 0; c < 256; ++c)
    table[c] = static_cast<unsigned char>(host::UpperAscii(static_cast<char>(c)));
  return table;
}();

bool IsLineEnd(char c) { return c == '\r' || c == '\n'; }

// The first CR or LF of bytes[from, to), or `to`. List lines are short: an
// LF is looked for in a window first, then a CR before it.
size_t LineEnd(const char* bytes, size_t from, size_t to) {
  constexpr size_t kWindow = 256;
  const size_t window = std::min(to, from + kWindow);
  const char* lf = static_cast<const char*>(std::memchr(bytes + from, '\n', window - from));
  if (lf == nullptr) return static_cast<size_t>(std::find_if(bytes + from, bytes + to, IsLineEnd) - bytes);
  const char* cr = static_cast<const char*>(std::memchr(bytes + from, '\r', static_cast<size_t>(lf - (bytes + from))));
  return static_cast<size_t>((cr != nullptr ? cr : lf) - bytes);
}

bool IsContinuation(std::string_view line) { return line.size() >= 3 && line.substr(0, 3) == "   "; }

// Shorter than 36 characters once trimmed at both ends.
bool IsShort(std::string_view line) {
  if (line.size() < kSearchedMinLength) return true;
  size_t first = line.find_first_not_of(' ');
  if (first == std::string_view::npos) return true;
  return line.find_last_not_of(' ') - first + 1 < kSearchedMinLength;
}


// One search: the text, the page being filled and what the caller answered.
class Search {
 public:
  Search(Door& door, std::string text) : door_(door), text_(std::move(text)) {}

  // Every directory of the index; false when the caller left with "M".
  bool ScanDisc() {
    DoorCall& call = door_.call;
    host::File index;
    ChangeDirOrFail(door_, door_.settings.workDir);
    OpenOrFail(door_, call.currentCd.indexFile, "I", &index);
    call.cdHeader = text::ReadItem(index);
    SplitCdHeader(door_, call.cdHeader);
    int directory = 0;
    bool inListDir = EnterListDirectory();
    while (!text::AtEnd(index)) {
      if (menuRan_) inListDir = EnterListDirectory();  // the file menu may have left it
      menuRan_ = false;
      const std::string listFile = text::TrimBoth(text::ReadItem(index));
      const std::string dirPath = text::ReadItem(index);
      text::ReadItem(index);  // the title
      link::PrintAt(door_.kit, "<" + text::NumberText(++directory) + ">", 2, 15, 10, 4);
      const std::string listPath = call.cdListDir + "\\" + listFile;
      // The index names a list of the list directory; any other name is a missing list.
      if (!host::IsPlainDosName(listFile)) FailAsMissing(door_, listPath);
      if (!ScanList(inListDir ? listFile : "", listPath, dirPath)) return false;
    }
    return true;
  }

  // The page after the last directory, when it holds matches; false after "M".
  bool ShowLastPage() {
    DoorCall& call = door_.call;
    if (matches_ == 0) return true;
    call.mixedDirPage = true;
    ShowTimedMessage(door_, "@X02<End of Search>@X04", 0, 19, 64);
    for (int p = matches_; p < DoorCall::kPagePlaces; ++p) call.filePage[p] = BlankFilePlace();
    return ShowPage();
  }

  int matches() const { return matches_; }

 private:
  // The list directory (cdListDir, absolute or below the work directory)
  // made current, so that each list file is opened by its name alone
  // rather than looking up the whole path again; false when it cannot be
  // (each list is then opened by its whole path, which fails as it would).
  bool EnterListDirectory() {
    const std::string& listDir = door_.call.cdListDir;
    ChangeDirOrFail(door_, door_.settings.workDir);
    return !listDir.empty() && door_.kit.files.ChangeDir(listDir) == 0;
  }

  // One list file, by its name in the current directory (when not empty) or by its whole path.
  bool ScanList(const std::string& name, const std::string& listPath, const std::string& dirPath) {
    DoorCall& call = door_.call;
    host::File list;
    // The kit's open reports a missing file to the caller before the run-time error.
    if (door_.kit.files.Open(name.empty() ? listPath : name, host::FileMode::kInput, &list) != 0)
      OpenOrFail(door_, listPath, "I", &list);
    lines_.Begin(list);
    // A list without the text anywhere is passed over in one scan, not line by line.
    if (!lines_.MayHold(text_)) return true;
    std::string_view line;
    while (lines_.Next(&line)) {
      if (!LineHolds(line, text_)) continue;
      // The flag marks the line as counted while its page is in the menu.
      call.mixedDirPage = true;
      FilePlace& place = call.filePage[matches_];
      place = ListLinePlace(line);
      place.letter = std::string(1, static_cast<char>(kLetterBase + matches_ + 1));
      place.dirPath = dirPath;
      ++matches_;
      link::PrintAt(door_.kit, "@X4FFiles found:@X4A <" + text::NumberText(matches_) + "> ", 2, 23, 10, 4);
      if (matches_ == DoorCall::kPagePlaces && !ShowPage()) return false;
      call.mixedDirPage = false;
    }
    return true;
  }

  // The page and its file menu, again after the tag list view; false after "M".
  bool ShowPage() {
    for (;;) {
      DrawFilePage(door_);
      matches_ = 0;
      const std::string answer = FileMenu(door_);
      menuRan_ = true;
      if (answer != "G") return answer != "M";
      ChangeDirOrFail(door_, door_.settings.workDir);
      link::DisplayFile(door_.kit, kSearchScreen);
    }
  }

  Door& door_;
  const std::string text_;
  SearchedLines lines_;   // its buffer serves every list file
  int matches_ = 0;       // on the page being filled
  bool menuRan_ = false;  // the file menu ran since the list directory was made current
};

}  // namespace

SearchedLines::SearchedLines(size_t blockSize) : buffer_(std::max<size_t>(blockSize, 1)) {}

void SearchedLines::Begin(host::File& file) {
  file_ = &file;
  begin_ = end_ = 0;
  read_ = 0;
  ended_ = false;
}

bool SearchedLines::Next(std::string_view* line) {
  bool last = false;
  while (NextLine(line, &last)) {
    if (IsContinuation(*line)) continue;
    if (last || !IsShort(*line)) return true;
  }
  return false;
}

bool SearchedLines::MayHold(std::string_view text) {
  if (begin_ == end_) Refill();
  if (!ended_ || LineHolds(std::string_view(buffer_.data() + begin_, end_ - begin_), text)) return true;
  begin_ = end_;
  return false;
}

bool SearchedLines::NextLine(std::string_view* line, bool* last) {
  size_t scan = begin_;  // where the search for the line end goes on
  size_t eol;
  for (;;) {
    eol = LineEnd(buffer_.data(), scan, end_);
    // A CR ends a line; the LF after it belongs to the same line end, so it must be in the buffer too.
    if (eol < end_ && (buffer_[eol] == '\n' || eol + 1 < end_ || ended_)) break;
    if (ended_) {
      if (begin_ == end_) return false;
      break;  // a last line without a line end
    }
    scan = eol - begin_;
    Refill();  // the unread bytes now begin at 0
  }
  size_t next = eol;
  if (eol < end_) {
    next = eol + 1;
    if (buffer_[eol] == '\r' && next < end_ && buffer_[next] == '\n') ++next;
  }
  if (next == end_ && !ended_) {
    // Whether this line is the last needs the next block; the line moves to the front with the rest.
    const size_t lineStart = begin_;
    Refill();
    eol -= lineStart;
    next -= lineStart;
  }
  *last = next == end_ && ended_;
  *line = std::string_view(buffer_.data() + begin_, eol - begin_);
  begin_ = next;
  return true;
}

bool SearchedLines::Refill() {
  if (ended_) return false;
  std::copy(buffer_.begin() + begin_, buffer_.begin() + end_, buffer_.begin());
  end_ -= begin_;
  begin_ = 0;
  if (end_ == buffer_.size()) buffer_.resize(buffer_.size() * 2);  // a line longer than the buffer
  // The file's own text read straight into the buffer, blocks at a time: a
  // short read is the file's end (a list that fits takes one read), and a
  // Ctrl-Z ends the text as DOS ends it.
  const size_t want = buffer_.size() - end_;
  size_t got = file_->ReadAt(read_, buffer_.data() + end_, want);
  read_ += static_cast<int64_t>(got);
  if (got < want) ended_ = true;
  if (const void* ctrlZ = std::memchr(buffer_.data() + end_, 0x1A, got)) {
    got = static_cast<size_t>(static_cast<const char*>(ctrlZ) - (buffer_.data() + end_));
    ended_ = true;
  }
  end_ += got;
  return got > 0;
}

bool LineHolds(std::string_view line, std::string_view text) {
  if (text.empty() || text.size() > line.size()) return false;
  const char capital = text[0];
  const char small = host::LowerAscii(capital);
  const char* at = line.data();
  const char* stop = line.data() + (line.size() - text.size()) + 1;  // where a match may begin
  while (at < stop) {
    // The next place of the first character, in either case.
    const auto* found = static_cast<const char*>(std::memchr(at, capital, static_cast<size_t>(stop - at)));
    if (small != capital) {
      const char* until = found != nullptr ? found : stop;
      const auto* lower = static_cast<const char*>(std::memchr(at, small, static_cast<size_t>(until - at)));
      if (lower != nullptr) found = lower;
    }
    if (found == nullptr) return false;
    size_t i = 1;
    while (i < text.size() && kCapitals[static_cast<unsigned char>(found[i])] == static_cast<unsigned char>(text[i])) ++i;
    if (i == text.size()) return true;
    at = found + 1;
  }
  return false;
}

void SearchDescriptions(Door& door) {
  DoorCall& call = door.call;
  link::DisplayFile(door.kit, kSearchScreen);
  const std::string answer = AskAt(door, "Enter TEXT @X02<Max. 8 Char>@X04 to Search, @X05<Enter for Abort>:@X04 ",
                                   8, 20, 2, 4, kTextKeys);
  if (answer.empty()) return;
  const std::string searched = text::TrimBoth(answer);
  door.kit.state.inputBuffer.clear();
  call.mixedDirPage = false;

  Search search(door, searched);
  if (search.ScanDisc() && search.ShowLastPage() && search.matches() == 0 && !call.mixedDirPage)
    ShowTimedMessage(door, "Sorry, seems to be No or No More @X02" + link::Literal(searched) + "@X04 here...", 3, 21,
                     2);
  call.mixedDirPage = false;
  ChangeDirOrFail(door, door.settings.workDir);
}

}  // namespace kesl::door
