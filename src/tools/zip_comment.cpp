#include "tools/zip_comment.h"

#include <string>

#include "host/dos_error.h"
#include "host/file.h"
#include "host/held_file.h"

namespace kesl::tools {

namespace {

constexpr uint32_t kLocalHeader = 0x04034B50;
constexpr uint32_t kCentralHeader = 0x02014B50;
constexpr uint32_t kEndRecord = 0x06054B50;
// The largest piece copied at once: a central directory record's tail.
constexpr std::size_t kLargestPiece = 32767;
// A central record's fixed bytes after its three length fields.
constexpr int64_t kCentralTail = 12;

std::string DirectoryOf(const std::string& hostPath) {
  std::size_t slash = hostPath.find_last_of('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : hostPath.substr(0, slash);
}

std::string LittleEndian16(std::size_t value) {
  return {static_cast<char>(value & 0xFF), static_cast<char>((value >> 8) & 0xFF)};
}

// One pass over the archive's record headers: only they are read; what
// lies between them is stepped over, to be copied by the kernel after.
class Walk {
 public:
  explicit Walk(const host::File& in) : in_(in), size_(in.Size()) {}

  // On kWritten, *kept is the length of the archive's part that the new
  // archive keeps: everything before the old comment length field.
  ZipCommentResult Run(int64_t* kept) {
    for (;;) {
      recordStart_ = place_;
      // The signature and the fixed part of the longest header, at once.
      char header[4 + 24 + 6];
      const std::size_t got = in_.ReadAt(place_, header, sizeof header);
      if (got < 4) return Ends(got);
      switch (Field(header, 0, 4)) {
        case kLocalHeader:
          if (got < 30) return Ends(got);
          if (!StepOverLocalRecord(header)) return Failed();
          break;
        case kCentralHeader:
          if (got < 34) return Ends(got);
          if (!StepOverCentralRecord(header)) return Failed();
          break;
        case kEndRecord:
          if (got < 20) return Ends(got);
          place_ += 20;
          *kept = place_;
          return Stop(ZipCommentOutcome::kWritten);
        default:
          return Stop(ZipCommentOutcome::kUnknownRecord);
      }
    }
  }

 private:
  static uint32_t Field(const char* header, std::size_t at, std::size_t k) {
    uint32_t value = 0;
    for (std::size_t i = at + k; i-- > at;) value = (value << 8) | static_cast<unsigned char>(header[i]);
    return value;
  }

  // Signature, version, flags, method, time, date, CRC-32; the sizes and the
  // name and extra-field lengths; then data, name and extra field.
  bool StepOverLocalRecord(const char* header) {
    const uint32_t compressed = Field(header, 18, 4);
    const uint32_t name = Field(header, 26, 2);
    const uint32_t extra = Field(header, 28, 2);
    place_ += 30;
    int64_t n = int64_t{static_cast<int32_t>(compressed)} + static_cast<int16_t>(name) + static_cast<int16_t>(extra);
    if (n < 0) return BadLength();
    return StepOver(n);
  }

  // The signature and fixed fields, the name, extra-field and comment
  // lengths, then disk number, attributes, offset, name, extra field and
  // comment: at most kLargestPiece bytes.
  bool StepOverCentralRecord(const char* header) {
    const uint32_t name = Field(header, 28, 2);
    const uint32_t extra = Field(header, 30, 2);
    const uint32_t fileComment = Field(header, 32, 2);
    place_ += 34;
    int64_t n = int64_t{static_cast<int16_t>(name)} + static_cast<int16_t>(extra) +
                static_cast<int16_t>(fileComment) + kCentralTail;
    if (n < kCentralTail || n > static_cast<int64_t>(kLargestPiece)) return BadLength();
    return StepOver(n);
  }

  // False, at the archive's end, when fewer than n bytes are left.
  bool StepOver(int64_t n) {
    if (n > size_ - place_) {
      place_ = size_;
      return false;
    }
    place_ += n;
    return true;
  }

  bool BadLength() {
    badLength_ = true;
    return false;
  }

  ZipCommentResult Ends(std::size_t got) {
    place_ += static_cast<int64_t>(got);
    return Stop(ZipCommentOutcome::kArchiveEnds);
  }

  ZipCommentResult Failed() { return Stop(badLength_ ? ZipCommentOutcome::kBadLength : ZipCommentOutcome::kArchiveEnds); }

  ZipCommentResult Stop(ZipCommentOutcome outcome) const {
    ZipCommentResult result;
    result.outcome = outcome;
    result.offset = outcome == ZipCommentOutcome::kArchiveEnds ? place_ : recordStart_;
    return result;
  }

  const host::File& in_;
  const int64_t size_;
  int64_t place_ = 0;
  int64_t recordStart_ = 0;
  bool badLength_ = false;
};

ZipCommentResult Outcome(ZipCommentOutcome outcome, int error = 0) {
  ZipCommentResult result;
  result.outcome = outcome;
  result.error = error;
  return result;
}

}  // namespace

ZipCommentResult WriteZipComment(host::FileSystem& files, std::string_view archivePath, std::string_view comment) {
  if (comment.size() > kMaxZipComment) return Outcome(ZipCommentOutcome::kCommentTooLong);
  // A binary open would make a missing archive.
  host::ResolvedPath archive = files.Resolve(archivePath);
  if (archive.hostPath.empty() || !archive.exists)
    return Outcome(ZipCommentOutcome::kArchiveMissing, archive.error ? archive.error : host::dos_error::kFileNotFound);
  host::File in;
  if (int error = files.Open(archive.hostPath, host::FileMode::kBinary, &in))
    return Outcome(ZipCommentOutcome::kFileError, error);

  // Beside the archive, so that the finished file can take its place in one rename.
  host::ResolvedPath temporary = files.Resolve(DirectoryOf(archive.hostPath) + "/" + kZipTemporaryName);
  if (temporary.hostPath == archive.hostPath)
    return Outcome(ZipCommentOutcome::kFileError, host::dos_error::kAccessDenied);
  // Held while the walk writes it: one of another program that is commenting
  // an archive of this directory now is not touched; a leftover of a run
  // that was stopped is removed (none of its bytes reaches the new archive).
  host::HeldFile out;
  int made = out.Make(files, temporary.hostPath);
  if (made) return Outcome(ZipCommentOutcome::kFileError, made);

  int64_t kept = 0;
  ZipCommentResult result = Walk(in).Run(&kept);
  if (result.ok()) {
    // The kept part by the kernel (shared blocks where the file system can), then the new tail.
    int error = out.file().CopyFrom(in, 0, kept);
    if (error == 0) error = out.file().Write(LittleEndian16(comment.size()));
    if (error == 0) error = out.file().Write(comment);
    if (error) {
      result.outcome = ZipCommentOutcome::kFileError;
      result.error = error;
    }
  }
  // The new archive keeps the sysop's owner and permission bits.
  if (result.ok()) out.file().TakeAccessOf(in);
  in.Close();
  if (result.ok()) {
    // On the disk before it takes the archive's place (PutInPlaceOf syncs it).
    int error = out.PutInPlaceOf(archive.hostPath);
    if (error == 0) error = out.Release();
    if (error) result = Outcome(ZipCommentOutcome::kFileError, error);
  }
  result.removedLeftover = out.removedLeftover();
  return result;  // a temporary file not put in place goes with `out`
}

}  // namespace kesl::tools
