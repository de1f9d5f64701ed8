// A scripted reader on COM1 with the port already open through the library.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "TavikMifare32.h"
#include "scripted_reader.h"

namespace tavik::test {

class OpenPortTest : public ::testing::Test {
 protected:
  void SetUp() override {
    reader_ = std::make_unique<ScriptedReader>();
    MapPorts({reader_->path()});
    ASSERT_EQ(OpenComPort(0), 0);
    reader_->ClearRecords();
  }
  void TearDown() override { CloseComPort(); }

  // The last command frame the reader received.
  Bytes LastFrame() const {
    const auto frames = reader_->Frames();
    return frames.empty() ? Bytes{} : frames.back();
  }

  std::unique_ptr<ScriptedReader> reader_;
};

}  // namespace tavik::test
