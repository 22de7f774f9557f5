/*
 * Wraps one host descriptor as a buffered file that reports DOS error numbers. Each successful
 * open ends in Adopt, which resets the state. Sequential reads go through FillReadBuffer, which
 * uses pread at position_ and so needs no offset of the descriptor; writes gather in writeBuffer_
 * until Flush, and position_ moves past them only then. A refill flushes first and Write drops the
 * read-ahead, so the two buffers take turns. A failed write stays in writeError_, which later
 * writes and Close return until the next open.
 */
#include "host/file.h"

#include "host/kernel_copy.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

#include "host/dos_error.h"

namespace kesl::host {

namespace {

constexpr size_t kBufferSize = 64 * 1024;
constexpr char kCtrlZ = 0x1A;

// O_TRUNC empties an Output file at its open, O_APPEND puts each write at the current end, and
// Random and Binary keep the old content. Input alone does not make a missing file.
int OpenFlags(FileMode mode) {
  switch (mode) {
    case FileMode::kInput: return O_RDONLY;
    case FileMode::kOutput: return O_WRONLY | O_CREAT | O_TRUNC;
    case FileMode::kAppend: return O_WRONLY | O_CREAT | O_APPEND;
    case FileMode::kRandom:
    case FileMode::kBinary: return O_RDWR | O_CREAT;
  }
  return O_RDONLY;
}

// DOS tells a missing directory on the way (3) from a missing file (2).
int OpenError(const std::string& hostPath, int err) {
  if (err == ENOENT) {
    // Keeps everything up to the last slash: a/b/c.txt gives a/b/. Without a slash, npos + 1 wraps
    // to 0 and dir is empty, so no directory is tested.
    std::string dir = hostPath.substr(0, hostPath.find_last_of('/') + 1);
    struct stat st;
    if (!dir.empty() && (stat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)))
      return dos_error::kPathNotFound;
  }
  return DosErrorFromErrno(err);
}

// Writes at the descriptor's own offset, which serves Append and Output. The kernel may take fewer
// bytes than asked: when 60 of 100 are taken, the next turn sends the other 40. An interrupted
// call is simply repeated.
int WriteAll(int fd, const char* data, size_t size) {
  while (size > 0) {
    ssize_t n = write(fd, data, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      return DosErrorFromErrno(errno);
    }
    data += n;
    size -= static_cast<size_t>(n);
  }
  return 0;
}

}  // namespace

std::optional<FileMode> FileModeFromLetter(std::string_view letter) {
  if (letter.size() != 1) return std::nullopt;
  switch (letter[0]) {
    case 'I': case 'i': return FileMode::kInput;
    case 'O': case 'o': return FileMode::kOutput;
    case 'A': case 'a': return FileMode::kAppend;
    case 'R': case 'r': return FileMode::kRandom;
    case 'B': case 'b': return FileMode::kBinary;
    default: return std::nullopt;
  }
}

// An error of the last flush is lost here; a caller that needs it must call Close itself.
File::~File() { Close(); }

// The member initializers have set fd_ to -1 by now, so the Close inside the assignment does
// nothing.
File::File(File&& other) noexcept { *this = std::move(other); }

// Closes the file held so far, dropping its error, then takes over the descriptor together with
// both buffers, so unsent bytes move along and are written by the new owner.
File& File::operator=(File&& other) noexcept {
  if (this != &other) {
    Close();
    fd_ = other.fd_;
    name_ = std::move(other.name_);
    mode_ = other.mode_;
    recordLength_ = other.recordLength_;
    inputEnded_ = other.inputEnded_;
    position_ = other.position_;
    readBlock_ = std::move(other.readBlock_);
    // The block itself has moved away, so the source must not claim to have bytes in it.
    readEnd_ = std::exchange(other.readEnd_, 0);
    readPos_ = other.readPos_;
    writeBuffer_ = std::move(other.writeBuffer_);
    writeError_ = other.writeError_;
    partStart_ = other.partStart_;
    partLength_ = other.partLength_;
    openedSize_ = other.openedSize_;
    // Ownership ends here: without this both objects would close the same descriptor.
    other.fd_ = -1;
  }
  return *this;
}

