/*
 * Keeps the caller's tags in two fixed-length record files, one for the count and one for the
 * tags. The two are written separately, so code that adds or removes a tag must update both. Each
 * call opens and closes its file, and no state is held between calls.
 */
#include "door/tag_store.h"

#include "door/door_files.h"
#include "text/fields.h"
#include "text/number_text.h"
#include "text/numeric_value.h"
#include "text/rounding.h"

namespace kesl::door {

namespace {

constexpr int kCountRecordLength = 6;
// The sum of the field widths: 30 + 12 + 7 + 7 + 3 spare.
constexpr int kTagRecordLength = 59;

}  // namespace

std::string NodeFile(const Door& door, const std::string& name) {
  return door.settings.workDir + door.call.nodeDir + "\\" + name;
}

int ReadTagCount(Door& door) {
  std::string path = NodeFile(door, kTagCountFile);
  if (!door.kit.files.Exists(path)) return 0;
  host::File file;
  OpenOrFail(door, path, "R", &file, kCountRecordLength);
  std::string record;
  file.ReadRecord(1, &record);
  file.Close();
  // The count is the door's own (0 to 28); anything else in the file counts as it reads.
  return text::ToInt16(text::NumericValue(text::Cut(record, 4)));
}

void WriteTagCount(Door& door, int count) {
  std::string path = NodeFile(door, kTagCountFile);
  host::File file;
  OpenOrFail(door, path, "R", &file, kCountRecordLength);
  WriteOrFail(path, file.WriteRecord(1, text::PadOrCut(text::NumberText(count), 4)));
  WriteOrFail(path, file.Close());
}

std::string TagRecordText(const TagRecord& tag) {
  // Widths and order must match the offsets in TagFromRecordText. Minutes " 11.57" are stored as "
  // 11.57".
  return text::PadOrCut(tag.dirPath, 30) + text::PadOrCut(tag.name, 12) + text::PadOrCut(tag.size, 7) +
         text::PadLeft(text::Cut(tag.minutes, 7), 7) + "   ";
}

TagRecord TagFromRecordText(const std::string& record) {
  // Padded first, because substr throws when its start lies past the end of a short record. The
  // fields keep their padding, so a path built from them needs trimming.
  std::string r = text::PadOrCut(record, kTagRecordLength);
  return {r.substr(0, 30), r.substr(30, 12), r.substr(42, 7), r.substr(49, 7)};
}

TagRecord ReadTag(Door& door, int k) {
  std::string path = NodeFile(door, kTagListFile);
  // Starts blank, so a missing list gives a blank tag instead of an error.
  std::string record(kTagRecordLength, ' ');
  if (door.kit.files.Exists(path)) {
    host::File file;
    OpenOrFail(door, path, "R", &file, kTagRecordLength);
    file.ReadRecord(k, &record);
    file.Close();
  }
  return TagFromRecordText(record);
}

void WriteTag(Door& door, int k, const TagRecord& tag) {
  std::string path = NodeFile(door, kTagListFile);
  host::File file;
  OpenOrFail(door, path, "R", &file, kTagRecordLength);
  WriteOrFail(path, file.WriteRecord(k, TagRecordText(tag)));
  WriteOrFail(path, file.Close());
}

}  // namespace kesl::door
