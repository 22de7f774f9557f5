/*
 * Exercises File on host paths, without drive mapping: opening in the DOS modes, text lines,
 * fixed-length records, positioned access and the DOS error numbers of failures. The tests usually
 * write through File, close it so that nothing stays buffered, and then compare the raw bytes on
 * disk. Reading tests go the other way, from bytes placed by ScratchDir.
 */
#include "host/file.h"

#include <gtest/gtest.h>

#include "host/dos_error.h"
#include "support/scratch_dir.h"

namespace kesl::host {
namespace {

using kesl::testing::ScratchDir;

// c is an int because ReadByte returns -1 at the end; stored in a char, a byte of 0xFF could not
// be told from it.
std::string ReadAll(File& file) {
  std::string out;
  for (int c; (c = file.ReadByte()) >= 0;) out += static_cast<char>(c);
  return out;
}

TEST(File, ModeLetters) {
  EXPECT_EQ(FileModeFromLetter("I"), FileMode::kInput);
  EXPECT_EQ(FileModeFromLetter("o"), FileMode::kOutput);
  EXPECT_EQ(FileModeFromLetter("A"), FileMode::kAppend);
  EXPECT_EQ(FileModeFromLetter("R"), FileMode::kRandom);
  EXPECT_EQ(FileModeFromLetter("B"), FileMode::kBinary);
  // Only a single known letter is taken, in either case. An empty string or a longer one such as
  // "IO" gives no mode, even if it starts with a valid letter.
  for (const char* bad : {"", "X", "IO", "U"}) EXPECT_FALSE(FileModeFromLetter(bad).has_value()) << bad;
}

TEST(File, OutputReplacesAppendAddsAndTextLinesEndInCrLf) {
  ScratchDir dir;
  std::string path = dir.Write("LOG.TXT", "old content\r\n").string();
  File file;
  ASSERT_EQ(file.Open(path, FileMode::kOutput), 0);
  EXPECT_EQ(file.WriteLine("first"), 0);
  EXPECT_EQ(file.Close(), 0);
  EXPECT_EQ(ScratchDir::Read(path), "first\r\n");

  ASSERT_EQ(file.Open(path, FileMode::kAppend), 0);
  EXPECT_EQ(file.WriteLine("second"), 0);
  EXPECT_EQ(file.Close(), 0);
  EXPECT_EQ(ScratchDir::Read(path), "first\r\nsecond\r\n");

  std::string fresh = (dir.path() / "NEW.LOG").string();
  ASSERT_EQ(file.Open(fresh, FileMode::kAppend), 0);  // append makes a missing file
  file.WriteLine("x");
  file.Close();
  EXPECT_EQ(ScratchDir::Read(fresh), "x\r\n");
}

// Ctrl-Z (0x1A) ends text input, and ReadByte goes on returning -1 after it. Binary mode returns
// all 12 bytes: six before the mark, the mark, and five after it.
TEST(File, TextInputEndsAtCtrlZWhileBinaryKeepsEveryByte) {
  ScratchDir dir;
  std::string path = dir.Write("SCREEN.ANS", std::string("ab\r\ncd\x1A" "SAUCE", 12)).string();
  File text;
  ASSERT_EQ(text.Open(path, FileMode::kInput), 0);
  EXPECT_EQ(ReadAll(text), "ab\r\ncd");
  EXPECT_EQ(text.ReadByte(), -1);

  File binary;
  ASSERT_EQ(binary.Open(path, FileMode::kBinary), 0);
  char buffer[64];
  EXPECT_EQ(std::string(buffer, binary.Read(buffer, sizeof buffer)), std::string("ab\r\ncd\x1A" "SAUCE", 12));
}

// ReadAt gives what lies at the offset, fewer bytes only at the file's end;
// a file that grew after its open is read to its new end.
TEST(File, ReadAtGivesFewerBytesOnlyAtTheEnd) {
  ScratchDir dir;
  const std::string bytes = "0123456789";
  std::string path = dir.Write("DATA.LST", bytes).string();
  for (FileMode mode : {FileMode::kInput, FileMode::kBinary}) {
    File file;
    ASSERT_EQ(file.Open(path, mode), 0);
    struct Case {
      int64_t offset;
      size_t size;
      std::string read;
    } cases[] = {{0, 64, bytes}, {0, 4, "0123"}, {6, 64, "6789"}, {10, 64, ""}, {20, 4, ""}, {-1, 4, ""}};
    // The file holds 10 bytes, so 64 bytes asked for at offset 6 give the last four. An offset at
    // the end, past it or below zero reads nothing.
    for (const Case& c : cases) {
      char buffer[64];
      EXPECT_EQ(std::string(buffer, file.ReadAt(c.offset, buffer, c.size)), c.read) << c.offset << " " << c.size;
    }
  }
  File grown;
  ASSERT_EQ(grown.Open(path, FileMode::kInput), 0);
  // The file grows to 13 bytes while open, so offset 8 now gives five bytes. A size remembered
  // from the open would give only two.
  dir.Write("DATA.LST", bytes + "ABC");
  char buffer[64];
  EXPECT_EQ(std::string(buffer, grown.ReadAt(8, buffer, sizeof buffer)), "89ABC");
}

TEST(File, RandomRecordsArePaddedAndReadByNumber) {
  ScratchDir dir;
  std::string path = (dir.path() / "TAGED.NUM").string();
  File file;
  // The last argument is the record length. Records count from 1, so record n starts at byte (n -
  // 1) * 6.
  ASSERT_EQ(file.Open(path, FileMode::kRandom, 6), 0);
  // Record 2 goes in first, at byte 6. Were record 1 then not cut to "123456", its last four bytes
  // would overwrite the start of record 2.
  EXPECT_EQ(file.WriteRecord(2, "22"), 0);
  EXPECT_EQ(file.WriteRecord(1, "1234567890"), 0);  // cut to the record length
  std::string record;
  EXPECT_TRUE(file.ReadRecord(2, &record));
  EXPECT_EQ(record, "22    ");
  EXPECT_FALSE(file.ReadRecord(3, &record));  // past the end: blank, and said so
  // The caller's string is filled with blanks even when ReadRecord returns false, so nothing of
  // the previous record remains in it.
  EXPECT_EQ(record, "      ");
  file.Close();
  EXPECT_EQ(ScratchDir::Read(path), "12345622    ");

  ASSERT_EQ(file.Open(path, FileMode::kRandom, 6), 0);  // reopening keeps the records
  EXPECT_TRUE(file.ReadRecord(1, &record));
  EXPECT_EQ(record, "123456");
}

TEST(File, BinaryWritesAtThePositionAndReadsBack) {
  ScratchDir dir;
  std::string path = dir.Write("DATA.BIN", "0123456789").string();
  File file;
  ASSERT_EQ(file.Open(path, FileMode::kBinary), 0);
  ASSERT_EQ(file.Seek(4), 0);
  // Reading and writing share one position: two bytes written at 4 move it to 6, where ReadByte
  // then finds '6'. The size stays 10 because the bytes are overwritten, not inserted.
  EXPECT_EQ(file.Write("ab"), 0);
  EXPECT_EQ(file.Position(), 6);
  EXPECT_EQ(file.ReadByte(), '6');
  EXPECT_EQ(file.Size(), 10);
  file.Close();
  EXPECT_EQ(ScratchDir::Read(path), "0123ab6789");
}

TEST(File, OpenFailuresCarryDosErrorNumbers) {
  ScratchDir dir;
  std::filesystem::create_directory(dir.path() / "SUB");
  File file;
  EXPECT_EQ(file.Open((dir.path() / "MISSING.TXT").string(), FileMode::kInput), dos_error::kFileNotFound);
  EXPECT_EQ(file.Open((dir.path() / "NODIR/X.TXT").string(), FileMode::kOutput), dos_error::kPathNotFound);
  EXPECT_EQ(file.Open((dir.path() / "SUB").string(), FileMode::kInput), dos_error::kAccessDenied);
  // The same object met three failed opens, and none may leave it open.
  EXPECT_FALSE(file.is_open());
}

TEST(File, OpenNewRefusesATakenName) {
  ScratchDir dir;
  std::string path = (dir.path() / "MUOL.LOK").string();
  File first, second;
  EXPECT_EQ(first.OpenNew(path), 0);
  // first still holds the file open here, but the name alone is enough to refuse it.
  EXPECT_EQ(second.OpenNew(path), dos_error::kFileExists);
}

TEST(File, AWriteToAFullDiskIsReported) {
  File file;
  // /dev/full is a Linux device that opens normally and fails writes with "no space left".
  ASSERT_EQ(file.Open("/dev/full", FileMode::kAppend), 0);
  int error = file.WriteLine("lost?");
  // A buffered write may seem to succeed and fail only when flushed, so the error may come from
  // either call, but it must not be lost.
  if (error == 0) error = file.Close();
  EXPECT_EQ(error, dos_error::kDiskFull);
}

}  // namespace
}  // namespace kesl::host
