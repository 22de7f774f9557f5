/*
 * Runs DOS command lines through a CommandInterpreter and checks what really happened on the host.
 * The fixture maps C: and E: to scratch directories and puts its own bin directory first on PATH,
 * so that names such as sz and unzip lead to small shell scripts that write down their arguments.
 * A test runs a line, then compares the recorded arguments, the redirected output or the
 * CommandResult. ChildChannels, set before the run, decide how a child is joined to the caller's
 * line and the console and whether its errors are kept. Parsing and the console runner have tests
 * of their own.
 */
#include "host/command_interpreter.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>

#include "host/child_process.h"
#include "host/command_line.h"
#include "host/console_commands.h"
#include "host/local_console.h"
#include "support/scratch_dir.h"

namespace kesl::host {
namespace {

namespace fs = std::filesystem;
using kesl::testing::CurrentDir;
using kesl::testing::ScratchDir;

// Splits at LF. Blank lines inside the text are kept, and a final LF adds no empty line:
// "a\n\nb\n" gives "a", "" and "b".
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

// The tail keeps its inner spacing while the arguments are split at blanks: "A.ZIP  B C.TXT" stays
// as typed and also gives three arguments. The redirection is taken out of both, with or without
// blanks around the sign.
TEST(CommandLineParse, SplitsProgramTailArgumentsAndRedirection) {
  struct Case {
    const char* line;
    std::string program, tail;
    std::vector<std::string> arguments;
    std::string outputFile;
    bool append;
  } cases[] = {
      {"DIR E:\\ > C:\\WORK\\E.DAT", "DIR", "E:\\", {"E:\\"}, "C:\\WORK\\E.DAT", false},
      {"PKUNZIP -v A.ZIP >> VZIP.DAT", "PKUNZIP", "-v A.ZIP", {"-v", "A.ZIP"}, "VZIP.DAT", true},
      {"DIR X>OUT.DAT", "DIR", "X", {"X"}, "OUT.DAT", false},
      {"  RAVENTOL  A.ZIP  B C.TXT  ", "RAVENTOL", "A.ZIP  B C.TXT", {"A.ZIP", "B", "C.TXT"}, "", false},
      {"DSZ port  1 ha both sz -r F.ZIP", "DSZ", "port  1 ha both sz -r F.ZIP",
       {"port", "1", "ha", "both", "sz", "-r", "F.ZIP"}, "", false},
      {"", "", "", {}, "", false},
  };
  for (const Case& c : cases) {
    CommandLine parsed = ParseCommandLine(c.line);
    EXPECT_EQ(parsed.program, c.program) << c.line;
    EXPECT_EQ(parsed.tail, c.tail) << c.line;
    EXPECT_EQ(parsed.arguments, c.arguments) << c.line;
    EXPECT_EQ(parsed.outputFile, c.outputFile) << c.line;
    EXPECT_EQ(parsed.appendOutput, c.append) << c.line;
  }
}

// Programs in a scratch directory that write their arguments, one per line.
class CommandInterpreterTest : public ::testing::Test {
 protected:

  void SetUp() override {
    savedPath_ = std::getenv("PATH") ? std::getenv("PATH") : "";
    setenv("PATH", ((scratch_.path() / "bin").string() + ":" + savedPath_).c_str(), 1);
    map_.SetDrive('C', (scratch_.path() / "work").string(), false);
    map_.SetDrive('E', (scratch_.path() / "cd").string(), true);
    scratch_.Write("cd/GAMES/Arcade.Zip", "zip");
    interpreter_.set_own_program_directory((scratch_.path() / "own").string());
  }
  void TearDown() override { setenv("PATH", savedPath_.c_str(), 1); }

  // An executable that records its arguments (and reads or writes nothing else).
  fs::path Recorder(const std::string& where, const std::string& extra = "") {
    // The script rewrites args.out at each run, one argument per line, before it does extra; an
    // argument containing a newline would look like two.
    fs::path program = scratch_.Write(where,
                                      "#!/bin/sh\n"
                                      "for a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"" +
                                          (scratch_.path() / "args.out").string() + "\"\n" + extra);
    fs::permissions(program, fs::perms::owner_all);
    return program;
  }
  std::vector<std::string> RecordedArguments() { return Lines(ScratchDir::Read(scratch_.path() / "args.out")); }

