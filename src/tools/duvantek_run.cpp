/*
 * Strips commas from list files, either one file into another or the files of one directory into a
 * second, with running counts on the console. RunDuvantek splits the command tail and picks the
 * way; either way uses a single Stripper, so the counts run on over the files of a directory.
 * Outputs are opened for appending, so a second run adds to what the first one wrote. The
 * directory way gets its names from a DIR listing, which is reduced to bare names and read back.
 */
#include "tools/duvantek_run.h"

#include <string>

#include "host/ascii.h"
#include "host/command_tail.h"
#include "host/file.h"
#include "text/fields.h"
#include "text/items.h"
#include "text/number_text.h"
#include "tools/comma_strip.h"
#include "tools/listed_names.h"
#include "tools/tool_console.h"

namespace kesl::tools {

namespace {

// Work files of the directory way, both deleted when it ends.
constexpr const char* kListing = "ALLDIR.DAT";
constexpr const char* kNewListing = "ALLDIR.NEW";
constexpr long kRefreshEvery = 100;  // lines between screen refreshes on a terminal
// Blanks behind a name wipe out what a longer name left on the same row.
const std::string kNamePadding(37, ' ');

void ShowUsage(host::ScreenModel& screen) {
  PrintLine(screen, "");
  PrintLine(screen, "");
  PrintLine(screen, "Syntax: DUVANTEK infile outfile          (Single file processing)");
  PrintLine(screen, "Syntax: DUVANTEK D:\\CD\\MGAM\\*.* D:\\TEST  (Multi file processing -");
  PrintLine(screen, "                                          different paths only !)");
  PrintLine(screen, "");
}

// A shell expands an unquoted wildcard into every name it matches, which
// would make the last names one output path: refused with this hint.
void ShowQuotingHint(host::ScreenModel& screen) {
  PrintLine(screen, "Refused: more than two arguments. A shell expands an unquoted wildcard;");
  PrintLine(screen, "quote it:  duvantek 'lists/*.*' out");
}

// Whether the path names an existing file whose extension marks a program
// or an archive: never a list file to append to.
bool IsExistingProgramOrArchive(host::FileSystem& files, std::string_view path) {
  // Judged by the resolved path, not by the name as typed. A file that does not exist yet passes
  // whatever its extension, as there is nothing in it to spoil.
  host::ResolvedPath resolved = files.Resolve(path);
  if (resolved.hostPath.empty() || !resolved.exists) return false;
  const std::string name = resolved.hostPath.substr(resolved.hostPath.find_last_of('/') + 1);
  const std::size_t dot = name.find_last_of('.');
  return dot != std::string::npos && IsProgramOrArchive(name.substr(dot + 1));
}

bool SameFile(host::FileSystem& files, std::string_view a, std::string_view b) {
  // An unresolved first path equals nothing. A file appended to itself would grow while it is
  // being read, so both ways ask this before they open the output.
  host::ResolvedPath first = files.Resolve(a);
  return !first.hostPath.empty() && first.hostPath == files.Resolve(b).hostPath;
}

// Lines read and commas removed, over all files of the run.
struct StripCounts {
  long lines = 0;
  long commas = 0;
};

// Processes the lines of one open list file into one open output file.
class Stripper {
 public:
  Stripper(host::LocalConsole& console, StripMode mode) : console_(console), mode_(mode) {}

  void ShowFiles(const std::string& in, const std::string& out) {
    const std::string padding = mode_ == StripMode::kMultiFile ? kNamePadding : "";
    PrintAt(console_.screen(), 5, 1, "Striping commas...");
    PrintLine(console_.screen(), "InFile  : " + in + padding);
    PrintLine(console_.screen(), "OutFile : " + out + padding);
  }

  // False when the output could not be written.
  bool Strip(host::File& in, host::File& out) {
    std::string line;
    while (text::ReadLine(in, &line)) {
      ++counts_.lines;
      StrippedLine stripped = StripListLine(line, mode_);
      counts_.commas += stripped.commas;
      if (out.WriteLine(stripped.text) != 0) return false;
      ShowCounts();
      if (counts_.lines % kRefreshEvery == 0) console_.Refresh();
    }
    return out.Close() == 0;
  }

 private:
  void ShowCounts() {
    const bool multi = mode_ == StripMode::kMultiFile;
    PrintAt(console_.screen(), 9, 1,
            "<" + text::NumberText(counts_.lines) + "> lines processed." + (multi ? std::string(20, ' ') : ""));
    PrintAt(console_.screen(), 10, 1,
            "<" + text::NumberText(counts_.commas) + "> commas found." + (multi ? std::string(16, ' ') : ""));
  }

