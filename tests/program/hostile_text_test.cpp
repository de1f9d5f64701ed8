// Hostile texts in every field the user can type into, pasted and set
// outright, then every card command that reads the field: the window never
// crashes, and the reader receives nothing but what the commands send for
// the texts the fields really hold (a key, block, trailer or amount only
// when its text converts, and then exactly its bytes).
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <set>

#include "card_command_fixture.h"
#include "gbk_length.h"
#include "text_check.h"
#include "text_conversions.h"
#include "value_block.h"

namespace {

using namespace card_test;

// Fifteen texts, each aimed at a different way a field's text can fail to convert. They include
// overlong text, two-byte GBK characters, control characters, an embedded NUL, a lone surrogate,
// full-width and mixed characters, emoji, a number below the 32-bit minimum, an oversized number,
// a leading space, a hex prefix and format directives.
std::vector<QString> HostileTexts() {
  // The explicit length 12 passed to fromUtf16 keeps the characters after the NUL; read up to the
  // NUL, the text would end after six F.
  static const char16_t kNul[] = u"FFFFFF\0FFFFF";
  return {
      QString(10000, QLatin1Char('F')),
      QString(3000, QChar(0x94B1)),  // 钱, two GBK bytes each
      QStringLiteral("\t\r\n\x01\x1b\x7f"),
      QString::fromUtf16(kNul, 12),  // an embedded NUL
      QString(QChar(0xD800)) + QStringLiteral("FFFFFFFFFFF"),  // a lone surrogate
      QStringLiteral("ＦＦＦＦＦＦ"),  // full-width digits: 12 GBK bytes, none a digit
      QStringLiteral("钱包操作钱包"),  // 12 GBK bytes
      QStringLiteral("FFFFFFFFFFF钱"),
      QStringLiteral("FFFFFF\u202EFFFFF"),
      QStringLiteral("😀😀😀"),
      QStringLiteral("-2147483649"),
      QStringLiteral("99999999999999999999"),
      QStringLiteral(" FFFFFFFFFFF"),
      QStringLiteral("0x12"),
      QStringLiteral("%s%n%x"),
  };
}

// Gives the bytes a field of n bytes converts to, or nullopt. The text must be exactly 2n GBK
// bytes long and HexTextToBytes must not throw. For n = 6, "FFFFFFFFFFFF" gives six 0xFF bytes. A
// text such as "钱包操作钱包" also measures 12 GBK bytes, so only the conversion decides it.
std::optional<Bytes> HexBytes(const QString &text, std::size_t n) {
  if (GbkLength(text) != static_cast<int>(2 * n)) return std::nullopt;
  try {
    return HexTextToBytes(text, n);
  } catch (const ConversionError &) {
    return std::nullopt;
  }
}

// The amount the decimal field converts to, or nullopt when DecimalTextToInt throws
// ConversionError; any other exception propagates to the test.
std::optional<std::int32_t> Amount(const QString &text) {
  try {
    return DecimalTextToInt(text);
  } catch (const ConversionError &) {
    return std::nullopt;
  }
}

// Joins the parts in order, but returns an empty Bytes as soon as one part is nullopt. An empty
// entry in the block set never matches a write, because a write must carry 16 block bytes.
Bytes Concat(std::initializer_list<std::optional<Bytes>> parts) {
  Bytes all;
  for (const auto &p : parts) {
    if (!p) return {};
    all.insert(all.end(), p->begin(), p->end());
  }
  return all;
}

// A snapshot of what the window's fields allow to be sent, taken from the field texts at
// construction and later compared with a reader log. Each key field gives a 6-byte key and each
// data block field a 16-byte block. The three trailer fields give one joined trailer, and the two
// new-key fields give one trailer around fixed middle bytes. The amount field gives one value.
class SentBytesCheck {
 public:
  explicit SentBytesCheck(TForm1_MIfare1 &w) {
    for (QLineEdit *key : {w.Edit_KeysANum, w.Edit_keysBnum, w.Edit_KeysatINCDEC}) {
      if (auto bytes = HexBytes(key->text(), 6)) keys_.insert(*bytes);
    }
    for (QLineEdit *block : {w.Edit_Block0data, w.Edit_Block1data, w.Edit_Block2data}) {
      if (auto bytes = HexBytes(block->text(), 16)) blocks_.insert(*bytes);
    }
    blocks_.insert(Concat({HexBytes(w.Edit_Block3data05->text(), 6), HexBytes(w.Edit_Block3data69->text(), 4),
                           HexBytes(w.Edit_Block3data1015->text(), 6)}));
    blocks_.insert(Concat({HexBytes(w.Edit1_keya->text(), 6), Bytes{0xFF, 0x07, 0x80, 0x69},
                           HexBytes(w.Edit1_Keyb->text(), 6)}));
    amount_ = Amount(w.Edit_UseData->text());
  }

