// An ISO 9660 image read in place, as a CD drive shows it: the directory
// tree of the primary volume under the names a DOS machine saw (the ";1"
// version and a bare trailing "." dropped), each entry with the Rock Ridge
// or Joliet name it also answers to, its size, its recorded time as an
// instant (the record's own zone offset applied, so the same on every
// machine) and where a file's data lie in the image. The tree is read once
// through libisofs; nothing is mounted and nothing is held of the files'
// data. A Rock Ridge symbolic link or special file is what a DOS machine
// saw of it, an empty file: nothing it points to is ever read.
#pragma once

#include <cstdint>
#include <ctime>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace kesl::host {

struct ImageNode {
  std::string name;      // the ISO 9660 name
  std::string longName;  // the Rock Ridge or Joliet name; "" when there is none or it equals name
  bool directory = false;
  uint64_t size = 0;           // a file's length in bytes
  std::time_t modified = 0;    // the recorded date and time
  uint64_t offset = 0;         // where a file's data begin in the image
  bool readable = true;        // a file's data lie inside the image in one run
  std::vector<size_t> children;  // a directory's entries (node numbers), sorted by name
};

class IsoTree {
 public:
  static constexpr size_t kRoot = 0;

  // Reads the tree of the image open on `fd` (used during the call only).
  // Returns nullptr and sets *problem to a short reason ("no ISO 9660
  // volume", "truncated: 100,000 of 389,120 bytes") for a file that is no
  // complete, readable image.
  static std::unique_ptr<IsoTree> Read(int fd, std::string* problem);

  const ImageNode& node(size_t number) const { return nodes_[number]; }
  size_t nodeCount() const { return nodes_.size(); }
  // The volume identifier of the primary volume ("" when blank).
  const std::string& volumeId() const { return volumeId_; }

  // The node of a path of exact ISO names below the root, components
  // separated by "/" ("" for the root); nullptr when there is none.
  const ImageNode* Find(std::string_view below) const;

 private:
  IsoTree() = default;
  friend class IsoTreeBuilder;

  std::vector<ImageNode> nodes_;
  std::string volumeId_;
};

}  // namespace kesl::host
