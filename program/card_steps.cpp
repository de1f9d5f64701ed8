/*
 * Picks the key the user selected and authenticates a sector with it, returning false after a
 * message box at the first failing step.
 */
#include "card_steps.h"

#include <QLineEdit>
#include <QRadioButton>
#include <cstdint>
#include <vector>

#include "MIfareIDDL_HEAD.h"
#include "gbk_length.h"
#include "mifare1.h"
#include "text_conversions.h"

namespace {

constexpr int kKeyTextLength = 12;
constexpr std::size_t kKeyBytes = 6;

}  // namespace

ChosenKey ChooseKey(const QRadioButton *keyAButton, const QLineEdit *keyAText,
                    const QRadioButton *keyBButton, const QLineEdit *keyBText) {
  ChosenKey key;
  if (keyAButton->isChecked()) key = {0, keyAText->text()};
  // This runs after the key A check, so key B wins when both buttons are checked.
  if (keyBButton->isChecked()) key = {1, keyBText->text()};
  return key;
}

bool AuthenticateSector(TForm1_MIfare1 &window, int sector, const ChosenKey &key, KeyTextCheck check) {
  // With kLengthOnly, only the byte count is checked: twelve hex digits pass, and so do six
  // two-byte characters.
  const bool hexOk = check == KeyTextCheck::kLengthOnly || IsHexText(key.text);
  if (GbkLength(key.text) != kKeyTextLength || !hexOk) {
    window.ShowInformation(QStringLiteral("密钥输入错误"), kCardCaption);
    return false;
  }
  const std::vector<std::uint8_t> keyBytes = HexTextToBytes(key.text, kKeyBytes);
  if (TavikMifare_DirectAuthentication(key.type, sector, keyBytes.data()) != 0) {
    window.ShowInformation(QStringLiteral("密钥验证错误"), kCardCaption);
    return false;
  }
  return true;
}
