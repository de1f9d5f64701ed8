// The card selection sequence that opens every card command: request,
// anticollision and select, with the card number and size written to the
// window as they arrive. The commands differ only in the details below.
#ifndef PELCARD_CARD_SELECTION_H
#define PELCARD_CARD_SELECTION_H

#include <QString>

class TForm1_MIfare1;

struct CardSelection {
  QString noCardText;              // shown when the request finds no card
  bool findCard = false;           // Find Card: shows the card type, empties the
                                   // card number when there is no card, beeps
  bool pauseAfterRequest = false;  // the block write
  bool blinkLed = false;           // the value read: a blink after the request
                                   // and again after the anticollision

  static CardSelection ForFindCard();
  static CardSelection ForCardCommand();  // sector read, increment, decrement
  static CardSelection ForBlockWrite();
  static CardSelection ForValueInit();
  static CardSelection ForValueRead();
};

// Runs the sequence. False when the command must end: the message box of
// the failing step has then been shown.
bool SelectCard(TForm1_MIfare1 &window, const CardSelection &selection);

#endif
