// The availability rules: which commands and card input fields the window
// offers, by whether the port is open and the RF field is on. Every setter
// changes only what differs, so running the rules at every idle moment
// repaints nothing once they have settled.
#include <QAction>

#include "field_colours.h"
#include "mifare1.h"

void TForm1_MIfare1::SetCommandEnabled(QAction *action, bool enabled) {
  if (action->isEnabled() != enabled) action->setEnabled(enabled);
}

// Fields first..last of the 17, counted from 1.
void TForm1_MIfare1::SetFieldsReady(int first, int last, bool ready) {
  const auto fields = CardInputFields();
  for (int n = first; n <= last; ++n) SetFieldEnabled(fields[static_cast<std::size_t>(n - 1)], ready);
  const QColor colour = ready ? ActiveFieldColour() : InactiveFieldColour();
  for (int n = first; n <= last; ++n) SetFieldColour(fields[static_cast<std::size_t>(n - 1)], colour);
}

void TForm1_MIfare1::UpdateActions() {
  Action_OpenComPortUpdate();
  Action_OpenRFUpdate();
  Action_GetInfoUpdate();
  Action_changkeysUpdate();
  Action_SingleWritedataUpdate();
  Action_InitDataUpdate();
}

void TForm1_MIfare1::Action_OpenComPortUpdate() {
  SetCommandEnabled(Action_OpenComPort, !PortOpen);
  SetCommandEnabled(Action_CloseComPort, PortOpen);
}

void TForm1_MIfare1::Action_OpenRFUpdate() {
  SetCommandEnabled(Action_OpenRF, PortOpen && !RfOn);
  SetCommandEnabled(Action_CloseRF, PortOpen && RfOn);
}

void TForm1_MIfare1::Action_GetInfoUpdate() {
  const bool ready = PortOpen && RfOn;
  SetCommandEnabled(Action_GetInfo, ready);
  SetCommandEnabled(Action_GetCarddata, ready);
  SetFieldsReady(1, 10, ready);
}

void TForm1_MIfare1::Action_changkeysUpdate() {
  const bool ready = PortOpen && RfOn;
  SetCommandEnabled(Action_changkeys, ready);
  SetFieldsReady(11, 12, ready);
}

void TForm1_MIfare1::Action_SingleWritedataUpdate() {
  SetCommandEnabled(Action_SingleWritedata, PortOpen && RfOn);
}

void TForm1_MIfare1::Action_InitDataUpdate() {
  const bool ready = PortOpen && RfOn;
  for (QAction *action : {Action_InitData, Action_incdata, Action_decdate, Action_ReadCurrentdata})
    SetCommandEnabled(action, ready);
  SetFieldsReady(13, 17, ready);
}
