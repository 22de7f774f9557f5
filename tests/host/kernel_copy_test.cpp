// The kernel copy: ranges at any offsets, to the end of the input, from a
// file that tells no size (which the kernel's copy passes over and plain
// reads and writes take), a FIFO, and an input that ends early; File::CopyFrom on top of it.
#include "host/kernel_copy.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <string>

#include "host/dos_error.h"
#include "host/file.h"
#include "support/scratch_dir.h"

namespace kesl::host {
namespace {

std::string Bytes(size_t n) {
  std::string bytes(n, '\0');
  for (size_t i = 0; i < n; ++i) bytes[i] = static_cast<char>((i * 7919 + i / 4096) & 0xFF);
  return bytes;
}

class KernelCopyTest : public ::testing::Test {
 protected:
  int OpenIn(const std::string& name, const std::string& bytes) {
    return open(dir_.Write(name, bytes).c_str(), O_RDONLY | O_CLOEXEC);
  }
  int OpenOut(const std::string& name) {
    return open((dir_.path() / name).c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  }
  std::string Read(const std::string& name) { return testing::ScratchDir::Read(dir_.path() / name); }
  testing::ScratchDir dir_;
};

TEST_F(KernelCopyTest, RangesArriveByteForByte) {
  const std::string source = Bytes(3 * 65536 + 123);
  struct Case {
    int64_t from, length, to;
  } cases[] = {
      {0, static_cast<int64_t>(source.size()), 0},  // the whole file
      {0, -1, 0},                                   // up to its end
      {4096, 8192, 0},                              // whole blocks
      {4096, 8192 + 17, 4096},                      // whole blocks and a part block
      {1, 70000, 3},                                // nothing aligned
      {65536 * 3, -1, 100},                         // the last part block
      {10, 0, 0},                                   // nothing
  };
  for (const Case& c : cases) {
    int in = OpenIn("IN.BIN", source);
    int out = OpenOut("OUT.BIN");
    ASSERT_GE(in, 0);
    ASSERT_GE(out, 0);
    int64_t copied = -1;
    EXPECT_EQ(KernelCopy(in, c.from, out, c.to, c.length, &copied), 0);
    const std::string expected = std::string(static_cast<size_t>(c.to), '\0') +
                                 source.substr(static_cast<size_t>(c.from), c.length < 0 ? std::string::npos
                                                                                          : static_cast<size_t>(c.length));
    EXPECT_EQ(copied, static_cast<int64_t>(expected.size()) - c.to) << c.from << "+" << c.length;
    EXPECT_EQ(lseek(in, 0, SEEK_CUR), 0);  // the descriptors' own offsets stay
    EXPECT_EQ(lseek(out, 0, SEEK_CUR), 0);
    close(in);
    close(out);
    EXPECT_EQ(Read("OUT.BIN"), expected) << c.from << "+" << c.length << " at " << c.to;
  }
}

TEST_F(KernelCopyTest, AFileWithoutASizeAndAnInputThatEndsEarly) {
  const std::string source = Bytes(100000);
  // A file that tells no size, which the kernel's copy passes over: read and written.
  std::string expected;
  {
    std::ifstream cmdline("/proc/self/cmdline", std::ios::binary);
    expected.assign(std::istreambuf_iterator<char>(cmdline), {});
  }
  ASSERT_FALSE(expected.empty());
  int proc = open("/proc/self/cmdline", O_RDONLY | O_CLOEXEC);
  int out = OpenOut("CMDLINE.BIN");
  int64_t copied = 0;
  EXPECT_EQ(KernelCopy(proc, 0, out, 0, -1, &copied), 0);
  close(proc);
  close(out);
  EXPECT_EQ(copied, static_cast<int64_t>(expected.size()));
  EXPECT_EQ(Read("CMDLINE.BIN"), expected);

  // A FIFO has no offsets: what comes is copied as it comes.
  const std::string fifo = (dir_.path() / "FIFO").string();
  ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
  int reader = open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  int writer = open(fifo.c_str(), O_WRONLY | O_CLOEXEC);
  ASSERT_EQ(write(writer, source.data(), 5000), 5000);  // within a FIFO's room
  close(writer);
  fcntl(reader, F_SETFL, 0);
  out = OpenOut("FROMFIFO.BIN");
  EXPECT_EQ(KernelCopy(reader, 0, out, 0, -1, &copied), 0);
  close(reader);
  close(out);
  EXPECT_EQ(copied, 5000);
  EXPECT_EQ(Read("FROMFIFO.BIN"), source.substr(0, 5000));

  // More asked for than there is: what there is, and the count tells.
  int in = OpenIn("SHORT.BIN", source.substr(0, 5000));
  out = OpenOut("OUT.BIN");
  EXPECT_EQ(KernelCopy(in, 1000, out, 0, 10000, &copied), 0);
  EXPECT_EQ(copied, 4000);
  close(in);
  close(out);
  EXPECT_EQ(Read("OUT.BIN"), source.substr(1000, 4000));
}

TEST_F(KernelCopyTest, FileCopyFromAppendsAtThePositionAndWritesGoOnAfterIt) {
  const std::string source = Bytes(200000);
  dir_.Write("SRC.BIN", source);
  for (FileMode mode : {FileMode::kOutput, FileMode::kBinary}) {
    File in;
    File out;
    ASSERT_EQ(in.Open((dir_.path() / "SRC.BIN").string(), FileMode::kBinary), 0);
    ASSERT_EQ(out.Open((dir_.path() / "DST.BIN").string(), mode), 0);
    ASSERT_EQ(out.Write("head"), 0);  // still in the write buffer
    EXPECT_EQ(out.CopyFrom(in, 5, 150000), 0);
    EXPECT_EQ(out.Position(), 4 + 150000);
    ASSERT_EQ(out.Write("tail"), 0);
    EXPECT_EQ(out.CopyFrom(in, 199990, 20), dos_error::kGeneralFailure);  // the source ends first
    out.Close();
    const std::string written = Read("DST.BIN");
    EXPECT_EQ(written.substr(0, 4 + 150000 + 4), "head" + source.substr(5, 150000) + "tail");
    EXPECT_EQ(in.Position(), 0);  // the source's own position stays
  }
}

}  // namespace
}  // namespace kesl::host
