// Busy markers and temporary files held by their makers.
//
// A program that makes a busy marker or a temporary file while it works
// makes it in one exclusive step and holds an exclusive lock on the file
// itself for as long as the file is its own. The lock dies with the
// program, however it ends (a kill, a crash, a power cut), so a file of
// such a name that exists with nobody holding it is a leftover of a
// program that was stopped: the next program removes it (and logs it) and
// goes on, instead of taking it for a busy marker for good.
//
// Two programs that find the same leftover at once: the one that locks it
// first removes it; the other sees it held, as it is for that moment. A
// maker takes its lock just after making the file, and a program that
// found the file in between may remove it as a leftover: the maker then
// finds its file no longer under the name and makes it again, so a name
// is always held by the program that believes it holds it.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "host/file.h"
#include "host/file_system.h"

namespace kesl::host {

class HeldFile {
 public:
  HeldFile() = default;
  ~HeldFile();  // Delete(), when the file is still held
  HeldFile(HeldFile&& other) noexcept;
  HeldFile& operator=(HeldFile&& other) noexcept;
  HeldFile(const HeldFile&) = delete;
  HeldFile& operator=(const HeldFile&) = delete;

  // Makes `path` (a DOS name as the FileSystem takes it) as a new, empty
  // file opened for writing, and holds it. A leftover of that name (nobody
  // holds it) is removed first and the file made in its place;
  // removedLeftover() then tells the caller to log it. Returns 0; 80 when
  // another living program holds the name; 5 when a directory has it; else
  // the DOS error of the make (nothing is then held or made). A file held
  // before is deleted first.
  int Make(FileSystem& files, std::string_view path);

  bool held() const { return files_ != nullptr; }
  // True when Make removed a leftover of the name before it made the file.
  bool removedLeftover() const { return removedLeftover_; }
  const std::string& path() const { return path_; }
  // The held file, open for writing (Output mode), for the maker's data.
  File& file() { return file_; }

  // Deletes the file while it is still held, then ends the hold, so the
  // name is free for the next maker at once. 0 or the DOS error of the
  // deletion (the hold ends all the same). Nothing when nothing is held.
  int Delete();
  // Puts the held file in the place of `target` in one atomic step
  // (FileSystem::Replace) while it is held. On success the file is held on
  // under the target's name, as path() says, until the hold ends (its data
  // are written out first); on failure it is held under its own name.
  int PutInPlaceOf(std::string_view target);
  // PutInPlaceOf in two halves, the wait for the disk between them left to
  // FileSystem::ReplaceSoon while the caller works on:
  // Start writes the data out and hands the file over; Finish waits and ends
  // as PutInPlaceOf ends (0, or the error, the file then under its own
  // name). The hold ending before Finish finishes first: a file already in
  // the target's place stays there.
  int StartPutInPlace(std::string_view target);
  int FinishPutInPlace();
  // Ends the hold and leaves the file where it is (its data written out
  // first; a put in place started is finished). 0 or the DOS error of the
  // last write or of the put in place.
  int Release();

 private:
  FileSystem* files_ = nullptr;
  std::string path_;
  File file_;
  bool removedLeftover_ = false;
  std::unique_ptr<PendingReplace> pending_;  // between StartPutInPlace and FinishPutInPlace
  std::string pendingTarget_;
};

enum class LeftoverTest {
  kMissing,  // no such file (or it cannot be read)
  kHeld,     // its maker is alive and holds it
  kRemoved,  // nobody held it: it was a leftover, and is gone now
};

// Tests a busy marker or temporary file of another program, as the other
// programs that meet it do: a leftover is removed (the caller logs it); a
// held one is left alone. A leftover that cannot be deleted counts as held.
LeftoverTest RemoveLeftover(FileSystem& files, std::string_view path);

}  // namespace kesl::host
