// The small text functions of the kit: trims, case changes, the day of the
// week, a file test, name case, and the two key prompts that the display
// pager and the "@MORE@" and "@WAIT@" macros share.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "link/door_kit.h"

namespace kesl::link {

// Runs the function named by `name` (in any letter case, recognised by its
// first four characters) on `arg` and returns its result: "LTRI", "RTRI",
// "UPPE", "LOWE", "DAYO" (1 Sunday .. 7 Saturday in number form), "MORE"
// (the "More" prompt: "Y", "N" or "C"), "EXIS" ("Y" when the file `arg`
// exists, else "N"), "NAME" (NameCase). "PRES" runs the press-a-key prompt
// and, like any other word, has no result: nullopt, and the caller's last
// result stands.
std::optional<std::string> ApplyTextFunction(DoorKit& kit, std::string_view name, std::string_view arg);

// Name case: trimmed; the first character and every one after a ".", "'"
// or blank in upper case, the others in lower case (ASCII letters only):
// "o'NEIL mc.DONALD" -> "O'Neil Mc.Donald".
std::string NameCase(std::string_view text);

// The "More" prompt: one key, without a line end, then the prompt is rubbed
// out. Returns "Y", "N" or "C" (any other key, or Enter, counts as "Y"),
// also left in inputBuffer. The keys are those of
// allowedChars; the keyboard time-out and carrier loss end the door.
std::string MorePrompt(DoorKit& kit);

// The press-a-key prompt: waits for one key (as MorePrompt) and rubs the
// prompt out; the key is left in inputBuffer.
void PressKeyPrompt(DoorKit& kit);

}  // namespace kesl::link