  ScratchDir scratch_;
  // Declared after scratch_ because members are built in order and the lambda needs its path;
  // being destroyed in reverse order, it also ends before scratch_ does. The lambda creates the
  // directory before naming it.
  CurrentDir inside_{[this] {
    fs::create_directories(scratch_.path() / "work");
    return scratch_.path() / "work";
  }()};
  std::string savedPath_;
  HostMap map_;
  PathResolver resolver_{map_};
  DosFileSystem files_{resolver_};
  CommandInterpreter interpreter_{resolver_, files_};
};

TEST_F(CommandInterpreterTest, DirRedirectedIntoAFileWithCrLfLines) {
  CommandResult result = interpreter_.Run("DIR E:\\GAMES > C:\\E.DAT");
  EXPECT_TRUE(result.ran) << result.error;
  std::string listing = ScratchDir::Read(scratch_.path() / "work/E.DAT");
  EXPECT_EQ(listing.substr(0, 2), "\r\n");
  EXPECT_NE(listing.find(" Directory of E:\\GAMES\r\n"), std::string::npos);
  // Arcade.Zip shows in DOS form: upper case, name and extension in padded columns, then 3 for its
  // three bytes.
  EXPECT_NE(listing.find("ARCADE   ZIP             3 "), std::string::npos);

  interpreter_.Run("DIR E:\\GAMES >> C:\\E.DAT");
  EXPECT_EQ(ScratchDir::Read(scratch_.path() / "work/E.DAT"), listing + listing);
}

TEST_F(CommandInterpreterTest, AFileNameFullOfShellCharactersIsOneArgumentOfOneProgram) {
  Recorder("bin/lister");
  // The name has no blank and no ">", at which the command line itself would be split; ${IFS}
  // would become a blank only if a shell expanded it. Each touch would then leave a file behind,
  // and these are looked for below.
  const std::string name = "F$(touch${IFS}PWNED1)`touch${IFS}PWNED2`;touch${IFS}PWNED3&|x.ZIP";
  scratch_.Write("work/" + name, "data");
  CommandResult result = interpreter_.Run("LISTER " + name);
  ASSERT_TRUE(result.ran) << result.error;
  EXPECT_EQ(RecordedArguments(), std::vector<std::string>{name});
  for (const char* pwned : {"PWNED1", "PWNED2", "PWNED3"}) {
    EXPECT_FALSE(fs::exists(scratch_.path() / "work" / pwned)) << pwned;
    EXPECT_FALSE(fs::exists(fs::path("/tmp") / pwned)) << pwned;
  }
}

TEST_F(CommandInterpreterTest, OutsideProgramsGetExistingFilesUnderTheirRealNames) {
  Recorder("bin/MsgPost.Bat");  // found as MSGPOST, like DOS finds MSGPOST.BAT
  scratch_.Write("work/mail.out", "To: sysop");
  scratch_.Write("work/Post2Usr.Cfg", "");
  // An argument is matched to a file even behind a dash and a letter: post2usr.cfg becomes the
  // name on disk, Post2Usr.Cfg, with "-C" kept in front. -Xnothing matches no file and passes
  // unchanged.
  CommandResult result = interpreter_.Run("MSGPOST -Cpost2usr.cfg -TMAIL.OUT -Xnothing");
  ASSERT_TRUE(result.ran) << result.error;
  EXPECT_EQ(RecordedArguments(), (std::vector<std::string>{"-CPost2Usr.Cfg", "-Tmail.out", "-Xnothing"}));
}

TEST_F(CommandInterpreterTest, OwnProgramsTakeTheWholeTailAsOneArgument) {
  Recorder("own/raventol");  // found in the running program's directory, not in the work directory
  CommandResult result = interpreter_.Run("C:\\RAVENTOL E:\\GAMES\\ARCADE.ZIP  C:\\COMMENT.TXT");
  ASSERT_TRUE(result.ran) << result.error;
  // Unlike an outside program, this one gets the DOS paths untranslated and the double blank
  // intact, in one argument.
  EXPECT_EQ(RecordedArguments(), std::vector<std::string>{"E:\\GAMES\\ARCADE.ZIP  C:\\COMMENT.TXT"});
}

TEST_F(CommandInterpreterTest, AMissingProgramIsReportedNotCrashed) {
  CommandResult result = interpreter_.Run("NOSUCHPROGRAM arg > OUT.DAT");
  EXPECT_FALSE(result.ran);
  EXPECT_EQ(result.error.rfind("Bad command or file name", 0), 0u) << result.error;

  fs::path notExecutable = scratch_.Write("bin/plain", "#!/bin/sh\n");
  // Being on PATH is not enough: without execute permission the file does not count as a program
  // that ran.
  fs::permissions(notExecutable, fs::perms::owner_read | fs::perms::owner_write);
  EXPECT_FALSE(interpreter_.Run("PLAIN").ran);
}

TEST_F(CommandInterpreterTest, DszRunsSzOnTheCallerLineWhileTheLineIsHeld) {
  // A stand-in sz: records its arguments and greets whoever is on its standard output.
  Recorder("bin/sz", "printf 'ZRQINIT' \nread reply\nprintf '%s' \"$reply\" > \"" +
                         (scratch_.path() / "reply.out").string() + "\"\n");
  int line[2];
  ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, line), 0);
  std::vector<bool> holds;
  ChildChannels channels;
  channels.callerLine = line[0];
  channels.holdCallerLine = [&](bool held) { holds.push_back(held); };
  int repaints = 0;
  channels.afterChild = [&] { ++repaints; };
  interpreter_.set_channels(channels);
  // The caller's answer must wait in the socket beforehand: this thread is inside Run while the
  // child lives, and nobody else would write the line that the child's read waits for.
  ASSERT_EQ(write(line[1], "caller\n", 7), 7);

