/*
 * Gives the drop-file formats their common steps: reading the head of a text file or the first
 * record of a binary one, turning lines into values, and putting a changed head back. A text
 * reader gets its lines from ReadDropFileHead and takes numbers from them through DropFileLines,
 * which keeps the first failure so that error() can be checked once after the last field. For
 * writing, WriteBackTextDropFile builds the new head from the lines and ends found earlier and
 * hands it to RewriteDropFile with the head's restOffset. Binary records come from ReadPcbRecord
 * and go back through RewriteDropFile directly. Results reach the output pointers only on success.
 */
#include "link/drop_file.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

#include "host/dos_error.h"
#include "host/run_time_error.h"
#include "text/fields.h"
#include "text/number_text.h"
#include "text/numeric_value.h"
#include "text/rounding.h"

namespace kesl::link {
namespace {

// An int, like the result of ReadByte, whose negative values mean that no byte is left.
constexpr int kCr = '\r';
constexpr int kLf = '\n';
constexpr std::size_t kCopyBlock = 2048;

std::string Counted(std::size_t n, const char* one, const char* many) {
  return std::to_string(n) + " " + (n == 1 ? one : many);
}

DropFileError OpenFailed(const std::string& path, int dosError) {
  return {path + " cannot be opened (DOS error " + std::to_string(dosError) + ")"};
}

DropFileError NotWritten(const std::string& path, int dosError) {
  return {path + " was not written back (DOS error " + std::to_string(dosError) + ")"};
}

// The temporary file beside the drop file: its name with the extension
// "KS$", as a host path so that it lands in the drop file's own directory.
std::string TemporaryBeside(const std::string& hostPath) {
  // "/bbs/DOOR.SYS" gives "/bbs/DOOR.KS$", and a bare "DOOR.SYS" gives "./DOOR.KS$". Sharing the
  // directory lets the final replacement be a rename within one file system.
  std::size_t slash = hostPath.find_last_of('/');
  std::string dir = slash == std::string::npos ? "." : hostPath.substr(0, slash);
  std::string name = slash == std::string::npos ? hostPath : hostPath.substr(slash + 1);
  std::size_t dot = name.find('.');
  if (dot != std::string::npos) name.resize(dot);
  return dir + "/" + name + ".KS$";
}

// A PCBOARD.SYS record opens with four flags of two characters, each a
// decimal number ("-1", " 0", "0 "): a text file read as a record does not.
// The offset of the first field that is not one; nullopt when all are.
std::optional<std::size_t> FirstBadFlag(std::string_view record) {
  // The record must hold at least these 8 bytes; ReadPcbRecord checks the full length first.
  for (std::size_t at = 0; at < 8; at += 2) {
    std::string_view field = record.substr(at, 2);
    std::size_t begin = field.find_first_not_of(' ');
    std::size_t end = field.find_last_not_of(' ');
    // Two blanks are no number, so an empty flag also marks the record as foreign.
    if (begin == std::string_view::npos) return at;
    std::string_view number = field.substr(begin, end - begin + 1);
    // One minus sign may lead. A field of "- " is empty after this and fails the next test, as
    // does "+1" by its plus sign.
    if (number.front() == '-') number.remove_prefix(1);
    if (number.empty() || number.find_first_not_of("0123456789") != std::string_view::npos) return at;
  }
  return std::nullopt;
}

// Bytes for a one-line message: control characters as dots.
std::string Printable(std::string_view bytes) {
  std::string out(bytes);
  // The cast keeps bytes from 128 up from turning negative where char is signed; without it they
  // would count as below 32 and become dots.
  for (char& c : out)
    if (static_cast<unsigned char>(c) < 32 || c == 127) c = '.';
  return out;
}

}  // namespace

std::string LineValue(std::string_view line) {
  std::size_t begin = line.find_first_not_of(' ');
  if (begin == std::string_view::npos) return "";
  std::string_view value = line.substr(begin);
  // The comma is cut before the right trim, so that blanks in front of it go too: "  2400 ,N"
  // gives "2400". A line that starts with a comma gives an empty value.
  value = value.substr(0, value.find(','));
  return text::TrimRight(value);
}

std::string NumberLine(long long n) { return text::NumberText(n) + " "; }
std::string NumberLineDouble(double x) { return text::NumberTextDouble(x) + " "; }
std::string NumberLineSingle(float x) { return text::NumberTextSingle(x) + " "; }

std::string FixedField(std::string_view value, std::size_t width) {
  // Empty is the mark for "never filled"; a field meant to be blank must hold at least one blank
  // to come out as blanks.
  if (value.empty()) return std::string(width, '\0');
  return text::PadOrCut(value, width);
}

std::string CutSubstring(std::string_view s, int from, int to) {
  const long long size = static_cast<long long>(s.size());
  // For "ABCDEF" with from 2 and to 4, keepHead is 1 and resume 4, which leaves "AEF". The 64-bit
  // type keeps from - 1 from overflowing at the smallest int.
  long long keepHead = std::clamp<long long>(static_cast<long long>(from) - 1, 0, size);
  // keepHead as the lower bound makes a reversed range cut nothing: from 4 and to 2 resume at 3,
  // right after the kept head.
  long long resume = std::clamp<long long>(to, keepHead, size);  // the characters after `to`
  std::string out(s.substr(0, static_cast<std::size_t>(keepHead)));
  out.append(s.substr(static_cast<std::size_t>(resume)));
  return out;
}

void SplitNameKeepingBlank(const std::string& userName, CallerInfo* caller) {
  std::size_t blank = userName.find(' ');
  if (blank == std::string::npos) {
    caller->firstName = caller->lastName = userName;
    return;
  }
  // The blank lands in both halves: "A B C" splits into "A " and " B C".
  caller->firstName = userName.substr(0, blank + 1);
  caller->lastName = userName.substr(blank);
}

void SplitNameAtBlank(const std::string& userName, CallerInfo* caller) {
  std::size_t blank = userName.find(' ');
  if (blank == std::string::npos) {
    caller->firstName = userName;
    caller->lastName.clear();
    return;
  }
  // The blank itself is dropped and later ones stay in lastName: "A B C" splits into "A" and "B
  // C". userName may be caller->userName itself, since only the two other names are assigned.
  caller->firstName = userName.substr(0, blank);
  caller->lastName = userName.substr(blank + 1);
}

bool PortFromDevice(std::string_view device, CallState* state) {
  // A name shorter than four characters reads as a blank here and so ends up local.
  char c = device.size() >= 4 ? device[3] : ' ';
  if (c >= '1' && c <= '9') {
    // baudRate is left alone for a real port; only the local case below overwrites it.
    state->portNumber = c - '0';
    return false;
  }
  state->baudRate = 1;
  state->portNumber = 0;
  return true;
}

DropFileResult ReadDropFileHead(host::FileSystem& files, const std::string& path, std::size_t count,
                                DropFileHead* head) {
  host::File file;
  if (int error = files.Open(path, host::FileMode::kInput, &file)) return OpenFailed(path, error);
  DropFileHead found;
  while (found.lines.size() < count) {
    int c = file.ReadByte();
    // The end of the file before a line's first byte adds no line, so "a\r\n" is one line and not
    // two. A last line without a line end still counts, with "" as its end.
    if (c < 0) break;
    std::string line;
    while (c >= 0 && c != kCr && c != kLf) {
      line.push_back(static_cast<char>(c));
      c = file.ReadByte();
    }
    std::string end;
    if (c == kLf) end = "\n";
    // Peeking leaves the byte after a lone CR in place, as it belongs to the next line. Only a
    // confirmed CR LF pair has its LF consumed below.
    if (c == kCr) end = file.PeekByte() == kLf ? "\r\n" : "\r";
    if (end == "\r\n") file.ReadByte();
    if (found.lines.empty() && end == "\n") found.lineEnd = "\n";
    found.lines.push_back(std::move(line));
    found.ends.push_back(std::move(end));
  }
  if (found.lines.size() < count)
    return DropFileError{path + " has " + Counted(found.lines.size(), "line", "lines") + "; " +
                         std::to_string(count) + " are needed"};
  // Taken after the last line's end was consumed, so that a rewrite resumes exactly at the first
  // byte outside the head.
  found.restOffset = file.Position();
  *head = std::move(found);
  return std::nullopt;
}

double DropFileLines::Number(std::size_t n) {
  try {
    return text::NumericValue(Value(n));
  } catch (const host::RunTimeError&) {
    // The failure is recorded and 0 returned, so a reader can go on through its fields; it must
    // look at error() before it uses them.
    OutOfRange(n);
    return 0;
  }
}

int16_t DropFileLines::Int16(std::size_t n) {
  try {
    return text::ToInt16(text::NumericValue(Value(n)));
  } catch (const host::RunTimeError&) {
    OutOfRange(n);
    return 0;
  }
}

int32_t DropFileLines::Int32(std::size_t n) { return Int32Part(n, Value(n)); }

int32_t DropFileLines::Int32Part(std::size_t n, std::string_view part) {
  try {
    return text::ToInt32(text::NumericValue(part));
  } catch (const host::RunTimeError&) {
    // The message quotes the value of the whole line, even when only a part of it was converted.
    OutOfRange(n);
    return 0;
  }
}

float DropFileLines::Single(std::size_t n) {
  double x = Number(n);
  // Checked before the cast, because converting a double beyond the float range is undefined: 1e39
  // is reported, not converted. A failure inside Number arrives here as 0 and passes.
  if (std::fabs(x) > static_cast<double>(std::numeric_limits<float>::max())) {
    OutOfRange(n);
    return 0;
  }
  return static_cast<float>(x);
}

void DropFileLines::OutOfRange(std::size_t n) {
  // Later failures do not replace the first one, so the message names the earliest field read that
  // went wrong.
  if (!error_) error_ = DropFileError{path_ + " line " + std::to_string(n) + ": \"" + Value(n) + "\" is out of range"};
}

std::string JoinLines(const std::vector<std::string>& lines, std::string_view lineEnd) {
  std::string out;
  for (const std::string& line : lines) {
    out += line;
    out += lineEnd;
  }
  return out;
}

std::string TextField(std::string_view value, std::size_t width) {
  std::string field = FixedField(value, width);
  // Covers the whole field, so a NUL inside a filled value becomes a blank too.
  std::replace(field.begin(), field.end(), '\0', ' ');
  return field;
}

DropFileResult WriteBackTextDropFile(host::FileSystem& files, const std::string& path, const DropFileHead& head,
                                     const std::vector<LineFormat>& formats, const DropValues& asRead,
                                     const DropValues& now) {
  std::string newHead;
  for (std::size_t i = 0; i < head.lines.size(); ++i) {
    // The head may have more lines than there are formats; the surplus counts as lines without a
    // format.
    const LineFormat format = i < formats.size() ? formats[i] : nullptr;
    std::string line = head.lines[i];  // unchanged by the call: as the board wrote it
    if (format) {
      std::string changed = format(now);
      // Two formatted texts are compared, not the text in the file. A line "30" read as 30 formats
      // to " 30 " both times and stays "30"; when the value is now 25, " 25 " is written.
      if (changed != format(asRead)) {
        // Done after the comparison, since a format may give NUL bytes for a field that was never
        // filled.
        std::replace(changed.begin(), changed.end(), '\0', ' ');
        line = std::move(changed);
      }
    }
    newHead += line;
    newHead += head.ends[i];
  }
  return RewriteDropFile(files, path, newHead, head.restOffset, SIZE_MAX);
}

DropFileResult RewriteDropFile(host::FileSystem& files, const std::string& path, std::string_view newHead,
                               int64_t restOffset, std::size_t keepLines) {
  host::ResolvedPath resolved = files.Resolve(path);
  // A missing file is refused here, because the binary open below would create it.
  if (resolved.error || resolved.hostPath.empty() || !resolved.exists)
    return NotWritten(path, resolved.error ? resolved.error : host::dos_error::kFileNotFound);
  host::File old;
  // Opening the old file first means that one the door may not write is refused before a temporary
  // file exists.
  if (int error = files.Open(resolved.hostPath, host::FileMode::kBinary, &old)) return NotWritten(path, error);

  const std::string temporary = TemporaryBeside(resolved.hostPath);
  host::File out;
  int error = files.Open(temporary, host::FileMode::kOutput, &out);
  if (error) return NotWritten(path, error);
  error = out.Write(newHead);
  // restOffset is a position in the old file; newHead may be longer or shorter than the head it
  // replaces.
  if (!error) error = old.Seek(restOffset);
  char block[kCopyBlock];
  std::size_t linesKept = 0;
  while (!error && linesKept < keepLines) {
    std::size_t got = old.Read(block, sizeof block);
    if (got == 0) break;
    std::size_t take = 0;
    // Stops just after the LF that completes the last wanted line: with keepLines 2, "a\nb\nc\n"
    // is copied up to 4 bytes. linesKept carries over from block to block, so a line may span
    // several.
    while (take < got && linesKept < keepLines)
      if (block[take++] == kLf) ++linesKept;
    error = out.Write(std::string_view(block, take));
  }
  // Closed even after a failure, but the close error counts only when nothing failed earlier, so
  // the first cause is reported.
  int closeError = out.Close();  // Replace syncs it
  if (!error) error = closeError;
  old.Close();
  // The drop file is untouched up to this call, which is why the failure path has only the
  // temporary file to remove.
  if (!error) error = files.Replace(temporary, resolved.hostPath);
  if (error) {
    files.Delete(temporary);
    return NotWritten(path, error);
  }
  return std::nullopt;
}

DropFileResult ReadPcbRecord(host::FileSystem& files, const std::string& path, std::string* record) {
  // A binary open would make a missing file.
  if (!files.Exists(path)) return OpenFailed(path, host::dos_error::kFileNotFound);
  host::File file;
  if (int error = files.Open(path, host::FileMode::kBinary, &file)) return OpenFailed(path, error);
  std::string bytes(kPcbRecordLength, '\0');
  std::size_t got = file.Read(bytes.data(), bytes.size());
  // A short read is an error, so the callers can index all 128 bytes without further checks.
  if (got < kPcbRecordLength)
    return DropFileError{path + " has " + Counted(got, "byte", "bytes") + "; " + std::to_string(kPcbRecordLength) +
                         " are needed"};
  if (std::optional<std::size_t> at = FirstBadFlag(bytes))
    return DropFileError{path + " is not a PCBOARD.SYS record: offset " + std::to_string(*at) + " holds \"" +
                         Printable(std::string_view(bytes).substr(*at, 2)) + "\", not a flag"};
  *record = std::move(bytes);
  return std::nullopt;
}

DropFileResult RequireFilled(const std::string& path, std::initializer_list<RequiredField> fields) {
  // The first empty field in list order is named. A field of blanks counts as filled.
  for (const RequiredField& field : fields)
    if (field.value->empty()) return DropFileError{path + " was not written back: " + field.name + " was never read"};
  return std::nullopt;
}

}  // namespace kesl::link
