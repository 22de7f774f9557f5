#include "host/iso_tree.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <map>
#include <optional>
#include <unordered_map>

// libisofs.h uses the fixed-width types without including their header.
#include <libisofs/libisofs.h>

#include "host/dir_listing.h"

namespace kesl::host {

namespace {

constexpr uint64_t kBlock = 2048;
// Deeper trees are cut there: no disc a caller browses nests further, and
// the walk stays bounded whatever an image claims.
constexpr int kMaxDepth = 64;

// libisofs reads a directory's blocks a few times at most in one import; a
// directory that holds one of its ancestors (only a crafted image has one)
// would be read without end, each time one level deeper in its recursion.
constexpr unsigned kMaxReadsOfOneBlock = 16;

// Blocks of the image file for libisofs, read with pread; the end of the
// file reads as an error, never as blocks of zeros. Counts the reads of each
// block in one import: a block read too often fails from then on, so that a
// directory loop ends the import instead of recursing until the stack is gone.
struct FileBlocks {
  int fd;
  uint64_t size;
  std::unordered_map<uint32_t, unsigned> reads{};
  bool looped = false;

  void StartImport() {
    reads.clear();
    looped = false;
  }
};

int OpenBlocks(IsoDataSource*) { return ISO_SUCCESS; }
int CloseBlocks(IsoDataSource*) { return ISO_SUCCESS; }
void FreeBlocks(IsoDataSource*) {}

int ReadBlockOf(FileBlocks& blocks, uint32_t lba, uint8_t* buffer) {
  if (++blocks.reads[lba] > kMaxReadsOfOneBlock) {
    blocks.looped = true;
    return static_cast<int>(ISO_DATA_SOURCE_FAILURE);
  }
  const uint64_t at = static_cast<uint64_t>(lba) * kBlock;
  if (at + kBlock > blocks.size) return static_cast<int>(ISO_DATA_SOURCE_FAILURE);
  size_t done = 0;
  while (done < kBlock) {
    ssize_t n = pread(blocks.fd, buffer + done, kBlock - done, static_cast<off_t>(at + done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return static_cast<int>(ISO_DATA_SOURCE_FAILURE);
    done += static_cast<size_t>(n);
  }
  return ISO_SUCCESS;
}

int ReadBlock(IsoDataSource* source, uint32_t lba, uint8_t* buffer) {
  return ReadBlockOf(*static_cast<FileBlocks*>(source->data), lba, buffer);
}

int ReadBlock16(FileBlocks& blocks, uint8_t* buffer) { return ReadBlockOf(blocks, 16, buffer); }

void InitLibrary() {
  static const bool done = [] {
    iso_init();
    // Problems come back as return values; nothing is printed or queued.
    char never[] = "NEVER";
    char none[] = "";
    iso_set_msgs_severities(never, never, none);
    return true;
  }();
  (void)done;
}

// One import of the image's tree by libisofs, released with the object.
class Import {
 public:
  Import(FileBlocks* blocks, bool longNames) : looped_(&blocks->looped) {
    blocks->StartImport();
    source_.version = 0;
    source_.refcount = 1;
    source_.open = OpenBlocks;
    source_.close = CloseBlocks;
    source_.read_block = ReadBlock;
    source_.free_data = FreeBlocks;
    source_.data = blocks;
    if (iso_read_opts_new(&options_, 0) < 0) return;
    if (!longNames) {
      iso_read_opts_set_no_rockridge(options_, 1);
      iso_read_opts_set_no_joliet(options_, 1);
      iso_read_opts_set_ecma119_map(options_, 1);  // ";1" and ".;1" stripped, case as recorded
    }
    iso_read_opts_set_no_iso1999(options_, 1);
    if (iso_image_new("kesl", &image_) < 0) return;
    result_ = iso_image_import(image_, &source_, options_, &features_);
  }
  ~Import() {
    if (features_) iso_read_image_features_destroy(features_);
    if (image_) iso_image_unref(image_);
    if (options_) iso_read_opts_free(options_);
  }
  Import(const Import&) = delete;
  Import& operator=(const Import&) = delete;

  bool ok() const { return image_ != nullptr && result_ >= 0 && !*looped_; }
  bool looped() const { return *looped_; }
  IsoImage* image() const { return image_; }
  IsoReadImageFeatures* features() const { return features_; }

 private:
  IsoDataSource source_{};
  IsoReadOpts* options_ = nullptr;
  ::IsoImage* image_ = nullptr;
  IsoReadImageFeatures* features_ = nullptr;
  int result_ = -1;
  const bool* looped_;
};

void AddChildren(IsoDir* dir, std::vector<ImageNode>* nodes, size_t parent, uint64_t imageSize, int depth);

void AddNode(IsoNode* node, std::vector<ImageNode>* nodes, size_t parent, uint64_t imageSize, int depth) {
  const enum IsoNodeType type = iso_node_get_type(node);
  if (type != LIBISO_DIR && type != LIBISO_FILE) return;
  const char* name = iso_node_get_name(node);
  if (name == nullptr || *name == '\0') return;
  ImageNode entry;
  entry.name = name;
  entry.modified = iso_node_get_mtime(node);
  entry.directory = type == LIBISO_DIR;
  if (!entry.directory) {
    IsoFile* file = reinterpret_cast<IsoFile*>(node);
    entry.size = static_cast<uint64_t>(iso_file_get_size(file));
    int count = 0;
    struct iso_file_section* sections = nullptr;
    entry.readable = false;
    if (iso_file_get_old_image_sections(file, &count, &sections, 0) == 1 && count > 0) {
      entry.offset = static_cast<uint64_t>(sections[0].block) * kBlock;
      // Readable when the sections follow each other and end inside the image.
      uint64_t end = entry.offset;
      bool joined = true;
      for (int i = 0; i < count; ++i) {
        const uint64_t start = static_cast<uint64_t>(sections[i].block) * kBlock;
        if (start != end && i > 0) joined = false;
        end = start + sections[i].size;
      }
      entry.readable = joined && end - entry.offset == entry.size && end <= imageSize;
    } else if (entry.size == 0) {
      entry.readable = true;
    }
    std::free(sections);
  }
  const size_t number = nodes->size();
  nodes->push_back(std::move(entry));
  (*nodes)[parent].children.push_back(number);
  if (type == LIBISO_DIR && depth < kMaxDepth)
    AddChildren(reinterpret_cast<IsoDir*>(node), nodes, number, imageSize, depth + 1);
}

void AddChildren(IsoDir* dir, std::vector<ImageNode>* nodes, size_t parent, uint64_t imageSize, int depth) {
  IsoDirIter* iter = nullptr;
  if (iso_dir_get_children(dir, &iter) < 0) return;
  IsoNode* child = nullptr;
  while (iso_dir_iter_next(iter, &child) == 1) AddNode(child, nodes, parent, imageSize, depth);
  iso_dir_iter_free(iter);
  std::vector<size_t>& children = (*nodes)[parent].children;
  std::sort(children.begin(), children.end(),
            [&](size_t a, size_t b) { return (*nodes)[a].name < (*nodes)[b].name; });
}

std::vector<ImageNode> TreeOf(const Import& import, uint64_t imageSize) {
  std::vector<ImageNode> nodes(1);
  IsoDir* root = iso_image_get_root(import.image());
  nodes[0].directory = true;
  nodes[0].modified = iso_node_get_mtime(reinterpret_cast<IsoNode*>(root));
  AddChildren(root, &nodes, 0, imageSize, 1);
  return nodes;
}

// What an entry is known by in both trees of one image: a file by where its
// data lie (and its length), a directory by the first data of any file
// below it. Entries without data have no key.
using Key = std::optional<std::pair<uint64_t, uint64_t>>;

Key KeyOf(const std::vector<ImageNode>& nodes, size_t number, std::vector<std::optional<Key>>* memo) {
  if ((*memo)[number]) return *(*memo)[number];
  const ImageNode& node = nodes[number];
  Key key;
  if (!node.directory) {
    if (node.size > 0) key = std::make_pair(node.offset, node.size);
  } else {
    for (size_t child : node.children) {
      Key childKey = KeyOf(nodes, child, memo);
      if (childKey && (!key || childKey->first < key->first)) key = std::make_pair(childKey->first, uint64_t{0});
    }
  }
  (*memo)[number] = key;
  return key;
}

// Gives each entry of the ISO tree the long name of the entry of the other
// tree with the same key; an entry whose key is not unique on both sides
// keeps its ISO name only.
void MatchLongNames(std::vector<ImageNode>* iso, size_t isoDir, const std::vector<ImageNode>& other, size_t otherDir,
                    std::vector<std::optional<Key>>* isoMemo, std::vector<std::optional<Key>>* otherMemo) {
  using Place = std::pair<bool, std::pair<uint64_t, uint64_t>>;  // directory?, key
  std::map<Place, std::vector<size_t>> others;
  for (size_t child : other[otherDir].children)
    if (Key key = KeyOf(other, child, otherMemo)) others[{other[child].directory, *key}].push_back(child);
  std::map<Place, std::vector<size_t>> own;
  for (size_t child : (*iso)[isoDir].children)
    if (Key key = KeyOf(*iso, child, isoMemo)) own[{(*iso)[child].directory, *key}].push_back(child);
  for (const auto& [place, children] : own) {
    auto found = others.find(place);
    if (children.size() != 1 || found == others.end() || found->second.size() != 1) continue;
    const size_t mine = children[0];
    const size_t theirs = found->second[0];
    if (other[theirs].name != (*iso)[mine].name) (*iso)[mine].longName = other[theirs].name;
    if ((*iso)[mine].directory) MatchLongNames(iso, mine, other, theirs, isoMemo, otherMemo);
  }
}

// The volume's length that the primary volume descriptor (block 16) gives,
// read before the tree so that an image cut short is told as such; 0 when
// block 16 holds no primary volume descriptor.
uint64_t RecordedVolumeBytes(FileBlocks& blocks) {
  uint8_t block[kBlock];
  if (ReadBlock16(blocks, block) != ISO_SUCCESS) return 0;
  if (block[0] != 1 || std::memcmp(block + 1, "CD001", 5) != 0) return 0;
  const uint64_t count = static_cast<uint64_t>(block[80]) | static_cast<uint64_t>(block[81]) << 8 |
                         static_cast<uint64_t>(block[82]) << 16 | static_cast<uint64_t>(block[83]) << 24;
  return count * kBlock;
}

}  // namespace

class IsoTreeBuilder {
 public:
  static std::unique_ptr<IsoTree> Read(int fd, std::string* problem) {
    InitLibrary();
    struct stat st;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
      *problem = "not a readable file";
      return nullptr;
    }
    FileBlocks blocks{fd, static_cast<uint64_t>(st.st_size)};
    const uint64_t volumeBytes = RecordedVolumeBytes(blocks);
    if (volumeBytes > blocks.size) {
      *problem = "truncated: " + WithThousandsCommas(blocks.size) + " of " + WithThousandsCommas(volumeBytes) +
                 " bytes";
      return nullptr;
    }
    Import iso(&blocks, false);
    if (!iso.ok()) {
      *problem = iso.looped() ? "a directory holds itself" : "no readable ISO 9660 volume";
      return nullptr;
    }
    std::unique_ptr<IsoTree> image(new IsoTree());
    image->nodes_ = TreeOf(iso, blocks.size);
    if (const char* id = iso_image_get_volume_id(iso.image())) image->volumeId_ = id;
    while (!image->volumeId_.empty() && image->volumeId_.back() == ' ') image->volumeId_.pop_back();

    const bool hasLongNames = iso_read_image_features_has_rockridge(iso.features()) ||
                              iso_read_image_features_has_joliet(iso.features());
    if (hasLongNames) {
      Import named(&blocks, true);
      if (named.ok()) {
        const std::vector<ImageNode> other = TreeOf(named, blocks.size);
        std::vector<std::optional<Key>> isoMemo(image->nodes_.size());
        std::vector<std::optional<Key>> otherMemo(other.size());
        MatchLongNames(&image->nodes_, IsoTree::kRoot, other, IsoTree::kRoot, &isoMemo, &otherMemo);
      }
    }
    return image;
  }
};

std::unique_ptr<IsoTree> IsoTree::Read(int fd, std::string* problem) { return IsoTreeBuilder::Read(fd, problem); }

const ImageNode* IsoTree::Find(std::string_view below) const {
  size_t current = kRoot;
  while (!below.empty()) {
    const size_t slash = below.find('/');
    const std::string_view part = below.substr(0, slash);
    below = slash == std::string_view::npos ? std::string_view() : below.substr(slash + 1);
    if (part.empty()) continue;
    const std::vector<size_t>& children = nodes_[current].children;
    auto it = std::lower_bound(children.begin(), children.end(), part,
                               [&](size_t child, std::string_view name) { return nodes_[child].name < name; });
    if (it == children.end() || nodes_[*it].name != part) return nullptr;
    current = *it;
    if (!below.empty() && !nodes_[current].directory) return nullptr;
  }
  return &nodes_[current];
}

}  // namespace kesl::host
