#include "host/kernel_copy.h"

#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

#include "host/dos_error.h"

namespace kesl::host {

namespace {

// The errors that mean "not this way here", not a failed read or write.
bool NotSupported(int err) {
  return err == EXDEV || err == EINVAL || err == EOPNOTSUPP || err == ENOSYS || err == ETXTBSY || err == EBADF ||
         err == EPERM || err == ENOTTY;
}

// Shares the whole blocks of the range (and, when the range runs to the end
// of the input, its last part block too); the bytes shared.
int64_t CloneBlocks(int in, int64_t inOffset, int out, int64_t outOffset, int64_t length) {
  struct stat source {};
  struct stat target {};
  if (fstat(in, &source) != 0 || fstat(out, &target) != 0 || !S_ISREG(source.st_mode) ||
      source.st_dev != target.st_dev)
    return 0;
  const int64_t block = target.st_blksize > 0 ? target.st_blksize : 4096;
  if (inOffset % block != 0 || outOffset % block != 0) return 0;
  const int64_t toEnd = source.st_size - inOffset;
  if (toEnd <= 0) return 0;
  if (length < 0 || length > toEnd) length = toEnd;
  const int64_t shared = length == toEnd ? length : length - length % block;
  if (shared <= 0) return 0;
  file_clone_range range{};
  range.src_fd = in;
  range.src_offset = static_cast<uint64_t>(inOffset);
  range.src_length = static_cast<uint64_t>(shared);
  range.dest_offset = static_cast<uint64_t>(outOffset);
  return ioctl(out, FICLONERANGE, &range) == 0 ? shared : 0;
}

// Reads and writes through a buffer: the way that always works. A pipe or
// FIFO, which has no offsets, is read or written as it comes.
int CopyThroughBuffer(int in, int64_t& inOffset, int out, int64_t& outOffset, int64_t& left) {
  std::vector<char> buffer(1 << 16);
  bool inSeeks = true;
  bool outSeeks = true;
  while (left != 0) {
    const size_t want = left < 0 || left > static_cast<int64_t>(buffer.size()) ? buffer.size() : static_cast<size_t>(left);
    ssize_t n = inSeeks ? pread(in, buffer.data(), want, inOffset) : read(in, buffer.data(), want);
    if (n < 0) {
      if (errno == EINTR) continue;
      if (errno == ESPIPE && inSeeks) {
        inSeeks = false;
        continue;
      }
      return DosErrorFromErrno(errno);
    }
    if (n == 0) return 0;
    for (ssize_t done = 0; done < n;) {
      const size_t rest = static_cast<size_t>(n - done);
      ssize_t w = outSeeks ? pwrite(out, buffer.data() + done, rest, outOffset) : write(out, buffer.data() + done, rest);
      if (w < 0) {
        if (errno == EINTR) continue;
        if (errno == ESPIPE && outSeeks) {
          outSeeks = false;
          continue;
        }
        return DosErrorFromErrno(errno);
      }
      done += w;
      outOffset += w;
    }
    inOffset += n;
    if (left > 0) left -= n;
  }
  return 0;
}

}  // namespace

int KernelCopy(int in, int64_t inOffset, int out, int64_t outOffset, int64_t length, int64_t* copied) {
  const int64_t start = outOffset;
  int64_t left = length;
  const int64_t shared = CloneBlocks(in, inOffset, out, outOffset, length);
  inOffset += shared;
  outOffset += shared;
  if (left > 0) left -= shared;
  if (shared > 0 && length < 0) left = 0;  // a clone to the end took all there was
  int error = 0;
  while (left != 0) {
    const size_t want = left < 0 || left > (int64_t{1} << 30) ? size_t{1} << 30 : static_cast<size_t>(left);
    off64_t from = inOffset;
    off64_t to = outOffset;
    ssize_t n = copy_file_range(in, &from, out, &to, want, 0);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && NotSupported(errno)) {
      error = CopyThroughBuffer(in, inOffset, out, outOffset, left);
      break;
    }
    if (n < 0) {
      error = DosErrorFromErrno(errno);
      break;
    }
    if (n == 0) {
      // The end of the input; but a file that tells no size (in /proc, say)
      // gives the kernel's copy nothing at all: such a one is read.
      if (outOffset == start) error = CopyThroughBuffer(in, inOffset, out, outOffset, left);
      break;
    }
    inOffset += n;
    outOffset += n;
    if (left > 0) left -= n;
  }
  if (copied != nullptr) *copied = outOffset - start;
  return error;
}

}  // namespace kesl::host
