// Publishing a disc: from the files of a drive (a directory or a disc
// image) the index file, a list file per directory that holds files, and
// the disc's catalogue entry, so the door offers the disc with no file
// written by hand.
//
//   index file (work directory):  NAME*CD*CD-NUMBER*LIST-DIRECTORY
//                                 LIST.LST,PATH\FROM\ROOT,Title   (one per directory)
//   list files (list directory):  the layout of list_file.h
//   CDLIST.CFG (work directory):  #:\,RL,NAME,INDEX-FILE,0,0 added at the end, or
//                                 the entry with this index file renamed where it stands
//
// Descriptions come from the directory's own description file (see
// disc_descriptions.h), else from the FILE_ID.DIZ inside an archive, else
// none. CDLIST.CFG and KESL.CFG (whose line 3 counts the catalogue's
// entries) are rewritten under their exchange locks in one atomic step
// each, as every shared file is.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "host/host.h"

namespace kesl::tools {

struct PublishOrder {
  char drive = 0;         // the drive holding the disc
  std::string name;       // the disc's name in the catalogue and the index header
  std::string indexFile;  // the index file's name (8.3, in the work directory)
  std::string listDir;    // the DOS path of the list files' directory, as the header gives it
  std::string workDir;    // the DOS path of the door's work directory ("" for the current one)
};

struct PublishSummary {
  int32_t cdNumber = 0;
  int directories = 0;       // lists written
  int files = 0;             // files listed
  int fromDescriptionFiles = 0;
  int fromArchives = 0;
  int undescribed = 0;
  int catalogueEntry = 0;    // the disc's entry number in CDLIST.CFG
  bool entryAdded = false;   // false when an entry was updated
  std::vector<std::string> warnings;  // what the sysop should know, one line each
};

// Publishes the disc. progress(done, total) is called as files are
// described. Returns "" on success, else one line saying why nothing was
// published (checked before anything is written) or what failed.
std::string PublishDisc(host::Host& host, const PublishOrder& order,
                        const std::function<void(size_t done, size_t total)>& progress, PublishSummary* summary);

}  // namespace kesl::tools
