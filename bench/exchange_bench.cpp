// Cost of whole commands through the library and a pseudo-terminal, against
// the virtual reader with and without 9600-baud pacing. Unpaced, the figure is
// the host's own overhead (system calls, the waits' bookkeeping); paced, it
// shows what a user waits for on a real line.
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "TavikMifare32.h"
#include "virtual_reader.h"

namespace {

tavik::sim::ReaderOptions Options(bool pace) {
  tavik::sim::ReaderOptions options;
  options.pace = pace;
  return options;
}

struct OpenReader {
  explicit OpenReader(bool pace) : reader(Options(pace)) {
    ::setenv("TAVIK_COM1", reader.SlavePath().c_str(), 1);
    ok = OpenComPort(0) == 0;
  }
  ~OpenReader() { CloseComPort(); }
  tavik::sim::VirtualReader reader;
  bool ok = false;
};

void SelectAndAuthenticate() {
  unsigned char out[4];
  const unsigned char key[6] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
  TavikMifare_Request(0, out);
  TavikMifare_AntiColl(out);
  const unsigned serial = out[0] | out[1] << 8 | out[2] << 16 | static_cast<unsigned>(out[3]) << 24;
  TavikMifare_Select(serial, out);
  TavikMifare_DirectAuthentication(0, 1, key);
}

void BM_Buzzer(benchmark::State& state) {
  OpenReader open(state.range(0) != 0);
  if (!open.ok) state.SkipWithError("no reader");
  for (auto _ : state) benchmark::DoNotOptimize(BUZZER(0, 1, 1, 1));
}
BENCHMARK(BM_Buzzer)->Arg(0)->Arg(1)->ArgName("paced")->Unit(benchmark::kMillisecond);

void BM_ReadBlock(benchmark::State& state) {
  OpenReader open(state.range(0) != 0);
  if (!open.ok) state.SkipWithError("no reader");
  SelectAndAuthenticate();
  unsigned char block[16];
  for (auto _ : state) {
    if (TavikMifare_Read(4, block) != 0) state.SkipWithError("read failed");
  }
}
BENCHMARK(BM_ReadBlock)->Arg(0)->Arg(1)->ArgName("paced")->Unit(benchmark::kMillisecond);

// A whole sector as the program reads it: select, authenticate, four blocks.
void BM_ReadSector(benchmark::State& state) {
  OpenReader open(state.range(0) != 0);
  if (!open.ok) state.SkipWithError("no reader");
  unsigned char block[16];
  for (auto _ : state) {
    SelectAndAuthenticate();
    for (int b = 4; b < 8; ++b) TavikMifare_Read(b, block);
  }
}
BENCHMARK(BM_ReadSector)->Arg(0)->Arg(1)->ArgName("paced")->Unit(benchmark::kMillisecond);

// The price of a port with nothing on it: one read time-out.
void BM_NoPort(benchmark::State& state) {
  CloseComPort();
  for (auto _ : state) benchmark::DoNotOptimize(OpenRf());
}
BENCHMARK(BM_NoPort);

}  // namespace

BENCHMARK_MAIN();
