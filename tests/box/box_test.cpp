// The virtual programmer box, driven through the program's serial port over its
// pseudo-terminal: the exchange, the simulated processors, the faults, the line timing
// and the memory files.
#include <fcntl.h>
#include <unistd.h>

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QThread>
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/serial.h"
#include "platform/settings.h"
#include "support/box_launcher.h"
#include "support/test_env.h"

namespace {

using kvtest::BoxConfig;
using kvtest::BoxLauncher;
using Bytes = std::vector<uint8_t>;

// The exchange as the instruction list gives it, not as the program's header has it.
namespace isp {
constexpr char kCmdInstruction = 'c';
constexpr char kIdentAnswer[] = "KVISP2.1";
constexpr uint8_t kChipErase = 0xAC, kChipEraseByte2 = 0x80;
constexpr uint8_t kReadFlashLow = 0x20, kReadFlashHigh = 0x28;
constexpr uint8_t kLoadPageLow = 0x40, kLoadPageHigh = 0x48, kWritePage = 0x4C;
constexpr uint8_t kReadEeprom = 0xA0, kWriteEeprom = 0xC0;
}  // namespace isp

struct Chip {
  int cpu;
  std::string signature;
  size_t flash_bytes;
  size_t page_words;
  size_t eeprom_bytes;
};
const Chip kChips[] = {
    {32, "\x1E\x95\x02", 32768, 64, 1024},
    {323, "\x1E\x95\x01", 32768, 64, 1024},
    {644, "\x1E\x96\x09", 65536, 128, 2048},
};

Bytes pattern(size_t size, unsigned seed) {
  Bytes bytes(size);
  for (size_t i = 0; i < size; ++i)
    bytes[i] = static_cast<uint8_t>((i * 7 + seed + i / 251) & 0xFF);
  return bytes;
}

// How long a test waits for an answer that is due. Generous: on a busy machine either
// process may be held back for a while, and an answer that is due comes all the same.
constexpr int kAnswerMs = 5000;
// How long a test listens for an answer that must not come. A late answer can only slip
// past this window (the test then passes without having seen it), never fail a test.
constexpr int kQuietMs = 100;

bool contains(const std::vector<std::string>& lines, const std::string& part) {
  return std::any_of(lines.begin(), lines.end(),
                     [&](const std::string& l) { return l.find(part) != std::string::npos; });
}

class BoxTest : public kvtest::KvTest {
 protected:
  // Starts the box and opens the COM port that names it.
  void start(BoxLauncher& box, int com = 1) {
    ASSERT_TRUE(box.start()) << box.error();
    ASSERT_EQ(port_->open(com), 0) << box.pty();
  }

  // Characters until count have come or one of them is later than timeout_ms.
  std::string receive(size_t count, int timeout_ms = kAnswerMs) {
    std::string got;
    char c = 0;
    while (got.size() < count) {
      if (port_->read_char(c))
        got += c;
      else if (!port_->wait_for_input(timeout_ms))
        break;
    }
    return got;
  }

  std::string ask(const std::string& bytes, size_t count, int timeout_ms = kAnswerMs) {
    port_->discard_input();
    port_->write(bytes);
    return receive(count, timeout_ms);
  }

  static std::string instruction(uint8_t a, uint8_t b, uint8_t c, uint8_t d) {
    const char bytes[] = {isp::kCmdInstruction, static_cast<char>(a), static_cast<char>(b),
                          static_cast<char>(c), static_cast<char>(d)};
    return std::string(bytes, 5);
  }

  // One instruction transaction: the five answer characters (fewer when they stop coming).
  std::string transaction(uint8_t a, uint8_t b, uint8_t c, uint8_t d, int timeout_ms = kAnswerMs) {
    return ask(instruction(a, b, c, d), 5, timeout_ms);
  }

