// The program's import table: one entry per library function it binds.
#ifndef PELCARD_IMPORT_TABLE_H
#define PELCARD_IMPORT_TABLE_H

#include <cstddef>

struct ImportedFunction {
  const char *name;
  void (*address)();
};

// All 17 entries. Referencing them makes the loader bind every one of them
// when the program starts, so a library without one of them stops the
// program before its first window, whichever commands the user runs.
const ImportedFunction *ImportedFunctions(std::size_t &count);

#endif
