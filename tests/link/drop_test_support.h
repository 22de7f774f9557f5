// Shared pieces of the drop-file tests: a scratch drive C: with the drop
// file in C:\NODE1, the records, and field/value tables that name the
// failing field.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <initializer_list>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "host/file_system.h"
#include "host/host_map.h"
#include "link/link_records.h"
#include "support/scratch_dir.h"

namespace kesl::link {

using FieldTable = std::vector<std::pair<std::string, std::string>>;

// Lines joined, each followed by `end`.
inline std::string Lines(const std::vector<std::string>& lines, const std::string& end = "\r\n") {
  std::string out;
  for (const std::string& line : lines) out += line + end;
  return out;
}

inline std::string Real(double x) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.9g", x);
  return buffer;
}

// Every field of the two tables the readers fill, as text.
inline std::map<std::string, std::string> FieldTexts(const CallerInfo& c, const CallState& s) {
  auto n = [](long long v) { return std::to_string(v); };
  auto flag = [](bool on) { return std::string(on ? "on" : "off"); };
  return {
      {"userName", c.userName}, {"firstName", c.firstName}, {"lastName", c.lastName}, {"city", c.city},
      {"password", c.password}, {"dataPhone", c.dataPhone}, {"homePhone", c.homePhone},
      {"lastDateOn", c.lastDateOn}, {"lastTimeOn", c.lastTimeOn}, {"expertFlag", c.expertFlag},
      {"defaultProtocol", c.defaultProtocol}, {"ciLine21", c.ciLine21}, {"securityLevel", n(c.securityLevel)},
      {"timesOn", n(c.timesOn)}, {"pageLength", n(c.pageLength)}, {"uploads", n(c.uploads)},
      {"downloads", n(c.downloads)}, {"bytesLeft", Real(c.bytesLeft)}, {"ciLine9", n(c.ciLine9)},
      {"expDate", c.expDate}, {"conferences", c.conferences}, {"dlKBytes", Real(c.dlKBytes)},
      {"upBytes", Real(c.upBytes)}, {"callClock", c.callClock}, {"conferenceExited", n(c.conferenceExited)},
      {"ciLine13", n(c.ciLine13)}, {"ciLine24", n(c.ciLine24)}, {"ciLine14", Real(c.ciLine14)},
      {"kBytesLimit", Real(c.kBytesLimit)}, {"expirationDate", c.expirationDate},
      {"userRecord", Real(c.userRecord)},
      {"baudRate", n(s.baudRate)}, {"connectRate", n(s.connectRate)}, {"commDevice", s.commDevice},
      {"portNumber", n(s.portNumber)}, {"lineEntry", s.lineEntry}, {"dataBits", n(s.dataBits)}, {"nodeNumber", n(s.nodeNumber)},
      {"ansiLevel", n(s.ansiLevel)}, {"displayFlag", flag(s.displayFlag)}, {"printerFlag", flag(s.printerFlag)},
      {"pageBellFlag", flag(s.pageBellFlag)}, {"callerAlarmFlag", flag(s.callerAlarmFlag)},
      {"sysopNextFlag", flag(s.sysopNextFlag)}, {"exitToDosFlag", flag(s.exitToDosFlag)},
      {"minutesAtStart", n(s.minutesAtStart)},
  };
}

// Checks each field of the table; a field the table leaves out must keep
// the value it had in `before` (a reader fills only its own fields).
inline void ExpectFields(const CallerInfo& caller, const CallState& state, const FieldTable& expected,
                         const CallerInfo& before = {}, const CallState& beforeState = {}) {
  std::map<std::string, std::string> got = FieldTexts(caller, state);
  std::map<std::string, std::string> unchanged = FieldTexts(before, beforeState);
  for (const auto& [field, value] : expected) {
    ASSERT_TRUE(got.count(field)) << "no field " << field;
    EXPECT_EQ(got[field], value) << "field " << field;
    unchanged.erase(field);
  }
  for (const auto& [field, value] : unchanged) {
    EXPECT_EQ(got[field], value) << "field " << field << " changed";
  }
}

class DropFileTest : public ::testing::Test {
 protected:
  DropFileTest() { map_.SetDrive('C', scratch_.str(), false); }

  // Writes the drop file C:\NODE1\<name> and names it in config_.
  void Place(const std::string& name, const std::string& bytes) {
    file_ = scratch_.Write("NODE1/" + name, bytes);
    config_.dropFilePath = "C:\\NODE1\\" + name;
  }
  std::string Contents() const { return testing::ScratchDir::Read(file_); }
  // The names in the drop file's directory (no temporary file may stay).
  std::vector<std::string> DirectoryNames() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(file_.parent_path()))
      names.push_back(entry.path().filename().string());
    return names;
  }

  testing::ScratchDir scratch_;
  host::HostMap map_;
  host::PathResolver resolver_{map_};
  host::DosFileSystem files_{resolver_};
  std::filesystem::path file_;
  LinkConfig config_;
  CallerInfo caller_;
  CallState state_;
};

}  // namespace kesl::link
