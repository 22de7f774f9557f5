// Downloads: the transfer-time estimate, sending the tagged files through
// the Zmodem sender (DSZ, or sz of lrzsz in its place), and the archive view
// through the archive lister (PKUNZIP -v, or unzip -v).
#pragma once

#include <cstdint>
#include <string>
#include <utility>

#include "door/door.h"

namespace kesl::door {

// True when an archive listed in dirPath under name (both as listed, blanks
// around allowed) is a file of that directory: the name is a plain DOS name
// and the directory path leads only down from its drive root. Anything
// else names no file and is reported as a missing one.
bool IsListedArchive(const std::string& dirPath, const std::string& name);

// The error-log line and the message of a file to send that is not there:
// "<path> Not Exist.".
void ReportMissingArchive(Door& door, const std::string& path);

// The copy of the file in hand in the node directory, deleted when the
// holder goes, for a remote caller: a carrier loss that any output notices
// ends the call by unwinding, and no later call would remove the copy. A
// local call keeps its copies.
class NodeCopy {
 public:
  NodeCopy(Door& door, std::string path) : door_(door), path_(std::move(path)) {}
  ~NodeCopy() {
    if (door_.kit.state.connectRate != 0) door_.kit.files.Delete(path_);
  }
  NodeCopy(const NodeCopy&) = delete;
  NodeCopy& operator=(const NodeCopy&) = delete;

  const std::string& path() const { return path_; }

 private:
  Door& door_;
  std::string path_;
};

// The line speed of transfers: connectRate, or 14400 on a local call.
int32_t TransferLineSpeed(const Door& door);

// The minutes `bytes` take at the line speed, in number text form cut to two
// decimals (" 11.57"); " .04" for a file too small for that form.
std::string EstimateMinutes(const Door& door, int32_t bytes);

// What the Zmodem sender made of a file, by its exit status.
enum class SendOutcome {
  kDelivered,     // it ended with status 0: the caller has the file
  kNotDelivered,  // it failed: no Zmodem on the caller's side, an abort, no caller line
  kNotStarted,    // it could not be started at all
};

// What happened when the Zmodem sender ran.
struct SendResult {
  SendOutcome outcome;
  bool callerHungUp;  // a remote caller's carrier was gone when the sender ended
};

// The Zmodem sender on path through the command interpreter (its error
// output and a failing status go to the error log); when it could not be
// started the caller is told. A hang-up is logged as well.
SendResult RunZmodemSender(Door& door, const std::string& path);

// The refusal of a file of `bytes` that takes `minutes` when it does not fit
// the minutes left or the byte allowance (the time is judged first); "" when
// it fits.
std::string TransferRefusal(double minutes, float minutesLeft, int32_t bytes, int32_t byteLimit);

// Runs "DSZ port N ha both sz -r " + path through the command interpreter;
// a remote caller's carrier lost meanwhile ends the door as any carrier loss.
SendOutcome SendWithZmodem(Door& door, const std::string& path);

// Writes the board's comment into a ZIP copy with RAVENTOL; a failure is
// logged and the copy goes out as it is.
void CommentArchive(Door& door, const std::string& path);

// Key D of the file menu: every tag copied to the node directory, commented,
// checked against time and allowance, sent; the tag files deleted. Only a
// file the sender delivered is logged as a download. Returns the bytes
// tagged for the files delivered, which the allowance is charged.
int32_t TransferTaggedFiles(Door& door);

}  // namespace kesl::door
