// The description search of the main menu (key T): the list lines of every
// directory of the selected disc that hold a text of up to 8 characters,
// collected 14 to a page with the file menu after each page, so that found
// archives are tagged, viewed and downloaded from their own directories.
//
// The list files are streamed in blocks; a line is looked at where it lies
// in the block, and compared letter case ignored without an upper-cased copy.
#pragma once


#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "door/door.h"
#include "host/file.h"

namespace kesl::door {

// Asks for the text, searches the disc directory by directory in the order
// of its index and shows the pages of matches; "<End of Search>" closes a
// last page that is not full; nothing (more) found is said so. mixedDirPage
// is 1 while a page of matches is in the file menu and 0 afterwards. Returns
// with the work directory current. A missing index or list file is a
// run-time error.
void SearchDescriptions(Door& door);

// The lines of an open list file that the search looks at: a line beginning
// with three blanks (a continuation line) never; a line shorter than 36
// characters once trimmed only when it is the last line of the file. The
// input ends at the end of the file or at a Ctrl-Z. The file's text is read
// in blocks through File::Read; nothing else reads the file meanwhile.
class SearchedLines {
 public:
  static constexpr size_t kBlock = 64 * 1024;

  // blockSize: the bytes read at a time (the buffer grows for a longer line).
  explicit SearchedLines(size_t blockSize = kBlock);

  // Starts on an open file, from its beginning; the buffer is kept from
  // file to file. The file must stay open while its lines are read.
  void Begin(host::File& file);

  // The next searched line into *line, without its end (CR LF, LF or CR);
  // the view holds until the next call. False at the end of the file.
  bool Next(std::string_view* line);

  // False when the rest of the file is read into the buffer and `text`
  // (as for LineHolds) stands nowhere in it, across line ends included:
  // then no line to come can hold it, and the rest is passed over (Next
  // returns false). True otherwise, nothing passed over.
  bool MayHold(std::string_view text);

 private:
  // The next line of the file and whether it is the last one.
  bool NextLine(std::string_view* line, bool* last);
  // Moves the unread bytes to the front and reads more behind them; false
  // when the file has nothing more.
  bool Refill();

  host::File* file_ = nullptr;
  std::vector<char> buffer_;
  size_t begin_ = 0;  // the first unread byte
  size_t end_ = 0;    // one past the last byte read
  int64_t read_ = 0;  // the file's bytes read so far
  bool ended_ = true; // nothing more will come
};

// True when `text` (in capitals, not empty) stands anywhere in `line`, the
// line's letters a-z taken as A-Z.
bool LineHolds(std::string_view line, std::string_view text);

}  // namespace kesl::door
