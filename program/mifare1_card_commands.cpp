// The card commands: find card, sector read, block write, key change and
// the value block operations.
#include "mifare1.h"

// Finds the card and shows the reader's and the card's information.
void TForm1_MIfare1::Action_GetInfoExecute() {}

// Reads the chosen sector and shows its four blocks.
void TForm1_MIfare1::Action_GetCarddataExecute() {}

// Writes one block of the chosen sector.
void TForm1_MIfare1::Action_SingleWritedataExecute() {}

// Gives the chosen sector new keys A and B.
void TForm1_MIfare1::Action_changkeysExecute() {}

// Makes a block a value block holding the typed amount.
void TForm1_MIfare1::Action_InitDataExecute() {}

// Adds the typed amount to a value block.
void TForm1_MIfare1::Action_incdataExecute() {}

// Subtracts the typed amount from a value block.
void TForm1_MIfare1::Action_decdateExecute() {}

// Reads and shows the value of a value block.
void TForm1_MIfare1::Action_ReadCurrentdataExecute() {}
