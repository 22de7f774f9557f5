#include "door/cd_check.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "door/cd_catalogue.h"
#include "door/door_files.h"
#include "exchange/cd_number.h"
#include "host/dos_error.h"
#include "link/display_file.h"
#include "link/output.h"

namespace kesl::door {

namespace {

constexpr char kNewCatalogue[] = "CDLIST.NEW";

struct Drive {
  std::string root;
  int32_t cdNumber = 0;
};

// Deletes, on every way out, the listing files and the new catalogue this check made.
class CheckFiles {
 public:
  explicit CheckFiles(host::FileSystem& files) : files_(files) {}
  ~CheckFiles() {
    for (const std::string& path : made_) files_.Delete(path);
  }
  CheckFiles(const CheckFiles&) = delete;
  CheckFiles& operator=(const CheckFiles&) = delete;
  void Made(std::string path) { made_.push_back(std::move(path)); }
  void Kept(const std::string& path) { std::erase(made_, path); }

 private:
  host::FileSystem& files_;
  std::vector<std::string> made_;
};

// Lists each drive into its listing file; false when another node holds one.
bool ListDrives(Door& door, CheckFiles& made, std::vector<Drive>* drives) {
  const DoorSettings& settings = door.settings;
  char first = settings.firstDrive.empty() ? 'D' : settings.firstDrive[0];
  for (int k = 0; k < settings.driveCount; ++k) {
    std::string letter(1, static_cast<char>(first + k));
    std::string listingFile = settings.workDir + "\\" + letter + ".DAT";
    Drive drive{letter + ":\\"};
    host::File claim;
    int error = door.kit.files.OpenNew(listingFile, &claim);
    if (error == host::dos_error::kFileExists) return false;  // another node is checking
    if (error == 0) {
      made.Made(listingFile);
      claim.Close();
      exchange::ListDriveRoot(door.kit.commands, drive.root, listingFile);
      drive.cdNumber = exchange::CdNumberOfListingFile(door.kit.files, listingFile);
    }  // a listing file that cannot be made gives the drive CD number 0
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
  link::DisplayFile(door.kit, "CDCHECK.ANS", 0, 0, 0);

  CheckFiles made(door.kit.files);
  std::vector<Drive> drives;
  if (!ListDrives(door, made, &drives)) return;

  host::File out;
  OpenOrFail(door, kNewCatalogue, "O", &out);
  made.Made(kNewCatalogue);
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
  WriteOrFail(kNewCatalogue, out.Close());
  // A catalogue that has not changed stays as it is: nothing to sync or rename.
  // Replace syncs the new one before it takes the old one's name.
  if (door.kit.files.Exists(kCatalogueFile) && !SameContent(door.kit.files, kNewCatalogue, kCatalogueFile)) {
    WriteOrFail(kCatalogueFile, door.kit.files.Replace(kNewCatalogue, kCatalogueFile));
    made.Kept(kNewCatalogue);  // it is CDLIST.CFG now
  }
}

}  // namespace kesl::door
