#include "text/line_count.h"

namespace kesl::text {

void LineCounter::Feed(std::string_view block) {
  const char* p = block.data();
  const char* const end = p + block.size();
  while (p < end) {
    if (afterCr_) {
      afterCr_ = false;
      if (*p == '\n') {  // the LF of a CR LF ends no further line
        ++p;
        continue;
      }
    }
    if (atLineStart_) {
      ++lines_;
      atLineStart_ = false;
    }
    // The rest of the line: the first CR or LF ends it.
    const char* stop = p;
    while (stop < end && *stop != '\r' && *stop != '\n') ++stop;
    if (stop == end) return;  // the line goes on in the next block
    atLineStart_ = true;
    afterCr_ = *stop == '\r';
    p = stop + 1;
  }
}

}  // namespace kesl::text
