// The card selection a host runs before every card command, through the
// real library: request, anticollision, select with the serial as received.
#pragma once

#include <gtest/gtest.h>

#include "TavikMifare32.h"

namespace tavik::sim {

inline void SelectCardThroughLibrary() {
  unsigned char type[4], serial[4], size[4];
  ASSERT_EQ(TavikMifare_Request(0, type), 0);
  ASSERT_EQ(TavikMifare_AntiColl(serial), 0);
  const unsigned packed = serial[0] | serial[1] << 8 | serial[2] << 16 | static_cast<unsigned>(serial[3]) << 24;
  ASSERT_EQ(TavikMifare_Select(packed, size), 0);
}

}  // namespace tavik::sim
