#include "door/cd_check.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "door/cd_catalogue.h"
#include "door/door_files.h"
#include "door/door_logs.h"
#include "exchange/cd_number.h"
#include "host/dos_error.h"
#include "host/held_file.h"
#include "link/display_file.h"
#include "link/output.h"

namespace kesl::door {

namespace {

constexpr char kNewCatalogue[] = "CDLIST.NEW";

struct Drive {
  std::string root;
  int32_t cdNumber = 0;
};

// Makes and holds one of the check's files; a leftover of a stopped check
// that had the name is removed and logged. 0, 80 while another node's check
// holds it, or the DOS error of the make.
int MakeCheckFile(Door& door, const std::string& path, host::HeldFile* file) {
  int error = file->Make(door.kit.files, path);
  if (file->removedLeftover()) LogRemovedLeftover(door, path);
  return error;
}

// Takes each drive's CD number from its DIR listing, the drive's listing
// file made and held in `listings` while the check runs (the listing itself
// goes straight into the number: the file stays empty); false when another
// node's check holds one.
bool ListDrives(Door& door, std::vector<host::HeldFile>& listings, std::vector<Drive>* drives) {
  const DoorSettings& settings = door.settings;
  char first = settings.firstDrive.empty() ? 'D' : settings.firstDrive[0];
  for (int k = 0; k < settings.driveCount; ++k) {
    std::string letter(1, static_cast<char>(first + k));
    std::string listingFile = settings.workDir + "\\" + letter + ".DAT";
    Drive drive{letter + ":\\"};
    host::HeldFile claim;
    int error = MakeCheckFile(door, listingFile, &claim);
    if (error == host::dos_error::kFileExists) return false;  // another node is checking
    if (error == 0) {
      drive.cdNumber = exchange::CdNumberOfRoot(door.kit.commands, drive.root);
      listings.push_back(std::move(claim));
    }  // a drive whose listing file cannot be made gets CD number 0
    drives->push_back(drive);
  }
  return true;
}

// True when both files can be read and hold the same bytes.
bool SameContent(host::FileSystem& files, std::string_view a, std::string_view b) {
  if (files.Size(a) != files.Size(b)) return false;
  host::File first;
  host::File second;
  if (files.OpenToRead(a, &first) != 0 || files.OpenToRead(b, &second) != 0) return false;
  char one[4096];
  char two[sizeof one];
  for (;;) {
    size_t got = first.Read(one, sizeof one);
    if (second.Read(two, got) != got || !std::equal(one, one + got, two)) return false;
    if (got == 0) return true;
  }
}

// An item as it stands in the catalogue: one that holds a comma (a disc name
// from a quoted index header, say) in double quotes, so that the entry keeps
// its six items. Such an item was read from quotes and holds none itself.
std::string CatalogueItem(const std::string& value) {
  return value.find(',') == std::string::npos ? value : "\"" + value + "\"";
}

std::string CatalogueLine(const CdEntry& cd) {
  std::string line = CatalogueItem(cd.driveRoot);
  for (const std::string* item : {&cd.status, &cd.name, &cd.indexFile, &cd.spare1, &cd.spare2})
    line += "," + CatalogueItem(*item);
  return line;
}

}  // namespace

void CheckCds(Door& door) {
  link::ClearScreen(door.kit);
  link::DisplayFile(door.kit, "CDCHECK.ANS");

  // Held while the check runs; deleted however it ends, except the new
  // catalogue once it has taken CDLIST.CFG's place.
  std::vector<host::HeldFile> listings;
  std::vector<Drive> drives;
  if (!ListDrives(door, listings, &drives)) return;

  host::HeldFile catalogue;
  int error = MakeCheckFile(door, kNewCatalogue, &catalogue);
  if (error == host::dos_error::kFileExists) return;  // another node's check (one without drives)
  WriteOrFail(kNewCatalogue, error);
  host::File& out = catalogue.file();
  DoorCall& call = door.call;
  for (int v = 1; v <= door.settings.cdCount; ++v) {
    ReadCdEntry(door, v);
    call.cdHeader = ReadIndexHeader(door, call.currentCd.indexFile);
    SplitCdHeader(door, call.cdHeader);
    if (call.cdType != "HD") {
      call.currentCd.status = "RL";
      call.currentCd.driveRoot = "#:\\";
      for (const Drive& drive : drives) {
        if (drive.cdNumber != call.cdNumber) continue;
        call.currentCd.status = "DL";
        call.currentCd.driveRoot = drive.root;  // the last matching drive wins
      }
    }
    WriteOrFail(kNewCatalogue, out.WriteLine(CatalogueLine(call.currentCd)));
  }
  WriteOrFail(kNewCatalogue, out.Flush());
  // A catalogue that has not changed stays as it is: nothing to sync or rename
  // (the new one goes with its hold). PutInPlaceOf syncs the new one before it
  // takes the old one's name.
  if (door.kit.files.Exists(kCatalogueFile) && !SameContent(door.kit.files, kNewCatalogue, kCatalogueFile)) {
    WriteOrFail(kCatalogueFile, catalogue.PutInPlaceOf(kCatalogueFile));
    WriteOrFail(kCatalogueFile, catalogue.Release());  // it is CDLIST.CFG now
  }
}

}  // namespace kesl::door
