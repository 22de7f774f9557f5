/*
 * Builds a complete small board in a scratch directory: host map, door settings, DOOR.SYS,
 * screens, one disc with its lists, and the catalogue. The files refer to each other by DOS paths
 * and names, so a change to one usually needs a change to another. WriteTestBoard must write the
 * host map and the disc before it runs kesl_cd, whose answer goes into the disc's index.
 * FaketimeEnvironment stands apart and prepares the environment of programs run under faketime.
 */
#include "support/test_board.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <system_error>

#include "support/run_program.h"

namespace kesl::testing {

namespace {

// Also cuts: a string longer than width loses its end.
std::string Padded(std::string s, size_t width) {
  s.resize(width, ' ');
  return s;
}

void WriteScreens(const ScratchDir& dir) {
  // Takes the lines by value, as it puts the clear-screen code before the first one; there must be
  // at least one line.
  auto screen = [&](const std::string& name, std::vector<std::string> lines) {
    lines[0] = "@CLS@" + lines[0];
    dir.Write("KESL/" + name, CrLfLines(lines));
  };
  std::vector<std::string> menu = {std::string(kMainMenuTitle), " S) Select CD    C) Choose directory",
                                   " P) Page sysop   L) Last callers", " G) Global download   T) Text search",
                                   " H) Help    U) Your statistics", " F) Off-line requests   R) Return to the board"};
  menu.resize(13);
  menu.push_back(" Your choice:");
  screen("KESLMAIN.ANS", menu);
  std::vector<std::string> cdList(18);
  cdList[0] = kCdListTitle;
  cdList.push_back("                       " + std::string(kCdListPrompt));
  screen("CDLIST.ANS", cdList);
  std::vector<std::string> dirs(18);
  dirs[0] = kDirectoriesTitle;
  dirs.push_back("                                        Directory number:");
  screen("CDDIRS.ANS", dirs);
  std::vector<std::string> files(18);
  files[0] = kFilesTitle;
  files.push_back("                                        (M)enu / Enter:");
  screen("FILEDESC.ANS", files);
  screen("FILEREQ.ANS", {"REQUEST FILES"});
  screen("CDCHECK.ANS", {"CHECKING THE DISCS"});
  screen("LAST10C.ANS", {"LAST CALLERS"});
  std::vector<std::string> stats(12);
  stats[0] = "YOUR STATISTICS";
  screen("KESLST.ANS", stats);
  screen("TFILES.ANS", {"TAGGED FILES"});
  // Each help file holds its own name, so the text shown tells which one was opened.
  for (const char* help : {"SELECT", "CHOOSE", "OFFLIN", "GLOBDL", "TXTSRC", "HELPON", "PAGSYS", "LSTCLL", "USRSTA"})
    dir.Write("KESL/" + std::string(help) + ".HLP", std::string("Help on ") + help + "\r\n");
  // RETBBS.HLP is left out: a missing help file.
}

}  // namespace

std::string ListLine(const std::string& name, size_t size, const std::string& description) {
  char sizeText[24];
  std::snprintf(sizeText, sizeof sizeText, "%7zu", size);
  // Fixed columns, counted from 0: name at 0, size right-aligned in 14 to 20, date at 23,
  // description at 33. A size of more than seven digits pushes the later columns to the right.
  return Padded(name, 14) + sizeText + "  " + "03-01-26" + "  " + description;
}

std::string KeslCdNumber(const std::string& drive, const std::filesystem::path& directory) {
  const std::filesystem::path saved = std::filesystem::current_path();
  // RunProgram starts its child in the current directory, so the test moves there for the run and
  // back again.
  std::filesystem::current_path(directory);
  const std::string out = RunProgram("kesl_cd", {drive}, {"KESL_HOST="}).out;
  std::filesystem::current_path(saved);
  // Only the first line counts. No output gives an empty string, which WriteTestBoard takes as a
  // failure.
  return out.substr(0, out.find('\n'));
}

std::string CrLfLines(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  return text;
}

// Undoes CrLfLines: a closing CR LF adds no empty line at the end, while an empty line in the
// middle is kept. A lone LF does not split.
std::vector<std::string> SplitCrLf(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find("\r\n", start);
    // A last line without CR LF runs to the end of the text; start then passes the size and the
    // loop ends.
    if (end == std::string::npos) end = text.size();
    lines.push_back(text.substr(start, end - start));
    start = end + 2;
  }
  return lines;
}

namespace {

// The faketime wrapper makes a semaphore and a shared memory object named
// after its process id and fails when one of that name exists. A wrapper
// that was killed (a test's console closed under it) leaves them behind,
// and with process ids reused a later wrapper would find them: those of
// processes that are gone are removed first.
void RemoveStaleFaketimeObjects() {
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator("/dev/shm", error)) {
    const std::string name = entry.path().filename().string();
    // rfind with position 0 matches only at the start of the name, so other programs' objects are
    // left alone.
    if (name.rfind("sem.faketime_sem_", 0) != 0 && name.rfind("faketime_shm_", 0) != 0) continue;
    // The process id follows the last underscore: "faketime_shm_1234" gives "1234".
    const std::string pid = name.substr(name.rfind('_') + 1);
    // /proc has an entry for each living process, so the objects of a wrapper still at work stay.
    if (!std::filesystem::exists("/proc/" + pid, error)) std::filesystem::remove(entry.path(), error);
  }
}

}  // namespace