int File::OpenNew(const std::string& hostPath) {
  return OpenWithFlags(hostPath, FileMode::kOutput, O_WRONLY | O_CREAT | O_EXCL, kDefaultRecordLength);
}

int File::Open(const std::string& hostPath, FileMode mode, int recordLength) {
  return OpenWithFlags(hostPath, mode, OpenFlags(mode), recordLength);
}

int File::OpenPart(const std::string& hostPath, FileMode mode, int64_t offset, int64_t length) {
  // Refused before OpenWithFlags runs, so a file already open in this object stays open.
  if (mode != FileMode::kInput && mode != FileMode::kBinary) return dos_error::kAccessDenied;
  int error = OpenWithFlags(hostPath, mode, O_RDONLY, kDefaultRecordLength);
  if (error == 0) {
    // Set after the open, because Adopt resets the part to the whole file.
    partStart_ = offset < 0 ? 0 : offset;
    partLength_ = length;
  }
  return error;
}

int File::OpenWithFlags(const std::string& hostPath, FileMode mode, int flags, int recordLength) {
  // The old file is closed even when the new open then fails.
  Close();
  int fd = open(hostPath.c_str(), flags | O_CLOEXEC, 0666);
  if (fd < 0) return OpenError(hostPath, errno);
  struct stat st;
  const bool known = fstat(fd, &st) == 0;
  // The kernel lets a directory be opened for reading, so it has to be turned away here.
  if (known && S_ISDIR(st.st_mode)) {
    close(fd);
    return dos_error::kAccessDenied;
  }
  Adopt(fd, known ? static_cast<int64_t>(st.st_size) : 0, hostPath, mode, recordLength);
  // Follows Adopt, which sets openedSize_ to -1. Only a regular file's size tells ReadAt where the
  // end is.
  if (known && S_ISREG(st.st_mode) && mode == FileMode::kInput) openedSize_ = static_cast<int64_t>(st.st_size);
  return 0;
}

bool File::OpenExisting(const std::string& hostPath, FileMode mode, int recordLength, bool readOnly) {
  Close();
  // Without O_CREAT a missing name fails instead of being made. O_TRUNC stays, so Output still
  // empties the file it finds.
  const int flags = readOnly ? O_RDONLY : OpenFlags(mode) & ~O_CREAT;
  int fd = open(hostPath.c_str(), flags | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat st;
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    close(fd);
    return false;
  }
  Adopt(fd, static_cast<int64_t>(st.st_size), hostPath, mode, recordLength);
  if (mode == FileMode::kInput) openedSize_ = static_cast<int64_t>(st.st_size);
  return true;
}

void File::Adopt(int fd, int64_t size, const std::string& hostPath, FileMode mode, int recordLength) {
  fd_ = fd;
  name_ = hostPath;
  mode_ = mode;
  recordLength_ = recordLength > 0 ? recordLength : kDefaultRecordLength;
  inputEnded_ = false;
  // Append counts from the old end: a file of 500 bytes starts at position 500, matching where
  // O_APPEND writes.
  position_ = mode == FileMode::kAppend ? size : 0;
  readEnd_ = 0;
  readPos_ = 0;
  writeBuffer_.clear();
  writeError_ = 0;
  partStart_ = 0;
  partLength_ = -1;
  openedSize_ = -1;
}

int File::Close() {
  if (fd_ < 0) return 0;
  // Flush needs the descriptor, so it goes first. Its error, or an earlier one kept in
  // writeError_, takes precedence over one from close.
  int error = Flush();
  if (close(fd_) != 0 && error == 0) error = DosErrorFromErrno(errno);
  fd_ = -1;
  readEnd_ = 0;
  readPos_ = 0;
  return error;
}