  CommandResult result = interpreter_.Run("DSZ port  1 ha both sz -r E:\\GAMES\\ARCADE.ZIP");
  ASSERT_TRUE(result.ran) << result.error;
  // DSZ's own words, port, 1, ha, both and sz, are dropped; -r stays, -q and -b are added, and the
  // file goes by its host path.
  EXPECT_EQ(RecordedArguments(),
            (std::vector<std::string>{"-r", "-q", "-b", (scratch_.path() / "cd/GAMES/Arcade.Zip").string()}));
  char buffer[16] = {};
  EXPECT_EQ(read(line[1], buffer, sizeof buffer), 7);
  EXPECT_STREQ(buffer, "ZRQINIT");
  EXPECT_EQ(ScratchDir::Read(scratch_.path() / "reply.out"), "caller");
  // Exactly one hold and one release, in that order, around the one child.
  EXPECT_EQ(holds, (std::vector<bool>{true, false}));
  EXPECT_EQ(repaints, 1);
  close(line[0]);
  close(line[1]);
}

TEST_F(CommandInterpreterTest, DszEscapesControlCharactersWhenThePortAsksForIt) {
  Recorder("bin/sz", "");
  for (bool escape : {false, true}) {
    ChildChannels channels;
    channels.zmodemEscape = escape;
    interpreter_.set_channels(channels);
    ASSERT_TRUE(interpreter_.Run("DSZ port 1 ha both sz -r E:\\GAMES\\ARCADE.ZIP").ran);
    std::vector<std::string> expected = {"-r", "-q", "-b"};
    // The extra option goes after the fixed ones and before the file name.
    if (escape) expected.push_back("-e");
    expected.push_back((scratch_.path() / "cd/GAMES/Arcade.Zip").string());
    EXPECT_EQ(RecordedArguments(), expected) << "escape " << escape;
  }
}

TEST_F(CommandInterpreterTest, DszWithoutACallerLineNeverWritesToTheLocalConsole) {
  Recorder("bin/sz", "printf 'ZRQINIT'\n");
  int console[2];
  // Non-blocking, so that reading an empty pipe gives -1 at once instead of waiting; the write end
  // stays open, or the result would be 0.
  ASSERT_EQ(pipe2(console, O_CLOEXEC | O_NONBLOCK), 0);
  ChildChannels channels;  // a local call: no caller line
  channels.console = console[1];
  interpreter_.set_channels(channels);
  ASSERT_TRUE(interpreter_.Run("DSZ port  1 ha both sz -r E:\\GAMES\\ARCADE.ZIP").ran);
  char buffer[16];
  EXPECT_EQ(read(console[0], buffer, sizeof buffer), -1);  // nothing came
  // Shows that the pipe does carry output, without which the empty read above would prove nothing.
  ASSERT_TRUE(interpreter_.Run("DIR E:\\").ran);            // other children still write there
  EXPECT_GT(read(console[0], buffer, sizeof buffer), 0);
  close(console[0]);
  close(console[1]);
}

