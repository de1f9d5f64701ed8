// The value block commands: initialise a block as a value block, add to it,
// subtract from it and read its value.
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>
#include <array>
#include <cstdint>
#include <span>

#include "MIfareIDDL_HEAD.h"
#include "card_selection.h"
#include "card_steps.h"
#include "mifare1.h"
#include "text_conversions.h"
#include "value_block_layout.h"

namespace {

constexpr int kBlocksPerSector = 4;

ChosenKey ValueKey(const TForm1_MIfare1 &window) {
  // Both key types take their text from the group's one key field.
  return ChooseKey(window.RadioButton_keysA2, window.Edit_KeysatINCDEC, window.RadioButton_keysB2,
                   window.Edit_KeysatINCDEC);
}

int ValueBlockNumber(const TForm1_MIfare1 &window) {
  return window.ComboBox_Sector_2->currentIndex() * kBlocksPerSector + window.ComboBox_BlockNum_2->currentIndex();
}

// The amount must be unsigned decimal digits (blanks around them pass the
// check but not the conversion).
bool IsAmountText(const QString &text) { return !text.isEmpty() && IsDecimalText(text); }

// Increment and decrement: one procedure, its own card command and messages.
struct ValueOperation {
  // The library's own function type, so its calling convention comes along.
  decltype(&TavikMifare_Increment) send;
  QString badAmountText;
  QString failedText;
};

void RunValueOperation(TForm1_MIfare1 &window, const ValueOperation &operation) {
  if (!SelectCard(window, CardSelection::ForCardCommand())) return;
  const int sector = window.ComboBox_Sector_2->currentIndex();
  if (!AuthenticateSector(window, sector, ValueKey(window), KeyTextCheck::kLengthOnly)) return;

  const int block = ValueBlockNumber(window);
  const QString amountText = window.Edit_UseData->text();
  if (!IsAmountText(amountText)) {
    window.ShowInformation(operation.badAmountText, kCardCaption);
    return;
  }
  const std::int32_t amount = DecimalTextToInt(amountText);
  // The amount as the card holds it: least significant byte first.
  window.Edit_getInitdata->setText(ReverseHexPairs(IntToHexText(amount, 8)));
  if (operation.send(block, amount) != 0) {
    window.ShowInformation(operation.failedText, kCardCaption);
    return;
  }
  window.Beep();
}

}  // namespace

// Makes a block a value block holding the typed amount.
void TForm1_MIfare1::Action_InitDataExecute() {
  if (!SelectCard(*this, CardSelection::ForValueInit())) return;
  const int sector = ComboBox_Sector_2->currentIndex();
  if (!AuthenticateSector(*this, sector, ValueKey(*this), KeyTextCheck::kLengthAndHex)) return;

  const int block = ValueBlockNumber(*this);
  const QString amountText = Edit_UseData->text();
  if (!IsAmountText(amountText)) {
    ShowInformation(QStringLiteral("初始化值为空或不是十进制数"), kCardCaption);
    return;
  }
  const BlockBytes bytes = ValueBlockBytes(DecimalTextToInt(amountText), block);
  // Shown before the write, so a failed write still shows what was meant.
  Edit_getInitdata->setText(BytesToHexText(bytes));
  if (TavikMifare_Write(block, bytes.data()) != 0) {
    ShowInformation(QStringLiteral("初始化块错误"), kCardCaption);
    return;
  }
  Beep();
}

// Adds the typed amount to a value block.
void TForm1_MIfare1::Action_incdataExecute() {
  RunValueOperation(*this, {TavikMifare_Increment, QStringLiteral("加值数据为空或不是十进制"),
                            QStringLiteral("加值错误")});
}

// Subtracts the typed amount from a value block.
void TForm1_MIfare1::Action_decdateExecute() {
  RunValueOperation(*this, {TavikMifare_Decrment, QStringLiteral("减值数据为空或不是十进制"),
                            QStringLiteral("减值错误")});
}

// Reads and shows the value of a value block. Only bytes 0-3 are looked at;
// the block's format is not checked.
void TForm1_MIfare1::Action_ReadCurrentdataExecute() {
  if (!SelectCard(*this, CardSelection::ForValueRead())) return;
  const int sector = ComboBox_Sector_2->currentIndex();
  if (!AuthenticateSector(*this, sector, ValueKey(*this), KeyTextCheck::kLengthOnly)) return;
  Pause();

  BlockBytes block{};
  if (TavikMifare_Read(ValueBlockNumber(*this), block.data()) != 0) {
    ShowInformation(QStringLiteral("读取余额错误"), kCardCaption);
    return;
  }
  Beep();
  const QString valueText = BytesToHexText(std::span<const std::uint8_t>(block).first(4));
  Edit_getInitdata->setText(valueText);
  Edit_UseData->setText(IntToDecimalText(HexTextToInt(ReverseHexPairs(valueText))));
}
