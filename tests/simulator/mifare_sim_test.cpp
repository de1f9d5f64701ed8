// The mifare-sim program as a user runs it: arguments, the terminal's path
// on the first line, the link, the dump kept up to date, and the stop signals.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "TavikMifare32.h"
#include "select_card.h"
#include "dump_file.h"
#include "value_block.h"
#include "virtual_reader.h"

// The test's environment is passed on to the spawned program, including any TAVIK_COM1 already
// set.
extern char** environ;

namespace tavik::sim {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// One run of mifare-sim with its standard output and error on pipes.
class SimProcess {
 public:
  explicit SimProcess(const std::vector<std::string>& args) {
    int out[2], err[2];
    // O_CLOEXEC keeps the test's own pipe ends out of the child. dup2 onto 1 and 2 gives the child
    // its copies without that flag.
    if (pipe2(out, O_CLOEXEC) != 0 || pipe2(err, O_CLOEXEC) != 0) throw std::runtime_error("pipe");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_adddup2(&actions, err[1], 2);
    std::vector<std::string> all = {MIFARE_SIM_PATH};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    // argv points into the strings in `all`, which must outlive the posix_spawn call below.
    for (std::string& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);
    if (posix_spawn(&pid_, MIFARE_SIM_PATH, &actions, nullptr, argv.data(), environ) != 0) {
      throw std::runtime_error("spawn");
    }
    posix_spawn_file_actions_destroy(&actions);
    // The write ends are closed in the test process, so reads see end of file once the child's
    // copies are gone.
    close(out[1]);
    close(err[1]);
    out_ = out[0];
    err_ = err[0];
  }
  // A process that Wait already reaped has pid_ set to -1 and is not killed again.
  ~SimProcess() {
    if (pid_ > 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    close(out_);
    close(err_);
  }

  // The first line of standard output, without its newline.
  std::string FirstLine() {
    std::string line;
    char c = 0;
    while (ReadWithin(out_, &c, 5s) && c != '\n') line += c;
    return line;
  }

  // Exit status, or -1 when it did not end within a few seconds.
  int Wait() {
    // 500 tries of 10 ms each wait about 5 s. A death by signal is reported as 128 + signal, so
    // SIGKILL (9) gives 137.
    for (int i = 0; i < 500; ++i) {
      int status = 0;
      if (waitpid(pid_, &status, WNOHANG) == pid_) {
        pid_ = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
      }
      std::this_thread::sleep_for(10ms);
    }
    return -1;
  }
  void Signal(int sig) { kill(pid_, sig); }
  std::string Stdout() { return ReadAll(out_); }
  std::string Stderr() { return ReadAll(err_); }

 private:
  static std::string ReadAll(int fd) {
    std::string text;
    char c = 0;
    while (ReadWithin(fd, &c, 2s)) text += c;
    return text;
  }
  static bool ReadWithin(int fd, char* c, std::chrono::milliseconds limit) {
    pollfd p{fd, POLLIN, 0};
    return poll(&p, 1, static_cast<int>(limit.count())) > 0 && read(fd, c, 1) == 1;
  }
  pid_t pid_ = -1;
  int out_ = -1;
  int err_ = -1;
};

class MifareSim : public ::testing::Test {
 protected:
  void SetUp() override {
    // The directory name carries the test process's pid, so runs in parallel do not share files.
    dir_ = fs::temp_directory_path() / ("mifare-sim-test-" + std::to_string(getpid()));
    fs::create_directories(dir_);
  }
  void TearDown() override {
    // Closes the port as well, in case a failed assertion left it open.
    CloseComPort();
    fs::remove_all(dir_);
  }
  void WriteFile(const fs::path& p, std::size_t size) {
    // Only the size matters to the tests, so every byte is 0x5A.
    std::ofstream(p, std::ios::binary) << std::string(size, '\x5A');
  }
  // Opens the port through the link and authenticates a sector with FF..FF.
  void OpenSector(const fs::path& link, int sector) {
    setenv("TAVIK_COM1", link.c_str(), 1);
    ASSERT_EQ(OpenComPort(0), 0);
    SelectCard();
    const unsigned char ff[6] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
    ASSERT_EQ(TavikMifare_DirectAuthentication(0, sector, ff), 0);
  }
  void SelectCard() { SelectCardThroughLibrary(); }
  fs::path dir_;
};

TEST_F(MifareSim, HelpExplainsEveryOption) {
  SimProcess sim({"--help"});
  const std::string text = sim.Stdout();
  EXPECT_EQ(sim.Wait(), 0);
  for (const char* option : {"--card", "--link", "--pace", "--no-card", "SIGTERM"}) {
    EXPECT_NE(text.find(option), std::string::npos) << option;
  }
}

TEST_F(MifareSim, BadArgumentsAndDumpsAreRefusedWithStatusTwo) {
  // A dump must be exactly 1024 bytes; both 1000 and 1025 are refused.
  WriteFile(dir_ / "short.mfd", 1000);
  WriteFile(dir_ / "long.mfd", 1025);
  WriteFile(dir_ / "regular", 3);
  const struct {
    std::vector<std::string> args;
    const char* says;
  } rows[] = {
      {{"--card", (dir_ / "missing.mfd").string()}, "missing.mfd"},
      {{"--card", (dir_ / "short.mfd").string()}, "1024 bytes"},
      {{"--card", (dir_ / "long.mfd").string()}, "1024 bytes"},
      {{"--card"}, "needs a path"},
      {{"--speed"}, "unknown argument"},
      {{"--link", (dir_ / "regular").string()}, "not a symbolic link"},
  };
  for (const auto& row : rows) {
    SimProcess sim(row.args);
    // Every refusal must end with status 2 and name its cause on standard error.
    EXPECT_EQ(sim.Wait(), 2) << row.args[0];
    EXPECT_NE(sim.Stderr().find(row.says), std::string::npos) << row.args[0];
  }
  EXPECT_TRUE(fs::is_regular_file(dir_ / "regular")) << "left alone";
}

TEST_F(MifareSim, DumpHoldsEveryChangeThroughSigtermAndReload) {
  const fs::path dump = dir_ / "card.mfd";
  const fs::path link = dir_ / "reader";
  SaveDumpFile(dump, DemoCard());
  CardImage expected = DemoCard();
  const Block data = {'w', 'r', 'i', 't', 't', 'e', 'n', ' ', 0x02, 0x03, 0x06, 0xAA, 0, 0xFF, 0x0D, 0x0A};
  {
    SimProcess sim({"--card", dump.string(), "--link", link.string()});
    const std::string pts = sim.FirstLine();
    // The first line of output is the pseudo-terminal's path, and --link makes a symbolic link
    // pointing at it.
    ASSERT_EQ(pts.rfind("/dev/pts/", 0), 0u) << pts;
    ASSERT_EQ(fs::read_symlink(link), pts);

    OpenSector(link, 2);
    ASSERT_EQ(TavikMifare_Write(9, data.data()), 0);
    // The expected image follows each change at block * 16.
    std::copy(data.begin(), data.end(), expected.begin() + 9 * 16);
    // On disk before the simulator stops, byte for byte.
    EXPECT_EQ(LoadDumpFile(dump), expected);

    ASSERT_EQ(TavikMifare_Write(10, EncodeValueBlock(7, 10).data()), 0);
    // 7 + 5 leaves 12 in block 10.
    ASSERT_EQ(TavikMifare_Increment(10, 5), 0);
    const Block value = EncodeValueBlock(12, 10);
    std::copy(value.begin(), value.end(), expected.begin() + 10 * 16);
    EXPECT_EQ(LoadDumpFile(dump), expected);

    // Every other writable block of the card, then new keys for sector 15.
    const unsigned char ff[6] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
    // Blocks 1 to 62, leaving out the trailers (block % 4 == 3) and blocks 9 and 10 written above.
    // Block 0 is left out because the library test shows it refused.
    for (int block = 1; block < 63; ++block) {
      if (block % 4 == 3 || block == 9 || block == 10) continue;
      // Authenticates at the start of each sector. Block 1 needs this too, because sector 0's
      // first block is skipped.
      if (block % 4 == 0 || block == 1) {
        SelectCard();
        ASSERT_EQ(TavikMifare_DirectAuthentication(0, block / 4, ff), 0) << block;
      }
      Block pattern{};
      // The pattern wraps to a byte: for block 20, 320 + i becomes 64 + i.
      for (int i = 0; i < 16; ++i) pattern[i] = static_cast<std::uint8_t>(block * 16 + i);
      ASSERT_EQ(TavikMifare_Write(block, pattern.data()), 0) << block;
      std::copy(pattern.begin(), pattern.end(), expected.begin() + block * 16);
    }
    const unsigned char key_a[6] = {1, 2, 3, 4, 5, 6}, key_b[6] = {7, 8, 9, 10, 11, 12};
    // Sector 15 is still authenticated from the loop's last pass, which began at block 60.
    ASSERT_EQ(TavikMifare_SetKey(15, key_a, key_b), 0);
    // The access bytes FF 07 80 69 stay as they were; only the two keys change.
    const Block trailer = {1, 2, 3, 4, 5, 6, 0xFF, 0x07, 0x80, 0x69, 7, 8, 9, 10, 11, 12};
    std::copy(trailer.begin(), trailer.end(), expected.begin() + 63 * 16);
    EXPECT_EQ(LoadDumpFile(dump), expected);
    CloseComPort();

    sim.Signal(SIGTERM);
    EXPECT_EQ(sim.Wait(), 0);
    EXPECT_FALSE(fs::exists(fs::symlink_status(link))) << "the link is removed";
  }
  EXPECT_EQ(LoadDumpFile(dump), expected);
  // Only the dump remains in the directory, since the link is already gone.
  for (const auto& entry : fs::directory_iterator(dir_)) {
    EXPECT_EQ(entry.path(), dump) << "no temporary file left behind";
  }

  // A new run on the same dump serves block 9 as written before the stop. SIGINT must also end it
  // with status 0.
  SimProcess again({"--card", dump.string(), "--link", link.string()});
  ASSERT_FALSE(again.FirstLine().empty());
  OpenSector(link, 2);
  Block back{};
  ASSERT_EQ(TavikMifare_Read(9, back.data()), 0);
  EXPECT_EQ(back, data);
  CloseComPort();
  again.Signal(SIGINT);
  EXPECT_EQ(again.Wait(), 0);
}

TEST_F(MifareSim, DemoCardAndEmptyField) {
  const fs::path link = dir_ / "reader";
  {
    SimProcess sim({"--link", link.string(), "--pace"});
    ASSERT_FALSE(sim.FirstLine().empty());
    OpenSector(link, 1);
    Block text{};
    ASSERT_EQ(TavikMifare_Read(4, text.data()), 0);
    // With no --card the demo card is served; block 4 is exactly 16 characters.
    EXPECT_EQ(std::string(text.begin(), text.end()), "Tavik demo card ");
    CloseComPort();
    sim.Signal(SIGTERM);
    EXPECT_EQ(sim.Wait(), 0);
  }
  SimProcess empty({"--link", link.string(), "--no-card"});
  ASSERT_FALSE(empty.FirstLine().empty());
  setenv("TAVIK_COM1", link.c_str(), 1);
  ASSERT_EQ(OpenComPort(0), 0);
  unsigned char type[4];
  // With --no-card the port still opens, but no card answers a request.
  EXPECT_NE(TavikMifare_Request(0, type), 0);
  CloseComPort();
  empty.Signal(SIGTERM);
  EXPECT_EQ(empty.Wait(), 0);
}

}  // namespace
}  // namespace tavik::sim