// Makes sure at least one unread byte is in readBlock_. False means the end, a closed file or an
// error alike; the callers cannot tell them apart.
bool File::FillReadBuffer() {
  if (fd_ < 0 || inputEnded_) return false;
  if (readPos_ < readEnd_) return true;
  // Pending bytes must be in the file before it is read, and Flush also moves position_ past them.
  // After a failed write this keeps failing.
  if (Flush() != 0) return false;
  size_t want = kBufferSize;
  if (partLength_ >= 0) {
    if (position_ >= partLength_) return false;
    // Stops at the end of the part, not of the host file: with a length of 100 and position 90, at
    // most 10 bytes are asked for.
    want = static_cast<size_t>(std::min<int64_t>(static_cast<int64_t>(want), partLength_ - position_));
  }
  // Read into as it is, never zero-filled first.
  if (!readBlock_) readBlock_ = std::make_unique_for_overwrite<char[]>(kBufferSize);
  ssize_t n;
  do {
    n = pread(fd_, readBlock_.get(), want, partStart_ + position_);
  } while (n < 0 && errno == EINTR);
  if (n <= 0) {
    readEnd_ = 0;
    readPos_ = 0;
    return false;
  }
  readEnd_ = static_cast<size_t>(n);
  readPos_ = 0;
  return true;
}

void File::DropReadBuffer() {
  readEnd_ = 0;
  readPos_ = 0;
}

int File::PeekByte() {
  if (!FillReadBuffer()) return -1;
  char c = readBlock_[readPos_];
  // The Ctrl-Z is not consumed, and inputEnded_ makes each later refill return false, so text
  // behind it is not reached. In the other modes it is an ordinary byte.
  if (mode_ == FileMode::kInput && c == kCtrlZ) {
    inputEnded_ = true;
    return -1;
  }
  return static_cast<unsigned char>(c);
}

int File::ReadByte() {
  int byte = PeekByte();
  if (byte >= 0) {
    ++readPos_;
    ++position_;
  }
  return byte;
}

// Copies from the buffer in pieces and refills until size is met or nothing more comes, so a short
// count means the end or a failed read.
size_t File::Read(char* data, size_t size) {
  size_t done = 0;
  while (done < size) {
    if (!FillReadBuffer()) break;
    size_t n = std::min(size - done, readEnd_ - readPos_);
    if (mode_ == FileMode::kInput) {  // a text ends at a Ctrl-Z
      const void* ctrlZ = std::memchr(readBlock_.get() + readPos_, kCtrlZ, n);
      if (ctrlZ != nullptr) {
        // Cut to the bytes before the Ctrl-Z: from AB, Ctrl-Z, CD only AB is copied. The next
        // refill then fails and ends the loop.
        n = static_cast<size_t>(static_cast<const char*>(ctrlZ) - (readBlock_.get() + readPos_));
        inputEnded_ = true;
      }
    }
    std::memcpy(data + done, readBlock_.get() + readPos_, n);
    readPos_ += n;
    position_ += static_cast<int64_t>(n);
    done += n;
  }
  return done;
}

