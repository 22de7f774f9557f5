#include "link/macros.h"

namespace kesl::link {

std::string ExpandMacro(const DoorKit& kit, std::string_view macro) {
  if (macro == "@BOARDNAME@") return kit.config.boardName;
  return "";
}

}  // namespace kesl::link
