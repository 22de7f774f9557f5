/*
 * Runs one command line from parse to result. Run splits the line, opens a redirection target,
 * answers the built-in commands in this process, and otherwise settles on a program, its arguments
 * and its descriptors before starting the child and waiting for it. Arguments that name files are
 * turned into host names on the way, and a file on an image is replaced by a temporary copy. The
 * channels are read during Run, so they must be set before it.
 */
#include "host/command_interpreter.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "host/child_process.h"
#include "host/command_line.h"
#include "host/dir_listing.h"
#include "host/program_lookup.h"

namespace kesl::host {

namespace {

constexpr const char* kBadCommand = "Bad command or file name";

// write may take fewer bytes than it is given, so the rest is offered again until nothing is left;
// a signal only repeats the call. Empty text succeeds without a write.
bool WriteText(int fd, const std::string& text) {
  const char* data = text.data();
  size_t left = text.size();
  while (left > 0) {
    ssize_t n = write(fd, data, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data += n;
    left -= static_cast<size_t>(n);
  }
  return true;
}

// The separator stays on, so a name can be appended directly: "C:\A\OLD.TXT" gives "C:\A\",
// "C:OLD.TXT" gives "C:" and a bare name gives nothing.
std::string Directory(const std::string& dosPath) {
  size_t cut = dosPath.find_last_of("\\/");
  if (cut != std::string::npos) return dosPath.substr(0, cut + 1);
  if (dosPath.size() >= 2 && dosPath[1] == ':') return dosPath.substr(0, 2);
  return "";
}

}  // namespace

CommandInterpreter::CommandInterpreter(const PathResolver& resolver, FileSystem& files)
    : resolver_(resolver), files_(files), ownDirectory_(RunningProgramDirectory()) {}

std::string CommandInterpreter::HostPathOf(const std::string& argument, TemporaryCopies& copies) const {
  ResolvedPath resolved = resolver_.Resolve(argument);
  // A path leading off its drive through a link, at its end or on the way,
  // is not handed on: the program gets the DOS path, which names no file.
  if (resolved.error != 0 && (resolved.hostPath.empty() || resolver_.LeavesDrive(resolved.hostPath))) return argument;
  if (resolved.exists && resolver_.OnImage(resolved.hostPath)) {
    std::string copy = copies.CopyOf(resolved.hostPath, resolved.hostPath.substr(resolved.hostPath.find_last_of('/') + 1));
    // Without a copy the host path below is passed on instead.
    if (!copy.empty()) return copy;
  }
  return resolved.hostPath.empty() ? argument : resolved.hostPath;
}

std::string CommandInterpreter::RealName(const std::string& argument, TemporaryCopies& copies) const {
  auto existing = [&](const std::string& name, std::string* real) {
    ResolvedPath resolved = resolver_.Resolve(name);
    if (resolved.error || !resolved.exists) return false;
    if (resolver_.OnImage(resolved.hostPath)) {
      *real = HostPathOf(name, copies);
      return true;
    }
    // A bare name stays bare, in its real case, while a name with a drive or directory becomes the
    // host path.
    bool hasPath = name.find_first_of("\\/") != std::string::npos || (name.size() >= 2 && name[1] == ':');
    *real = hasPath ? resolved.hostPath : resolved.hostPath.substr(resolved.hostPath.find_last_of('/') + 1);
    return true;
  };
  std::string real;
  if (existing(argument, &real)) return real;
  // The two characters before the name are kept: "-Tmail.out" becomes "-T" and the real name. An
  // option letter alone is too short to be looked up.
  if (argument.size() > 2 && (argument[0] == '-' || argument[0] == '/') && existing(argument.substr(2), &real))
    return argument.substr(0, 2) + real;
  return argument;
}

CommandResult CommandInterpreter::Run(std::string_view commandLine) {
  CommandLine line = ParseCommandLine(commandLine);
  CommandResult result;
  if (line.program.empty()) return result;

  int out = channels_.console;
  // Declared outside the block because out holds its descriptor until the child has ended.
  File redirected;
  if (!line.outputFile.empty()) {
    int error = files_.Open(line.outputFile, line.appendOutput ? FileMode::kAppend : FileMode::kOutput, &redirected);
    if (error) {
      result.error = "File creation error: " + line.outputFile;
      return result;
    }
    out = redirected.fd();
  }

  const std::string name = UpperCaseAscii(line.program);
  // The built-ins are matched before the program lookup, so a program file of the same name is not
  // reached.
  if (name == "DIR") return WriteDir(line.tail, out);
  if (name == "RENAME" || name == "REN") return RunRename(line.arguments);

  // Lives until Run returns, so the copies outlast the child that reads them.
  TemporaryCopies copies(files_);
  std::string program = FindProgram(line.program, resolver_, ownDirectory_);
  std::vector<std::string> argv;
  ChildStdio stdio{-1, out, channels_.error};
  OutputFilter filter;
  bool takesCallerLine = false;
  const std::string base = ProgramBaseName(line.program);

  if (!program.empty()) {
    argv.push_back(program);
    if (IsOwnProgram(base)) {
      if (!line.tail.empty()) argv.push_back(line.tail);
    } else {
      for (const std::string& arg : line.arguments) argv.push_back(RealName(arg, copies));
    }
    takesCallerLine = base == "DSZ";
  } else if (base == "DSZ") {
    program = FindOnPath("sz");
    if (program.empty()) {
      result.error = std::string(kBadCommand) + ": DSZ (and no sz of lrzsz installed)";
      return result;
    }
    std::vector<std::string> options;
    std::vector<std::string> names;
    const auto& args = line.arguments;
    // With "port 2 ha both sz -r MAIL", only -r reaches options and only MAIL reaches names; the
    // command becomes sz -r -q -b and the host path of MAIL.
    for (size_t i = 0; i < args.size(); ++i) {
      std::string word = UpperCaseAscii(args[i]);
      if (word == "PORT" || word == "HA") {
        ++i;  // the word and its value mean nothing to sz
      } else if (word == "SZ") {
        continue;
      } else if (!args[i].empty() && args[i][0] == '-') {
        options.push_back(args[i]);
      } else {
        names.push_back(HostPathOf(args[i], copies));
      }
    }
    argv = {program};
    argv.insert(argv.end(), options.begin(), options.end());
    argv.push_back("-q");
    argv.push_back("-b");
    if (channels_.zmodemEscape) argv.push_back("-e");
    argv.insert(argv.end(), names.begin(), names.end());
    takesCallerLine = true;
  } else if (base == "PKUNZIP") {
    program = FindOnPath("unzip");
    if (program.empty() || line.arguments.size() != 2 || UpperCaseAscii(line.arguments[0]) != "-V") {
      result.error = std::string(kBadCommand) + ": PKUNZIP (unzip stands in for PKUNZIP -v only)";
      return result;
    }
    const std::string archive = HostPathOf(line.arguments[1], copies);
    argv = {program, "-v", archive};
    // unzip names the archive as it was given; the caller is shown the DOS name.
    filter = [hostLine = "Archive:  " + archive, dosLine = "Archive:  " + line.arguments[1]](std::string_view text) {
      return std::string(text == hostLine ? dosLine : text);
    };
  } else {
    result.error = std::string(kBadCommand) + ": " + line.program;
    return result;
  }

  // The child gets the caller line as input, and as output unless the command was redirected to a
  // file. The hold is taken before the start and let go under the same condition afterwards, also
  // when the child did not start.
  if (takesCallerLine && channels_.callerLine >= 0) {
    stdio.in = channels_.callerLine;
    if (line.outputFile.empty())
      stdio.out = channels_.callerLineOutput >= 0 ? channels_.callerLineOutput : channels_.callerLine;
    if (channels_.holdCallerLine) channels_.holdCallerLine(true);
  } else if (takesCallerLine && line.outputFile.empty()) {
    stdio.out = -1;  // no caller on the line (a local call): the protocol never reaches the local screen
  }
  ChildErrorOutput errors;
  if (channels_.keepErrors) stdio.err = errors.fd();
  ChildResult child = filter ? RunChildFiltered(program, argv, stdio, filter) : RunChild(program, argv, stdio);
  // Read only now: the child has ended and written its last line.
  if (channels_.keepErrors) result.errorLines = errors.Lines();
  if (takesCallerLine && channels_.callerLine >= 0 && channels_.holdCallerLine) channels_.holdCallerLine(false);
  if (channels_.afterChild) channels_.afterChild();

  // Set before the start is checked, so a failed start also shows what was tried.
  result.argv = argv;
  if (!child.started) {
    result.error = std::string(kBadCommand) + ": " + line.program + " (" + std::strerror(child.startErrno) + ")";
    return result;
  }
  result.ran = true;
  result.exitStatus = child.exitStatus;
  return result;
}

// Parses the line as Run does, so both agree on the command: "DIR > A.TXT" gives true, while a
// plain "DIR" or an outside program gives false.
bool CommandInterpreter::LeavesConsoleAlone(std::string_view commandLine) {
  const CommandLine line = ParseCommandLine(commandLine);
  const std::string name = UpperCaseAscii(line.program);
  return name == "RENAME" || name == "REN" || (name == "DIR" && !line.outputFile.empty());
}

CommandResult CommandInterpreter::RunDir(std::string_view argument, const DirLineSink& lines) {
  CommandResult result;
  result.ran = true;
  result.exitStatus = 0;
  result.argv = {"DIR", std::string(argument)};
  ListDirectory(argument, resolver_, lines);
  return result;
}

CommandResult CommandInterpreter::WriteDir(const std::string& argument, int out) {
  CommandResult result;
  result.ran = true;
  result.exitStatus = 0;
  result.argv = {"DIR", argument};
  // Without a console the command still counts as run, and no listing is made.
  if (out < 0) return result;
  // Written in blocks as the lines come.
  std::string text;
  bool written = true;
  ListDirectory(argument, resolver_, [&](std::string_view line) {
    text.append(line).append("\r\n");
    if (text.size() >= 65536) {
      // WriteText stands first so that later blocks are still tried after one has failed; the
      // failure itself stays in written.
      written = WriteText(out, text) && written;
      text.clear();
    }
  });
  if (!(WriteText(out, text) && written)) result.exitStatus = 1;
  return result;
}

CommandResult CommandInterpreter::RunRename(const std::vector<std::string>& arguments) {
  CommandResult result;
  result.argv = {"RENAME"};
  result.argv.insert(result.argv.end(), arguments.begin(), arguments.end());
  if (arguments.size() != 2) {
    result.error = "Required parameter missing";
    return result;
  }
  // The new name is a name only, in the directory of the old one.
  const std::string& newName = arguments[1];
  if (newName.find_first_of("\\/:") != std::string::npos) {
    result.error = "Invalid parameter";
    return result;
  }
  result.ran = true;
  // "RENAME C:\A\OLD.TXT NEW.TXT" asks for C:\A\NEW.TXT; the separators and colon refused above
  // keep the target in the old name's directory.
  result.exitStatus = files_.Rename(arguments[0], Directory(arguments[0]) + newName) == 0 ? 0 : 1;
  if (result.exitStatus) result.error = "Duplicate file name or file not found";
  return result;
}

}  // namespace kesl::host
