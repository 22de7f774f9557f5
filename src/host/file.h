// An open file in one of the five modes the system's programs open files in:
//   Input  "I"  read text; input ends at the end of the file or at a Ctrl-Z
//   Output "O"  write text, replacing the file
//   Append "A"  write text after the old end (the file is made when missing)
//   Random "R"  fixed records of recordLength bytes, read and written by number
//   Binary "B"  bytes at any position, read and written
// Text is written with CR LF line ends. Data are buffered and reach the file
// at Flush and Close; a failed write is reported by the call that wrote it
// or by the Flush/Close that sent it, never lost silently.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <memory>

#include "host/byte_input.h"

namespace kesl::host {

enum class FileMode { kInput, kOutput, kAppend, kRandom, kBinary };

// "I", "O", "A", "R", "B" (either case); nullopt for any other letter.
std::optional<FileMode> FileModeFromLetter(std::string_view letter);

class File final : public ByteInput {
 public:
  static constexpr int kDefaultRecordLength = 128;

  File() = default;
  ~File() override;
  File(File&& other) noexcept;
  File& operator=(File&& other) noexcept;
  File(const File&) = delete;
  File& operator=(const File&) = delete;

  // Opens a host path. Returns 0 or the DOS error number (2 missing file,
  // 3 missing directory, 5 access denied or a directory, ...). Any file this
  // object had open is closed first.
  [[nodiscard]] int Open(const std::string& hostPath, FileMode mode, int recordLength = kDefaultRecordLength);
  // Opens an existing regular file of a host path as Open does, but only
  // when it is there by exactly that name and its last component is no
  // symbolic link: nothing is made; with `readOnly` it is opened for
  // reading only, as OpenPart opens it. False when it is not so opened
  // (the object is then closed), whatever the reason: Open tells the error.
  bool OpenExisting(const std::string& hostPath, FileMode mode, int recordLength = kDefaultRecordLength,
                    bool readOnly = false);
  // Makes a new file for writing, in one step that fails with 80 (file
  // exists) when the name is taken: two programs can never both make it.
  [[nodiscard]] int OpenNew(const std::string& hostPath);
  // Opens a host file for reading only, in mode Input or Binary, as the
  // `length` bytes from `offset` on (the rest of the file for -1): a file
  // inside a disc image reads as a file of its own. Writes fail with 5.
  [[nodiscard]] int OpenPart(const std::string& hostPath, FileMode mode, int64_t offset = 0, int64_t length = -1);
  bool is_open() const { return fd_ >= 0; }
  FileMode mode() const { return mode_; }

  // Writes out what is buffered and closes. Returns 0 or the DOS error of
  // the last write.
  int Close();

  // Reading (Input and Binary): -1 at the end; in Input mode a Ctrl-Z ends the input.
  int PeekByte() override;
  int ReadByte() override;
  // Up to size bytes; 0 at the end.
  size_t Read(char* data, size_t size);
  // Binary: up to size bytes at offset, by one read of the host file, not
  // through the buffer and without moving the position; fewer only at the
  // end of the file (0 past it, or on a failed read).
  size_t ReadAt(int64_t offset, char* data, size_t size) const;

  // Writing (Output, Append, Binary). Returns 0 or the DOS error number; the
  // first error also stays with the file, and Close returns it.
  int Write(std::string_view bytes);
  int WriteLine(std::string_view text);  // text + CR LF
  int Flush();                           // buffered data to the file
  [[nodiscard]] int Sync();                            // Flush, then to the disk (fsync)
  // Writing (Output, Binary): appends bytes [offset, offset + length) of
  // `source` (open for reading; its own position is left) at this file's
  // position by the kernel (kernel_copy.h), and moves the position past
  // them. Returns 0 when all of them were copied; the DOS error of a failed
  // read or write, or 31 (general failure) when the source ends first.
  [[nodiscard]] int CopyFrom(File& source, int64_t offset, int64_t length);

  // Gives this file the owner, group and permission bits of `original`
  // (both open), each as far as the process may change it: a file that
  // takes another's place keeps what the sysop had set. What cannot be
  // changed (another user's owner, a file system without modes) is left.
  void TakeAccessOf(const File& original);

  // Random access: record numbers count from 1. A record read past the end
  // of the file comes back blank-filled and the call returns false.
  bool ReadRecord(int64_t number, std::string* record);
  int WriteRecord(int64_t number, std::string_view data);  // blank-padded or cut to the length
  int recordLength() const { return recordLength_; }

  // Binary positions count from 0.
  [[nodiscard]] int Seek(int64_t offset);
  int64_t Position() const;
  int64_t Size() const;

  int fd() const { return fd_; }
  // The name the file was opened by (the DOS path through a FileSystem).
  std::string SourceName() const override { return name_; }
  void set_name(std::string name) { name_ = std::move(name); }

  // An exclusive advisory lock (flock) on this open file, held until the
  // file is closed. It belongs to this open of the file: another open, in
  // this process or another, cannot take it meanwhile, and a child started
  // by the program never keeps it (the descriptor closes on exec). Lock
  // waits for it and returns 0 or the DOS error; TryLock returns at once,
  // true when this file now holds it.
  [[nodiscard]] int Lock();
  bool TryLock();
  // True when hostPath is this very open file (the same file on the disk,
  // not merely one of the same name).
  bool IsAt(const std::string& hostPath) const;

 private:
  int OpenWithFlags(const std::string& hostPath, FileMode mode, int flags, int recordLength);
  // Takes an open descriptor of a file that is no directory, `size` bytes long.
  void Adopt(int fd, int64_t size, const std::string& hostPath, FileMode mode, int recordLength);
  bool FillReadBuffer();
  void DropReadBuffer();

  int fd_ = -1;
  std::string name_;
  FileMode mode_ = FileMode::kInput;
  int recordLength_ = kDefaultRecordLength;
  bool inputEnded_ = false;  // Ctrl-Z seen in Input mode
  int64_t position_ = 0;     // logical position of the next byte read or written
  std::unique_ptr<char[]> readBlock_;  // kBufferSize bytes once a read needs them
  size_t readEnd_ = 0;                 // the bytes of readBlock_ read from the file
  size_t readPos_ = 0;
  std::string writeBuffer_;
  int writeError_ = 0;
  int64_t partStart_ = 0;  // where the file's first byte lies in the host file
  int64_t partLength_ = -1;  // the file's length when it is a part, else -1
  int64_t openedSize_ = -1;  // an input file's size at its open (a regular file), else -1
};

// Makes the directory at a host path unless it is there already; 0, or the
// DOS error that kept it from being made.
int MakeHostDirectory(const std::string& hostPath);

}  // namespace kesl::host
