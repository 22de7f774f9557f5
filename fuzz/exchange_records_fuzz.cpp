// The records of the request exchange files. Three parts, cut at NUL bytes:
// - lines as a file may hold them: a line is a record of a kind exactly when
//   it has that kind's fields, and a record read writes back as a line that
//   reads as the same record;
// - values, one per LF-ended piece, made into records of every kind: each
//   record's line reads back as the record with its values in the text form
//   (commas as blanks, no leading double quote, blanks around dropped);
// - the same lines as a shared file in the work directory: reading its
//   records visits the lines that are records, an appended record is read
//   back last, and a rewrite that keeps every line changes no record.
#include <algorithm>
#include <cstdint>
#include <type_traits>
#include <string>
#include <vector>

#include "exchange/exchange_files.h"
#include "exchange/exchange_names.h"
#include "exchange/exchange_records.h"
#include "host/byte_input.h"
#include "host/file_system.h"
#include "support/fuzz_check.h"
#include "support/scratch_area.h"
#include "text/fields.h"
#include "text/items.h"

namespace {

using namespace kesl;
using namespace kesl::exchange;
using fuzz::Check;

// A value as the text form leaves it once read back.
std::string TextForm(std::string value) {
  for (char& c : value)
    if (c == ',') c = ' ';
  value = text::TrimBoth(value);
  if (!value.empty() && value[0] == '"') value[0] = '\'';
  return value;
}

void CheckFields(const std::string& line) {
  std::vector<std::string> fields = SplitFields(line);
  const size_t commas = static_cast<size_t>(std::count(line.begin(), line.end(), ','));
  if (text::TrimBoth(line).empty()) {
    Check(fields.empty(), "a blank line has fields");
    return;
  }
  Check(fields.size() == commas + 1, "a line has another number of fields than its commas give");
  for (const std::string& field : fields) {
    Check(field.find(',') == std::string::npos, "a field holds a comma");
    Check(field == text::TrimBoth(field), "a field keeps blanks around it");
  }
}

// A line read as a Record: a record exactly when it has the kind's fields,
// and then its text reads back as the same record in the text form.
template <typename Record>
void CheckKind(const std::string& line, Record normalized(const Record&)) {
  Record record;
  const bool parsed = ParseRecord(line, &record);
  const size_t fields = SplitFields(line).size();
  if (!parsed) {
    Check(fields != Record::kFieldCount || std::is_same_v<Record, UserBaseRecord>,
          "a line with the kind's fields is no record");
    return;
  }
  Check(fields == Record::kFieldCount, "a line with other fields is a record");
  Record again;
  Check(ParseRecord(RecordText(record), &again), "a record's text is no record");
  Check(again == normalized(record), "a record's text reads back as another record");
  Check(RecordText(again) == RecordText(record), "a record's text changes when it is read and written again");
}

RequestRecord Norm(const RequestRecord& r) { return {TextForm(r.requestFile), TextForm(r.callerName), TextForm(r.requestDate)}; }
RequestedFileRecord Norm(const RequestedFileRecord& r) {
  return {TextForm(r.cdNumber), TextForm(r.cdTitle), TextForm(r.cdPath), TextForm(r.requestDate)};
}
WaitingCallerRecord Norm(const WaitingCallerRecord& r) {
  return {TextForm(r.callerName), TextForm(r.waitList), TextForm(r.processedDate)};
}
UserBaseRecord Norm(const UserBaseRecord& r) {
  return {TextForm(r.callerName), TextForm(r.callerCode), r.filesServed, r.bytesServed};
}
PendingCdRecord Norm(const PendingCdRecord& r) { return {TextForm(r.cdNumber), TextForm(r.cdTitle)}; }
CdJobRecord Norm(const CdJobRecord& r) { return {TextForm(r.cdNumber), TextForm(r.requestFile), TextForm(r.sourcePath)}; }

void CheckLine(const std::string& line) {
  CheckFields(line);
  CheckKind<RequestRecord>(line, Norm);
  CheckKind<RequestedFileRecord>(line, Norm);
  CheckKind<WaitingCallerRecord>(line, Norm);
  CheckKind<UserBaseRecord>(line, Norm);
  CheckKind<PendingCdRecord>(line, Norm);
  CheckKind<CdJobRecord>(line, Norm);
}

template <typename Record>
void CheckWritten(const Record& record) {
  Record again;
  Check(ParseRecord(RecordText(record), &again), "a record made from values is no record when read");
  Check(again == Norm(record), "a record made from values reads back as another record");
}

// Values for records: no line end is part of a value (every source of one is a line).
void CheckValues(const std::string& part) {
  std::vector<std::string> v;
  size_t at = 0;
  while (at <= part.size() && v.size() < 8) {
    size_t end = part.find('\n', at);
    if (end == std::string::npos) end = part.size();
    std::string value = part.substr(at, end - at);
    std::erase(value, '\r');
    std::erase(value, '\x1a');
    v.push_back(value);
    at = end + 1;
  }
  v.resize(8);
  auto count = [&](size_t i) {
    uint64_t n = 0;
    for (char c : v[i]) n = n * 131 + static_cast<unsigned char>(c);
    return static_cast<int64_t>(n >> 1);
  };
  CheckWritten(RequestRecord{v[0], v[1], v[2]});
  CheckWritten(RequestedFileRecord{v[0], v[1], v[2], v[3]});
  CheckWritten(WaitingCallerRecord{v[0], v[1], v[2]});
  CheckWritten(UserBaseRecord{v[0], v[1], count(2), count(3)});
  CheckWritten(PendingCdRecord{v[0], v[1]});
  CheckWritten(CdJobRecord{v[0], v[1], v[2]});
  for (int64_t fields : {count(4) % 1000, count(5) % 100000}) {
    for (size_t per : {2u, 3u, 4u}) {
      int64_t records = CountRecords(fields, per);
      const int64_t twice = 2 * static_cast<int64_t>(per);
      Check(records * twice <= 2 * fields + twice / 2 && 2 * fields + twice / 2 < (records + 1) * twice,
            "a record count is not the nearest whole number of records");
    }
  }
}

// The lines a text read of the file gives (it ends at a Ctrl-Z).
std::vector<std::string> TextLines(const std::string& bytes) {
  host::StringByteInput input(bytes.substr(0, bytes.find('\x1a')));
  std::vector<std::string> lines;
  std::string line;
  while (text::ReadLine(input, &line)) lines.push_back(line);
  return lines;
}

void CheckSharedFile(fuzz::ScratchArea& area, host::FileSystem& files, const std::string& bytes,
                     const std::string& values) {
  area.Write(kRequestsFile, bytes);
  const std::vector<std::string> lines = TextLines(bytes);
  std::vector<RequestRecord> expected;
  for (const std::string& line : lines)
    if (RequestRecord r; ParseRecord(line, &r)) expected.push_back(r);

  std::vector<RequestRecord> visited;
  Check(ReadRecords<RequestRecord>(files, kRequestsFile, [&](const RequestRecord& r) {
          visited.push_back(r);
          return true;
        }) == 0,
        "the shared file cannot be read");
  Check(visited == expected, "reading the records does not visit the lines that are records");

  RewriteResult kept = RewriteFile(files, kRequestsFile, kRequestsServerTemp, [](std::string*) { return true; });
  Check(kept.error == 0 && kept.removed == 0 && kept.kept == static_cast<int64_t>(lines.size()),
        "a rewrite that keeps every line does not keep them");
  Check(TextLines(area.Read(kRequestsFile)) == lines, "a rewrite that keeps every line changes the lines");
  Check(!files.Exists(kRequestsServerTemp), "a rewrite leaves its temporary file");

  // After a rewrite the file ends in a line end, so an appended record is the last.
  RequestRecord added{values.substr(0, 12), "CALLER", "01-02-2026"};
  std::erase(added.requestFile, '\r');
  std::erase(added.requestFile, '\n');
  std::erase(added.requestFile, '\x1a');
  Check(AppendRecord(files, kRequestsFile, added) == 0, "a record cannot be appended");
  visited.clear();
  ReadRecords<RequestRecord>(files, kRequestsFile, [&](const RequestRecord& r) {
    visited.push_back(r);
    return true;
  });
  Check(!visited.empty() && visited.back() == Norm(added), "an appended record is not read back last");
  Check(CountFileRecords(files, kRequestsFile, RequestRecord::kFieldCount) >= 1, "a file with a record counts none");
}

struct Fixture : fuzz::GuardedFiles {
  Fixture() : GuardedFiles("exchange_records_fuzz", "exchange") {}
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Fixture fixture;
  fixture.area.ClearWork();
  std::vector<std::string> parts = fuzz::SplitInput(fuzz::AsText(data, size), '\0', 2);
  for (const std::string& line : TextLines(parts[0])) CheckLine(line);
  CheckValues(parts[1]);
  CheckSharedFile(fixture.area, fixture.files, parts[0], parts[1]);
  fixture.area.CheckOutsideUntouched();
  return 0;
}
