// The door kit's three records for one run: the link configuration with the
// command-line options, the caller as the BBS drop file describes him
// (written back at exit), and the kit's state for the call.
//
// Fixed-width text fields: once filled, such a field holds exactly its width
// (the value left-justified, blank padded or cut), as the drop-file readers
// store it; an empty string means "never filled" and shows as NUL bytes at
// full width (FixedField in drop_file.h). Each width is the constant next to
// its field.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace kesl::link {

struct LinkConfig {
  std::string configPath;    // first word of the command tail: the link configuration file
  std::string dropFilePath;  // line 1: full path of the BBS drop file
  std::string boardName;     // line 2: the BBS name
  std::string sysopFirst;    // line 3
  std::string sysopLast;     // line 4
  // "PCB14", "PCB121", "PCB122", "DOORSYS", "DOOR32", "RBBS", "WILDCAT", "LOCAL" ("PCB145" reads as "PCB14").
  std::string dropFileType = "PCB14";
  std::string irqText;       // "IRQ=5" as typed; empty when absent
  std::string addrText;      // "ADDR=&H2E8" as typed; empty when absent
  int32_t lockedRate = 0;    // the "LOCKED:" value, 0 when absent
  bool lockedRateFits = true;  // false: a "LOCKED:" value beyond a 32-bit integer (lockedRate 0)
  bool networkMode = false;  // "NETWORK" given, or a file-sharing service
};

struct CallerInfo {
  static constexpr std::size_t kCityWidth = 24;
  static constexpr std::size_t kPasswordWidth = 12;
  static constexpr std::size_t kDataPhoneWidth = 13;
  static constexpr std::size_t kHomePhoneWidth = 13;
  static constexpr std::size_t kLastDateOnWidth = 20;
  static constexpr std::size_t kLastTimeOnWidth = 5;
  static constexpr std::size_t kExpertFlagWidth = 1;
  static constexpr std::size_t kDefaultProtocolWidth = 5;
  static constexpr std::size_t kCiLine21Width = 10;
  static constexpr std::size_t kExpDateWidth = 20;
  static constexpr std::size_t kConferencesWidth = 50;
  static constexpr std::size_t kCallClockWidth = 5;
  static constexpr std::size_t kExpirationDateWidth = 10;

  std::string userName;
  std::string firstName;
  std::string lastName;
  std::string city;             // kCityWidth
  std::string password;         // kPasswordWidth
  std::string dataPhone;        // kDataPhoneWidth
  std::string homePhone;        // kHomePhoneWidth
  std::string lastDateOn;       // kLastDateOnWidth
  std::string lastTimeOn;       // kLastTimeOnWidth; no reader fills it
  std::string expertFlag;       // kExpertFlagWidth; "Y" expert, "N" novice
  std::string defaultProtocol;  // kDefaultProtocolWidth
  std::string ciLine21;         // kCiLine21Width; CALLINFO.BBS line 21, passed through
  int16_t securityLevel = 0;
  int16_t timesOn = 0;
  int16_t pageLength = 0;
  int16_t uploads = 0;
  int16_t downloads = 0;
  double bytesLeft = 0;         // no reader fills it
  int16_t ciLine9 = 0;          // CALLINFO.BBS line 9, passed through
  std::string expDate;          // kExpDateWidth; no reader fills it
  std::string conferences;      // kConferencesWidth
  double dlKBytes = 0;          // download K-bytes today
  double upBytes = 0;           // no reader fills it
  std::string callClock;        // kCallClockWidth; hh:mm of the start-up, or CALLINFO.BBS line 10
  int16_t conferenceExited = 0;
  int16_t ciLine13 = 0;         // CALLINFO.BBS lines 13 and 24, passed through
  int16_t ciLine24 = 0;
  double ciLine14 = 0;          // CALLINFO.BBS line 14, passed through
  double kBytesLimit = 0;       // download K-byte limit
  std::string expirationDate;   // kExpirationDateWidth
  float userRecord = 0;         // the caller's record number in the BBS user file
};

// The drop files' own flag forms ("-1"/"0", "Y"/"N") are read and written
// by their readers and writers only; here a flag is a bool.
struct CallState {
  int32_t baudRate = 1;      // port rate; 1 means a local call (nothing goes to a port)
  int32_t connectRate = 0;   // the caller's connection rate as the BBS reports it
  std::string commDevice;    // "COMn:" as derived from the drop file (PCBoard only)
  int portNumber = 0;        // serial port of the driver; 0 when local
  std::string lineEntry;     // the caller line a drop file names itself (DOOR32.SYS's socket:
                             // "telnet:fd:N"); empty: the host map's entry of portNumber
  int dataBits = 8;          // 7 or 8
  int nodeNumber = 0;
  int ansiLevel = 0;         // 0 none, 1 ANSI color, 2 shown as "AVT"
  bool displayFlag = false;
  bool printerFlag = false;
  bool pageBellFlag = false;
  bool callerAlarmFlag = false;
  bool sysopNextFlag = false;
  bool exitToDosFlag = false;
  int minutesAtStart = 0;    // minutes the BBS granted for this call
  int endMinute = 0;         // minute of day at start-up + minutesAtStart; may exceed 1439
  int timeCredit = 0;        // minutes given back
  int minutesShown = 0;      // minutes left as last computed
  std::string logonClock;    // hh:mm when the drop file was read
  std::string programName;
  std::string programVersion;
  int currentFg = 7;
  int currentBg = 0;
  int inputFg = 11;
  bool carrierCheckOff = false;  // carrier checking is suspended
  bool noDisplayAbort = false;   // the abort keys of DisplayFile are off
  int keyTimeout = 300;      // seconds
  std::string allowedChars = AllCharacterCodes();  // accepted by the line editor
  std::string inputBuffer;   // the last line input or key prompt
  int exitCode = 0;
  bool networkMode = false;  // copy of LinkConfig::networkMode

  // The time watch: the last warning given (0, 5, 3, 1, or 99 when the time
  // is up), and set while a warning is being printed.
  int warnState = 0;
  bool inWarning = false;
  // Set by the two prompts that want no line end after their key.
  bool noLineEndRequest = false;

  // The 255 characters with codes 1 to 255, in order.
  static std::string AllCharacterCodes() {
    std::string codes;
    for (int c = 1; c <= 255; ++c) codes.push_back(static_cast<char>(c));
    return codes;
  }
};

// Bad input of a drop-file reader or a refused write-back: one local line
// naming the file and what is wrong. The drop file is left untouched.
struct DropFileError {
  std::string message;
};

// The result of a reader or writer: nullopt when it did its work.
using DropFileResult = std::optional<DropFileError>;

}  // namespace kesl::link
