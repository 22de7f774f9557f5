// The disc image reader: the input is an image file (the seeds are images
// made by genisoimage: plain, Joliet with Rock Ridge, and one cut short).
// Reading it must not crash, hang or leak; an image it accepts must give a
// tree whose every entry is found again by its path, whose directories list
// their entries in name order, and whose readable files lie inside the
// image, so that reading each of them through the image drive's file ends
// exactly at its recorded length. Nothing outside the work directory changes.
#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <memory>
#include <string>

#include "host/file.h"
#include "host/iso_tree.h"
#include "support/fuzz_check.h"
#include "support/scratch_area.h"

namespace {

using kesl::host::File;
using kesl::host::FileMode;
using kesl::host::ImageNode;
using kesl::host::IsoTree;

using kesl::fuzz::Check;

kesl::fuzz::ScratchArea& Area() {
  static kesl::fuzz::ScratchArea area("iso");
  return area;
}

const std::string& ImagePath() {
  static const std::string path = Area().work() + "/DISC.ISO";
  return path;
}

void Visit(const IsoTree& tree, size_t number, const std::string& path, uint64_t imageSize, int depth) {
  const ImageNode& node = tree.node(number);
  Check(tree.Find(path) != nullptr, "an entry is not found by its path");
  if (!node.directory) {
    if (!node.readable) return;
    Check(node.size == 0 || node.offset + node.size <= imageSize, "a readable file lies outside the image");
    File file;
    Check(file.OpenPart(ImagePath(), FileMode::kBinary, static_cast<int64_t>(node.offset),
                        static_cast<int64_t>(node.size)) == 0,
          "a readable file does not open");
    Check(file.Size() == static_cast<int64_t>(node.size), "a file's size is not its recorded length");
    char block[4096];
    uint64_t total = 0;
    for (size_t n; (n = file.Read(block, sizeof block)) > 0;) total += n;
    Check(total == node.size, "a file does not read to its recorded length");
    Check(file.Write("x") != 0, "a file of the image is writable");
    return;
  }
  Check(depth < 100, "the tree is deeper than its reader allows");
  for (size_t i = 0; i < node.children.size(); ++i) {
    const ImageNode& child = tree.node(node.children[i]);
    Check(!child.name.empty() && child.name.find('/') == std::string::npos, "a name is empty or holds a slash");
    if (i > 0) Check(tree.node(node.children[i - 1]).name <= child.name, "entries out of name order");
    // Duplicated names: only the first is reachable by path.
    if (i > 0 && tree.node(node.children[i - 1]).name == child.name) continue;
    Visit(tree, node.children[i], path.empty() ? child.name : path + "/" + child.name, imageSize, depth + 1);
  }
}

}  // namespace

// libisofs leaks the nodes it had built when it gives up on a damaged image
// (a few hundred bytes per refused image, inside the library); our own
// objects are checked for leaks by the unit tests of the sanitizer build.
extern "C" const char* __lsan_default_suppressions() { return "leak:libisofs.so\n"; }

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  kesl::fuzz::SetTargetName("iso_tree_fuzz");
  int fd = open(ImagePath().c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  Check(fd >= 0, "scratch file cannot be opened");
  for (size_t done = 0; done < size;) {
    ssize_t n = write(fd, data + done, size - done);
    Check(n > 0, "scratch file cannot be written");
    done += static_cast<size_t>(n);
  }
  std::string problem;
  std::unique_ptr<IsoTree> tree = IsoTree::Read(fd, &problem);
  close(fd);
  if (!tree) {
    Check(!problem.empty(), "a refused image has no reason");
    Area().CheckOutsideUntouched();
    return 0;
  }
  Check(tree->nodeCount() > 0 && tree->node(IsoTree::kRoot).directory, "the root is no directory");
  Visit(*tree, IsoTree::kRoot, "", size, 0);
  Area().CheckOutsideUntouched();
  return 0;
}
