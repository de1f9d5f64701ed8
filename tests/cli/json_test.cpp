// --json: standard output is one JSON document a real parser accepts, with
// the fields scripts read; progress and errors stay on standard error.
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "cli_fixture.h"

namespace tavik::cli_test {
namespace {

// Turns the tool's standard output into a JSON object. A parse error or a document that is not an
// object is recorded as a test failure with the raw output, but the function still returns. Qt
// then gives an empty object, so the calling test goes on and its field checks fail as well
// instead of crashing.
QJsonObject Parse(const ToolResult& r) {
  QJsonParseError error{};
  const QJsonDocument doc = QJsonDocument::fromJson(QByteArray::fromStdString(r.out), &error);
  EXPECT_EQ(error.error, QJsonParseError::NoError) << error.errorString().toStdString() << "\n" << r.out;
  EXPECT_TRUE(doc.isObject()) << r.out;
  return doc.object();
}

using CliJson = CliTest;

TEST_F(CliJson, InfoNamesTheCard) {
  const QJsonObject info = Parse(Mifare({"info", "--json"}));
  // The card number is the UID with its byte order reversed: 12 34 56 78 becomes 78 56 34 12.
  EXPECT_EQ(info["uid"].toString(), "12345678");
  EXPECT_EQ(info["card_number"].toString(), "78563412");
  EXPECT_EQ(info["atqa"].toString(), "0400");
  EXPECT_EQ(info["sak"].toString(), "08");
  EXPECT_EQ(info["reader_info_text"].toString(), "TAVIK-SIM 1.0");
}

TEST_F(CliJson, ReadGivesBlocksAndTheDecodedTrailer) {
  // Block 5 is the second block of sector 1 (blocks 4 to 7), so it appears as blocks[1]. The quote
  // and backslash must be escaped in the JSON. The byte 0x01 and the eight zeros show as nine dots
  // in the ascii field.
  reader_.SetBlock(5, {'q', 'u', 'o', 't', 'e', '"', '\\', 0x01, 0, 0, 0, 0, 0, 0, 0, 0});
  const ToolResult r = Mifare({"read", "1", "--json"});
  ASSERT_EQ(r.exit_status, 0) << r.err;
  const QJsonObject read = Parse(r);
  const QJsonArray blocks = read["blocks"].toArray();
  ASSERT_EQ(blocks.size(), 4);
  EXPECT_EQ(blocks[0].toObject()["ascii"].toString(), "Tavik demo card ");
  EXPECT_EQ(blocks[1].toObject()["ascii"].toString(), "quote\"\\.........");
  // Block 6 is a value block holding 100: 0x64 little-endian, its inverse 9BFFFFFF, 0x64 again,
  // then the address 06 with its inverse F9, twice. ValueGet reads back the same 100 and address
  // 6.
  EXPECT_EQ(blocks[2].toObject()["hex"].toString(), "640000009BFFFFFF6400000006F906F9");
  const QJsonObject trailer = read["trailer"].toObject();
  EXPECT_EQ(trailer["access_bits"].toString(), "FF078069");
  EXPECT_TRUE(trailer["consistent"].toBool());
  EXPECT_EQ(trailer["conditions"].toArray().size(), 4);
  // The fourth condition is the trailer's; under access bytes FF 07 80 its C1 C2 C3 bits read 001.
  EXPECT_EQ(trailer["conditions"].toArray()[3].toObject()["code"].toString(), "001");
}

TEST_F(CliJson, DumpSummaryNamesTheSectorsNotRead) {
  // Sector 9 is locked with keys the tool is not given, so the dump ends with status 1. The JSON
  // still lists all 16 sectors, with an empty blocks_read array for sector 9.
  LockSector(9, {1, 2, 3, 4, 5, 6}, {6, 5, 4, 3, 2, 1});
  const ToolResult r = Mifare({"dump", Path("card.mfd").string(), "--json"});
  EXPECT_EQ(r.exit_status, 1);
  const QJsonObject dump = Parse(r);
  EXPECT_FALSE(dump["complete"].toBool());
  const QJsonArray sectors = dump["sectors"].toArray();
  ASSERT_EQ(sectors.size(), 16);
  EXPECT_EQ(sectors[9].toObject()["blocks_read"].toArray().size(), 0);
  EXPECT_FALSE(sectors[9].toObject()["key_a_found"].toBool());
  EXPECT_EQ(sectors[8].toObject()["blocks_read"].toArray().size(), 4);
  EXPECT_TRUE(Contains(r.err, "sectors not read: 9"));
}

// The name mixes characters that JSON must escape with valid UTF-8 and with bytes that are not
// UTF-8: a lone 0xFF, and 0xC3 followed by a space.
TEST_F(CliJson, FileNamesWithQuotesControlsAndBytesThatAreNotUtf8StayValidJson) {
  // A file name may hold any byte but '/' and NUL.
  const std::string name = std::string("a \"dump\"\\\ttab\nline \xC3\xA9t\xC3\xA9 \xFF\xC3 end.mfd");
  const fs::path file = Path(name);
  const ToolResult r = Mifare({"dump", file.string(), "--json"});
  ASSERT_EQ(r.exit_status, 0) << r.err;
  EXPECT_EQ(r.out.find('\xFF'), std::string::npos) << "raw bytes that are not UTF-8 are replaced";
  const QJsonObject dump = Parse(r);
  // QString::fromUtf8 replaces invalid bytes too, so this equality holds only if the tool replaces
  // them the same way.
  EXPECT_EQ(dump["file"].toString(), QString::fromUtf8(file.string()));
  // Each invalid byte becomes one U+FFFD (EF BF BD), so 0xFF and the stray 0xC3 give two
  // replacement characters before " end".
  EXPECT_TRUE(dump["file"].toString().contains(QString::fromUtf8("\xC3\xA9t\xC3\xA9 \xEF\xBF\xBD\xEF\xBF\xBD end")));
}

TEST_F(CliJson, BlockZeroIsReadOnlyInWordsWhateverItsAccessBits) {
  const QJsonObject read = Parse(Mifare({"read", "0", "--json"}));
  const QJsonArray conditions = read["trailer"].toObject()["conditions"].toArray();
  ASSERT_EQ(conditions.size(), 4);
  // The read-only note is attached only to block 0's condition, whose access code [000] would
  // otherwise allow writes; the text output below shows the same note after the listed operations.
  EXPECT_TRUE(conditions[0].toObject()["text"].toString().endsWith("block 0 (UID and manufacturer data) is read-only whatever its access bits say"));
  EXPECT_FALSE(conditions[1].toObject()["text"].toString().contains("read-only"));
  const ToolResult text = Mifare({"read", "0"});
  EXPECT_TRUE(Contains(text.out, "block  0 [000]  read: key A|B, write: key A|B, increment: key A|B, decrement/transfer/restore: key A|B; "));
  EXPECT_TRUE(Contains(text.out, "; block 0 (UID and manufacturer data) is read-only whatever its access bits say\n"));
}

TEST_F(CliJson, ValueGet) {
  const QJsonObject value = Parse(Mifare({"value", "6", "get", "--json"}));
  EXPECT_EQ(value["value"].toInt(), 100);
  EXPECT_EQ(value["block"].toInt(), 6);
  EXPECT_EQ(value["address"].toInt(), 6);
}

}  // namespace
}  // namespace tavik::cli_test
