/*
 * Moves a call between the fixed offsets of a PCBOARD.SYS record and the CallerInfo and CallState
 * records. Each reader fetches the record through ReadPcbRecord, fills copies of both structures
 * and assigns them at the end, so fields the record does not hold keep their earlier values. Each
 * writer fetches the record again from disk, patches a few fields in it and passes it to
 * RewriteDropFile, which keeps the bytes after it. The small helpers in between convert decimal
 * text, 16-bit integers and 4-byte floats, the binary ones low byte first.
 */
#include "link/drop_pcboard.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>

#include "host/run_time_error.h"
#include "link/drop_file.h"
#include "text/fields.h"
#include "text/numeric_value.h"

namespace kesl::link {
namespace {

// Offsets in record 1 of both families.
constexpr std::size_t kFlagOffsets[] = {0, 2, 4, 6};  // display, printer, page bell, caller alarm
// The PCBoard 12 code treats this as a field of two characters; the PCBoard 14 code uses the first
// alone and leaves offset 9 as found.
constexpr std::size_t kLettersOffset = 8;             // sysop next / exit to DOS

// PCBoard 12.
constexpr std::size_t kPcb12Rate = 10, kPcb12RateWidth = 4;
// Offsets count from 0, while TrimmedColumns is given the offset plus 1.
constexpr std::size_t kPcb12Name = 14, kPcb12NameWidth = 27;
constexpr std::size_t kPcb12Graphics = 56;
constexpr std::size_t kPcb12UserRecord = 70;
// A 4-byte float, unlike the 16-bit minutes of PCBoard 14.
constexpr std::size_t kPcb12SecondsLeft = 76;

// PCBoard 14.
constexpr std::size_t kPcb14Graphics = 11;
constexpr std::size_t kPcb14PortRate = 13, kPcb14PortRateWidth = 5;
constexpr std::size_t kPcb14Connect = 18, kPcb14ConnectWidth = 5;
constexpr std::size_t kPcb14UserRecord = 23;
constexpr std::size_t kPcb14KBytesLimit = 63;
constexpr std::size_t kPcb14MinutesBack = 78;
constexpr std::size_t kPcb14Name = 84, kPcb14NameWidth = 25;
constexpr std::size_t kPcb14Minutes = 109;
// A single unsigned byte, so node numbers run from 0 to 255.
constexpr std::size_t kPcb14Node = 111;
constexpr std::size_t kPcb14Port = 125;

// Without the unsigned step a byte such as 0xFF could widen to -1 and set all the higher bits when
// the bytes are combined.
uint8_t Byte(std::string_view record, std::size_t at) { return static_cast<uint8_t>(record[at]); }

int16_t GetInt16(std::string_view record, std::size_t at) {
  // The bytes 2C 01 give 300, and FF FF gives -1 through the cast back to a signed type.
  return static_cast<int16_t>(Byte(record, at) | Byte(record, at + 1) << 8);
}

void PutInt16(std::string* record, std::size_t at, int16_t value) {
  auto bits = static_cast<uint16_t>(value);
  (*record)[at] = static_cast<char>(bits & 0xFF);
  (*record)[at + 1] = static_cast<char>(bits >> 8);
}

float GetSingle(std::string_view record, std::size_t at) {
  uint32_t bits = 0;
  // Built by shifts, so the result does not depend on the byte order of the host.
  for (std::size_t i = 0; i < 4; ++i) bits |= static_cast<uint32_t>(Byte(record, at + i)) << (8 * i);
  return std::bit_cast<float>(bits);
}

void PutSingle(std::string* record, std::size_t at, float value) {
  auto bits = std::bit_cast<uint32_t>(value);
  for (std::size_t i = 0; i < 4; ++i) (*record)[at + i] = static_cast<char>((bits >> (8 * i)) & 0xFF);
}

// The decimal value of a text field; 0 for none.
double DecimalField(std::string_view record, std::size_t at, std::size_t width) {
  try {
    return text::NumericValue(record.substr(at, width));
  } catch (const host::RunTimeError&) {
    // A number too large to convert counts as 0 rather than failing the whole read.
    return 0;
  }
}

int32_t WholeField(std::string_view record, std::size_t at, std::size_t width) {
  double x = DecimalField(record, at, width);
  // Clamped before the cast, since converting a double outside the 32-bit range is undefined; a
  // fraction is cut off.
  return static_cast<int32_t>(std::clamp(x, -2147483648.0, 2147483647.0));
}

// A letter field compared as a whole, trailing blanks and NULs aside.
bool LetterField(std::string_view record, std::size_t at, std::size_t width, char letter) {
  std::string_view field = record.substr(at, width);
  // The length 2 is given because the set contains a NUL, which would otherwise end it after the
  // blank. "N " matches 'N', while "NO" and " N" both end at index 1 and do not.
  std::size_t end = field.find_last_not_of(std::string_view(" \0", 2));
  return end == 0 && field[0] == letter;
}

// "-1" is on, "0 " off; any other number but 0 is on as well.
void ReadFlags(std::string_view record, CallState* state) {
  // The order must match kFlagOffsets, and so must the list in PutFlags; the two are paired by
  // index only.
  bool* flags[] = {&state->displayFlag, &state->printerFlag, &state->pageBellFlag, &state->callerAlarmFlag};
  for (std::size_t i = 0; i < 4; ++i) *flags[i] = WholeField(record, kFlagOffsets[i], 2) != 0;
}

// "-1" on, "0 " off.
void PutFlags(const CallState& state, std::string* record) {
  const bool flags[] = {state.displayFlag, state.printerFlag, state.pageBellFlag, state.callerAlarmFlag};
  // Exactly two characters go in, so the record keeps its length, and both forms pass the flag
  // test of the next ReadPcbRecord.
  for (std::size_t i = 0; i < 4; ++i) record->replace(kFlagOffsets[i], 2, flags[i] ? "-1" : "0 ");
}

// "X" wins over "N"; a blank when neither request is set.
char RequestLetter(const CallState& state) {
  if (state.exitToDosFlag) return 'X';
  if (state.sysopNextFlag) return 'N';
  return ' ';
}

void SetLocal(CallState* state) {
  // The same pair of values that PortFromDevice sets for a local call; connectRate and commDevice
  // stay as read.
  state->baudRate = 1;
  state->portNumber = 0;
}

}  // namespace

DropFileResult ReadPcb12Sys(host::FileSystem& files, const LinkConfig& config, CallerInfo* caller,
                            CallState* state) {
  std::string record;
  if (auto error = ReadPcbRecord(files, config.dropFilePath, &record)) return error;
  // In double: 2147483647 as a float is 2^31, one minute too many for an int.
  const double minutesLeft = std::trunc(static_cast<double>(GetSingle(record, kPcb12SecondsLeft)) / 60);
  // Written as a negated range so that a NaN, which fails both comparisons, is refused too.
  if (!(minutesLeft >= -2147483648.0 && minutesLeft <= 2147483647.0))
    return DropFileError{config.dropFilePath + " offset 76: the seconds left are out of range"};

  CallerInfo c = *caller;
  CallState s = *state;
  ReadFlags(record, &s);
  // The request flags are only switched on here; one that was already set stays set when the
  // letter is absent.
  if (LetterField(record, kLettersOffset, 2, 'N')) s.sysopNextFlag = true;
  if (LetterField(record, kLettersOffset, 2, 'X')) s.exitToDosFlag = true;
  s.connectRate = WholeField(record, kPcb12Rate, kPcb12RateWidth);
  s.commDevice = config.dropFileType == "PCB122" ? "COM2:" : "COM1:";
  // Comes before the test for 'L', because it sets a port from the device name that a local call
  // must then lose.
  PortFromDevice(s.commDevice, &s);
  if (record[kPcb12Rate] == 'L')
    SetLocal(&s);
  else
    s.baudRate = s.connectRate;
  c.userName = text::TrimmedColumns(record, kPcb12Name + 1, kPcb12NameWidth);
  SplitNameAtBlank(c.userName, &c);
  s.ansiLevel = LetterField(record, kPcb12Graphics, 2, 'Y') ? 1 : 0;
  c.userRecord = GetInt16(record, kPcb12UserRecord);
  // Part of a minute is dropped: 119 seconds count as 1 minute. The range test above keeps the
  // cast defined.
  s.minutesAtStart = static_cast<int>(minutesLeft);
  *caller = std::move(c);
  *state = std::move(s);
  return std::nullopt;
}

DropFileResult ReadPcb14Sys(host::FileSystem& files, const LinkConfig& config, CallerInfo* caller,
                            CallState* state) {
  std::string record;
  if (auto error = ReadPcbRecord(files, config.dropFilePath, &record)) return error;

  CallerInfo c = *caller;
  CallState s = *state;
  ReadFlags(record, &s);
  if (record[kLettersOffset] == 'N') s.sysopNextFlag = true;
  if (record[kLettersOffset] == 'X') s.exitToDosFlag = true;
  s.ansiLevel = record[kPcb14Graphics] == 'Y' ? 1 : 0;
  // '7' also means ansiLevel 0 by the line above. With other letters dataBits keeps the value it
  // had before the read.
  if (record[kPcb14Graphics] == '7') s.dataBits = 7;
  int32_t portRate = WholeField(record, kPcb14PortRate, kPcb14PortRateWidth);
  s.connectRate = WholeField(record, kPcb14Connect, kPcb14ConnectWidth);
  // A port rate of 0 falls back to the connect rate: 0 with 2400 gives baudRate 2400, while 38400
  // with 14400 keeps 38400.
  if (portRate == 0) portRate = s.connectRate;
  s.baudRate = portRate;
  s.commDevice = std::string("COM") + record[kPcb14Port] + ":";
  // Must follow the baudRate assignment: a port character other than 1 to 9 makes the call local
  // and replaces the rate with 1.
  PortFromDevice(s.commDevice, &s);
  // An 'L' in the connect field makes the call local even when the record names a real port.
  if (record[kPcb14Connect] == 'L') SetLocal(&s);
  c.userRecord = GetInt16(record, kPcb14UserRecord);
  c.kBytesLimit = GetInt16(record, kPcb14KBytesLimit);
  c.userName = text::TrimmedColumns(record, kPcb14Name + 1, kPcb14NameWidth);
  SplitNameAtBlank(c.userName, &c);
  s.minutesAtStart = GetInt16(record, kPcb14Minutes);
  // Read unsigned, so node 200 does not turn into -56.
  s.nodeNumber = Byte(record, kPcb14Node);
  *caller = std::move(c);
  *state = std::move(s);
  return std::nullopt;
}

DropFileResult WritePcb12Sys(host::FileSystem& files, const LinkConfig& config, const CallerInfo&,
                             const CallState& state, int minutesLeft) {
  std::string record;
  // Reading the record afresh keeps whatever its other bytes hold now, not what they held at the
  // start of the call.
  if (auto error = ReadPcbRecord(files, config.dropFilePath, &record)) return error;
  PutFlags(state, &record);
  record[kLettersOffset] = RequestLetter(state);
  // Clears the second character, since ReadPcb12Sys compares the field as a whole and a leftover
  // there would hide the request.
  record[kLettersOffset + 1] = ' ';
  // 30 minutes left and a credit of 5 give 2100 seconds; -3 minutes count as 0, so the same credit
  // gives 300. Adding in double avoids integer overflow and leaves the rounding to the final cast.
  float seconds = static_cast<float>((std::max(minutesLeft, 0) + static_cast<double>(state.timeCredit)) * 60);
  PutSingle(&record, kPcb12SecondsLeft, seconds);
  return RewriteDropFile(files, config.dropFilePath, record, static_cast<int64_t>(kPcbRecordLength), SIZE_MAX);
}

DropFileResult WritePcb14Sys(host::FileSystem& files, const LinkConfig& config, const CallerInfo&,
                             const CallState& state, int) {
  std::string record;
  if (auto error = ReadPcbRecord(files, config.dropFilePath, &record)) return error;
  PutFlags(state, &record);
  // The letter is replaced even when no request is set, so an old 'N' or 'X' turns into a blank.
  record[kLettersOffset] = RequestLetter(state);
  // Both are whole numbers: the sum needs no rounding, only to stay in 16 bits.
  int32_t minutes = GetInt16(record, kPcb14MinutesBack) + static_cast<int32_t>(state.timeCredit);
  // Clamping stops a wrap to a negative count: 32760 plus 20 is stored as 32767. The credit is
  // added to what the file holds now, so a second call with the same state would count it twice.
  PutInt16(&record, kPcb14MinutesBack, static_cast<int16_t>(std::clamp<int32_t>(minutes, INT16_MIN, INT16_MAX)));
  return RewriteDropFile(files, config.dropFilePath, record, static_cast<int64_t>(kPcbRecordLength), SIZE_MAX);
}

}  // namespace kesl::link
