// The sysop's disc tool.
//   kesl_cd D:          prints the CD number of the disc in drive D, computed
//                       exactly as the door's CD check and the request server
//                       compute it, and the zone DIR's times were taken in
//   kesl_cd --publish D: --name "Games Disc" --index CD07.IDX --lists C:\KESL\LISTS\CD07
//                       writes the disc's index file, list files and catalogue
//                       entry (see tools/disc_publish.h)

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "exchange/cd_number.h"
#include "host/ascii.h"
#include "host/host.h"
#include "host/standard_streams.h"
#include "tools/disc_publish.h"

namespace {

using namespace kesl;

// Printed to stderr behind the message of each wrong option, with exit status 2. The drive-alone
// form has its own one-line reminder on stdout, so a change of syntax touches that line and kHelp
// too.
constexpr char kUsage[] =
    "Usage: kesl_cd D:\n"
    "       kesl_cd --publish D: --name NAME --index FILE.IDX --lists DIR [--work DIR]\n";

constexpr char kHelp[] =
    "Usage: kesl_cd D:\n"
    "       kesl_cd --publish D: --name NAME --index FILE.IDX --lists DIR [--work DIR]\n"
    "\n"
    "With a drive alone, print the CD number of the disc in that drive (the number\n"
    "the door's CD check compares with the disc's index header) and the time zone\n"
    "DIR's file times were taken in.\n"
    "\n"
    "With --publish, read the disc in the drive (a directory or an ISO 9660 image of\n"
    "the host map) and write what the door needs to offer it:\n"
    "  the index file FILE.IDX in the work directory: the header with the name, the\n"
    "    type CD, the CD number and the list directory, and one line per directory\n"
    "    that holds files;\n"
    "  one list file per such directory in DIR, with each file's size, date and\n"
    "    description, taken from the directory's FILES.BBS, DESCRIPT.ION or index\n"
    "    text, else from the FILE_ID.DIZ inside the archive;\n"
    "  the disc's entry in CDLIST.CFG (added, or renamed where it stands when the\n"
    "    catalogue has an entry with FILE.IDX), and KESL.CFG's count of discs.\n"
    "\n"
    "Options:\n"
    "  --publish D:     the drive holding the disc\n"
    "  --name NAME      the disc's name in the CD list (no comma, star or quote)\n"
    "  --index FILE     the index file's 8.3 name, such as CD07.IDX\n"
    "  --lists DIR      the DOS path of the list files' directory, such as\n"
    "                   C:\\KESL\\LISTS\\CD07 (made when missing)\n"
    "  --work DIR       the door's work directory (default: the current directory)\n"
    "  --help           show this help and exit\n"
    "\n"
    "Drives and the time zone come from KESLHOST.CFG in the current directory, or\n"
    "the file named by KESL_HOST. Exit status: 0 done, 1 failed, 2 bad usage.\n";

bool IsDrive(const std::string& text) {
  // The size test comes first, so both indexes stay in range: "D" and "D:\" are refused, "d:"
  // passes. The cast is needed because isalpha is undefined for a negative char.
  return text.size() == 2 && text[1] == ':' && std::isalpha(static_cast<unsigned char>(text[0]));
}

int PrintCdNumber(host::Host& host, char letter) {
  const host::HostMap& map = host.map();
  // An unmapped drive stops here, before any number is computed, and the message names the map's
  // source file when there is one.
  if (map.Drive(letter) == nullptr) {
    std::fprintf(stderr, "Drive %c: is not in the host map%s%s\n", letter, map.sourceFile().empty() ? "" : " ",
                 map.sourceFile().c_str());
    return 0;
  }
  // The number has the first line of stdout to itself; the zone follows on the second and problems
  // go to stderr, so a script can read the number alone.
  std::printf("%d\n", exchange::CdNumberOfDrive(host.commands(), letter));
  // The number sums DIR's file times: which zone they were taken in.
  if (map.hasTimeZoneEntry())
    std::printf("DIR times in %s (TZ: of %s)\n", map.timeZone().c_str(), map.sourceFile().c_str());
  else
    std::printf("DIR times in %s (the host map has no TZ: entry)\n", map.timeZone().c_str());
  return 0;
}

// A bar on the terminal, redrawn when a whole percent more is done.
class ProgressBar {
 public:
  explicit ProgressBar(bool shown) : shown_(shown) {}
  // Called for each progress report but writes only when the whole percent changes: with 300
  // files, 3, 4 and 5 done are all 1%, and only the first of them draws. A total of 0 is turned
  // away before the division.
  void Show(size_t done, size_t total) {
    if (!shown_ || total == 0) return;
    const int percent = static_cast<int>(done * 100 / total);
    if (percent == lastPercent_ && done != total) return;
    lastPercent_ = percent;
    // Both divisions round down: 37% gives 37 * 40 / 100 = 14 hashes and 26 dots, so the bar keeps
    // its width and the carriage return overwrites the line in place.
    const int filled = percent * kWidth / 100;
    std::fprintf(stderr, "\r[%s%s] %3d%%  %zu of %zu files", std::string(static_cast<size_t>(filled), '#').c_str(),
                 std::string(static_cast<size_t>(kWidth - filled), '.').c_str(), percent, done, total);
    std::fflush(stderr);
    drawn_ = true;
  }
  void End() {
    // The bar's line has no newline of its own, so one is added only if something was drawn.
    if (drawn_) std::fputs("\n", stderr);
  }

