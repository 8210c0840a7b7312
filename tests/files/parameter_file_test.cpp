#include "files/parameter_file.h"

#include "files/kvb_file.h"
#include "files_fixture.h"

namespace {

using filestest::FilesTest;
using filestest::slice;
using kv::Bytes;
using kvfixture::Cpu;

class ParameterFileTest : public FilesTest {
 protected:
  void SetUp() override {
    FilesTest::SetUp();
    use_cpu(Cpu::ATmega32);
  }
  void choose(const std::string& name) { kv::modBuffer().filename = name; }
};

TEST_F(ParameterFileTest, ShortAndLongFilesAreTaken) {
  for (const int32_t size : {1024, 2048}) {
    SCOPED_TRACE(size);
    const Bytes image = filestest::eeprom(size, 9);
    const Bytes file = kvfixture::parameter_file(image, "v1-02f-16");
    ASSERT_EQ(file.size(), static_cast<size_t>(size) + 10);
    put_kvb("p.kvb", file);
    choose("p.kvb");
    mark_eep();
    auto& mb = kv::modBuffer();
    EXPECT_EQ(kv::eepfromFi(), size);
    EXPECT_EQ(mb.eeplen, size);
    EXPECT_EQ(mb.versioneep, "v1-02f-16");
    EXPECT_EQ(eep_range(0, size), image);
  }
}

TEST_F(ParameterFileTest, AnotherVersionThanTheLoadedCodeIsRefused) {
  put_kvb("p.kvb", kvfixture::parameter_file(filestest::eeprom(1024), "v1-02f-16"));
  choose("p.kvb");
  auto& mb = kv::modBuffer();
  mb.versionrom = "v1-02f-17";
  mb.eeplen = 2047;  // the image the editor shows
  const auto eep = mark_eep();
  EXPECT_EQ(kv::eepfromFi(), -1);
  EXPECT_EQ(mb.versioneep, "");
  EXPECT_EQ(mb.eeplen, 2047);
  EXPECT_EQ(mb.eep, eep);  // the refused image must not reach the module with the next write

  mb.versionrom = "v1-02f-16";
  EXPECT_EQ(kv::eepfromFi(), 1024);
}

TEST_F(ParameterFileTest, ACodeFileGivesItsDefaultImageWhateverCodeIsLoaded) {
  kvfixture::CodeFileOptions options;
  options.code_length = 30000;
  options.calib.version = "v1-02h-23";
  const Bytes code = kvfixture::code_file(options);
  put_kvb("v1-02h-23.kvb", code);
  choose("v1-02h-23.kvb");
  auto& mb = kv::modBuffer();
  mb.versionrom = "v1-02j-27";
  mb.romlen = 8192;  // the loaded code's: the parameter file gives no code
  EXPECT_EQ(kv::eepfromFi(), 31026);
  EXPECT_EQ(mb.eeplen, 31026);
  EXPECT_EQ(mb.romlen, 8192);
  EXPECT_EQ(mb.versioneep, "v1-02h-23");
  EXPECT_EQ(eep_range(0, 1024), slice(code, 30000, 1024));
  EXPECT_EQ(eep_range(2048, 10), (Bytes{'v', '1', '-', '0', '2', 'h', '-', '2', '3', 0}));
}

TEST_F(ParameterFileTest, OldLayoutIsTakenOnlyUnderItsOwnName) {
  kvfixture::OldLayoutOptions options;
  options.version = "v1-02c-08";
  options.image_offset = 600;
  options.length = 3000;
  options.eeprom = filestest::eeprom(1024, 5);
  const Bytes file = kvfixture::old_layout_file(options);
  auto& mb = kv::modBuffer();

  put_kvb("v1-02c-08.kvb", file);
  choose("v1-02c-08.kvb");
  EXPECT_EQ(kv::eepfromFi(), 1023);  // the image's last index, X - S - 1
  EXPECT_EQ(mb.versioneep, "v1-02c-08");
  EXPECT_EQ(eep_range(0, 1024), options.eeprom);
  // Then 0xFF as far as the file reaches: bytes 1624 .. 2999 stand for eep(1024 .. 2399).
  EXPECT_EQ(eep_range(1024, 1024), Bytes(1024, 0xFF));
  EXPECT_EQ(sounds_, std::vector<std::string>{"a-jodel.wav"});

  mb.versionrom = "v1-02d-09";
  EXPECT_EQ(kv::eepfromFi(), -1);

  mb.versionrom.clear();
  Bytes reversed = file;
  reversed[2] = 0x01;  // X = 0x01xx, before S = 600: no image at all
  put_kvb("v1-02c-08.kvb", reversed);
  EXPECT_EQ(kv::eepfromFi(), 0);
  EXPECT_EQ(mb.versioneep, "");

  put_kvb("renamed.kvb", file);
  choose("renamed.kvb");
  const auto eep = mark_eep();
  EXPECT_EQ(kv::eepfromFi(), 0);
  EXPECT_EQ(mb.versioneep, "");
  EXPECT_EQ(mb.eep, eep);
}

TEST_F(ParameterFileTest, FilesOfNoAcceptedKind) {
  Bytes broken_end = kvfixture::parameter_file(filestest::eeprom(2048), "v1-02f-16");
  broken_end.back() = 1;  // not a parameter file any more: read as the old layout
  Bytes high_header = broken_end;
  high_header[0] = 0x80;        // S beyond a signed 16-bit number
  Bytes short_file(100, 0x20);  // too short for the version test at 2048 .. 2057
  // A code file (R = 32768, trailer at P = 33794, 33797 bytes) whose trailer names a code
  // length into the trailer or past the file's end: it holds no default image.
  const Bytes code = kvfixture::code_file({});
  ASSERT_EQ(slice(code, 33792, 4), (Bytes{0x80, 0x00, 0x84, 0x02}));

  struct Case {
    const char* what;
    Bytes file;
    bool jodel;
  } cases[] = {
      {"2058 bytes without the 0 byte", broken_end, true},
      {"header beyond 16 bits", high_header, true},
      {"too short", short_file, false},
      {"code length P + 5", filestest::with_code_length(code, 33794, 33799), false},
      {"code length past the file's end", filestest::with_code_length(code, 33794, 40000), false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    sounds_.clear();
    put_kvb("p.kvb", c.file);
    choose("p.kvb");
    const auto eep = mark_eep();
    auto& mb = kv::modBuffer();
    mb.romlen = 77;
    EXPECT_EQ(kv::eepfromFi(), 0);
    EXPECT_EQ(mb.versioneep, "");
    EXPECT_EQ(mb.romlen, 77);
    EXPECT_EQ(mb.eep, eep);
    EXPECT_EQ(sounds_.size(), c.jodel ? 1u : 0u);
  }
  choose("missing.kvb");
  EXPECT_EQ(kv::eepfromFi(), 0);
}

TEST_F(ParameterFileTest, WrittenFilesReadBack) {
  struct Case {
    int32_t eeplen;
    const char* name;
    const char* stored_as;
    size_t size;
  } cases[] = {{1023, "params", "params.kvb", 1034},
               {2047, "params.kvb", "params.kvb", 2058},
               {1023, "keep.txt", "keep.txt.kvb", 1034},
               {2047, "Old.KVB", "Old.KVB", 2058},
               {2047, "ab", "ab.kvb", 2058}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto& mb = kv::modBuffer();
    const auto written = mark_eep();
    mb.eeplen = c.eeplen;
    mb.versioneep = "v1-02j-27";
    EXPECT_EQ(kv::parameter_file_name(c.name), c.stored_as);
    ASSERT_TRUE(kv::write_parameter_file(c.name));
    EXPECT_EQ(read_file(c.stored_as).size(), c.size);

    mb.eep.fill(0);
    mb.versionrom = "v1-02j-27";
    choose(c.stored_as);
    EXPECT_EQ(kv::eepfromFi(), c.eeplen + 1);
    EXPECT_EQ(mb.versioneep, "v1-02j-27");
    EXPECT_EQ(eep_range(0, c.eeplen + 1), Bytes(written.begin(), written.begin() + c.eeplen + 1));
  }
}

TEST_F(ParameterFileTest, WriterRefusesWhatNoReaderWouldTake) {
  auto& mb = kv::modBuffer();
  struct Case {
    int32_t eeplen;
    const char* version;
    const char* name;
  } cases[] = {{1023, "v1-02j-2", "a"}, {1023, "", "a"},          {2047, "v1-02j-27", ""},
               {0, "v1-02j-27", "a"},   {1024, "v1-02j-27", "a"}, {2057, "v1-02j-27", "a"}};
  for (const auto& c : cases) {
    mb.eeplen = c.eeplen;
    mb.versioneep = c.version;
    EXPECT_FALSE(kv::write_parameter_file(c.name)) << c.eeplen << " " << c.version;
  }
  EXPECT_FALSE(file_exists("a.kvb"));
}

}  // namespace
