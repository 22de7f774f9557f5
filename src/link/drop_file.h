// What the drop-file readers and writers share: the "value" and "whole
// line" reading conventions, the number form written back, fixed-width
// fields, the caller's name split, the port of a device name, and the one
// safe way a drop file is rewritten.
//
// Rewriting: the new head of the file (the lines or the record a format
// names) is written into a temporary file beside the drop file, followed by
// every byte of the old file after that head exactly as it was; the
// temporary file then takes the drop file's place in one atomic step. A
// failure at any step leaves the drop file as it was.
//
// Text drop files go back as the board wrote them except where the door
// changed a value: a line whose value the call left as it was read stays
// byte for byte (blanks, an empty or short field, its line end); a changed
// line is written in the format's form with the line end it had. Lines a
// format does not name, and every line after the head, are copied as found.
// No NUL byte is ever written into a text drop file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "host/file_system.h"
#include "link/link_records.h"

namespace kesl::link {

// Both PCBOARD.SYS families begin with a record of this many bytes.
inline constexpr std::size_t kPcbRecordLength = 128;

// The "value" of a line: leading blanks skipped, ending at the first comma
// or the end of the line, trailing blanks dropped. The rest of the line is
// not read.
std::string LineValue(std::string_view line);

// A number as a text drop file holds it: the number text form and one
// trailing blank (110 -> " 110 ", -3 -> "-3 ", 2.5 -> " 2.5 ").
std::string NumberLine(long long n);
std::string NumberLineDouble(double x);
std::string NumberLineSingle(float x);

// A fixed-width field at its full width: the value left-justified and blank
// padded or cut; width NUL bytes when the field was never filled (empty).
std::string FixedField(std::string_view value, std::size_t width);

// s without its characters from..to (1-based, inclusive): the first from-1
// characters followed by the characters after to. from below 1 counts as
// 1; a range that ends before it begins (to < from) cuts nothing; positions
// past the end cut up to the end.
std::string CutSubstring(std::string_view s, int from, int to);

// The DOOR.SYS and CALLINFO.BBS split: firstName = up to and including the
// first blank, lastName = from that blank to the end; both the whole name
// when it has no blank.
void SplitNameKeepingBlank(const std::string& userName, CallerInfo* caller);
// The PCBoard split: firstName = before the first blank, lastName = after
// it; without a blank firstName = the whole name and lastName is empty.
void SplitNameAtBlank(const std::string& userName, CallerInfo* caller);

// Port of a device name "COMn:" (or "COMn"): its fourth character. A digit
// 1-9 sets portNumber; anything else ("COM0:", "COM :", a short name) makes
// the call local: baudRate 1, portNumber 0. Returns true for local.
bool PortFromDevice(std::string_view device, CallState* state);

// The first lines of a text drop file as found (a text read: it ends at a
// Ctrl-Z).
struct DropFileHead {
  std::vector<std::string> lines;  // without their line ends
  std::vector<std::string> ends;   // each line's end as found: "\r\n", "\n", "\r", or "" at the file's end
  std::string lineEnd = "\r\n";    // "\n" when the first line ends in LF alone
  int64_t restOffset = 0;          // the first byte after the last of `lines`
};

// Reads the first `count` lines of the text file `path`. An error when it
// cannot be opened or has fewer lines ("X has 12 lines; 31 are needed").
DropFileResult ReadDropFileHead(host::FileSystem& files, const std::string& path, std::size_t count,
                                DropFileHead* head);

// Reads the lines of a head by number (from 1) under the reading
// conventions; the first number that cannot be stored is kept as the error
// (and 0 returned for it). The lines must outlive it.
class DropFileLines {
 public:
  DropFileLines(std::string path, const std::vector<std::string>& lines)
      : path_(std::move(path)), lines_(lines) {}

  const std::string& Whole(std::size_t n) const { return lines_.at(n - 1); }
  std::string Value(std::size_t n) const { return LineValue(Whole(n)); }
  double Number(std::size_t n);
  int16_t Int16(std::size_t n);
  int32_t Int32(std::size_t n);
  float Single(std::size_t n);
  // A part of line n (such as the rate before a blank) as a 32-bit number.
  int32_t Int32Part(std::size_t n, std::string_view part);

  const DropFileResult& error() const { return error_; }

 private:
  void OutOfRange(std::size_t n);

  std::string path_;
  const std::vector<std::string>& lines_;
  DropFileResult error_;
};

// Lines joined, each followed by lineEnd.
std::string JoinLines(const std::vector<std::string>& lines, std::string_view lineEnd);

// A fixed-width field as a text drop file holds it: FixedField with blanks
// where a never-filled field has NUL bytes.
std::string TextField(std::string_view value, std::size_t width);

// What a text family formats its lines from: the caller's records and the
// time left (minutes, and seconds where a format has them).
struct DropValues {
  const CallerInfo& caller;
  const CallState& state;
  int minutesLeft = 0;
  long long secondsLeft = 0;
};

// The text of one line from the values, without its line end; a line the
// door never writes has none (nullptr) and stays as found.
using LineFormat = std::string (*)(const DropValues&);

// Rewrites a text drop file whose first lines are `head` (as ReadDropFileHead
// found them), line n from formats[n-1]: a line whose text from `now` equals
// its text from `asRead` (the values the present file holds) is kept as
// found, its end included; any other is written from `now` with the line's
// own end. Lines without a format, and all after the head, are kept. An
// error as RewriteDropFile's, the file as it was.
DropFileResult WriteBackTextDropFile(host::FileSystem& files, const std::string& path, const DropFileHead& head,
                                     const std::vector<LineFormat>& formats, const DropValues& asRead,
                                     const DropValues& now);

// Puts `newHead` and then at most `keepLines` lines of the old file from
// `restOffset` on (as found, line ends included) in place of the file
// `path`, safely (see the file comment). The old file must be writable. An
// error names the file and the DOS error.
DropFileResult RewriteDropFile(host::FileSystem& files, const std::string& path, std::string_view newHead,
                               int64_t restOffset, std::size_t keepLines);

// Reads record 1 (the first kPcbRecordLength bytes) of a binary drop file,
// opened for reading and writing as a random file is (so a file the door
// may not write cannot be read either). An error when it is missing, cannot
// be opened, is shorter than the record, or is no PCBOARD.SYS record (its
// four flags are not decimal text: a text drop file read as a record).
DropFileResult ReadPcbRecord(host::FileSystem& files, const std::string& path, std::string* record);

// An error naming a fixed-width field the writer needs but no reader
// filled, so that records no reader filled never blank the board's fields;
// nullopt when all are filled.
struct RequiredField {
  const char* name;
  const std::string* value;
};
DropFileResult RequireFilled(const std::string& path, std::initializer_list<RequiredField> fields);

}  // namespace kesl::link