// Goes straight to the descriptor: bytes still in writeBuffer_ are not seen and a Ctrl-Z does not
// end it. Offsets count from the start of the part.
size_t File::ReadAt(int64_t offset, char* data, size_t size) const {
  if (fd_ < 0 || offset < 0) return 0;
  if (partLength_ >= 0) {
    if (offset >= partLength_) return 0;
    size = static_cast<size_t>(std::min<int64_t>(static_cast<int64_t>(size), partLength_ - offset));
  }
  size_t done = 0;
  while (done < size) {
    ssize_t n = pread(fd_, data + done, size - done, partStart_ + offset + static_cast<int64_t>(done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += static_cast<size_t>(n);
    // A short read that reached the size the file had at its open is its
    // end: no second read to be told so.
    if (done < size && openedSize_ >= 0 && partStart_ + offset + static_cast<int64_t>(done) >= openedSize_) break;
  }
  return done;
}

int File::Write(std::string_view bytes) {
  if (fd_ < 0) return dos_error::kInvalidHandle;
  if (mode_ == FileMode::kInput || partLength_ >= 0 || partStart_ > 0) return dos_error::kAccessDenied;
  if (writeError_) return writeError_;
  // position_ counts only bytes handed out, so dropping the read-ahead loses no place: the write
  // lands right after the last byte read.
  DropReadBuffer();
  writeBuffer_.append(bytes);
  // With 65530 bytes held, 10 more make 65540 and all of them are sent at once.
  if (writeBuffer_.size() >= kBufferSize) return Flush();
  return 0;
}

int File::WriteLine(std::string_view text) {
  int error = Write(text);
  return error ? error : Write("\r\n");
}

int File::Flush() {
  // With nothing to send, the kept error is still returned; this is how a failure reaches later
  // calls and Close.
  if (fd_ < 0 || writeBuffer_.empty()) return writeError_;
  int error = 0;
  if (mode_ == FileMode::kAppend || mode_ == FileMode::kOutput) {
    error = WriteAll(fd_, writeBuffer_.data(), writeBuffer_.size());
  } else {
    // Random and binary files write at the logical position.
    int64_t at = position_;
    const char* data = writeBuffer_.data();
    size_t left = writeBuffer_.size();
    while (left > 0 && error == 0) {
      ssize_t n = pwrite(fd_, data, left, at);
      if (n < 0) {
        // An interrupted call leaves error at 0 and is tried again; any other failure ends the
        // loop.
        if (errno != EINTR) error = DosErrorFromErrno(errno);
        continue;
      }
      data += n;
      left -= static_cast<size_t>(n);
      at += n;
    }
  }
  // Done on failure too: the buffer is given up, not sent again, and position_ moves as if it had
  // been written.
  position_ += static_cast<int64_t>(writeBuffer_.size());
  writeBuffer_.clear();
  if (error) writeError_ = error;
  return error;
}

int File::Sync() {
  int error = Flush();
  if (error == 0 && fd_ >= 0 && fsync(fd_) != 0) error = DosErrorFromErrno(errno);
  return error;
}

void File::TakeAccessOf(const File& original) {
  struct stat st;
  if (fd_ < 0 || original.fd_ < 0 || fstat(original.fd_, &st) != 0) return;
  // The owner before the bits: a change of owner clears set-id bits. Where
  // the owner cannot be given, the group alone may be, and no set-id bit
  // is given to a file of another owner than the original's.
  if (fchown(fd_, st.st_uid, st.st_gid) != 0) {
    // The file keeps its present owner, so the set-id bits are removed before fchmod applies the
    // mode.
    st.st_mode &= static_cast<mode_t>(~(S_ISUID | S_ISGID));
    (void)!fchown(fd_, static_cast<uid_t>(-1), st.st_gid);
  }
  (void)!fchmod(fd_, st.st_mode & 07777);
}

bool File::ReadRecord(int64_t number, std::string* record) {
  // Filled with blanks first, so whatever the file cannot supply stays blank, also on an early
  // return.
  record->assign(static_cast<size_t>(recordLength_), ' ');
  if (fd_ < 0 || number < 1 || Flush() != 0) return false;
  DropReadBuffer();
  int64_t at = (number - 1) * recordLength_;
  size_t got = 0;
  while (got < record->size()) {
    ssize_t n = pread(fd_, record->data() + got, record->size() - got, at + static_cast<int64_t>(got));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    got += static_cast<size_t>(n);
  }
  // Stands after the bytes really read: record 3 of 128 bytes starts at 256 and leaves 384, or 300
  // when only 44 bytes were there.
  position_ = at + static_cast<int64_t>(got);
  return got == record->size();
}

int File::WriteRecord(int64_t number, std::string_view data) {
  if (fd_ < 0) return dos_error::kInvalidHandle;
  if (mode_ == FileMode::kInput || partLength_ >= 0 || partStart_ > 0) return dos_error::kAccessDenied;
  if (number < 1) return dos_error::kInvalidFunction;
  // Earlier bytes go out at their own position before position_ is set to the record; an error
  // kept from before also stops the call here.
  int error = Flush();
  if (error) return error;
  std::string record(data.substr(0, static_cast<size_t>(recordLength_)));
  // Each record fills its slot exactly: with a length of 4, AB becomes AB and two blanks, and
  // ABCDEF was cut to ABCD above.
  record.resize(static_cast<size_t>(recordLength_), ' ');
  position_ = (number - 1) * recordLength_;
  DropReadBuffer();
  writeBuffer_ = std::move(record);
  return Flush();
}

int File::CopyFrom(File& source, int64_t offset, int64_t length) {
  if (fd_ < 0 || source.fd_ < 0) return dos_error::kInvalidHandle;
  if (mode_ != FileMode::kOutput && mode_ != FileMode::kBinary) return dos_error::kAccessDenied;
  // Text written earlier must come before the copied bytes, and position_ is the place to copy to
  // only once the buffer is out.
  if (int error = Flush()) return error;
  if (offset < 0 || length < 0) return dos_error::kGeneralFailure;
  if (source.partLength_ >= 0 && offset + length > source.partLength_) return dos_error::kGeneralFailure;
  int64_t copied = 0;
  int error = KernelCopy(source.fd_, source.partStart_ + offset, fd_, position_, length, &copied);
  // Counts what did arrive, even when the copy failed part of the way.
  position_ += copied;
  // Output mode writes at the descriptor's offset: it follows the copy.
  if (mode_ == FileMode::kOutput && lseek(fd_, position_, SEEK_SET) < 0 && error == 0) error = DosErrorFromErrno(errno);
  if (error == 0 && copied != length) error = dos_error::kGeneralFailure;
  if (error) writeError_ = error;
  return error;
}

int File::Seek(int64_t offset) {
  if (fd_ < 0) return dos_error::kInvalidHandle;
  // Pending bytes belong to the old position, so they are sent before it changes. The move happens
  // even when that fails.
  int error = Flush();
  DropReadBuffer();
  position_ = offset < 0 ? 0 : offset;
  return error;
}

int64_t File::Position() const {
  return position_ + static_cast<int64_t>(writeBuffer_.size());
}

int64_t File::Size() const {
  if (fd_ < 0) return 0;
  if (partLength_ >= 0) return partLength_;
  struct stat st;
  if (fstat(fd_, &st) != 0) return 0;
  int64_t size = static_cast<int64_t>(st.st_size) - partStart_;
  // Pending bytes may overwrite old ones instead of adding to the file. For 100 bytes on disk and
  // 20 pending, position 90 gives 110, while position 10 gives 100.
  if (mode_ == FileMode::kBinary || mode_ == FileMode::kRandom) {
    int64_t end = position_ + static_cast<int64_t>(writeBuffer_.size());
    return std::max(size, end);
  }
  return size + static_cast<int64_t>(writeBuffer_.size());
}

int File::Lock() {
  if (fd_ < 0) return dos_error::kInvalidHandle;
  int result;
  do {
    result = flock(fd_, LOCK_EX);
  } while (result != 0 && errno == EINTR);
  return result == 0 ? 0 : DosErrorFromErrno(errno);
}

bool File::TryLock() {
  if (fd_ < 0) return false;
  int result;
  do {
    // LOCK_NB makes a lock held elsewhere an immediate failure, so false covers that and other
    // errors alike.
    result = flock(fd_, LOCK_EX | LOCK_NB);
  } while (result != 0 && errno == EINTR);
  return result == 0;
}

bool File::IsAt(const std::string& hostPath) const {
  struct stat mine;
  struct stat there;
  if (fd_ < 0 || fstat(fd_, &mine) != 0 || stat(hostPath.c_str(), &there) != 0) return false;
  // An inode number is unique only within its device, so both must match. A renamed file still
  // matches under its new name.
  return mine.st_dev == there.st_dev && mine.st_ino == there.st_ino;
}

int MakeHostDirectory(const std::string& hostPath) {
  // The attempt itself is the test, so two programs making the same directory at once both get 0.
  if (mkdir(hostPath.c_str(), 0777) == 0 || errno == EEXIST) return 0;
  return DosErrorFromErrno(errno);
}

}  // namespace kesl::host
