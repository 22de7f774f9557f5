// The caller's tags in the node directory: TAGED.NUM (record length 6,
// record 1: the tag count in number text form) and TAGED.LST (record length
// 59, record k = tag k: directory path 30, file name 12, size text 7,
// minutes text 7 right-aligned, 3 spare). A missing or empty TAGED.NUM
// counts 0 tags. Paths are the node directory's (work directory + nodeDir).
#pragma once

#include <string>

#include "door/door.h"

namespace kesl::door {

inline constexpr int kMaxTags = 28;
inline constexpr char kTagCountFile[] = "TAGED.NUM";
inline constexpr char kTagListFile[] = "TAGED.LST";

struct TagRecord {
  std::string dirPath;  // cut to 30 when stored
  std::string name;     // 12
  std::string size;     // 7
  std::string minutes;  // 7, right-aligned
};

// work directory + nodeDir + "\" + name.
std::string NodeFile(const Door& door, const std::string& name);

int ReadTagCount(Door& door);
void WriteTagCount(Door& door, int count);
// Record k (from 1); a record past the end comes back blank.
TagRecord ReadTag(Door& door, int k);
void WriteTag(Door& door, int k, const TagRecord& tag);
// The 59-byte record text of a tag, and back.
std::string TagRecordText(const TagRecord& tag);
TagRecord TagFromRecordText(const std::string& record);

}  // namespace kesl::door
