// Pelcard: reads and writes Mifare I cards through a serial card reader.
#include "pelcard_start.h"

int main(int argc, char *argv[]) { return RunPelcard(argc, argv); }