  // The target's byte of an instruction, -1 when the answer is incomplete.
  int target_byte(uint8_t a, uint32_t address, uint8_t d) {
    const std::string answer =
        transaction(a, static_cast<uint8_t>(address >> 8), static_cast<uint8_t>(address & 0xFF), d);
    return answer.size() == 5 ? static_cast<uint8_t>(answer[4]) : -1;
  }
  int read_eeprom(uint32_t address) { return target_byte(isp::kReadEeprom, address, 0xFF); }
  int write_eeprom(uint32_t address, uint8_t value) {
    return target_byte(isp::kWriteEeprom, address, value);
  }
  int read_flash(uint32_t word, bool high) {
    return target_byte(high ? isp::kReadFlashHigh : isp::kReadFlashLow, word, 0xFF);
  }
  void load_word(uint32_t word, uint16_t value) {
    ASSERT_EQ(target_byte(isp::kLoadPageLow, word, static_cast<uint8_t>(value & 0xFF)),
              value & 0xFF);
    ASSERT_EQ(target_byte(isp::kLoadPageHigh, word, static_cast<uint8_t>(value >> 8)), value >> 8);
  }
  int write_page(uint32_t word) { return target_byte(isp::kWritePage, word, 0x00); }

  // True when nothing arrives within ms.
  bool quiet(int ms) { return receive(1, ms).empty(); }

  static void sleep_ms(int ms) { QThread::msleep(static_cast<unsigned long>(ms)); }

