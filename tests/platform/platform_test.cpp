#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QTimer>
#include <cmath>
#include <optional>

#include "platform/end_program.h"
#include "platform/settings.h"
#include "platform/single_instance.h"
#include "platform/sound.h"
#include "platform/vb.h"
#include "platform/wait.h"
#include "support/test_env.h"

namespace {

using kvtest::KvTest;

TEST(Vb, ValReadsTheLeadingNumber) {
  struct Case {
    const char* text;
    double value;
  } cases[] = {{"27", 27}, {" 12abc", 12}, {"1a", 1},     {"-3", -3},  {"abc", 0},
               {"", 0},    {"  ", 0},      {"4.5x", 4.5}, {"+7", 7},   {"1e2", 100},
               {"09", 9},  {"-", 0},       {".5", 0.5},   {"12 3", 12}};
  for (const auto& c : cases) EXPECT_DOUBLE_EQ(kv::Val(c.text), c.value) << c.text;
}

TEST(Vb, StrKeepsASignPlace) {
  EXPECT_EQ(kv::Str(int64_t{12}), " 12");
  EXPECT_EQ(kv::Str(int64_t{0}), " 0");
  EXPECT_EQ(kv::Str(int64_t{-5}), "-5");
  EXPECT_EQ(kv::Str(2.5), " 2.5");
  EXPECT_EQ(kv::Str(-0.5), "-.5");
  EXPECT_EQ(kv::Str(7.0), " 7");
}

TEST(Vb, SubstringsAreOneBasedAndClamped) {
  EXPECT_EQ(kv::Mid("v1-02j-27", 8, 2), "27");
  EXPECT_EQ(kv::Mid("v1-02", 8, 2), "");
  EXPECT_EQ(kv::Mid("abc", 2), "bc");
  EXPECT_EQ(kv::Mid("abc", 0, 2), "ab");
  EXPECT_EQ(kv::Left("abc", 5), "abc");
  EXPECT_EQ(kv::Left("abc", -1), "");
  EXPECT_EQ(kv::Right("abcdef", 4), "cdef");
  EXPECT_EQ(kv::LCase("AbC"), "abc");
  EXPECT_EQ(kv::Trim("  a b "), "a b");
  EXPECT_EQ(kv::CLng(2.5), 2);
  EXPECT_EQ(kv::CLng(3.5), 4);
}

TEST(Wait, ShortPausesHandleNoWindowMessages) {
  bool fired = false;
  QTimer::singleShot(0, [&] { fired = true; });
  const auto start = kv::tick_ms();
  kv::WaitMs(10);
  EXPECT_GE(kv::tick_ms() - start, 10);
  EXPECT_FALSE(fired);
  // A pause above 10 ms handles the messages that wait when it looks, as long as its time
  // is not over then. On the real clock a busy machine may hold this thread back for the
  // whole pause before it looks; here the time moves on by 1 ms each time the wait reads
  // the clock, so the pause has all of its time whenever it runs.
  int64_t now = 0;
  kv::set_tick_source([&now] { return ++now * 1'000'000; });
  kv::WaitMs(11);
  kv::reset_tick_source();
  EXPECT_TRUE(fired);
}

TEST(Wait, MessagesDoNotShortenAPause) {
  int ticks = 0;
  QTimer timer;
  QObject::connect(&timer, &QTimer::timeout, [&] { ++ticks; });
  timer.start(1);
  const auto start = kv::tick_ms();
  kv::WaitMs(60);
  EXPECT_GE(kv::tick_ms() - start, 60);
  EXPECT_GT(ticks, 0);
  const auto start2 = kv::tick_ms();
  kv::WaitMs(5);
  EXPECT_GE(kv::tick_ms() - start2, 5);
}

class PlatformTest : public KvTest {};

TEST_F(PlatformTest, SoundsPlayOnlyWithTheSpeakerOn) {
  kv::play_wav("complete.wav");
  kv::settings_values().speaker = 0;
  kv::play_wav("error.wav");
  EXPECT_EQ(sounds_, std::vector<std::string>{"complete.wav"});
}

TEST_F(PlatformTest, TheEndNeverReturnsIntoItsCaller) {
  bool after = false;
  EXPECT_THROW(
      {
        kv::end_program(3);
        after = true;
      },
      kvtest::ProgramEnded);
  EXPECT_FALSE(after);
  EXPECT_EQ(ends_, std::vector<int>{3});
}

// The first instance holds the lock file for its run, and its end removes it; a second
// instance that ends because the first runs leaves the first one's lock as it is.
TEST_F(PlatformTest, TheEndRemovesOnlyThisInstancesLockFile) {
  const QString lock_file = QString::fromStdString(path("instance.lock"));
  kv::set_instance_lock_file(lock_file.toStdString());
  ASSERT_FALSE(kv::another_instance_running());
  EXPECT_TRUE(QFileInfo::exists(lock_file));
  EXPECT_THROW(kv::end_program(0), kvtest::ProgramEnded);
  EXPECT_FALSE(QFileInfo::exists(lock_file));

  QLockFile first(lock_file);
  ASSERT_TRUE(first.tryLock(0));
  EXPECT_TRUE(kv::another_instance_running());
  EXPECT_THROW(kv::end_program(1), kvtest::ProgramEnded);
  EXPECT_TRUE(first.isLocked());
  EXPECT_TRUE(QFileInfo::exists(lock_file));
  EXPECT_EQ(ends_, (std::vector<int>{0, 1}));
  kv::set_instance_lock_file({});
}

TEST_F(PlatformTest, SettingsKeepTextPerSection) {
  EXPECT_EQ(kv::GetSetting("Startup", "lang", "0"), "0");
  kv::SaveSetting("Startup", "lang", "1");
  kv::SaveSetting("Ports", "COM3", "/dev/pts/9");
  EXPECT_EQ(kv::GetSetting("Startup", "lang"), "1");
  EXPECT_EQ(kv::GetSetting("Ports", "COM3"), "/dev/pts/9");
  EXPECT_EQ(kv::GetSetting("Startup", "COM3", "none"), "none");
  // An empty text is stored as a key of its own, not taken for a missing one.
  kv::SaveSetting("Startup", "number", "");
  EXPECT_EQ(kv::GetSetting("Startup", "number", "none"), "");
  kv::SaveSetting("Startup", "lang", "1");
  EXPECT_EQ(kv::GetSetting("Startup", "lang"), "1");
  kv::SaveSetting("Startup", "lang", "0");
  EXPECT_EQ(kv::GetSetting("Startup", "lang"), "0");
}

// Every key with its default and normalisation, as the start dialog and the start-up take
// them; a stored text is read back through the same table that writes it.
TEST_F(PlatformTest, SettingKeysTakeTheirDefaultsAndNormaliseWhatIsStored) {
  // A store of this test's own, so no earlier test's keys are found.
  const std::string shared = kv::settings_file();
  kv::set_settings_file(path("keys.ini"));
  using kv::Setting;
  struct Case {
    Setting setting;
    std::optional<std::string> stored;  // empty: the key is missing
    std::string taken;
  };
  const Case cases[] = {
      {Setting::Lang, std::nullopt, "1"},
      {Setting::Lang, "0", "0"},
      {Setting::Lang, "7", "1"},
      {Setting::Lang, "x", "1"},
      {Setting::Lang, "-1", "1"},
      {Setting::Speaker, std::nullopt, "1"},
      {Setting::Speaker, "0", "0"},
      {Setting::Speaker, "2", "1"},
      {Setting::Slow, std::nullopt, "0"},
      {Setting::Slow, "1", "1"},
      {Setting::Slow, "2", "0"},
      {Setting::Slow, "-1", "0"},
      {Setting::Slow, "fast", "0"},
      {Setting::Number, std::nullopt, "+49"},
      {Setting::Number, "", "+49"},
      {Setting::Number, "0171123", "+49171123"},
      {Setting::Number, "+43664", "+43664"},
      {Setting::Seriennum, std::nullopt, "1"},
      {Setting::Seriennum, "15123", "15123"},
      {Setting::Totmon, std::nullopt, "10"},
      {Setting::Totmon, "1", "2"},
      {Setting::Totmon, "1.5", "2"},
      {Setting::Totmon, "0", "0"},
      {Setting::Totmon, "60", "10"},
      {Setting::Totmon, "-5", "10"},
      {Setting::Totmon, "", "10"},
      {Setting::Totmon, "abc", "abc"},
      {Setting::Totmon, "59", "59"},
      {Setting::DefaultPin, std::nullopt, "7261"},
      {Setting::DefaultPin, "0815", "0815"},
      {Setting::DefaultPin, "815", "7261"},
      {Setting::DefaultPin, "12a4", "7261"},
  };
  for (const Case& c : cases) {
    const kv::SettingKey& key = kv::setting_key(c.setting);
    kv::set_settings_file(path("keys.ini"));
    QFile::remove(QString::fromStdString(path("keys.ini")));
    if (c.stored) kv::write_setting(c.setting, *c.stored);
    EXPECT_EQ(kv::read_setting(c.setting), c.taken)
        << key.key << " stored as " << c.stored.value_or("(missing)");
  }
  kv::write_setting(Setting::Lang, "0");
  EXPECT_EQ(kv::GetSetting("Startup", "lang"), "0");
  kv::write_setting(Setting::Port, "/dev/pts/7", 12);
  EXPECT_EQ(kv::GetSetting("Ports", "COM12"), "/dev/pts/7");
  EXPECT_EQ(kv::read_setting(Setting::Port, 12), "/dev/pts/7");
  EXPECT_EQ(kv::read_setting(Setting::Port, 11), "");
  kv::set_settings_file(shared);
}

}  // namespace
