/*
 * Sends files to the caller through an outside Zmodem program and holds the time estimate and
 * limit check that go with it. TransferTaggedFiles walks the tag list in order and hands each tag
 * to TransferTag, which copies the archive to the node directory, comments a ZIP, checks it
 * against the limits and sends it. A missing or undelivered file only passes the turn to the next
 * tag, while a refusal ends the run. RunZmodemSender reports a hang-up and leaves the cleanup to
 * its caller; SendWithZmodem ends the call itself.
 */
#include "door/transfer.h"

#include <algorithm>
#include <cstdint>
#include <string>

#include "door/door_files.h"
#include "door/door_logs.h"
#include "door/door_messages.h"
#include "door/outside_programs.h"
#include "door/tag_store.h"
#include "host/ascii.h"
#include "host/dos_name.h"
#include "link/file_helpers.h"
#include "link/output.h"
#include "text/fields.h"
#include "text/number_text.h"
#include "text/numeric_value.h"
#include "text/rounding.h"

namespace kesl::door {

namespace {

constexpr int kLocalLineSpeed = 14400;

void DeleteTagFiles(Door& door) {
  door.kit.files.Delete(NodeFile(door, kTagListFile));
  door.kit.files.Delete(NodeFile(door, kTagCountFile));
}

bool IsZipName(const std::string& name) {
  std::string upper = host::UpperCaseAscii(name);
  return upper.size() >= 3 && upper.compare(upper.size() - 3, 3, "ZIP") == 0;
}

// kNext passes over this tag; kStop ends the run with the later tags unsent.
enum class Outcome { kDelivered, kNext, kStop };

// The tag files go however the transfer ends: it consumes the tag list.
class TagListConsumed {
 public:
  explicit TagListConsumed(Door& door) : door_(door) {}
  ~TagListConsumed() { DeleteTagFiles(door_); }
  TagListConsumed(const TagListConsumed&) = delete;
  TagListConsumed& operator=(const TagListConsumed&) = delete;