  std::unique_ptr<kv::SerialPort> port_ = kv::make_qt_serial_port();
};

TEST_F(BoxTest, IdentifiesItselfAndEachProcessorBySignature) {
  for (const Chip& chip : kChips) {
    SCOPED_TRACE(chip.cpu);
    BoxLauncher box({.cpu = chip.cpu});
    start(box);
    EXPECT_EQ(ask("ww", 8), std::string(isp::kIdentAnswer));
    EXPECT_TRUE(quiet(kQuietMs));  // and nothing more
    port_->write("qqqqq");
    EXPECT_TRUE(quiet(kQuietMs));
    EXPECT_EQ(ask("i", 4), "i" + chip.signature);
    EXPECT_TRUE(quiet(kQuietMs));
    port_->close();
    ASSERT_TRUE(box.stop()) << box.error();
    const auto log = box.commands();
    EXPECT_TRUE(contains(log, "identification \"KVISP2.1\""));
    EXPECT_TRUE(contains(log, "leave programming mode"));
    EXPECT_TRUE(contains(log, "enter programming mode -> 69 " +
                                  std::string(chip.cpu == 644 ? "1E 96 09" : "1E 95 0")));
  }
}

TEST_F(BoxTest, AnswersAnInstructionWithItsBytesAndTheTargetsByte) {
  Bytes eeprom = pattern(1024, 3);
  BoxLauncher box({.eeprom = eeprom});
  start(box);
  EXPECT_EQ(transaction(isp::kReadEeprom, 0x01, 0x07, 0xFF),
            std::string("\xA0\x01\x07\xFF", 4) + static_cast<char>(eeprom[0x107]));
  ASSERT_TRUE(box.stop());
  EXPECT_TRUE(contains(box.commands(),
                       "c A0 01 07 FF (enters programming mode) read eeprom 0x107 -> A0 01 07 FF"));
}

TEST_F(BoxTest, MemoriesHaveTheSizesOfTheProcessor) {
  for (const Chip& chip : kChips) {
    SCOPED_TRACE(chip.cpu);
    const Bytes flash = pattern(chip.flash_bytes, 11);
    const Bytes eeprom = pattern(chip.eeprom_bytes, 5);
    BoxLauncher box({.cpu = chip.cpu, .flash = flash, .eeprom = eeprom});
    start(box);
    const auto last_word = static_cast<uint32_t>(chip.flash_bytes / 2 - 1);
    EXPECT_EQ(read_flash(last_word, false), flash[2 * last_word]);
    EXPECT_EQ(read_flash(last_word, true), flash[2 * last_word + 1]);
    const auto last = static_cast<uint32_t>(chip.eeprom_bytes - 1);
    EXPECT_EQ(read_eeprom(last), eeprom[last]);
    // Address bits above the memory are ignored, as by the chip itself.
    EXPECT_EQ(read_eeprom(last + 6), eeprom[5]);
    if (chip.flash_bytes < 65536) {
      EXPECT_EQ(read_flash(last_word + 3, true), flash[5]);
    }
    port_->close();
    ASSERT_TRUE(box.stop());
    EXPECT_EQ(box.flash(), flash);  // saved back unchanged, at the processor's size
    EXPECT_EQ(box.eeprom(), eeprom);
  }
}

// The clock of a busy-time test starts before the write is sent, so the box starts the write
// later than the clock. An answer that is back before the busy time has passed on the clock
// was therefore read while the write was still running; a later one may come from either
// side of the end, and the test asks nothing of it. An answer that shows the write done
// came at least the busy time after the write started.
constexpr int kBusyMs = 500;

TEST_F(BoxTest, AnEepromByteReadsFFWhileItIsBeingWritten) {
  const Bytes eeprom = pattern(2048, 1);
  BoxLauncher box(
      {.cpu = 644, .eeprom = eeprom, .args = {"--eeprom-busy-ms", std::to_string(kBusyMs)}});
  start(box);
  QElapsedTimer clock;
  clock.start();
  EXPECT_EQ(write_eeprom(0x7F3, 0x5A), 0x5A);
  const int during = read_eeprom(0x7F3);
  if (clock.elapsed() < kBusyMs) {
    EXPECT_EQ(during, 0xFF);
  }
  EXPECT_EQ(read_eeprom(0x7F2), eeprom[0x7F2]);  // only the written byte is busy
  int value = -1;
  while ((value = read_eeprom(0x7F3)) == 0xFF && clock.elapsed() < kBusyMs + kAnswerMs) sleep_ms(5);
  EXPECT_EQ(value, 0x5A);
  EXPECT_GE(clock.elapsed(), kBusyMs - 2);  // the clocks' rounding
  port_->close();
  ASSERT_TRUE(box.stop());
  Bytes expected = eeprom;
  expected[0x7F3] = 0x5A;
  EXPECT_EQ(box.eeprom(), expected);
}

TEST_F(BoxTest, FlashPagesAreProgrammedFromThePageBuffer) {
  for (const Chip& chip : kChips) {
    SCOPED_TRACE(chip.cpu);
    BoxLauncher box({.cpu = chip.cpu,
                     .flash = pattern(chip.flash_bytes, 9),
                     .eeprom = pattern(chip.eeprom_bytes, 2),
                     .args = {"--flash-busy-ms", std::to_string(kBusyMs)}});
    start(box);
    // A chip erase empties the flash and, without EESAVE, the EEPROM too.
    EXPECT_EQ(transaction(isp::kChipErase, isp::kChipEraseByte2, 0, 0).size(), 5u);
    EXPECT_EQ(read_flash(0, false), 0xFF);
    EXPECT_EQ(read_eeprom(2), 0xFF);
    sleep_ms(20);  // the erase takes its time too

    // The page is written as the link does it, 64 words at a time.
    Bytes expected(chip.flash_bytes, 0xFF);
    const uint32_t base = static_cast<uint32_t>(chip.page_words) * 3;
    for (uint32_t block = 0; block < chip.page_words / 64; ++block) {
      for (uint32_t i = 0; i < 64; ++i) {
        const uint32_t word = base + block * 64 + i;
        const uint16_t value = static_cast<uint16_t>(0x1234 + word * 3);
        if (i == 5) continue;  // an unloaded word stays erased
        load_word(word, value);
        expected[2 * word] = static_cast<uint8_t>(value & 0xFF);
        expected[2 * word + 1] = static_cast<uint8_t>(value >> 8);
      }
      QElapsedTimer clock;
      clock.start();
      const uint32_t last = base + block * 64 + 63;
      write_page(last);
      // While the page is programmed, all of it reads 0xFF.
      const int first_during = read_flash(base, false);
      const int last_during = read_flash(last, false);
      if (clock.elapsed() < kBusyMs) {
        EXPECT_EQ(first_during, 0xFF);
        EXPECT_EQ(last_during, 0xFF);
      }
      int value = -1;
      while ((value = read_flash(last, false)) == 0xFF && clock.elapsed() < kBusyMs + kAnswerMs)
        sleep_ms(5);
      EXPECT_EQ(value, expected[2 * last]);
      EXPECT_GE(clock.elapsed(), kBusyMs - 2);
    }
    // Programming only clears bits: a second write ANDs into the page.
    load_word(base, 0xF0F0);
    write_page(base);
    expected[2 * base] &= 0xF0;
    expected[2 * base + 1] &= 0xF0;
    port_->close();
    ASSERT_TRUE(box.stop());
    EXPECT_EQ(box.flash(), expected);
    EXPECT_EQ(box.eeprom(), Bytes(chip.eeprom_bytes, 0xFF));
  }
}

TEST_F(BoxTest, WhileThePartIsBusyWritesLoadsAndPageWritesAreIgnored) {
  const Bytes eeprom = pattern(1024, 4);
  BoxLauncher box(
      {.eeprom = eeprom, .args = {"--eeprom-busy-ms", "300", "--flash-busy-ms", "300"}});
  start(box);
  QElapsedTimer clock;
  clock.start();
  // An EEPROM write makes the whole part busy, not only the byte being written.
  write_eeprom(0x10, 0x11);
  write_eeprom(0x20, 0x22);
  load_word(0x40, 0x4444);
  write_page(0x40);
  const bool still_busy = clock.elapsed() < 300;
  sleep_ms(350);
  EXPECT_EQ(read_eeprom(0x10), 0x11);
  if (still_busy) {
    EXPECT_EQ(read_eeprom(0x20), eeprom[0x20]);
    EXPECT_EQ(read_flash(0x40, false), 0xFF);
  }
  // A page write keeps the part busy in the same way.
  load_word(0x80, 0x1357);
  write_page(0x80);
  clock.restart();
  load_word(0x81, 0x2468);
  write_eeprom(0x30, 0x33);
  const bool page_busy = clock.elapsed() < 300;
  sleep_ms(350);
  EXPECT_EQ(read_flash(0x80, false), 0x57);
  if (page_busy) {
    EXPECT_EQ(read_eeprom(0x30), eeprom[0x30]);
    write_page(0x81);  // the buffer did not take the load while the page was written
    sleep_ms(350);
    EXPECT_EQ(read_flash(0x81, false), 0xFF);
  }
  port_->close();
  ASSERT_TRUE(box.stop());
  const auto log = box.commands();
  EXPECT_TRUE(contains(log, "write eeprom 0x010 -> "));
  if (still_busy) {
    EXPECT_TRUE(contains(log, "write eeprom 0x020 (ignored: busy)"));
    EXPECT_TRUE(contains(log, "load page low 0x0040 (ignored: busy)"));
    EXPECT_TRUE(contains(log, "write page 0x0040 (ignored: busy)"));
  }
}

TEST_F(BoxTest, EachProcessorIsBusyForItsTypicalWriteTimes) {
  struct Case {
    int cpu;
    double eeprom_ms, page_ms;  // the data sheets' typical wait before the next write
  } cases[] = {{32, 9.0, 4.5}, {323, 4.0, 4.0}, {644, 3.6, 4.5}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.cpu);
    BoxLauncher box({.cpu = c.cpu});
    start(box);
    const auto busy_ms = [&](auto&& start_write, auto&& read_back, int expected) {
      QElapsedTimer clock;
      clock.start();
      start_write();
      int value = -1;
      while ((value = read_back()) != expected && clock.elapsed() < 2000) {
      }
      EXPECT_EQ(value, expected);
      return static_cast<double>(clock.nsecsElapsed()) / 1e6;
    };
    EXPECT_GE(busy_ms([&] { write_eeprom(5, 0x42); }, [&] { return read_eeprom(5); }, 0x42),
              c.eeprom_ms);
    load_word(0x100, 0x1234);
    EXPECT_GE(busy_ms([&] { write_page(0x100); }, [&] { return read_flash(0x100, false); }, 0x34),
              c.page_ms);
    port_->close();
  }
}

