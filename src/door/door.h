// The door dialogue's records: the settings of KESL.CFG, one entry of the
// CD catalogue, and the record of the call that every screen of the door
// shares. The kit's records (LinkConfig, CallerInfo, CallState) stay in the
// kit; Door bundles the kit with the dialogue's own.
//
// Errors in the door: a failure the caller is told of and the call goes on
// after (a missing list, a file that would not copy) is logged with
// LogDoorError and answered by a returned value; any other failure of a
// file operation is a host::RunTimeError that unwinds to the program's main,
// which logs it, tells the caller and ends the call in order.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "host/held_file.h"
#include "link/door_kit.h"

namespace kesl::door {

// The 13 lines of KESL.CFG.
struct DoorSettings {
  static constexpr int kMaxCds = 42;  // the capacity of the CD list screen

  int16_t driveCount = 0;        // line 1: CD drives examined by the CD check
  std::string firstDrive;        // line 2: its first character is the first drive's letter
  int16_t cdCount = 0;           // line 3: entries of CDLIST.CFG
  std::string workDir;           // line 4
  int16_t unusedLine5 = 0;       // lines 5, 6 and 10 are read and not used
  std::string unusedLine6;
  std::string zipCommentFile;    // line 7: the comment written into each ZIP sent
  int32_t bytesPerStep = 0;      // line 8: allowance per 7 security levels, in thousands of bytes
  int16_t globalDownloadLevel = 0;  // line 9
  std::string unusedLine10;
  std::string activityLogName;   // line 11: the name the activity log's name is formed from
  std::string errorLogName;      // line 12: the same for the error log
  int16_t requestLevel = 0;      // line 13: lowest level that may place off-line requests
};

// One entry of CDLIST.CFG.
struct CdEntry {
  std::string driveRoot;  // "E:\"; "#:\" while the disc is off-line
  std::string status;     // "DL" on-line, "RL" request only
  std::string name;
  std::string indexFile;  // relative to the work directory
  std::string spare1;     // written back unchanged
  std::string spare2;
};

// One place of the file list page on screen.
struct FilePlace {
  std::string name;         // 12 characters; a blank first character marks a continuation line
  std::string letter;       // the tag letter, " " for a continuation line, "<" once tagged
  std::string size;         // 7
  std::string date;         // 8
  std::string description;  // 46
  std::string dirPath;      // the entry's own directory, on pages of search results
};

struct DoorCall {
  static constexpr int kPagePlaces = 14;

  int16_t selectedCd = 0;  // catalogue entry number; 0 = none
  CdEntry currentCd;
  std::string cdHeader;    // the selected disc's index header, and its parts
  std::string cdType;
  int32_t cdNumber = 0;
  std::string cdListDir;
  std::string dirListFile;
  std::string dirPath;
  std::string dirTitle;
  bool requestMode = false;  // the caller is making an off-line request
  bool requestMade = false;  // an archive went on the request list in this pass
  std::string requestListName;
  int32_t requestedBytes = 0;
  std::string callerCode;
  std::string nodeDir;     // "\NODE0" + node number; "" when the node is not read
  int32_t byteLimit = 0;
  float minutesLeft = 0;
  std::string errorText;   // "" or "Error: " + the error number in number text form
  std::string errorDetail; // "" or the error with the operation and file that failed, for the sysop
  bool graphicsForced = false;  // the door turned ANSI on for a caller without it
  std::array<FilePlace, kPagePlaces> filePage;
  bool mixedDirPage = false;  // a page of search results: each place has its own directory
};

// The door: the kit and the dialogue's records for one call.
struct Door {
  explicit Door(link::DoorKit& doorKit) : kit(doorKit) {}
  // The kit outlives the door: nothing of the door's is left for it to call.
  ~Door() { kit.hooks.beforeWait = nullptr; }
  link::DoorKit& kit;
  DoorSettings settings;
  bool settingsRead = false;  // all 13 lines of KESL.CFG were read: the logs have their place
  DoorCall call;
  // A replacement of the last-callers list whose sync is still under way
  // (StartLastCallersUpdate): its busy sign NO and the new list, held
  // until FinishLastCallersUpdate.
  host::HeldFile lastCallersSign;
  host::HeldFile lastCallersList;
};

}  // namespace kesl::door
