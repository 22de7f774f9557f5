// Copying bytes between two open files inside the kernel: the file system
// shares whole blocks where it can (a reflink clone on xfs, btrfs and the
// like), copy_file_range moves the rest without passing them through the
// program, and plain reads and writes do where neither works (another
// file system, a pipe). Memory stays the same whatever the length.
#pragma once

#include <cstdint>

namespace kesl::host {

// Copies `length` bytes (-1: up to the end of the input) from descriptor
// `in` at inOffset to descriptor `out` at outOffset. Neither descriptor's
// own file offset is used or moved (but a pipe's or FIFO's, which has no
// offsets, is read or written as it comes). Returns 0, or the DOS error number of
// the read or write that failed (the output may then hold part of the
// bytes). *copied, when given, gets the number of bytes copied; an input
// that ends early stops the copy without an error, *copied telling.
int KernelCopy(int in, int64_t inOffset, int out, int64_t outOffset, int64_t length, int64_t* copied = nullptr);

}  // namespace kesl::host
