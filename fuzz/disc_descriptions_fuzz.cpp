// A disc directory's description file (FILES.BBS, DESCRIPT.ION, an index
// text) and FILE_ID.DIZ, as kesl_cd --publish reads them: the input is the
// file. Read through the host's file it gives what it gives read from the
// bytes in memory. Every description belongs to a file of the directory
// (by its 8.3 name), holds one to ten lines, none empty, none with a blank
// at either end or a control character; written back as a FILES.BBS it
// reads as the same descriptions. The list lines made of each description
// are ones the door shows (at most 79 characters, at least 36 without
// blanks), with the file's name and date in their columns and the words of
// the description in order. FILE_ID.DIZ gives at most ten such lines,
// without an empty one at either end, and reads again as itself. Nothing
// outside the work directory changes.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "door/file_list.h"
#include "host/byte_input.h"
#include "host/file.h"
#include "host/file_system.h"
#include "host/host_map.h"
#include "support/fuzz_check.h"
#include "support/scratch_area.h"
#include "text/fields.h"
#include "tools/disc_descriptions.h"
#include "tools/list_file.h"

namespace {

using namespace kesl;
using fuzz::Check;
using Descriptions = std::map<std::string, std::vector<std::string>>;

// The directory's files under every name they answer to: a long name, one
// that reads as a size and one that reads as a date.
const std::map<std::string, std::string> kKnown = {
    {"GAME.ZIP", "GAME.ZIP"},         {"README", "README"},     {"A LONG NAME.TXT", "ALONGN~1.TXT"},
    {"ALONGN~1.TXT", "ALONGN~1.TXT"}, {"12", "12"},             {"01-02-95", "01-02-95"},
};

bool IsShortName(const std::string& name) {
  for (const auto& [alias, shortName] : kKnown)
    if (shortName == name) return true;
  return false;
}

void CheckLine(const std::string& line, const char* what) {
  Check(!line.empty(), std::string(what) + ": an empty line");
  Check(line.front() != ' ' && line.back() != ' ', std::string(what) + ": a blank at an end");
  for (char c : line) {
    const unsigned char u = static_cast<unsigned char>(c);
    Check(u >= 32 && u != 127, std::string(what) + ": a control character");
  }
}

// The characters that are neither blanks nor the hard blank that fills a short line.
std::string Words(const std::string& text) {
  std::string words;
  for (char c : text)
    if (c != ' ' && c != '\xFF') words += c;
  return words;
}

// The descriptions as a FILES.BBS of one line per file and "|" lines for
// the rest; three counters after the name are passed over on reading, so a
// first word that looks like a size or a date stays the description's.
std::string AsFilesBbs(const Descriptions& descriptions) {
  std::string file;
  for (const auto& [name, lines] : descriptions) {
    file += name + " [0] [0] [0] " + lines.front() + "\r\n";
    for (size_t i = 1; i < lines.size(); ++i) file += " | " + lines[i] + "\r\n";
  }
  return file;
}

void CheckListLines(const std::string& name, const std::vector<std::string>& description) {
  const std::vector<std::string> lines = tools::ListEntryLines(name, 476, "03-14-95", description);
  Check(!lines.empty() && lines.size() <= 10, "a file's list lines are none or more than ten");
  std::string shown;
  for (size_t i = 0; i < lines.size(); ++i) {
    Check(lines[i].size() <= 79, "a list line is longer than 79 characters");
    Check(text::TrimBoth(lines[i]).size() >= 36, "a list line the door passes over");
    const door::FilePlace place = door::ListLinePlace(lines[i]);
    Check(text::TrimBoth(place.name) == (i == 0 ? name : ""), "a list line's name column is not the file's");
    if (i == 0) Check(place.date == "03-14-95", "the date is not in its columns");
    shown += place.description;
  }
  std::string all;
  for (const std::string& line : description) all += line;
  // Ten lines hold what they can: the words shown are the description's first ones.
  const std::string want = Words(all), got = Words(shown);
  Check(lines.size() == 10 ? want.compare(0, got.size(), got) == 0 : got == want,
        "the list lines do not show the description's words in order");
}

struct Fixture : fuzz::GuardedFiles {
  Fixture() : GuardedFiles("disc_descriptions_fuzz", "descriptions") {}
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Fixture fixture;
  fixture.area.ClearWork();
  const std::string bytes(fuzz::AsText(data, size));
  fixture.area.Write("FILES.BBS", bytes);

  host::StringByteInput memory(bytes.substr(0, bytes.find('\x1a')));  // a text file ends at Ctrl-Z
  const Descriptions read = tools::ReadDescriptions(memory, kKnown);
  host::File file;
  host::FileSystem& files = fixture.files;
  Check(files.Open("FILES.BBS", host::FileMode::kInput, &file) == 0, "the description file cannot be opened");
  const Descriptions fromFile = tools::ReadDescriptions(file, kKnown);
  file.Close();
  Check(fromFile == read, "the description file reads otherwise from the host's file than from memory");
  Check(fixture.area.Read("FILES.BBS") == bytes, "reading changed the description file");

  for (const auto& [name, lines] : read) {
    Check(IsShortName(name), "a description for no file of the directory, or under a name not its 8.3 one");
    Check(!lines.empty() && lines.size() <= 10, "a description of no line or more than ten");
    for (const std::string& line : lines) CheckLine(line, "a description");
    CheckListLines(name, lines);
  }
  host::StringByteInput again(AsFilesBbs(read));
  Check(tools::ReadDescriptions(again, kKnown) == read, "the descriptions written as FILES.BBS read otherwise");

  const std::vector<std::string> diz = tools::DizLines(bytes);
  Check(diz.size() <= 10, "FILE_ID.DIZ gives more than ten lines");
  Check(diz.empty() || (!diz.front().empty() && !diz.back().empty()), "FILE_ID.DIZ gives an empty line at an end");
  std::string dizAgain;
  for (const std::string& line : diz) {
    if (!line.empty()) CheckLine(line, "FILE_ID.DIZ");
    dizAgain += line + "\r\n";
  }
  Check(tools::DizLines(dizAgain) == diz, "FILE_ID.DIZ's lines written out read otherwise");
  if (!diz.empty()) CheckListLines("GAME.ZIP", diz);
  fixture.area.CheckOutsideUntouched();
  return 0;
}
