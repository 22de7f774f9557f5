// The text form of every exchange record: the exact line each kind writes,
// that the line reads back to the same record, and which lines are not a
// record of a kind.
#include "exchange/exchange_records.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "host/byte_input.h"
#include "text/items.h"

namespace kesl::exchange {
namespace {

// Hides the record's type behind two functions, so that records of different types fit in one
// table.
struct RoundTrip {
  std::string kind;
  std::string line;                              // the exact text the record writes
  std::function<std::string()> write;            // the record's text
  std::function<bool(const std::string&)> back;  // parses the line and compares with the record
};

template <typename Record>
RoundTrip Case(std::string kind, std::string line, Record record) {
  // Both lambdas hold their own copy of the record, since the parameter is gone by the time the
  // table is walked.
  return {kind, line, [record] { return RecordText(record); },
          [record](const std::string& text) {
            Record parsed;
            return ParseRecord(text, &parsed) && parsed == record;
          }};
}

TEST(ExchangeRecords, EachKindWritesItsLineAndReadsItBack) {
  // The count 3145728000 is above 2,147,483,647, so that field must not pass through a signed
  // 32-bit number on the way out or back.
  const RoundTrip cases[] = {
      Case("request", "AC8.OLR,Ann Example,03-07-2026", RequestRecord{"AC8.OLR", "Ann Example", "03-07-2026"}),
      Case("requested file", "48213,GAMES 2,E:\\ARCADE\\PAC.ZIP,12-31-2026",
           RequestedFileRecord{"48213", "GAMES 2", "E:\\ARCADE\\PAC.ZIP", "12-31-2026"}),
      Case("waiting caller", "Ann Example,AC8.OK,01-02-2027", WaitingCallerRecord{"Ann Example", "AC8.OK", "01-02-2027"}),
      Case("user base", "Tomas Brell,22ED9,0,0", UserBaseRecord{"Tomas Brell", "22ED9", 0, 0}),
      Case("user base counts", "Ann Example,AC8,17,3145728000", UserBaseRecord{"Ann Example", "AC8", 17, 3145728000}),
      Case("pending cd", "48213,GAMES 2", PendingCdRecord{"48213", "GAMES 2"}),
      Case("cd job", "48213,AC8.OLR,F:\\ARCADE\\PAC.ZIP", CdJobRecord{"48213", "AC8.OLR", "F:\\ARCADE\\PAC.ZIP"}),
  };
  for (const RoundTrip& c : cases) {
    SCOPED_TRACE(c.kind);
    EXPECT_EQ(c.write(), c.line);
    EXPECT_TRUE(c.back(c.line));
  }
}

TEST(ExchangeRecords, WritersKeepBlanksAndReadersDropThemAroundFields) {
  PendingCdRecord cd{"48213", " GAMES 2 "};
  EXPECT_EQ(RecordText(cd), "48213, GAMES 2 ");
  // Reads the text back into the record it came from, which is fine because RecordText has already
  // returned its own string. The blanks around the title do not survive the round trip, but the
  // one inside it does.
  ASSERT_TRUE(ParseRecord(RecordText(cd), &cd));
  EXPECT_EQ(cd.cdTitle, "GAMES 2");
  WaitingCallerRecord record;
  ASSERT_TRUE(ParseRecord("  Ann Example , AC8.OK,01-02-2027 ", &record));
  EXPECT_EQ(record, (WaitingCallerRecord{"Ann Example", "AC8.OK", "01-02-2027"}));
}

TEST(ExchangeRecords, ALineWithAnotherFieldCountIsNoRecord) {
  struct Bad {
    const char* line;
  };
  // A request has three fields. The comma in "Smith, Ann" makes four of them, and there is no
  // quoting that would join the two halves again.
  const Bad cases[] = {{""}, {"AC8.OLR,Ann Example"}, {"AC8.OLR,Smith, Ann,03-07-2026"}, {"A,B,C,D"}};
  for (const Bad& c : cases) {
    SCOPED_TRACE(c.line);
    // Filled beforehand to show that a refused line leaves the caller's record alone.
    RequestRecord record{"keep", "keep", "keep"};
    EXPECT_FALSE(ParseRecord(c.line, &record));
    EXPECT_EQ(record.requestFile, "keep");  // untouched
  }
  UserBaseRecord user;
  // The counts take digits only: a letter, a minus sign and an empty field are each refused,
  // though the number of fields is right.
  EXPECT_FALSE(ParseRecord("Ann,AC8,x1,0", &user));
  EXPECT_FALSE(ParseRecord("Ann,AC8,-1,0", &user));
  EXPECT_FALSE(ParseRecord("Ann,AC8,1,", &user));
}

TEST(ExchangeRecords, ACommaOrLeadingQuoteInAValueCannotBreakItsRecord) {
  const std::string line = RecordText(RequestRecord{"AC8.OLR", "\"Smith, Ann\"", "03-07-2026"});
  // The comma becomes a blank, which makes two with the one after it, and the leading quote
  // becomes an apostrophe. The closing quote may stay, as only a quote at the start of a field
  // opens a quoted item.
  EXPECT_EQ(line, "AC8.OLR,'Smith  Ann\",03-07-2026");
  EXPECT_EQ(SplitFields(line).size(), RequestRecord::kFieldCount);

  // Blanks before the quote: a quoting reader drops them and would still see a quote.
  const std::string blanks = RecordText(RequestRecord{"AC8.OLR", "  \"Ann", "03-07-2026"});
  EXPECT_EQ(blanks, "AC8.OLR,  'Ann,03-07-2026");
  RequestRecord parsed;
  ASSERT_TRUE(ParseRecord(blanks, &parsed));
  EXPECT_EQ(parsed.callerName, "'Ann");
  host::StringByteInput items(blanks + "\r\n");
  // Two readers must agree on the same line: the plain split at commas, and ReadItem, which knows
  // quotes.
  for (const std::string& field : SplitFields(blanks)) EXPECT_EQ(text::ReadItem(items), field);
  EXPECT_TRUE(text::AtEnd(items));
}

TEST(ExchangeRecords, RecordsAreCountedByFieldsRoundedToTheNearest) {
  struct Count {
    int64_t fields;
    size_t perRecord;
    int64_t records;
  };
  // Halves go up: 6 fields at 4 each are 1.5 records and count as 2, while 5 are 1.25 and count as
  // 1.
  const Count cases[] = {{0, 3, 0}, {9, 3, 3}, {10, 3, 3}, {11, 3, 4}, {6, 4, 2}, {5, 4, 1}, {3, 2, 2}};
  for (const Count& c : cases) {
    SCOPED_TRACE(std::to_string(c.fields) + "/" + std::to_string(c.perRecord));
    EXPECT_EQ(CountRecords(c.fields, c.perRecord), c.records);
  }
}

}  // namespace
}  // namespace kesl::exchange