TEST_F(BoxTest, ASilentBoxAnswersNothingButLogsWhatItGot) {
  BoxLauncher box({.args = {"--silent"}});
  start(box);
  EXPECT_EQ(ask("ww", 8, kQuietMs), "");
  EXPECT_EQ(ask("i", 4, kQuietMs), "");
  EXPECT_EQ(transaction(isp::kReadEeprom, 0, 1, 0xFF, kQuietMs), "");
  // The box may not have got to the last command yet: its log line is waited for.
  EXPECT_TRUE(box.wait_for_log("read eeprom 0x001 (fault: silent)"));
  port_->close();
  ASSERT_TRUE(box.stop());
  EXPECT_TRUE(contains(box.commands(), "identification \"KVISP2.1\" (fault: silent)"));
}

TEST_F(BoxTest, IdentificationFaults) {
  const std::string right(isp::kIdentAnswer);
  struct Case {
    std::vector<std::string> args;
    std::vector<std::string> answers;  // to three identifications in a row
  } cases[] = {
      {{"--wrong-ident", "once"}, {"WRONGBOX", right, right}},
      {{"--wrong-ident", "always"}, {"WRONGBOX", "WRONGBOX", "WRONGBOX"}},
      {{"--no-ident"}, {"", "", ""}},
      {{"--ident", "KVISP2.1 and more"},
       {"KVISP2.1 and more", "KVISP2.1 and more", "KVISP2.1 and more"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args.front());
    BoxLauncher box({.args = c.args});
    start(box);
    for (const auto& expected : c.answers) {
      EXPECT_EQ(ask("ww", expected.size()), expected);
      EXPECT_TRUE(quiet(kQuietMs));  // and nothing more
    }
    EXPECT_EQ(ask("i", 4), "i\x1E\x95\x02");  // the probe is answered all the same
  }
}

TEST_F(BoxTest, SignatureFaults) {
  struct Case {
    std::vector<std::string> args;
    std::string answer;
  } cases[] = {
      {{"--signature", "1E9402"}, "i\x1E\x94\x02"},
      {{"--no-echo"}, "\x1E\x95\x02"},
      {{"--cpu", "644", "--no-echo", "--signature", "1e960a"}, "\x1E\x96\x0A"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args.front());
    BoxLauncher box({.args = c.args});
    start(box);
    EXPECT_EQ(ask("i", c.answer.size()), c.answer);
    EXPECT_TRUE(quiet(kQuietMs));
  }
}

TEST_F(BoxTest, LateAnswersComeAfterTheDelay) {
  BoxLauncher box({.args = {"--late", "150"}});
  start(box);
  QElapsedTimer clock;
  clock.start();
  EXPECT_TRUE(ask("ww", 8, 50).empty());  // not within 50 ms
  EXPECT_EQ(receive(8), "KVISP2.1");
  EXPECT_GE(clock.elapsed(), 145);
  clock.restart();
  EXPECT_EQ(read_eeprom(0), 0xFF);
  EXPECT_GE(clock.elapsed(), 145);

  // An answer held back does not hold back the end.
  BoxLauncher slow({.com = 2, .claim_other_ports = false, .args = {"--late", "60000"}});
  ASSERT_TRUE(slow.start()) << slow.error();
  auto port = kv::make_qt_serial_port();
  ASSERT_EQ(port->open(2), 0);
  port->write("ww");
  sleep_ms(20);
  clock.restart();
  EXPECT_TRUE(slow.stop()) << slow.error();
  EXPECT_LT(clock.elapsed(), 30000);  // far from the minute the answer is held back
}

TEST_F(BoxTest, OneByteIsDroppedAfterTheNthTransaction) {
  BoxLauncher box({.args = {"--drop-after", "2"}});
  start(box);
  EXPECT_EQ(transaction(isp::kReadEeprom, 0, 1, 0xFF).size(), 5u);
  EXPECT_EQ(transaction(isp::kReadEeprom, 0, 2, 0xFF).size(), 5u);
  EXPECT_EQ(ask(instruction(isp::kReadEeprom, 0, 3, 0xFF), 4), std::string("\xA0\x00\x03\xFF", 4));
  EXPECT_TRUE(quiet(kQuietMs));  // the fifth never comes
  EXPECT_EQ(transaction(isp::kReadEeprom, 0, 4, 0xFF).size(), 5u);
  port_->close();
  ASSERT_TRUE(box.stop());
  EXPECT_TRUE(contains(box.commands(), "read eeprom 0x003 (fault: last byte dropped)"));
}

TEST_F(BoxTest, AStuckEepromByteKeepsItsOldValue) {
  Bytes eeprom(1024, 0x11);
  BoxLauncher box({.eeprom = eeprom, .args = {"--stuck-eeprom", "0x2A", "--eeprom-busy-ms", "1"}});
  start(box);
  write_eeprom(0x2A, 0x77);
  sleep_ms(20);
  write_eeprom(0x2B, 0x78);
  sleep_ms(20);
  EXPECT_EQ(read_eeprom(0x2A), 0x11);
  EXPECT_EQ(read_eeprom(0x2B), 0x78);
  port_->close();
  ASSERT_TRUE(box.stop());
  eeprom[0x2B] = 0x78;
  EXPECT_EQ(box.eeprom(), eeprom);
}

TEST_F(BoxTest, AStuckFlashPageNeverCompletes) {
  BoxLauncher box({.args = {"--stuck-flash", "0x85", "--flash-busy-ms", "1"}});
  start(box);
  for (uint32_t page : {0x40u, 0x80u}) {
    load_word(page, 0x1234);
    write_page(page + 63);
    sleep_ms(20);  // the box's clock too: well past the busy time of the write
  }
  EXPECT_EQ(read_flash(0x40, false), 0x34);
  EXPECT_EQ(read_flash(0x80, false), 0xFF);
  EXPECT_EQ(read_flash(0x80, true), 0xFF);
  port_->close();
  ASSERT_TRUE(box.stop());
  Bytes expected(32768, 0xFF);
  expected[0x80] = 0x34;
  expected[0x81] = 0x12;
  EXPECT_EQ(box.flash(), expected);
}

// Only the lower bound holds whatever the machine does: a busy machine makes the line
// slower, never faster. The benchmark measures how close to the line rate it runs.
TEST_F(BoxTest, APacedLineIsNoFasterThan38400Baud) {
  constexpr int kTransactions = 100;
  constexpr double kByteMs = 10.0 / 38.4;  // 10 bits a byte
  BoxLauncher box({.pace = true});
  start(box);
  // An answer comes byte by byte at the line's rate.
  QElapsedTimer clock;
  clock.start();
  EXPECT_EQ(ask("ww", 8), "KVISP2.1");
  EXPECT_GE(clock.nsecsElapsed() / 1e6, 10 * kByteMs * 0.9);
  clock.restart();
  for (int i = 0; i < kTransactions; ++i) ASSERT_EQ(read_eeprom(static_cast<uint32_t>(i)), 0xFF);
  const double ms = static_cast<double>(clock.nsecsElapsed()) / 1e6;
  const double line_ms = kTransactions * 10 * kByteMs;  // 5 bytes out, 5 back
  RecordProperty("paced_transaction_us", static_cast<int>(ms * 1000 / kTransactions));
  EXPECT_GE(ms, line_ms * 0.95);
}

TEST_F(BoxTest, MemoriesAreSavedOnRequestWhenIdleAndAtTheEnd) {
  BoxLauncher box;
  start(box);
  write_eeprom(7, 0x42);
  sleep_ms(20);
  ASSERT_TRUE(box.save()) << box.error();
  EXPECT_EQ(box.eeprom()[7], 0x42);
  // Without a request, once the line has been quiet for a moment.
  write_eeprom(8, 0x43);
  QElapsedTimer clock;
  clock.start();
  while (box.eeprom()[8] != 0x43 && clock.elapsed() < kAnswerMs) sleep_ms(5);
  EXPECT_EQ(box.eeprom()[8], 0x43);
  sleep_ms(20);  // the save may come while the byte is still being written
  write_eeprom(9, 0x44);
  port_->close();
  ASSERT_TRUE(box.stop());
  const Bytes eeprom = box.eeprom();
  ASSERT_EQ(eeprom.size(), 1024u);
  EXPECT_EQ(eeprom[9], 0x44);
  EXPECT_EQ(box.flash(), Bytes(32768, 0xFF));  // a missing file was an erased memory
  EXPECT_EQ(box.commands().back(), "stop");
}

TEST_F(BoxTest, TheProgramMayCloseAndReopenThePort) {
  BoxLauncher box;
  start(box);
  for (int round = 0; round < 3; ++round) {
    EXPECT_EQ(ask("ww", 8), "KVISP2.1") << round;
    port_->close();
    ASSERT_EQ(port_->open(1), 0);
  }
  EXPECT_TRUE(box.running());
}

TEST_F(BoxTest, AProgramThatDoesNotReadDoesNotStallTheBox) {
  BoxLauncher box;
  ASSERT_TRUE(box.start()) << box.error();
  // A program that writes and never reads: a plain descriptor of the line, not the serial
  // port, which reads whatever comes in while it waits for its own bytes to go out. The
  // answers, 160000 bytes, are far more than the line holds on any system, so the box
  // meets a full line whatever the timing.
  const int line = ::open(box.pty().c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
  ASSERT_GE(line, 0);
  std::string flood;
  for (int i = 0; i < 20000; ++i) flood += "ww";
  flood += "q";  // no answer; logged once every answer before it has been sent
  size_t done = 0;
  while (done < flood.size()) {
    const ssize_t n = ::write(line, flood.data() + done, flood.size() - done);
    ASSERT_GT(n, 0);
    done += static_cast<size_t>(n);
  }
  EXPECT_TRUE(box.wait_for_log("leave programming mode", 60000));
  ::close(line);
  // The box has worked through the flood and answers again.
  ASSERT_EQ(port_->open(1), 0);
  EXPECT_EQ(ask("ww", 8), "KVISP2.1");
  port_->close();
  ASSERT_TRUE(box.stop());
  EXPECT_TRUE(contains(box.commands(), "receive buffer of the line full: discarded"));
}

TEST_F(BoxTest, ABrokenOffInstructionDoesNotSwallowTheNext) {
  BoxLauncher box;
  start(box);
  port_->write(std::string("c\xA0\x00", 3));
  EXPECT_TRUE(box.wait_for_log("incomplete instruction dropped after 2 bytes"));
  EXPECT_EQ(read_eeprom(0x10), 0xFF);
  port_->close();
  ASSERT_TRUE(box.stop());
}

TEST_F(BoxTest, TheLauncherPointsTheOtherPortsNowhere) {
  BoxLauncher box({.com = 3});
  start(box, 3);
  for (int p = 1; p <= 14; ++p) {
    auto other = kv::make_qt_serial_port();
    if (p != 3) {
      EXPECT_EQ(other->open(p), kv::kComErrNoSuchPort) << p;
    }
  }
  port_->close();
  ASSERT_TRUE(box.stop());
  EXPECT_EQ(port_->open(3), kv::kComErrNoSuchPort);  // a stopped box is gone
}

TEST_F(BoxTest, APtyLinkNamesTheLineWhileTheBoxRuns) {
  const std::string link = path("box-line");
  BoxLauncher box({.args = {"--pty-link", link}});
  ASSERT_TRUE(box.start()) << box.error();
  EXPECT_EQ(QFileInfo(QString::fromStdString(link)).symLinkTarget().toStdString(), box.pty());
  kv::SaveSetting("Ports", "COM1", link);
  ASSERT_EQ(port_->open(1), 0);
  EXPECT_EQ(ask("ww", 8), "KVISP2.1");
  port_->close();
  ASSERT_TRUE(box.stop());
  EXPECT_FALSE(QFileInfo(QString::fromStdString(link)).isSymLink());
}

TEST_F(BoxTest, ABoxRemovesItsPtyLinkOnlyWhileTheLinkIsItsOwn) {
  const std::string link = path("box-line");
  const auto target = [&] {
    return QFileInfo(QString::fromStdString(link)).symLinkTarget().toStdString();
  };
  BoxLauncher old_box({.args = {"--pty-link", link}});
  ASSERT_TRUE(old_box.start()) << old_box.error();
  BoxLauncher new_box({.com = 2, .claim_other_ports = false, .args = {"--pty-link", link}});
  ASSERT_TRUE(new_box.start()) << new_box.error();
  ASSERT_EQ(target(), new_box.pty());  // the newer box has taken the name over
  ASSERT_TRUE(old_box.stop()) << old_box.error();
  EXPECT_EQ(target(), new_box.pty());
  ASSERT_TRUE(new_box.stop()) << new_box.error();
  EXPECT_FALSE(QFileInfo(QString::fromStdString(link)).isSymLink());
}

TEST_F(BoxTest, ASecondBoxOnTheSameMemoriesRefusesToStart) {
  const Bytes eeprom = pattern(1024, 4);
  BoxLauncher first({.eeprom = eeprom});
  ASSERT_TRUE(first.start()) << first.error();
  const std::string flash = first.folder() + "/flash.bin";
  const std::string eeprom_file = first.folder() + "/eeprom.bin";
  struct Case {
    const char* name;
    std::vector<std::string> args;
  } cases[] = {
      {"both", {"--flash", flash, "--eeprom", eeprom_file}},
      {"flash", {"--flash", flash}},
      {"eeprom", {"--eeprom", eeprom_file}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    BoxLauncher second({.com = 2, .claim_other_ports = false, .args = c.args});
    EXPECT_FALSE(second.start());
    EXPECT_NE(second.error().find("held by another running box"), std::string::npos)
        << second.error();
  }
  // The first box runs on, answers and keeps its own memories.
  ASSERT_EQ(port_->open(1), 0);
  EXPECT_EQ(write_eeprom(3, 0x33), 0x33);
  port_->close();
  ASSERT_TRUE(first.stop()) << first.error();
  Bytes expected = eeprom;
  expected[3] = 0x33;
  EXPECT_EQ(first.eeprom(), expected);

  // Once it has ended, a box may take the same memories, also over a lock file that a
  // box which was killed left behind.
  {
    QFile stale(QString::fromStdString(flash + ".lock"));
    ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
    stale.write("1\n");
  }
  BoxLauncher next({.args = {"--flash", flash, "--eeprom", eeprom_file}});
  ASSERT_TRUE(next.start()) << next.error();
  ASSERT_EQ(port_->open(1), 0);
  EXPECT_EQ(read_eeprom(3), 0x33);
}

// Another module put behind the box after a number of commands, or of one instruction,
// while the line stays open: its processor, its memories (written and saved into its own
// files, the first module's kept as they were) or a signature of a module that does not
// answer.
TEST_F(BoxTest, AnotherModuleIsPutBehindTheBoxAfterNCommands) {
  const Bytes first_eeprom = pattern(1024, 3);
  const Bytes other_eeprom = pattern(2048, 9);
  {
    SCOPED_TRACE("after the third EEPROM read, an ATmega644");
    BoxLauncher box({.eeprom = first_eeprom,
                     .swap_after = "3:A0",
                     .swap_cpu = 644,
                     .swap_eeprom = other_eeprom});
    start(box);
    EXPECT_EQ(ask("i", 4), "i" + kChips[0].signature);
    EXPECT_EQ(read_flash(5, false), 0xFF);  // a flash read does not count
    for (uint32_t a = 0; a < 3; ++a) EXPECT_EQ(read_eeprom(a), first_eeprom[a]);
    EXPECT_EQ(read_eeprom(3), other_eeprom[3]);
    EXPECT_EQ(read_eeprom(1500), other_eeprom[1500]);  // past the first module's 1 KB
    EXPECT_EQ(ask("i", 4), "i" + kChips[2].signature);
    EXPECT_EQ(write_eeprom(4, 0x5A), 0x5A);
    port_->close();
    ASSERT_TRUE(box.stop()) << box.error();
    EXPECT_EQ(box.eeprom(), first_eeprom);
    Bytes written = other_eeprom;
    written[4] = 0x5A;
    EXPECT_EQ(box.swap_eeprom(), written);
    EXPECT_EQ(box.swap_flash(), Bytes(65536, 0xFF));
    EXPECT_TRUE(contains(box.commands(), "module exchanged: cpu 644"));
  }
  {
    SCOPED_TRACE("after the second command, a module that does not answer");
    BoxLauncher box({.args = {"--swap-signature", "000000"}, .swap_after = "2"});
    start(box);
    EXPECT_EQ(ask("ww", 8), std::string(isp::kIdentAnswer));
    EXPECT_EQ(ask("i", 4), "i" + kChips[0].signature);
    EXPECT_EQ(ask("i", 4), std::string("i\0\0\0", 4));
    EXPECT_EQ(ask("i", 4), std::string("i\0\0\0", 4));
  }
}

TEST_F(BoxTest, BadOptionsKeepTheBoxFromStarting) {
  for (const char* bad : {"--cpu", "--late", "--signature", "--swap-after"}) {
    BoxLauncher box({.args = {bad, "nonsense"}});
    EXPECT_FALSE(box.start()) << bad;
  }
}

}  // namespace
