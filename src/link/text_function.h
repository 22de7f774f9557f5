// The small text functions of the kit: trims, case changes, the day of the
// week, a file test, name case, and the two key prompts that the display
// pager and the "@MORE@" and "@WAIT@" macros share.
#pragma once

#include <string>
#include <string_view>

#include "link/door_kit.h"

namespace kesl::link {

// Runs the function named by state.functionName (upper-cased in place and
// recognised by its first four characters) on state.functionArg and puts
// the result in state.functionResult: "LTRI", "RTRI", "UPPE", "LOWE",
// "DAYO" (1 Sunday .. 7 Saturday in number form), "MORE" (the "More"
// prompt: "Y", "N" or "C"), "PRES" (the press-a-key prompt; result
// unchanged), "EXIS" ("Y" when the file functionArg exists, else "N"),
// "NAME" (NameCase). Any other word leaves functionResult unchanged.
void ApplyTextFunction(DoorKit& kit);

// Name case: trimmed; the first character and every one after a ".", "'"
// or blank in upper case, the others in lower case (ASCII letters only):
// "o'NEIL mc.DONALD" -> "O'Neil Mc.Donald".
std::string NameCase(std::string_view text);

// The "More" prompt: one key, without a line end, then the prompt is rubbed
// out. Returns "Y", "N" or "C" (any other key, or Enter, counts as "Y"),
// also left in inputBuffer and functionResult. The keys are those of
// allowedChars; the keyboard time-out and carrier loss end the door.
std::string MorePrompt(DoorKit& kit);

// The press-a-key prompt: waits for one key (as MorePrompt) and rubs the
// prompt out; the key is left in inputBuffer.
void PressKeyPrompt(DoorKit& kit);

}  // namespace kesl::link
