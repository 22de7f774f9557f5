#include "tools/zip_comment.h"

#include <string>
#include <vector>

#include "host/dos_error.h"
#include "host/file.h"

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

// One pass over the archive into the temporary file.
class Walk {
 public:
  Walk(host::File& in, host::File& out) : in_(in), out_(out), buffer_(kLargestPiece) {}

  ZipCommentResult Run(std::string_view comment) {
    for (;;) {
      recordStart_ = in_.Position();
      uint32_t signature = 0;
      if (!CopyField(4, &signature)) return Failed();
      switch (signature) {
        case kLocalHeader:
          if (!CopyLocalRecord()) return Failed();
          break;
        case kCentralHeader:
          if (!CopyCentralRecord()) return Failed();
          break;
        case kEndRecord:
          if (!Copy(16)) return Failed();
          if (!Write(LittleEndian16(comment.size())) || !Write(comment)) return Failed();
          return Stop(ZipCommentOutcome::kWritten);
        default:
          return Stop(ZipCommentOutcome::kUnknownRecord);
      }
    }
  }

 private:
  // Version, flags, method, time, date, CRC-32; the sizes and the name and
  // extra-field lengths; then data, name and extra field in pieces.
  bool CopyLocalRecord() {
    uint32_t compressed = 0, name = 0, extra = 0;
    if (!Copy(14) || !CopyField(4, &compressed) || !Copy(4) || !CopyField(2, &name) || !CopyField(2, &extra))
      return false;
    int64_t n = int64_t{static_cast<int32_t>(compressed)} + static_cast<int16_t>(name) + static_cast<int16_t>(extra);
    if (n < 0) return BadLength();
    for (; n > static_cast<int64_t>(kLocalPiece); n -= static_cast<int64_t>(kLocalPiece))
      if (!Copy(kLocalPiece)) return false;
    return Copy(static_cast<std::size_t>(n));
  }

  // The fixed fields, then the name, extra-field and comment lengths, then
  // disk number, attributes, offset, name, extra field and comment at once.
  bool CopyCentralRecord() {
    uint32_t name = 0, extra = 0, fileComment = 0;
    if (!Copy(24) || !CopyField(2, &name) || !CopyField(2, &extra) || !CopyField(2, &fileComment)) return false;
    int64_t n = int64_t{static_cast<int16_t>(name)} + static_cast<int16_t>(extra) +
                static_cast<int16_t>(fileComment) + kCentralTail;
    if (n < kCentralTail || n > static_cast<int64_t>(kLargestPiece)) return BadLength();
    return Copy(static_cast<std::size_t>(n));
  }

  // Reads k bytes and writes them; false when fewer came or writing failed.
  bool Copy(std::size_t k) {
    std::size_t got = in_.Read(buffer_.data(), k);
    return Write(std::string_view(buffer_.data(), got)) && got == k;
  }

  bool CopyField(std::size_t k, uint32_t* value) {
    if (!Copy(k)) return false;
    *value = 0;
    for (std::size_t i = k; i-- > 0;) *value = (*value << 8) | static_cast<unsigned char>(buffer_[i]);
    return true;
  }

  bool Write(std::string_view bytes) {
    if (error_ == 0) error_ = out_.Write(bytes);
    return error_ == 0;
  }

  bool BadLength() {
    badLength_ = true;
    return false;
  }

  ZipCommentResult Failed() {
    if (error_) return Stop(ZipCommentOutcome::kFileError);
    if (badLength_) return Stop(ZipCommentOutcome::kBadLength);
    return Stop(ZipCommentOutcome::kArchiveEnds);
  }

  ZipCommentResult Stop(ZipCommentOutcome outcome) const {
    ZipCommentResult result;
    result.outcome = outcome;
    result.error = error_;
    result.offset = outcome == ZipCommentOutcome::kArchiveEnds ? in_.Position() : recordStart_;
    return result;
  }

  host::File& in_;
  host::File& out_;
  std::vector<char> buffer_;
  int64_t recordStart_ = 0;
  int error_ = 0;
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
  host::File out;
  // Output mode empties a leftover file: none of its bytes reaches the new archive.
  if (int error = files.Open(temporary.hostPath, host::FileMode::kOutput, &out))
    return Outcome(ZipCommentOutcome::kFileError, error);

  ZipCommentResult result = Walk(in, out).Run(comment);
  // The new archive keeps the sysop's owner and permission bits.
  if (result.ok()) out.TakeAccessOf(in);
  in.Close();
  if (result.ok()) {
    // On the disk before it takes the archive's place.
    int error = out.Sync();
    int closeError = out.Close();
    if (error == 0) error = closeError;
    if (error == 0) error = files.Replace(temporary.hostPath, archive.hostPath);
    if (error) result = Outcome(ZipCommentOutcome::kFileError, error);
  }
  if (!result.ok()) {
    out.Close();
    files.Delete(temporary.hostPath);
  }
  return result;
}

}  // namespace kesl::tools