std::vector<std::string> FaketimeEnvironment() {
  RemoveStaleFaketimeObjects();
  const char* asan = std::getenv("ASAN_OPTIONS");
  // faketime preloads its library ahead of the ASan runtime, which ASan would refuse at start, so
  // its link order check is turned off. Options already set are kept in front, joined by a colon.
  return {"FAKETIME_DONT_FAKE_MONOTONIC=1", "NO_FAKE_STAT=1",
          std::string("ASAN_OPTIONS=") + (asan != nullptr ? std::string(asan) + ":" : "") + "verify_asan_link_order=0"};
}

std::string ArchiveName(int n) {
  std::string digits = std::to_string(n);
  // Pads to four digits: 7 gives GAME0007.ZIP. The test for size keeps 4 - digits.size() from
  // wrapping round for numbers such as 12345, which are used whole.
  return "GAME" + std::string(digits.size() < 4 ? 4 - digits.size() : 0, '0') + digits + ".ZIP";
}

std::vector<std::string> DoorSysLines(const BoardOptions& o) {
  return {"COM1:", "14400", "8", std::to_string(o.node), "N", "Y", "N", "Y", "Y", o.callerName,
          "SPRINGFIELD, IL", "555-123-4567", "555-765-4321", "SECRET", std::to_string(o.securityLevel), "42",
          "03-01-2026", "3600", std::to_string(o.minutes), "GR", "24", "N", "ABC", "7", "12-31-2027", "1234", "Z",
          "5", "9", "512", "2048"};
}

void WriteTestBoard(const ScratchDir& dir, const BoardOptions& o) {
  // Taken from KESL, ".." is the scratch directory itself, so C:\NODE1\DOOR.SYS is the
  // NODE1/DOOR.SYS written below.
  dir.Write("KESL/KESLHOST.CFG", "C: ..\nD: ../discs/GAMES cdrom\nCOM1: " + o.comPort + "\n");
  dir.Write("KESL/DOORCONF.CFG", CrLfLines({"C:\\NODE1\\DOOR.SYS", "The Test Board", "Sam", "Sysop"}));
  dir.Write("NODE1/DOOR.SYS", CrLfLines(DoorSysLines(o)));
  // The third line, o.discs, has to agree with the number of catalogue lines written at the end.
  dir.Write("KESL/KESL.CFG", CrLfLines({"1", "D:\\", std::to_string(o.discs), "C:\\KESL", "0", "unused",
                                        "C:\\KESL\\COMMENT.TXT",
                                   "500", "20", "unused", "DOORS.LOG", "ERRORS.LOG", "10"}));
  dir.Write("KESL/COMMENT.TXT", "The Test Board\r\n");
  WriteScreens(dir);

  // The disc in drive D: and its list directory on C:.
  dir.Write("discs/GAMES/README.TXT", "The games disc\r\n");
  std::vector<std::string> list = {"Files of the arcade directory", "", "", std::string(12, '-') + "  -------",
                                   "", ""};
  for (int n = 1; n <= o.entries; ++n) {
    std::string name = ArchiveName(n);
    std::string body = "archive " + std::to_string(n);
    dir.Write("discs/GAMES/ARCADE/" + name, body);
    // The size listed is the real size of the file: "archive 1" gives 9.
    list.push_back(ListLine(name, body.size(), "Arcade game number " + std::to_string(n)));
  }
  dir.Write("KESL/LISTS/ARCADE.LST", CrLfLines(list));
  // NUMBER holds the place until kesl_cd has been run on the finished disc.
  std::vector<std::string> index = {"Games Disc*CD*" + std::string("NUMBER") + "*C:\\KESL\\LISTS"};
  for (int d = 1; d <= o.directories; ++d) {
    std::string n = std::to_string(d);
    // Directory 1 is the arcade with its real archives; directory 3 gives "DIR3.LST,DIR3,Directory
    // 3".
    index.push_back(d == 1 ? "ARCADE.LST,ARCADE,Arcade games" : "DIR" + n + ".LST,DIR" + n + ",Directory " + n);
  }
  for (int d = 2; d <= o.directories; ++d) {
    std::string n = std::to_string(d);
    // ONE2.ZIP and its like stand in the lists only; no such file is put on the disc.
    dir.Write("KESL/LISTS/DIR" + n + ".LST", CrLfLines({ListLine("ONE" + n + ".ZIP", 3, "One archive of " + n)}));
  }

  // The header carries the disc's CD number, as the sysop writes it from kesl_cd.
  const std::string number = KeslCdNumber("D:", dir.path() / "KESL");
  if (number.empty()) throw std::runtime_error("kesl_cd found no CD number for the test board's drive D:");
  index[0].replace(index[0].find("NUMBER"), 6, number);
  dir.Write("KESL/GAMES.IDX", CrLfLines(index));

  // The first disc is entered under Q:, a drive the host map does not name, though its files are
  // in D: and its index carries the number read from D:.
  std::vector<std::string> catalogue = {"Q:\\,RL,Games Disc,GAMES.IDX,,"};
  for (int k = 2; k <= o.discs; ++k) {
    std::string n = std::to_string(k);
    catalogue.push_back("D:\\,DL,Disc " + n + ",DISC" + n + ".IDX,,");
    // These discs have their place in the catalogue as CD number, not one from kesl_cd. Their one
    // directory uses DIR2.LST, which is written only when o.directories is at least 2.
    dir.Write("KESL/DISC" + n + ".IDX",
              CrLfLines({"Disc " + n + "*CD*" + n + "*C:\\KESL\\LISTS", "DIR2.LST,DIR2,Directory"}));
  }
  dir.Write("KESL/CDLIST.CFG", CrLfLines(catalogue));
}

}  // namespace kesl::testing
