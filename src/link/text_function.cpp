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
  AskOneKey(kit, "More [@X0CY@X0E]es, [@X0CN@X0E]o, [@X0CC@X0E]ontinous? ");
  std::string answer = host::UpperCaseAscii(kit.state.inputBuffer);
  if (answer != "Y" && answer != "N" && answer != "C") answer = "Y";
  kit.state.inputBuffer = answer;
  kit.state.functionResult = answer;
  EraseLine(kit);
  return answer;
}

void PressKeyPrompt(DoorKit& kit) {
  AskOneKey(kit, "                         Press [@X0CANY KEY@X0E] to continue:");
  EraseLine(kit);
}

void ApplyTextFunction(DoorKit& kit) {
  CallState& state = kit.state;
  state.functionName = host::UpperCaseAscii(state.functionName);
  const std::string word = text::Cut(state.functionName, 4);
  const std::string& arg = state.functionArg;
  if (word == "LTRI") {
    size_t first = arg.find_first_not_of(' ');
    state.functionResult = first == std::string::npos ? "" : arg.substr(first);
  } else if (word == "RTRI") {
    state.functionResult = text::TrimRight(arg);
  } else if (word == "UPPE") {
    state.functionResult = host::UpperCaseAscii(arg);
  } else if (word == "LOWE") {
    state.functionResult = host::LowerCaseAscii(arg);
  } else if (word == "DAYO") {
    state.functionResult = text::NumberText(kit.clock.Now().dayOfWeek + 1);
  } else if (word == "MORE") {
    MorePrompt(kit);
  } else if (word == "PRES") {
    PressKeyPrompt(kit);
  } else if (word == "EXIS") {
    state.functionResult = kit.files.Exists(arg) ? "Y" : "N";
  } else if (word == "NAME") {
    state.functionResult = NameCase(arg);
  }
}

}  // namespace kesl::link
