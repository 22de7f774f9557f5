// Counting text lines over blocks of bytes, with the rules of ReadLine
// (items.h): a line ends at CR LF, a lone LF or a lone CR, and a last line
// without a line end is still a line. For counting a long file without
// reading it byte by byte.
#pragma once

#include <string_view>

namespace kesl::text {

class LineCounter {
 public:
  // The next bytes of the text; a CR at the end of one block and an LF at
  // the start of the next are one line end.
  void Feed(std::string_view block);
  // The lines begun so far: as many as ReadLine would return true for.
  long long lines() const { return lines_; }

 private:
  long long lines_ = 0;
  bool atLineStart_ = true;
  bool afterCr_ = false;
};

}  // namespace kesl::text
