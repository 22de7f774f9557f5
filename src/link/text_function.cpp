/*
 * Picks a text function by the first four letters of its name and hands back its result, or
 * nullopt when there is none. Both key prompts go through AskOneKey, which leaves the key in
 * inputBuffer, and then erase their line.
 */
#include "link/text_function.h"

#include "host/ascii.h"
#include "link/input.h"
#include "link/output.h"
#include "text/fields.h"
#include "text/number_text.h"

namespace kesl::link {

namespace {

constexpr int kPromptColor = 14;

bool IsNameSeparator(char c) { return c == '.' || c == '\'' || c == ' '; }

// One key without a line end, for the two prompts.
void AskOneKey(DoorKit& kit, std::string_view prompt) {
  // Requested before the read, so that the cursor stays on the prompt's line for EraseLine.
  kit.state.noLineEndRequest = true;
  PrintLine(kit, prompt, 0, 0, kPromptColor);
  InputLine(kit, "", 0, -1, kPromptColor);
}

}  // namespace

std::string NameCase(std::string_view text) {
  if (text.empty()) return "";
  std::string name = text::TrimBoth(text);
  if (name.empty()) return name;
  name[0] = host::UpperAscii(name[0]);
  for (size_t i = 1; i < name.size(); ++i) {
    if (!IsNameSeparator(name[i])) {
      name[i] = host::LowerAscii(name[i]);
    } else if (i + 1 < name.size()) {
      ++i;  // the character after a separator starts a word and is skipped
      name[i] = host::UpperAscii(name[i]);
    }
  }
  return name;
}

std::string MorePrompt(DoorKit& kit) {
  // The code @X0E returns to foreground 14, the value of kPromptColor; the two have to change
  // together.
  AskOneKey(kit, "More [@X0CY@X0E]es, [@X0CN@X0E]o, [@X0CC@X0E]ontinous? ");
  std::string answer = host::UpperCaseAscii(kit.state.inputBuffer);
  if (answer != "Y" && answer != "N" && answer != "C") answer = "Y";
  // Stored back, so that inputBuffer holds the same letter as the result, "Y" after Enter too.
  kit.state.inputBuffer = answer;
  EraseLine(kit);
  return answer;
}

void PressKeyPrompt(DoorKit& kit) {
  AskOneKey(kit, "                         Press [@X0CANY KEY@X0E] to continue:");
  EraseLine(kit);
}

std::optional<std::string> ApplyTextFunction(DoorKit& kit, std::string_view name, std::string_view arg) {
  const std::string word = text::Cut(host::UpperCaseAscii(name), 4);
  if (word == "LTRI") {
    size_t first = arg.find_first_not_of(' ');
    return first == std::string_view::npos ? "" : std::string(arg.substr(first));
  }
  if (word == "RTRI") return text::TrimRight(arg);
  if (word == "UPPE") return host::UpperCaseAscii(arg);
  if (word == "LOWE") return host::LowerCaseAscii(arg);
  // dayOfWeek starts at 0 for Sunday, so Saturday's 6 gives 7.
  if (word == "DAYO") return text::NumberText(kit.clock.Now().dayOfWeek + 1);
  if (word == "MORE") return MorePrompt(kit);
  // No return here: no later word matches "PRES", so control reaches the nullopt at the end.
  if (word == "PRES") PressKeyPrompt(kit);
  if (word == "EXIS") return kit.files.Exists(std::string(arg)) ? "Y" : "N";
  if (word == "NAME") return NameCase(arg);
  return std::nullopt;
}

}  // namespace kesl::link
