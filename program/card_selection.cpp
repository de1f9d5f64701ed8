#include "card_selection.h"

#include <QLineEdit>
#include <array>
#include <cstdint>

#include "MIfareIDDL_HEAD.h"
#include "card_steps.h"
#include "mifare1.h"
#include "text_conversions.h"

namespace {

using FourBytes = std::array<std::uint8_t, 4>;

// The reader sends type and serial bytes first byte first; the window shows
// them last byte first.
QString ReversedHexText(const FourBytes &bytes) {
  const FourBytes reversed = {bytes[3], bytes[2], bytes[1], bytes[0]};
  return BytesToHexText(reversed);
}

void BlinkLed(TForm1_MIfare1 &window) {
  ControlLed(0);
  window.Pause();
  ControlLed(1);
}

}  // namespace

CardSelection CardSelection::ForFindCard() {
  CardSelection selection{QStringLiteral("无卡数据")};
  selection.findCard = true;
  return selection;
}

CardSelection CardSelection::ForCardCommand() { return CardSelection{QStringLiteral("无数据")}; }

CardSelection CardSelection::ForBlockWrite() {
  CardSelection selection = ForCardCommand();
  selection.pauseAfterRequest = true;
  return selection;
}

CardSelection CardSelection::ForValueInit() { return CardSelection{QStringLiteral("无Request数据")}; }

CardSelection CardSelection::ForValueRead() {
  CardSelection selection = ForCardCommand();
  selection.blinkLed = true;
  return selection;
}

bool SelectCard(TForm1_MIfare1 &window, const CardSelection &selection) {
  FourBytes type{};
  if (TavikMifare_Request(0, type.data()) != 0) {
    window.ShowInformation(selection.noCardText, kCardCaption);
    if (selection.findCard) window.Edit_CardNum->clear();
    return false;
  }
  if (selection.findCard) window.Edit_CardType->setText(ReversedHexText(type));
  if (selection.pauseAfterRequest) window.Pause();
  if (selection.blinkLed) BlinkLed(window);

  // Without a serial number the select goes out with 0, and the card
  // number field keeps what it showed.
  FourBytes serialBytes{};
  std::uint32_t serial = 0;
  if (TavikMifare_AntiColl(serialBytes.data()) == 0) {
    window.Edit_CardNum->setText(ReversedHexText(serialBytes));
    // Sent least significant byte first: the reader gets its bytes back in
    // the order it sent them.
    serial = static_cast<std::uint32_t>(serialBytes[0]) | static_cast<std::uint32_t>(serialBytes[1]) << 8 |
             static_cast<std::uint32_t>(serialBytes[2]) << 16 | static_cast<std::uint32_t>(serialBytes[3]) << 24;
  }
  if (selection.blinkLed) BlinkLed(window);

  FourBytes size{};
  if (TavikMifare_Select(serial, size.data()) != 0) {
    window.ShowInformation(QStringLiteral("选择卡错误"), kCardCaption);
    return false;
  }
  if (selection.findCard) window.Beep();
  window.Edit_CardSize->setText(BytesToHexText(size));
  return true;
}
