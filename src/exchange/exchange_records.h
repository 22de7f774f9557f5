// The records of the request exchange files and their text form. A record
// is one line: its fields joined by a single comma, no quotes, no blanks
// added (the line end, CR LF, is the writer's). A reader splits a line at
// every comma and drops blanks around each field; a line is a record of a
// kind only when it has exactly that kind's number of fields, which is what
// lets the server count the records of a file by its fields.
//
// Dates are stored as their text, "MM-DD-YYYY" (text::DateText), filled in
// by the writer from its clock. A field value that holds a comma would
// break its record, so the text form writes each comma as a blank, and a
// leading double quote, blanks before it or not (which a quoting reader
// would take as the start of a quoted item), as an apostrophe.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kesl::exchange {

// USEROFRL.DAT: one line per caller whose request list is pending.
struct RequestRecord {
  static constexpr size_t kFieldCount = 3;
  std::string requestFile;  // {code}.OLR
  std::string callerName;
  std::string requestDate;
  bool operator==(const RequestRecord&) const = default;
};

// {code}.OLR: one line per requested file.
struct RequestedFileRecord {
  static constexpr size_t kFieldCount = 4;
  std::string cdNumber;  // decimal, kept as written: a key, never computed with
  std::string cdTitle;
  std::string cdPath;  // three-character root, then the path on the disc
  std::string requestDate;
  bool operator==(const RequestedFileRecord&) const = default;
};

// WAITREQF.DAT: one line per caller who has copied files waiting.
struct WaitingCallerRecord {
  static constexpr size_t kFieldCount = 3;
  std::string callerName;
  std::string waitList;  // {code}.OK
  std::string processedDate;
  bool operator==(const WaitingCallerRecord&) const = default;
};

// USERBASE.DAT: the server's statistics, one line per caller ever served.
struct UserBaseRecord {
  static constexpr size_t kFieldCount = 4;
  std::string callerName;
  std::string callerCode;
  int64_t filesServed = 0;
  int64_t bytesServed = 0;
  bool operator==(const UserBaseRecord&) const = default;
};

// REQ_CDS.DAT: one line per disc that pending requests need.
struct PendingCdRecord {
  static constexpr size_t kFieldCount = 2;
  std::string cdNumber;
  std::string cdTitle;
  bool operator==(const PendingCdRecord&) const = default;
};

// {number}.DAT: one line per file to copy from one disc.
struct CdJobRecord {
  static constexpr size_t kFieldCount = 3;
  std::string cdNumber;
  std::string requestFile;  // {code}.OLR
  std::string sourcePath;   // on the server's CD drive, root already replaced
  bool operator==(const CdJobRecord&) const = default;
};

// SERVED.DAT and STRIKING.DAT: one line per file the server has served in
// the batch under way (one caller's files of one disc), until the batch's
// requests have left the caller's request list.
struct ServedFileRecord {
  static constexpr size_t kFieldCount = 5;
  std::string requestFile;  // {code}.OLR
  std::string callerName;
  std::string cdNumber;
  std::string discPath;  // the path on the disc, below its root
  int64_t bytes = 0;     // the size of the served copy
  bool operator==(const ServedFileRecord&) const = default;
};

// The line of a record, without its line end.
std::string RecordText(const RequestRecord& record);
std::string RecordText(const RequestedFileRecord& record);
std::string RecordText(const WaitingCallerRecord& record);
std::string RecordText(const UserBaseRecord& record);
std::string RecordText(const PendingCdRecord& record);
std::string RecordText(const CdJobRecord& record);
std::string RecordText(const ServedFileRecord& record);

// Reads a line (without its line end) back into *record. False, with
// *record untouched, when the line has another number of fields than the
// record, or a count of UserBaseRecord or ServedFileRecord is not a plain decimal
// number.
bool ParseRecord(std::string_view line, RequestRecord* record);
bool ParseRecord(std::string_view line, RequestedFileRecord* record);
bool ParseRecord(std::string_view line, WaitingCallerRecord* record);
bool ParseRecord(std::string_view line, UserBaseRecord* record);
bool ParseRecord(std::string_view line, PendingCdRecord* record);
bool ParseRecord(std::string_view line, CdJobRecord* record);
bool ParseRecord(std::string_view line, ServedFileRecord* record);

// The fields of a line: split at every comma, blanks around each dropped.
// An empty line has no fields (not one empty field).
std::vector<std::string> SplitFields(std::string_view line);

// How many records a file holds that has `fieldCount` fields in all: the
// count divided by the fields per record, rounded to the nearest whole
// number (halves up).
int64_t CountRecords(int64_t fieldCount, size_t fieldsPerRecord);

}  // namespace kesl::exchange