TEST_F(CommandInterpreterTest, PkunzipListingRunsUnzipWithTheHostPathIntoTheRedirection) {
  Recorder("bin/unzip", "echo 'Archive:  listing'\n");
  CommandResult result = interpreter_.Run("PKUNZIP -v E:\\GAMES\\ARCADE.ZIP > C:\\VZIP.DAT");
  ASSERT_TRUE(result.ran) << result.error;
  EXPECT_EQ(RecordedArguments(),
            (std::vector<std::string>{"-v", (scratch_.path() / "cd/GAMES/Arcade.Zip").string()}));
  EXPECT_EQ(ScratchDir::Read(scratch_.path() / "work/VZIP.DAT"), "Archive:  listing\n");
  EXPECT_FALSE(interpreter_.Run("PKUNZIP -x E:\\GAMES\\ARCADE.ZIP").ran);  // only the listing has a stand-in
}

// A path leading off its drive through a link, at its end or on the way,
// never reaches a program as the place the link leads to: the lister and
// the sender get the DOS path as written, which names no file.
TEST_F(CommandInterpreterTest, PathsLeadingOffTheDriveThroughALinkAreNotHandedOn) {
  Recorder("bin/unzip");
  Recorder("bin/sz");
  const fs::path outside = scratch_.path() / "outside";
  scratch_.Write("outside/SECRET.ZIP", "PK secret");
  // One link is the file itself, the other a directory on the way to it, so both places where a
  // path can leave the drive are tried.
  fs::create_symlink(outside / "SECRET.ZIP", scratch_.path() / "cd/GAMES/LINKED.ZIP");
  fs::create_symlink(outside, scratch_.path() / "cd/OUT");
  for (const std::string path : {"E:\\GAMES\\LINKED.ZIP", "E:\\OUT\\SECRET.ZIP"}) {
    SCOPED_TRACE(path);
    for (const std::string& command : {"PKUNZIP -v " + path + " > C:\\VZIP.DAT", "DSZ port 1 ha both sz -r " + path}) {
      // Removes the last recording, so a run that starts no program cannot pass on the arguments
      // of the one before.
      fs::remove(scratch_.path() / "args.out");
      ASSERT_TRUE(interpreter_.Run(command).ran) << command;
      const std::vector<std::string> arguments = RecordedArguments();
      ASSERT_FALSE(arguments.empty()) << command;
      // The path is the last argument of both commands, and getting it back in DOS form shows that
      // it was not turned into a host path.
      EXPECT_EQ(arguments.back(), path) << command;
    }
  }
}

TEST_F(CommandInterpreterTest, PkunzipsListingNamesTheArchiveByItsDosPath) {
  // unzip names the archive as given (the host path); PKUNZIP named the DOS path.
  Recorder("bin/unzip", "printf 'Archive:  %s\\r\\n' \"$2\"\nprintf ' Length   Method\\n'\nprintf 'Archive:  %s' \"$2\"\n");
  ASSERT_TRUE(interpreter_.Run("PKUNZIP -v E:\\GAMES\\ARCADE.ZIP > C:\\VZIP.DAT").ran);
  // The name is replaced in each Archive line, also in the last one without a line end; the other
  // bytes, CR LF and lone LF included, stay as they were.
  EXPECT_EQ(ScratchDir::Read(scratch_.path() / "work/VZIP.DAT"),
            "Archive:  E:\\GAMES\\ARCADE.ZIP\r\n Length   Method\nArchive:  E:\\GAMES\\ARCADE.ZIP");
}

