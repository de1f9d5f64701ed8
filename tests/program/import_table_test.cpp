// The program's own declarations of the library functions match the
// library's header (this file includes both, so a difference does not
// compile), and the import table holds exactly the 17 functions used.
#include "import_table.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "MIfareIDDL_HEAD.h"
#include "TavikMifare32.h"

namespace {

TEST(ImportTable, HoldsTheSeventeenFunctionsAndNoOthers) {
  std::size_t count = 0;
  const ImportedFunction *imports = ImportedFunctions(count);
  std::set<std::string> names;
  for (std::size_t i = 0; i < count; ++i) {
    names.insert(imports[i].name);
    EXPECT_NE(imports[i].address, nullptr) << imports[i].name;
  }
  const std::set<std::string> expected{
      "OpenComPort",        "CloseComPort",         "AutoOpenComPort",
      "OpenRf",             "CloseRf",              "ControlLed",
      "BUZZER",             "GetInfo",              "TavikMifare_Request",
      "TavikMifare_AntiColl", "TavikMifare_Select", "TavikMifare_DirectAuthentication",
      "TavikMifare_Read",   "TavikMifare_Write",    "TavikMifare_Increment",
      "TavikMifare_Decrment", "TavikMifare_SetKey"};
  EXPECT_EQ(count, 17u);
  EXPECT_EQ(names, expected);
}

TEST(ImportTable, EntriesAreTheLibraryFunctions) {
  std::size_t count = 0;
  const ImportedFunction *imports = ImportedFunctions(count);
  ASSERT_GT(count, 0u);
  EXPECT_EQ(imports[0].address, reinterpret_cast<void (*)()>(&OpenComPort));
}

}  // namespace
