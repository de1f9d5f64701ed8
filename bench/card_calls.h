// The library calls of whole card operations, as a caller makes them.
#pragma once

namespace tavik::bench {

// Request, anticollision and select of the card in the field.
bool SelectCard();
// Authentication of a sector with the transport key A, FF FF FF FF FF FF.
bool AuthenticateSector(int sector);

// Pelcard's read of one sector, call for call: request, anticollision,
// select, authentication with key A, the four blocks, then the LED off, the
// beep, an 80 ms pause and the LED on again. True when every card call gave 0.
bool ReadSectorAsProgram(int sector);
inline constexpr int kSectorReadPauseMs = 80;

// Every block of the card: select once, then authenticate each sector and
// read its four blocks.
bool ReadWholeCard();

}  // namespace tavik::bench