  // Empty when every command carries only what the fields give.
  std::string Check(const Log &log, const tavik::sim::Uid &uid) const {
    for (const Logged &c : log) {
      const Bytes &d = c.data;
      switch (c.command) {
        // These commands carry no field text, so their payloads are not checked; the first command
        // that fails ends the scan with its reason.
        case cmd::kRequest: case cmd::kAntiColl: case cmd::kRead:
        case cmd::kLedOn: case cmd::kLedOff: case cmd::kBuzzer:
          break;
        case cmd::kSelect:
          // A select must echo exactly the serial the simulated card reports.
          if (d != Bytes(uid.begin(), uid.end())) return "select with a serial the card did not give";
          break;
        case cmd::kDirectAuth:
          // The payload must be 8 bytes, and its last six bytes must be a key that some key field
          // converts to; the first two bytes are not checked.
          if (d.size() != 8 || !keys_.contains(Bytes(d.begin() + 2, d.end()))) return "a key no field holds";
          break;
        case cmd::kWrite: {
          if (d.size() != 17) return "a write of the wrong size";
          const Bytes block(d.begin() + 1, d.end());
          // A 17-byte write is the first byte followed by the 16 block bytes. The block also
          // passes when it equals the value block EncodeValueBlock builds from the amount and that
          // first byte, but only if the amount converted.
          const bool value_block = amount_ && block == BytesOf(tavik::sim::EncodeValueBlock(*amount_, d[0]));
          if (!blocks_.contains(block) && !value_block) return "a block no field holds";
          break;
        }
        case cmd::kValue: {
          // Bytes 2 to 5 are read as a little-endian 32-bit amount. The top byte is widened to
          // unsigned before the shift by 24, so a byte of 0x80 or more does not shift into the
          // sign of an int. For example, four 0xFF bytes give -1.
          const auto sent = static_cast<std::int32_t>(d[2] | d[3] << 8 | d[4] << 16 | static_cast<std::uint32_t>(d[5]) << 24);
          if (!amount_ || sent != *amount_) return "an amount the field does not hold";
          break;
        }
        // Any command outside the listed ones fails the check.
        default:
          return "a command no card command sends";
      }
    }
    return {};
  }

