/*
 * Checks StripListLine, which takes the commas out of the first 30 columns of a file list line and
 * cuts the line after column 80. Each line is run in both modes; the comma count must be the same
 * in both, while the blanks after the name may differ. A line that starts with two blanks is a
 * continuation and comes back whole, even past column 80.
 */
#include "tools/comma_strip.h"

#include <gtest/gtest.h>

namespace kesl::tools {
namespace {

TEST(StripListLine, BothModes) {
  const std::string desc = "A game of skill, speed and luck";
  // Fills columns 31 to 80 exactly; its comma, in column 80, must survive.
  const std::string tail50 = std::string(49, 't') + ",";
  struct Case {
    const char* what;
    std::string line;
    std::string single;  // single-file result
    // In this mode the first run of blanks changes with the commas removed: none takes one blank
    // away, one leaves the run alone, two add a blank. Each of these makes the line one column
    // shorter, so what follows lines up: two commas out and one blank in is -1. Three commas leave
    // the blanks alone, and so does a line without a blank.
    std::string multi;   // multi-file result
    int commas;
  } cases[] = {
      {"two thousands separators", "GAME.ZIP   1,234,567 05-31-94 " + desc,
       "GAME.ZIP   1234567 05-31-94 " + desc, "GAME.ZIP    1234567 05-31-94 " + desc, 2},
      {"one separator", "GAME.ZIP     234,567 05-31-94 " + desc, "GAME.ZIP     234567 05-31-94 " + desc,
       "GAME.ZIP     234567 05-31-94 " + desc, 1},
      {"three commas", "A,B,C,D   1 05-31-94        xy", "ABCD   1 05-31-94        xy",
       "ABCD   1 05-31-94        xy", 3},
      {"no comma", "GAME.ZIP     4567 05-31-94    " + desc, "GAME.ZIP     4567 05-31-94    " + desc,
       "GAME.ZIP    4567 05-31-94    " + desc, 0},
      {"continuation line", "  continued, with, commas", "  continued, with, commas", "  continued, with, commas", 0},
      {"continuation past column 80", "  " + std::string(90, ','), "  " + std::string(90, ','),
       "  " + std::string(90, ','), 0},
      {"one leading blank is no continuation", " X,Y", " XY", " XY", 1},
      {"comma in column 31 stays", std::string(30, 'h') + ",tail", std::string(30, 'h') + ",tail",
       std::string(30, 'h') + ",tail", 0},
      {"comma in column 30 goes", std::string(29, 'h') + ",,tail", std::string(29, 'h') + ",tail",
       std::string(29, 'h') + ",tail", 1},
      {"beyond column 80 dropped", std::string(30, 'h') + tail50 + "dropped", std::string(30, 'h') + tail50,
       std::string(30, 'h') + tail50, 0},
      {"head without a blank", std::string(40, '-'), std::string(40, '-'), std::string(40, '-'), 0},
      {"two commas, no blank", "1,234,567", "1234567", "1234567", 2},
      {"short line", "A B", "A B", "AB", 0},
      {"empty line", "", "", "", 0},
  };
  for (const Case& c : cases) {
    StrippedLine single = StripListLine(c.line, StripMode::kSingleFile);
    StrippedLine multi = StripListLine(c.line, StripMode::kMultiFile);
    EXPECT_EQ(single.text, c.single) << c.what;
    EXPECT_EQ(multi.text, c.multi) << c.what;
    EXPECT_EQ(single.commas, c.commas) << c.what;
    EXPECT_EQ(multi.commas, c.commas) << c.what;
  }
}

}  // namespace
}  // namespace kesl::tools