TEST_F(CommandInterpreterTest, KeptErrorOutputComesBackLineByLineWithinItsLimits) {
  fs::path program = scratch_.Write("bin/noisy",
                                    "#!/bin/sh\n"
                                    "printf 'first\\n\\n  second  \\r\\n' >&2\n"
                                    "printf '%0300d\\n' 7 >&2\n"
                                    "i=1; while [ $i -le 20 ]; do echo \"line $i\" >&2; i=$((i+1)); done\n"
                                    "echo 'on the output'\n"
                                    "exit 4\n");
  fs::permissions(program, fs::perms::owner_all);
  CommandResult plain = interpreter_.Run("NOISY > C:\\OUT.DAT");
  EXPECT_TRUE(plain.errorLines.empty());  // unless asked for, the errors go to the program's own

  ChildChannels channels;
  channels.keepErrors = true;
  interpreter_.set_channels(channels);
  CommandResult result = interpreter_.Run("NOISY > C:\\OUT.DAT");
  ASSERT_TRUE(result.ran) << result.error;
  EXPECT_EQ(result.exitStatus, 4);
  // The 300-character line is cut; blank lines and trailing blanks are dropped.
  std::vector<std::string> expected = {"first", "  second", std::string(ChildErrorOutput::kMaxLineLength, '0')};
  // Twenty lines are kept: the three above and 17 of the numbered ones. The script wrote 23 that
  // are not blank, so the last entry counts the 3 left out. The cut line holds zeros only, because
  // its 7 was the 300th character.
  for (int i = 1; i <= 17; ++i) expected.push_back("line " + std::to_string(i));
  expected.push_back("(3 more lines)");
  EXPECT_EQ(result.errorLines, expected);
  EXPECT_EQ(ScratchDir::Read(scratch_.path() / "work/OUT.DAT"), "on the output\n");
}

TEST_F(CommandInterpreterTest, RenameWithinADirectory) {
  scratch_.Write("work/UserOfrl.New", "line\r\n");
  CommandResult result = interpreter_.Run("RENAME USEROFRL.NEW USEROFRL.DAT");
  EXPECT_TRUE(result.ran);
  EXPECT_TRUE(result.error.empty()) << result.error;
  EXPECT_EQ(ScratchDir::Read(scratch_.path() / "work/USEROFRL.DAT"), "line\r\n");

  scratch_.Write("work/OTHER.NEW", "x");
  // A refused rename shows in error; the last check makes sure that the existing target kept its
  // contents.
  EXPECT_FALSE(interpreter_.Run("RENAME OTHER.NEW USEROFRL.DAT").error.empty());  // the target exists
  EXPECT_FALSE(interpreter_.Run("RENAME OTHER.NEW").error.empty());
  EXPECT_EQ(ScratchDir::Read(scratch_.path() / "work/USEROFRL.DAT"), "line\r\n");
}

TEST_F(CommandInterpreterTest, TheConsoleRunnerGivesEachChildTheChannelsOfItsStart) {
  fs::path program = scratch_.Write("bin/noisy", "#!/bin/sh\necho \"said $1\" >&2\n");
  fs::permissions(program, fs::perms::owner_all);
  std::unique_ptr<LocalConsole> console = LocalConsole::Headless();
  ConsoleCommands commands(interpreter_, *console);
  EXPECT_TRUE(commands.Run("NOISY ONE").errorLines.empty());  // no channels given: the errors are the program's

  int starts = 0;
  bool keep = true;
  // The function is called at each start and captures keep by reference, so changing the variable
  // changes the channels of the next child. The first run came before it was set, which is why
  // starts ends at 2 after three runs.
  commands.set_channels_for_child([&] {
    ++starts;
    ChildChannels channels;
    channels.keepErrors = keep;
    return channels;
  });
  EXPECT_EQ(commands.Run("NOISY TWO").errorLines, std::vector<std::string>{"said TWO"});
  keep = false;  // asked again at the next start
  EXPECT_TRUE(commands.Run("NOISY THREE").errorLines.empty());
  EXPECT_EQ(starts, 2);
}

// Which lines the console runner runs without handing the console over.
TEST(CommandInterpreterConsole, OnlyLinesThatWriteNothingToTheConsoleKeepIt) {
  const struct {
    const char* line;
    bool keeps;
  } cases[] = {
      {"DIR D:\\ > C:\\KESL\\D.DAT", true}, {"dir d:\\ >> list.txt", true}, {"REN A.TXT B.TXT", true},
      {"RENAME A.TXT B.TXT", true},            {"DIR D:\\", false},              {"DSZ port 1 ha both sz -r A.ZIP", false},
      {"RAVENTOL A.ZIP > OUT.TXT", false},     {"", false},
  };
  // An outside program hands the console over even when its output is redirected, as RAVENTOL
  // shows. DIR keeps the console only with a redirection, REN and RENAME without one, and small
  // letters count like capitals.
  for (const auto& c : cases) EXPECT_EQ(CommandInterpreter::LeavesConsoleAlone(c.line), c.keeps) << c.line;
}

}  // namespace
}  // namespace kesl::host