 private:
  static constexpr int kWidth = 40;
  bool shown_;
  // No real percent is -1, so the first report draws even at 0%.
  int lastPercent_ = -1;
  bool drawn_ = false;
};

// Runs the publishing and turns its result into an exit status: an empty failure text means
// success, and only then is the summary printed. Warnings are listed as notes and leave the status
// at 0.
int Publish(host::Host& host, const tools::PublishOrder& order) {
  ProgressBar bar(host::ErrorIsTerminal());
  tools::PublishSummary summary;
  std::string failure =
      tools::PublishDisc(host, order, [&](size_t done, size_t total) { bar.Show(done, total); }, &summary);
  // Must come before any message, or the text would run on behind the bar.
  bar.End();
  if (!failure.empty()) {
    std::fprintf(stderr, "kesl_cd: %s\n", failure.c_str());
    return 1;
  }
  const char letter = host::UpperAscii(order.drive);
  std::printf("Published drive %c: as \"%s\" (CD number %d), catalogue entry %d %s.\n", letter, order.name.c_str(),
              summary.cdNumber, summary.catalogueEntry, summary.entryAdded ? "added" : "updated");
  std::printf("  %d directories, %d files: %d described by the directory's description file, %d by the archive's "
              "FILE_ID.DIZ, %d without a description.\n",
              summary.directories, summary.files, summary.fromDescriptionFiles, summary.fromArchives,
              summary.undescribed);
  std::printf("  Index file %s, list files in %s.\n", order.indexFile.c_str(), order.listDir.c_str());
  for (const std::string& warning : summary.warnings) std::printf("  Note: %s\n", warning.c_str());
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  // Help is looked for in every position before anything else is checked, so it works without a
  // host map and beside wrong options.
  for (const std::string& arg : args) {
    if (arg == "--help" || arg == "-h") {
      std::fputs(kHelp, stdout);
      return 0;
    }
  }
  // Only the first argument picks the form. Any leading "--" word selects publishing, so the
  // options may come in any order.
  const bool publishing = !args.empty() && args[0].rfind("--", 0) == 0;
  if (!publishing) {
    if (args.size() != 1 || !IsDrive(args[0])) {
      std::puts("Usage: KESL_CD D:   (prints the CD number of the disc in drive D; --help tells more)");
      return 0;
    }
  }
  tools::PublishOrder order;
  // Noted apart from the drive, because a command line such as "--name X" enters the publishing
  // form without --publish.
  bool publish = false;
  for (size_t i = 0; publishing && i < args.size(); ++i) {
    // Bound before value() moves i, so the messages below still name the option and not its value.
    const std::string& option = args[i];
    // Takes the next argument and leaves i on it, so the loop's own step lands on the next option:
    // for "--publish D: --name X", i goes from 0 to 1 here and then to 2. At the end of the list
    // it returns false and changes nothing.
    auto value = [&](std::string* into) {
      if (i + 1 >= args.size()) return false;
      *into = args[++i];
      return true;
    };
    std::string drive;
    bool ok = true;
    if (option == "--publish") {
      ok = value(&drive) && IsDrive(drive);
      if (ok) order.drive = drive[0];
      publish = true;
    } else if (option == "--name") {
      ok = value(&order.name);
    } else if (option == "--index") {
      ok = value(&order.indexFile);
    } else if (option == "--lists") {
      ok = value(&order.listDir);
    } else if (option == "--work") {
      ok = value(&order.workDir);
    } else {
      std::fprintf(stderr, "kesl_cd: unknown option \"%s\"\n%s", option.c_str(), kUsage);
      return 2;
    }
    if (!ok) {
      std::fprintf(stderr, "kesl_cd: %s needs a value%s\n%s", option.c_str(),
                   option == "--publish" ? " (a drive such as D:)" : "", kUsage);
      return 2;
    }
  }
  if (publishing) {
    // Names the first missing item in this fixed order. An option given with an empty value counts
    // as missing too; --work is optional and not tested.
    const char* missing = !publish ? "--publish" : order.name.empty() ? "--name" : order.indexFile.empty() ? "--index"
                                                 : order.listDir.empty() ? "--lists" : nullptr;
    if (missing) {
      std::fprintf(stderr, "kesl_cd: %s is missing\n%s", missing, kUsage);
      return 2;
    }
  }

  std::string error;
  std::unique_ptr<host::Host> host = host::Host::Create(&error);
  if (!host) {
    std::fprintf(stderr, "%s\n", error.c_str());
    // The drive-alone form ends with 0 on every path; only publishing reports failure in its
    // status.
    return publishing ? 1 : 0;
  }
  if (publishing) {
    host->SetProblemReport(nullptr);  // a damaged image is told in the failure message
    return Publish(*host, order);
  }
  // This form has no failure text to carry a drive problem, so each is written to stderr as it is
  // reported.
  host->SetProblemReport([](const std::string& problem) { std::fprintf(stderr, "kesl_cd: %s\n", problem.c_str()); });
  // args[0] was checked by IsDrive above, so its first character is a letter.
  return PrintCdNumber(*host, host::UpperAscii(args[0][0]));
}
