/*
 * Reads the disc catalogue and the index files front to back, finding a record by counting the
 * items before it. ReadCdEntry fills door.call.currentCd; SplitCdHeader then overwrites its name,
 * so a caller using both must read the entry first. Each reader opens the file afresh, and only
 * OpenIndexAt leaves it open for its caller.
 */
#include "door/cd_catalogue.h"

#include "door/door_files.h"
#include "text/fields.h"
#include "text/items.h"
#include "text/numeric_value.h"
#include "text/rounding.h"

namespace kesl::door {

void ReadCdEntry(Door& door, int k) {
  host::File file;
  OpenOrFail(door, kCatalogueFile, "I", &file);
  // Entry 3 is reached by skipping (3 - 1) * 6 = 12 items.
  for (int i = 0; i < (k - 1) * kItemsPerCd; ++i) text::ReadItem(file);
  CdEntry& cd = door.call.currentCd;
  cd.driveRoot = text::ReadItem(file);
  cd.status = text::ReadItem(file);
  cd.name = text::ReadItem(file);
  cd.indexFile = text::ReadItem(file);
  cd.spare1 = text::ReadItem(file);
  cd.spare2 = text::ReadItem(file);
  file.Close();
}

void SplitCdHeader(Door& door, std::string_view header) {
  size_t stars[3];
  size_t from = 0;
  for (size_t& star : stars) {
    star = header.find('*', from);
    // After a missing star the search starts at the end, so the later stars are missing too.
    from = star == std::string_view::npos ? header.size() : star + 1;
  }
  // "A*HD" gives the name "A" but an empty type, since no second star closes it.
  auto part = [&](int i) -> std::string {
    // Part i lies before star i; with no such star it is empty.
    if (stars[i] == std::string_view::npos) return "";
    size_t begin = i == 0 ? 0 : stars[i - 1] + 1;
    return std::string(header.substr(begin, stars[i] - begin));
  };
  DoorCall& call = door.call;
  // The name keeps its blanks; the other parts are trimmed.
  call.currentCd.name = part(0);
  call.cdType = text::TrimBoth(part(1));
  call.cdNumber = text::ToInt32(text::NumericValue(text::TrimBoth(part(2))));
  call.cdListDir = stars[2] == std::string_view::npos ? "" : text::TrimBoth(header.substr(stars[2] + 1));
}

std::string ReadIndexHeader(Door& door, std::string_view indexFile) {
  host::File file;
  OpenOrFail(door, indexFile, "I", &file);
  std::string header = text::ReadItem(file);
  file.Close();
  return header;
}

int CountItems(Door& door, std::string_view path) {
  host::File file;
  OpenOrFail(door, path, "I", &file);
  int items = 0;
  while (!text::AtEnd(file)) {
    text::ReadItem(file);
    ++items;
  }
  file.Close();
  return items;
}

void OpenIndexAt(Door& door, std::string_view indexFile, int directory, host::File* file) {
  OpenOrFail(door, indexFile, "I", file);
  text::ReadItem(*file);
  for (int i = 0; i < (directory - 1) * kItemsPerDirectory; ++i) text::ReadItem(*file);
}

}  // namespace kesl::door