 private:
  Door& door_;
};

// One tag: copied, commented, checked against time and allowance, sent.
Outcome TransferTag(Door& door, const TagRecord& tag) {
  link::DoorKit& kit = door.kit;
  const std::string name = text::TrimBoth(tag.name);
  const std::string source = text::TrimBoth(tag.dirPath) + "\\" + name;

  ShowTimedMessage(door, "Transfering @X0F" + link::Literal(tag.name) + "@X02 to Hard Disk...    ", 0, 21, 3);
  // A name that could lead off its directory names no file: nothing is copied, sent or deleted.
  if (!IsListedArchive(tag.dirPath, tag.name)) {
    ReportMissingArchive(door, source);
    return Outcome::kNext;
  }
  // Held before the copying starts, so a carrier loss noticed by any output below still removes a
  // remote caller's copy while unwinding.
  const NodeCopy held(door, NodeFile(door, name));
  const std::string& copy = held.path();
  if (!link::CopyFile(kit, source, copy)) {
    kit.files.Delete(copy);  // no part copy stays behind
    ReportMissingArchive(door, source);
    return Outcome::kNext;
  }
  if (IsZipName(name)) {
    ShowTimedMessage(door, "Attaching Comment to @X0F" + link::Literal(tag.name) + "@X02 ...      ", 0, 21, 3);
    CommentArchive(door, copy);
  }

  // Measured after commenting, which can change the size of what is sent. A size beyond 2147483647
  // counts as that value.
  const int32_t bytes = static_cast<int32_t>(std::clamp<int64_t>(kit.files.Size(copy), 0, INT32_MAX));
  // The estimate's text is read back, so the check uses the figure cut to two decimals: 11.574
  // minutes are judged as 11.57.
  const double minutes = text::NumericValue(EstimateMinutes(door, bytes));
  const float minutesLeft = ShowMinutesLeft(door, 19, 62);
  const std::string stop = TransferRefusal(minutes, minutesLeft, bytes, door.call.byteLimit);
  if (!stop.empty()) {
    ShowTimedMessage(door, stop, 3, 21, 3);
    // Deleted here because the holder leaves a local call's copy in place.
    kit.files.Delete(copy);
    return Outcome::kStop;
  }

  ShowTimedMessage(door, "Starting Zmodem DownLoad of @X0F" + link::Literal(tag.name) + "@X02 ...", 0, 21, 3);
  // Only a file the sender delivered is a download.
  const SendResult sent = RunZmodemSender(door, copy);
  const bool delivered = sent.outcome == SendOutcome::kDelivered;
  if (delivered) WriteActivityLog(door, "# " + LogStamp(door) + " KESL v1.2b, DownLoad: " + copy);
  if (kit.state.connectRate != 0) kit.files.Delete(copy);
  // The caller hung up: the call ends, with neither copy nor tag left behind.
  if (sent.callerHungUp) link::CarrierLossExit(kit);
  return delivered ? Outcome::kDelivered : Outcome::kNext;
}

}  // namespace

bool IsListedArchive(const std::string& dirPath, const std::string& name) {
  // Trimmed because fields read from a tag record are padded with blanks to their full width.
  return host::IsPlainDosName(text::TrimBoth(name)) && host::IsPlainDosPath(text::TrimBoth(dirPath));
}

void ReportMissingArchive(Door& door, const std::string& path) {
  LogDoorError(door, path + " Not Exist.");
  ShowTimedMessage(door, "Transfering Error: @X0F" + link::Literal(path) + "@X02 Not Exist...    ", 5, 21, 3);
}

SendResult RunZmodemSender(Door& door, const std::string& path) {
  // A local call sends on port 1.
  const link::CallState& state = door.kit.state;
  const int port = state.connectRate != 0 ? state.portNumber : 1;
  const std::string command = "DSZ port " + text::NumberText(port) + " ha both sz -r " + path;
  host::CommandResult sent = RunOutsideProgram(door, command);
  if (!sent.ran) ShowTimedMessage(door, "Transfering Error: @X0FZmodem sender@X02 could not be started...    ", 5, 21, 3);
  // Checked even when the sender did not start, so that both returns below carry the state of the
  // line.
  const bool hungUp = CheckCarrierAfterTransfer(door);
  if (!sent.ran) return {SendOutcome::kNotStarted, hungUp};
  return {Succeeded(sent) ? SendOutcome::kDelivered : SendOutcome::kNotDelivered, hungUp};
}

std::string TransferRefusal(double minutes, float minutesLeft, int32_t bytes, int32_t byteLimit) {
  // Both limits are inclusive: a file of exactly byteLimit bytes is accepted.
  if (minutes > minutesLeft)
    return "Transfer Time <@X0F" + text::NumberTextDouble(minutes) + "@X0C> exceeded Remaining Time <@X0F" +
           text::NumberTextSingle(minutesLeft) + "@X0C>";
  if (bytes > byteLimit)
    return "Size of this File <@X0F" + text::NumberText(bytes) + "@X0C> exceeded Remaining Bytes <@X0F" +
           text::NumberText(byteLimit) + "@X0C>";
  return "";
}

int32_t TransferLineSpeed(const Door& door) {
  const int32_t connectRate = door.kit.state.connectRate;
  return connectRate != 0 ? connectRate : kLocalLineSpeed;
}

std::string EstimateMinutes(const Door& door, int32_t bytes) {
  // Ten line bits are reckoned per character. At 14400 that is 1440 characters a second, so
  // 1000000 bytes take 1000000 / 86400 = 11.574 minutes, given as " 11.57".
  const double charsPerSecond = text::RoundHalfEven(TransferLineSpeed(door) / 10.0);
  const double minutes = bytes / (charsPerSecond * 60.0);
  const std::string t = text::NumberTextDouble(minutes);
  // An exponent such as D-02 has its minus sign third from the end; the length test keeps the
  // index within short texts like " 5".
  if (t.size() >= 3 && t[t.size() - 3] == '-') return " .04";  // exponent form: a tiny file
  size_t point = t.find('.');
  // Cut, not rounded: 11.579 gives 11.57. A whole number has no point and is returned unchanged.
  return point == std::string::npos ? t : t.substr(0, point + 3);
}

SendOutcome SendWithZmodem(Door& door, const std::string& path) {
  const SendResult sent = RunZmodemSender(door, path);
  if (sent.callerHungUp) link::CarrierLossExit(door.kit);
  return sent.outcome;
}

void CommentArchive(Door& door, const std::string& path) {
  RunOutsideProgram(door, door.settings.workDir + "\\RAVENTOL " + path + " " + door.settings.zipCommentFile);
}

int32_t TransferTaggedFiles(Door& door) {
  ChangeDirOrFail(door, door.settings.workDir + door.call.nodeDir);
  // Declared ahead of the loop, so the tag files outlive the last ReadTag and are still deleted
  // when a carrier loss unwinds out of it.
  const TagListConsumed consumed(door);
  const int count = ReadTagCount(door);
  double delivered = 0;
  for (int k = 1; k <= count; ++k) {
    const TagRecord tag = ReadTag(door, k);
    const Outcome outcome = TransferTag(door, tag);
    if (outcome == Outcome::kStop) break;
    // Adds the size stored in the tag, not that of the commented copy. The sum is a double, so it
    // becomes a 32-bit number only once, at the return.
    if (outcome == Outcome::kDelivered) delivered += text::NumericValue(tag.size);
  }
  return text::ToInt32(delivered);
}

}  // namespace kesl::door