 private:
  std::set<Bytes> keys_, blocks_;
  // Holds nullopt when the amount field does not convert, so every value command then fails the
  // check.
  std::optional<std::int32_t> amount_;
};

// Gives every field a text that converts and fixes the sector, block and key-type choices, so that
// in a run only the field under test can hold a hostile text.
void ValidTexts(TForm1_MIfare1 &w) {
  const QString key = QStringLiteral("FFFFFFFFFFFF");
  for (QLineEdit *e : {w.Edit_KeysANum, w.Edit_keysBnum, w.Edit_KeysatINCDEC, w.Edit_Block3data05,
                       w.Edit_Block3data1015, w.Edit1_keya, w.Edit1_Keyb}) {
    e->setText(key);
  }
  for (QLineEdit *e : {w.Edit_Block0data, w.Edit_Block1data, w.Edit_Block2data}) {
    e->setText(QStringLiteral("00112233445566778899AABBCCDDEEFF"));
  }
  w.Edit_Block3data69->setText(QStringLiteral("FF078069"));
  w.Edit_UseData->setText(QStringLiteral("1"));
  w.ComboBox_Sector->setCurrentIndex(1);
  w.ComboBox_Sector_2->setCurrentIndex(1);
  w.ComboBox_BlockNum_2->setCurrentIndex(1);
  w.RadioButton_keysA->setChecked(true);
  w.RadioButton_keysA2->setChecked(true);
}

// One field under test: its trace name, the edit, the setup that routes the commands through it,
// and the actions that read it.
struct FieldUse {
  const char *name;
  QLineEdit *field;
  std::function<void()> prepare;  // choices that make the commands read this field
  std::vector<QAction *> commands;
};

std::vector<FieldUse> FieldUses(TForm1_MIfare1 &w) {
  // block(b) yields a setup that selects block b in the card operation block list.
  const auto block = [&w](int b) { return [&w, b] { w.ComboBox_BlockNum->setCurrentIndex(b); }; };
  const auto nothing = [] {};
  const std::vector<QAction *> read_and_write{w.Action_GetCarddata, w.Action_SingleWritedata};
  return {
      {"key A", w.Edit_KeysANum, nothing, read_and_write},
      {"key B", w.Edit_keysBnum, [&w] { w.RadioButton_keysB->setChecked(true); }, read_and_write},
      {"block 0", w.Edit_Block0data, block(0), {w.Action_SingleWritedata}},
      {"block 1", w.Edit_Block1data, block(1), {w.Action_SingleWritedata}},
      {"block 2", w.Edit_Block2data, block(2), {w.Action_SingleWritedata}},
      {"trailer key A", w.Edit_Block3data05, block(3), {w.Action_SingleWritedata}},
      {"trailer key B", w.Edit_Block3data1015, block(3), {w.Action_SingleWritedata}},
      {"new key A", w.Edit1_keya, nothing, {w.Action_changkeys}},
      {"new key B", w.Edit1_Keyb, nothing, {w.Action_changkeys}},
      {"value key", w.Edit_KeysatINCDEC, nothing, {w.Action_InitData, w.Action_incdata, w.Action_ReadCurrentdata}},
      {"amount", w.Edit_UseData, nothing, {w.Action_InitData, w.Action_incdata, w.Action_decdate}},
      {"card number", w.Edit_CardNum, nothing, {w.Action_GetCarddata}},
      {"reader information", w.Edit_Readerinfo, nothing, {w.Action_GetCarddata}},
  };
}
// Must equal the number of entries FieldUses returns; a larger value makes at() throw for the
// extra indices.
constexpr int kFieldUses = 13;

class HostileTextInField : public CardCommandTest, public ::testing::WithParamInterface<int> {};

// Each text is pasted (the field's own checks apply) and set outright (they
// do not); every distinct text the field ends up holding goes through the
// commands that read it.
TEST_P(HostileTextInField, NeitherCrashesTheWindowNorReachesTheCardUnconverted) {
  TForm1_MIfare1 &w = window();
  const FieldUse use = FieldUses(w).at(static_cast<std::size_t>(GetParam()));
  SCOPED_TRACE(use.name);
  std::vector<QString> held;
  for (const QString &text : HostileTexts()) {
    for (const bool paste : {true, false}) {
      use.field->clear();
      if (paste) {
        use.field->insert(text);
      } else {
        use.field->setText(text);
      }
      // Only distinct held texts are kept, so a text the field's checks cut down to one already
      // seen runs only once.
      if (std::find(held.begin(), held.end(), use.field->text()) == held.end()) held.push_back(use.field->text());
    }
  }
  for (const QString &text : held) {
    SCOPED_TRACE(text.left(20).toStdString());
    // Each text starts again from the valid texts, since the previous text or command may have
    // changed other fields.
    ValidTexts(w);
    use.prepare();
    use.field->setText(text);
    // The text itself must pass the text checks before any command uses it.
    ASSERT_EQ(tavik::fuzz::CheckText(text), "");
    for (QAction *command : use.commands) {
      dialogs.AnswerConfirmations({true});  // a trailer write asks first
      // The check is built from the fields just before each command runs, so only what the fields
      // held at that moment counts as allowed.
      const SentBytesCheck check(w);
      const Log log = Run(command);
      EXPECT_EQ(check.Check(log, reader().CardUid()), "") << command->objectName().toStdString();
    }
  }
  // The window still works, and sends the valid texts' bytes.
  ValidTexts(w);
  const SentBytesCheck check(w);
  const Log log = Run(w.Action_GetCarddata);
  EXPECT_EQ(check.Check(log, reader().CardUid()), "");
  // With the valid texts in place, reading the card sends exactly four read commands.
  EXPECT_EQ(std::count_if(log.begin(), log.end(), [](const Logged &c) { return c.command == cmd::kRead; }), 4);
}

INSTANTIATE_TEST_SUITE_P(EveryField, HostileTextInField, ::testing::Range(0, kFieldUses));

// Replays every file in the corpus directory as raw bytes through CheckTextInput. The count makes
// an empty directory fail instead of passing with nothing checked.
TEST(TextCorpus, EverySeedOfTheTextFuzzerPassesEveryCheck) {
  int replayed = 0;
  for (const auto &entry : std::filesystem::directory_iterator(TAVIK_TEXT_CORPUS)) {
    std::ifstream file(entry.path(), std::ios::binary);
    const std::vector<std::uint8_t> input{std::istreambuf_iterator<char>(file), {}};
    EXPECT_EQ(tavik::fuzz::CheckTextInput(input), "") << entry.path();
    ++replayed;
  }
  EXPECT_GT(replayed, 0);
  // The hostile texts must also pass the same text checks directly.
  for (const QString &text : HostileTexts()) EXPECT_EQ(tavik::fuzz::CheckText(text), "");
}

}  // namespace
