/*
 * Turns records into lines and lines back into records. RecordText hands a record's fields in file
 * order to Join, which passes each through FieldText so that splitting at the commas gives back
 * the same number of fields. ParseRecord goes the other way through FieldsOf and SplitFields, and
 * fills *record only once the field count and any numbers have passed. The field order is written
 * out in both directions and the count in kFieldCount, so a change to one needs the others changed
 * with it.
 */
#include "exchange/exchange_records.h"

#include <charconv>

#include "text/fields.h"

namespace kesl::exchange {

namespace {

// A value as it may stand in a record: no comma, no leading double quote.
std::string FieldText(std::string_view value) {
  std::string field(value);
  // Commas go first, because turning one into a blank can bring a quote to the front: ,"A" becomes
  // a blank and "A", and the quote is then found and written as an apostrophe.
  for (char& c : field) {
    if (c == ',') c = ' ';
  }
  // The quote a reader would see first once it has dropped the blanks.
  if (size_t first = field.find_first_not_of(' '); first != std::string::npos && field[first] == '"') field[first] = '\'';
  return field;
}

// An empty value keeps its place between the commas: a, nothing and c give "a,,c", which still
// splits into three fields.
std::string Join(std::initializer_list<std::string_view> values) {
  std::string line;
  bool first = true;
  for (std::string_view value : values) {
    if (!first) line += ',';
    line += FieldText(value);
    first = false;
  }
  return line;
}

// The fields of a line when it has exactly `count` of them.
bool FieldsOf(std::string_view line, size_t count, std::vector<std::string>* fields) {
  *fields = SplitFields(line);
  return fields->size() == count;
}

// The whole field must be digits: "12x" fails because ptr stops before the end, a number too large
// for int64_t fails through ec, and the test for '-' turns away "-0" as well as "-5". *value may
// be changed even on false, so the callers parse into locals.
bool ParseCount(const std::string& field, int64_t* value) {
  if (field.empty()) return false;
  const char* end = field.data() + field.size();
  auto [ptr, ec] = std::from_chars(field.data(), end, *value);
  return ec == std::errc() && ptr == end && field[0] != '-';
}

}  // namespace

std::vector<std::string> SplitFields(std::string_view line) {
  std::vector<std::string> fields;
  // A line of blanks gives no fields, but a lone comma gives two empty ones, and "a, b," gives
  // "a", "b" and an empty third.
  if (text::TrimBoth(line).empty()) return fields;
  size_t start = 0;
  while (true) {
    size_t comma = line.find(',', start);
    fields.push_back(text::TrimBoth(line.substr(start, comma == std::string_view::npos ? line.npos : comma - start)));
    if (comma == std::string_view::npos) break;
    start = comma + 1;
  }
  return fields;
}

int64_t CountRecords(int64_t fieldCount, size_t fieldsPerRecord) {
  const auto per = static_cast<int64_t>(fieldsPerRecord);
  // Adds half a record before dividing, doubled throughout to stay in whole numbers: 5 fields at 4
  // per record give 14 / 8 = 1, and 6 give 16 / 8 = 2. fieldsPerRecord must not be 0, as it is the
  // divisor.
  return (2 * fieldCount + per) / (2 * per);
}

std::string RecordText(const RequestRecord& r) { return Join({r.requestFile, r.callerName, r.requestDate}); }

std::string RecordText(const RequestedFileRecord& r) {
  return Join({r.cdNumber, r.cdTitle, r.cdPath, r.requestDate});
}

std::string RecordText(const WaitingCallerRecord& r) { return Join({r.callerName, r.waitList, r.processedDate}); }

std::string RecordText(const UserBaseRecord& r) {
  return Join({r.callerName, r.callerCode, std::to_string(r.filesServed), std::to_string(r.bytesServed)});
}

std::string RecordText(const PendingCdRecord& r) { return Join({r.cdNumber, r.cdTitle}); }

std::string RecordText(const CdJobRecord& r) { return Join({r.cdNumber, r.requestFile, r.sourcePath}); }

std::string RecordText(const ServedFileRecord& r) {
  return Join({r.requestFile, r.callerName, r.cdNumber, r.discPath, std::to_string(r.bytes)});
}

bool ParseRecord(std::string_view line, RequestRecord* record) {
  std::vector<std::string> f;
  if (!FieldsOf(line, RequestRecord::kFieldCount, &f)) return false;
  *record = {f[0], f[1], f[2]};
  return true;
}

bool ParseRecord(std::string_view line, RequestedFileRecord* record) {
  std::vector<std::string> f;
  if (!FieldsOf(line, RequestedFileRecord::kFieldCount, &f)) return false;
  *record = {f[0], f[1], f[2], f[3]};
  return true;
}

bool ParseRecord(std::string_view line, WaitingCallerRecord* record) {
  std::vector<std::string> f;
  if (!FieldsOf(line, WaitingCallerRecord::kFieldCount, &f)) return false;
  *record = {f[0], f[1], f[2]};
  return true;
}

bool ParseRecord(std::string_view line, UserBaseRecord* record) {
  std::vector<std::string> f;
  if (!FieldsOf(line, UserBaseRecord::kFieldCount, &f)) return false;
  int64_t files = 0;
  int64_t bytes = 0;
  if (!ParseCount(f[2], &files) || !ParseCount(f[3], &bytes)) return false;
  *record = {f[0], f[1], files, bytes};
  return true;
}

bool ParseRecord(std::string_view line, PendingCdRecord* record) {
  std::vector<std::string> f;
  if (!FieldsOf(line, PendingCdRecord::kFieldCount, &f)) return false;
  *record = {f[0], f[1]};
  return true;
}

bool ParseRecord(std::string_view line, CdJobRecord* record) {
  std::vector<std::string> f;
  if (!FieldsOf(line, CdJobRecord::kFieldCount, &f)) return false;
  *record = {f[0], f[1], f[2]};
  return true;
}

bool ParseRecord(std::string_view line, ServedFileRecord* record) {
  std::vector<std::string> f;
  if (!FieldsOf(line, ServedFileRecord::kFieldCount, &f)) return false;
  int64_t bytes = 0;
  if (!ParseCount(f[4], &bytes)) return false;
  *record = {f[0], f[1], f[2], f[3], bytes};
  return true;
}

}  // namespace kesl::exchange
