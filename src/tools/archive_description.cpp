/*
 * Fetches one description entry from an archive through libarchive. ReadFileIdDiz opens the file,
 * registers read, seek and skip callbacks that share one Source, and walks the entry headers until
 * the name matches. IsArchiveName judges by the name alone and opens nothing.
 */
#include "tools/archive_description.h"

#include <archive.h>
#include <archive_entry.h>

#include <cstring>

#include "host/ascii.h"
#include "text/fields.h"

namespace kesl::tools {

namespace {

constexpr size_t kMaxDiz = 4096;
constexpr int kMaxEntries = 100000;  // a damaged archive's endless entries stop here

// Passed to the callbacks as their client data. libarchive goes on using block after ReadCallback
// returns, so a Source must outlive the archive handle.
struct Source {
  host::File file;
  char block[16384];
};

la_ssize_t ReadCallback(struct archive*, void* data, const void** buffer) {
  Source& source = *static_cast<Source*>(data);
  *buffer = source.block;
  return static_cast<la_ssize_t>(source.file.Read(source.block, sizeof source.block));
}

la_int64_t SeekCallback(struct archive*, void* data, la_int64_t offset, int whence) {
  Source& source = *static_cast<Source*>(data);
  int64_t target = offset;
  // SEEK_SET needs no branch, as offset is then already the target.
  if (whence == SEEK_CUR) target += source.file.Position();
  else if (whence == SEEK_END) target += source.file.Size();
  if (target < 0 || source.file.Seek(target) != 0) return ARCHIVE_FATAL;
  return target;
}

la_int64_t SkipCallback(struct archive* archive, void* data, la_int64_t request) {
  Source& source = *static_cast<Source*>(data);
  const int64_t left = source.file.Size() - source.file.Position();
  // Limited to the bytes left: a request for 5000 with 1200 left skips 1200. A result of 0 makes
  // libarchive read the bytes instead.
  const la_int64_t step = request < left ? request : left;
  if (step <= 0) return 0;
  return SeekCallback(archive, data, step, SEEK_CUR) < 0 ? 0 : step;
}

}  // namespace

bool IsArchiveName(std::string_view name) {
  // The last dot counts, so "A.B.ZIP" matches and "A.TAR.GZ" does not.
  const size_t dot = name.find_last_of('.');
  if (dot == std::string_view::npos) return false;
  const std::string extension = host::UpperCaseAscii(name.substr(dot + 1));
  for (const char* known : {"ZIP", "LZH", "LHA", "RAR", "7Z", "CAB", "TAR"})
    if (extension == known) return true;
  return false;
}

std::string ReadFileIdDiz(host::FileSystem& files, std::string_view path) {
  auto source = std::make_unique<Source>();
  if (files.OpenToRead(path, &source->file) != 0) return "";
  struct archive* archive = archive_read_new();
  archive_read_support_format_zip(archive);
  archive_read_support_format_lha(archive);
  archive_read_support_format_rar(archive);
  archive_read_support_format_rar5(archive);
  archive_read_support_format_7zip(archive);
  archive_read_support_format_cab(archive);
  archive_read_support_format_tar(archive);
  archive_read_support_filter_all(archive);
  archive_read_set_callback_data(archive, source.get());
  archive_read_set_read_callback(archive, ReadCallback);
  archive_read_set_seek_callback(archive, SeekCallback);
  archive_read_set_skip_callback(archive, SkipCallback);
  std::string diz;
  if (archive_read_open1(archive) == ARCHIVE_OK) {
    struct archive_entry* entry = nullptr;
    for (int n = 0; n < kMaxEntries && archive_read_next_header(archive, &entry) == ARCHIVE_OK; ++n) {
      const char* name = archive_entry_pathname(entry);
      // The whole path is compared, so an entry such as "DOCS/FILE_ID.DIZ" is passed over.
      if (name == nullptr || host::UpperCaseAscii(name) != "FILE_ID.DIZ") continue;
      char buffer[kMaxDiz];
      la_ssize_t got = 0;
      // One call may return less than asked, so reading goes on until 4096 bytes are in, the entry
      // ends or an error comes; bytes read before an error are kept.
      while (diz.size() < kMaxDiz && (got = archive_read_data(archive, buffer, kMaxDiz - diz.size())) > 0)
        diz.append(buffer, static_cast<size_t>(got));
      break;
    }
  }
  archive_read_free(archive);
  return diz;
}

}  // namespace kesl::tools
