// The card commands: find card, sector read, block write and key change.
// The value block commands are in mifare1_value_commands.cpp.
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "MIfareIDDL_HEAD.h"
#include "card_selection.h"
#include "card_steps.h"
#include "gbk_length.h"
#include "mifare1.h"
#include "text_conversions.h"

namespace {

constexpr int kBlocksPerSector = 4;
constexpr int kBlockTextLength = 32;
constexpr std::size_t kBlockBytes = 16;
constexpr int kKeyTextLength = 12;
constexpr std::size_t kKeyBytes = 6;

using Block = std::array<std::uint8_t, kBlockBytes>;

// A new key must be 12 characters that are hexadecimal once trimmed.
bool IsNewKeyText(const QString &text) {
  return !text.isEmpty() && GbkLength(text) == kKeyTextLength && IsHexText(text);
}

}  // namespace

// Finds the card and shows the reader's and the card's information.
void TForm1_MIfare1::Action_GetInfoExecute() {
  std::array<std::uint8_t, 13> info{};
  if (GetInfo(info.data()) != 0) {
    ShowInformation(QStringLiteral("没有得到信息"), QStringLiteral("提示"));
    return;
  }
  Edit_Readerinfo->setText(BytesToHexText(info));
  SelectCard(*this, CardSelection::ForFindCard());
}

// Reads the chosen sector and shows its four blocks, each as soon as it
// arrives; a failed read leaves the later fields as they were.
void TForm1_MIfare1::Action_GetCarddataExecute() {
  if (!SelectCard(*this, CardSelection::ForCardCommand())) return;
  const int sector = ComboBox_Sector->currentIndex();
  const ChosenKey key = ChooseKey(RadioButton_keysA, Edit_KeysANum, RadioButton_keysB, Edit_keysBnum);
  if (!AuthenticateSector(*this, sector, key, KeyTextCheck::kLengthOnly)) return;

  QLineEdit *const dataFields[] = {Edit_Block0data, Edit_Block1data, Edit_Block2data};
  for (int n = 0; n < kBlocksPerSector; ++n) {
    Block block{};
    if (TavikMifare_Read(sector * kBlocksPerSector + n, block.data()) != 0) {
      ShowInformation(QStringLiteral("读取%1错误").arg(n), kCardCaption);
      return;
    }
    const std::span<const std::uint8_t> bytes(block);
    if (n < 3) {
      dataFields[n]->setText(BytesToHexText(bytes));
    } else {
      // The trailer: key A, access bytes, key B.
      Edit_Block3data05->setText(BytesToHexText(bytes.subspan(0, 6)));
      Edit_Block3data69->setText(BytesToHexText(bytes.subspan(6, 4)));
      Edit_Block3data1015->setText(BytesToHexText(bytes.subspan(10, 6)));
    }
  }
  ControlLed(0);
  Beep();
  Pause();
  ControlLed(1);
}

// Writes one block of the chosen sector; the trailer only after the user
// has confirmed it.
void TForm1_MIfare1::Action_SingleWritedataExecute() {
  if (!SelectCard(*this, CardSelection::ForBlockWrite())) return;
  const int sector = ComboBox_Sector->currentIndex();
  const ChosenKey key = ChooseKey(RadioButton_keysA, Edit_KeysANum, RadioButton_keysB, Edit_keysBnum);
  if (!AuthenticateSector(*this, sector, key, KeyTextCheck::kLengthOnly)) return;

  const int blockNumber = ComboBox_BlockNum->currentIndex();
  const int absoluteBlock = ComboBox_Sector->currentIndex() * kBlocksPerSector + blockNumber;
  QString dataText;
  switch (blockNumber) {
    case 0: dataText = Edit_Block0data->text(); break;
    case 1: dataText = Edit_Block1data->text(); break;
    case 2: dataText = Edit_Block2data->text(); break;
    case 3:
      if (!Confirm(QStringLiteral("是否写块3??"))) {
        ShowInformation(QStringLiteral(" 不写块3"), kCardCaption);
        return;
      }
      ShowInformation(QStringLiteral("写块3"), kCardCaption);
      dataText = Edit_Block3data05->text() + Edit_Block3data69->text() + Edit_Block3data1015->text();
      break;
    default: break;  // no block chosen: the empty text is refused below
  }
  if (dataText.isEmpty() || GbkLength(dataText) != kBlockTextLength) {
    ShowInformation(QStringLiteral("数据输入错误"), kCardCaption);
    return;
  }
  const std::vector<std::uint8_t> blockBytes = HexTextToBytes(dataText, kBlockBytes);
  if (TavikMifare_Write(absoluteBlock, blockBytes.data()) != 0) {
    ShowInformation(QStringLiteral("写块错误"), kCardCaption);
    return;
  }
  Beep();
  Pause();
}

// Gives the chosen sector new keys A and B. The sector read it runs first
// selects the card and authenticates the sector; whatever that read shows,
// the keys are checked and sent.
void TForm1_MIfare1::Action_changkeysExecute() {
  ClickButton(Button5);
  Pause();
  const int sector = ComboBox_Sector->currentIndex();

  const QString keyAText = Edit1_keya->text();
  if (!IsNewKeyText(keyAText)) {
    ShowInformation(QStringLiteral("密钥A输入错误"), kCardCaption);
    return;
  }
  const std::vector<std::uint8_t> keyA = HexTextToBytes(keyAText, kKeyBytes);
  const QString keyBText = Edit1_Keyb->text();
  if (!IsNewKeyText(keyBText)) {
    ShowInformation(QStringLiteral("密钥B输入错误"), kCardCaption);
    return;
  }
  const std::vector<std::uint8_t> keyB = HexTextToBytes(keyBText, kKeyBytes);

  if (TavikMifare_SetKey(sector, keyA.data(), keyB.data()) != 0) {
    ShowInformation(QStringLiteral("新密钥写入错误"), kCardCaption);
    return;
  }
  Beep();
  ShowInformation(QStringLiteral("新密钥写入成功"), kCardCaption);
}
