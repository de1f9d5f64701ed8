/*
 * Lists each reader library function by name, with its address cast to one common function pointer
 * type, so that a single table can hold functions of different signatures.
 */
#include "import_table.h"

#include <iterator>

#include "MIfareIDDL_HEAD.h"

namespace {

// The cast keeps the address, but an entry must be cast back to its own type before it is called.
template <typename F>
void (*Address(F *function))() {
  return reinterpret_cast<void (*)()>(function);
}

const ImportedFunction kImports[] = {
    {"OpenComPort", Address(&OpenComPort)},
    {"CloseComPort", Address(&CloseComPort)},
    {"AutoOpenComPort", Address(&AutoOpenComPort)},
    {"OpenRf", Address(&OpenRf)},
    {"CloseRf", Address(&CloseRf)},
    {"ControlLed", Address(&ControlLed)},
    {"BUZZER", Address(&BUZZER)},
    {"GetInfo", Address(&GetInfo)},
    {"TavikMifare_Request", Address(&TavikMifare_Request)},
    {"TavikMifare_AntiColl", Address(&TavikMifare_AntiColl)},
    {"TavikMifare_Select", Address(&TavikMifare_Select)},
    {"TavikMifare_DirectAuthentication", Address(&TavikMifare_DirectAuthentication)},
    {"TavikMifare_Read", Address(&TavikMifare_Read)},
    {"TavikMifare_Write", Address(&TavikMifare_Write)},
    {"TavikMifare_Increment", Address(&TavikMifare_Increment)},
    {"TavikMifare_Decrment", Address(&TavikMifare_Decrment)},
    {"TavikMifare_SetKey", Address(&TavikMifare_SetKey)},
};

}  // namespace

// The array has static storage, so the returned pointer stays valid for the whole run.
const ImportedFunction *ImportedFunctions(std::size_t &count) {
  count = std::size(kImports);
  return kImports;
}