  host::LocalConsole& console_;
  StripMode mode_;
  StripCounts counts_;
};

// The exit code: 0, or kDuvantekRefused for an output that is a program or an archive.
int StripOneFile(host::FileSystem& files, host::LocalConsole& console, const host::TailSplit& names) {
  host::ScreenModel& screen = console.screen();
  Stripper stripper(console, StripMode::kSingleFile);
  stripper.ShowFiles(names.first, names.rest);
  host::File in, out;
  std::string failure;
  int exitCode = 0;
  // The order of these tests matters: the output is opened, and so perhaps created, only when the
  // input can be read and the output is neither the same file nor a program or archive.
  if (files.Open(names.first, host::FileMode::kInput, &in) != 0) {
    failure = "Cannot open " + names.first + " - nothing done.";
  } else if (SameFile(files, names.first, names.rest)) {
    failure = "InFile and OutFile are the same file - nothing done.";
  } else if (IsExistingProgramOrArchive(files, names.rest)) {
    failure = "OutFile is a program or an archive - nothing done.";
    // Only this refusal changes the exit code; the other failures are shown on the screen and
    // return 0.
    exitCode = kDuvantekRefused;
  } else if (files.Open(names.rest, host::FileMode::kAppend, &out) != 0 || !stripper.Strip(in, out)) {
    failure = "Cannot write " + names.rest + ".";
  }
  PrintLine(screen, "");
  PrintLine(screen, failure.empty() ? "End." : failure);
  return exitCode;
}

// The names of the DIR listing's file entries into ALLDIR.NEW, which starts
// empty; ALLDIR.DAT is deleted. False when the listing cannot be read.
bool WriteNameList(host::FileSystem& files) {
  host::File listing, names;
  if (files.Open(kListing, host::FileMode::kInput, &listing) != 0) return false;
  if (files.Open(kNewListing, host::FileMode::kOutput, &names) != 0) return false;
  std::string line;
  for (int number = 1; text::ReadLine(listing, &line); ++number) {
    // Lines are numbered from 1, so exactly kDirHeadingLines lines are passed over. Later lines
    // that yield an empty name are left out too.
    if (number <= kDirHeadingLines) continue;
    std::string name = ListedFileName(line);
    if (!name.empty() && names.WriteLine(name) != 0) return false;
  }
  // Closed before it is deleted below, as some systems refuse to delete an open file.
  listing.Close();
  if (names.Close() != 0) return false;
  files.Delete(kListing);
  return true;
}

void StripDirectory(host::FileSystem& files, host::CommandRunner& commands, host::LocalConsole& console,
                           const host::TailSplit& names) {
  // Cuts off the "*.*" that RunDuvantek has made sure of: D:\CD\MGAM\*.* leaves D:\CD\MGAM\, ready
  // for a file name.
  const std::string inPrefix = names.first.substr(0, names.first.size() - 3);
  const std::string outPrefix = names.rest + "\\";
  Stripper stripper(console, StripMode::kMultiFile);
  // The command's result is not looked at; when there is no listing, WriteNameList cannot open it
  // and the stripping is skipped.
  commands.Run("DIR " + names.first + " > " + kListing);
  if (WriteNameList(files)) {
    // WriteNameList has deleted ALLDIR.DAT by now, so the name is free for the rename.
    commands.Run(std::string("RENAME ") + kNewListing + " " + kListing);
    host::File list;
    std::string name;
    if (files.Open(kListing, host::FileMode::kInput, &list) == 0) {
      while (text::ReadLine(list, &name)) {
        const std::string in = inPrefix + name, out = outPrefix + name;
        host::File inFile, outFile;
        // A name that does not open, or that leads to the same file on both sides, is passed over
        // and the next one is tried.
        if (files.Open(in, host::FileMode::kInput, &inFile) != 0 || SameFile(files, in, out)) continue;
        stripper.ShowFiles(in, out);
        // A failed write does not end the run either; the counts keep the lines read so far.
        if (files.Open(out, host::FileMode::kAppend, &outFile) == 0) stripper.Strip(inFile, outFile);
        console.Refresh();
      }
      list.Close();
    }
  }
  // Reached whichever step above failed, so neither work file is left for the next run.
  files.Delete(kListing);
  files.Delete(kNewListing);
  PrintLine(console.screen(), "");
  PrintAt(console.screen(), 12, 1, "End.");
}

}  // namespace

int RunDuvantek(host::FileSystem& files, host::CommandRunner& commands, host::LocalConsole& console,
                std::string_view tail, int argumentCount) {
  host::ScreenModel& screen = console.screen();
  screen.ClearWindow();
  PrintAt(screen, 2, 5, kDuvantekBanner1);
  PrintAt(screen, 3, 5, kDuvantekBanner2);

  std::string upper = host::UpperCaseAscii(tail);
  // For a tail of blanks alone find_first_not_of gives npos, and the erase then empties the
  // string.
  upper.erase(0, upper.find_first_not_of(' '));
  host::TailSplit names = host::SplitAtFirstBlank(upper);
  // Asked before the names are used, because the split is made at the first blank only and further
  // names would stay in `rest` as one output path.
  if (argumentCount > 2) {
    ShowUsage(screen);
    ShowQuotingHint(screen);
    return kDuvantekRefused;
  }
  if (!names.split) {
    ShowUsage(screen);
    return 0;
  }
  // Only a name ending in exactly "*.*" goes the directory way; "*.LST" is treated as the name of
  // a single file.
  const bool multi = names.first.size() >= 3 && names.first.ends_with("*.*");
  if (!multi) return StripOneFile(files, console, names);
  StripDirectory(files, commands, console, names);
  return 0;
}

}  // namespace kesl::tools
