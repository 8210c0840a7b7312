/*
 * Checks how a firmware version string picks a layout, both through kv::peev1_02_ini(), which puts
 * the map in force and reports problems to the user, and through kv::address_map_of(), which only
 * returns a map or nothing. Each loop first puts the build 27 map in force, so that addresses
 * surviving a new selection would show. The outcome is read from the shared map and its version_ok
 * flag and from what the test environment records: messages, buttons, sounds, unloads and program
 * ends.
 */
#include "images/version_selection.h"

#include <optional>

#include "images/eeprom_map.h"
#include "map_fixture.h"
#include "platform/msg_strings.h"

namespace {

using maptest::MapTest;

const char* const kButtons[] = {"CBut_EEPfromFi", "CBut_EEPfromKV", "CBut_EEPtoFi",
                                "CBut_EEPtoKV",   "CBut_ROMfromFi", "CBut_ROMtoKV"};

class VersionSelection : public MapTest {
 protected:
  // The texts are set after the base setup and make up the messages expected below, for example
  // "Unbekannte Version v1-02j-28, bitte downloaden".
  void SetUp() override {
    MapTest::SetUp();
    kv::msg().msg_version_unbekannt = "Unbekannte Version ";
    kv::msg().msg_download = ", bitte downloaden";
    kv::msg().web_site = "www.example.test";
  }

  // A map in force before the selection, so that a test sees what survives it.
  void select_newest_first() {
    kv::peev1_02_27ini();
    kv::pee().version_ok = true;
  }

  // Returns a copy of the addresses alone, so comparisons ignore version_ok and a saved map does
  // not follow later changes.
  kv::PeeAddresses map() const { return kv::pee(); }
};

// Builds 9 and up need an exact string, and several strings may share one routine. For each
// version the result is compared with the map that the expected routine produces on its own.
TEST_F(VersionSelection, EverySupportedVersionSelectsItsMap) {
  struct Case {
    const char* version;
    void (*routine)();
  } cases[] = {
      // Builds up to 8 by their number alone, whatever follows "v1-02".
      {"v1-02a-08", kv::peev1_02_08ini},
      {"v1-02x-05", kv::peev1_02_08ini},
      {"v1-02f-00", kv::peev1_02_08ini},
      {"v1-02", kv::peev1_02_08ini},
      {"v1-02xyz", kv::peev1_02_08ini},
      {"v1-02x-ab", kv::peev1_02_08ini},
      {"v1-02x- 7", kv::peev1_02_08ini},
      {"v1-02x-2", kv::peev1_02_08ini},
      {"v1-02F-08", kv::peev1_02_08ini},
      // Later builds by the exact string.
      {"v1-02f-09", kv::peev1_02_09ini},
      {"v1-02f-10", kv::peev1_02_10ini},
      {"v1-02f-11", kv::peev1_02_11ini},
      {"v1-02f-12", kv::peev1_02_12ini},
      {"v1-02f-13", kv::peev1_02_12ini},
      {"v1-02f-14", kv::peev1_02_14ini},
      {"v1-02f-15", kv::peev1_02_14ini},
      {"v1-02f-16", kv::peev1_02_16ini},
      {"v1-02f-17", kv::peev1_02_17ini},
      {"v1-02g-17", kv::peev1_02_17ini},
      {"v1-02f-18", kv::peev1_02_17ini},
      {"v1-02g-18", kv::peev1_02_17ini},
      {"v1-02h-19", kv::peev1_02_17ini},
      {"v1-02h-20", kv::peev1_02_17ini},
      {"v1-02h-21", kv::peev1_02_21ini},
      {"v1-02h-22", kv::peev1_02_22ini},
      {"v1-02h-23", kv::peev1_02_23ini},
      {"v1-02i-23", kv::peev1_02_23ini},
      {"v1-02i-24", kv::peev1_02_24ini},
      {"v1-02i-25", kv::peev1_02_25ini},
      {"v1-02i-26", kv::peev1_02_25ini},
      {"v1-02j-27", kv::peev1_02_27ini},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.version);
    // Has to come before select_newest_first(), because map_of() itself overwrites the shared map.
    const kv::PeeAddresses expected = maptest::map_of(c.routine);
    select_newest_first();
    // Starts from false so that two things show: address_map_of() leaves the flag alone, and
    // peev1_02_ini() sets it.
    kv::pee().version_ok = false;
    // The same map worked out aside, with the map in force left as it is.
    const kv::PeeAddresses before = map();
    EXPECT_EQ(kv::address_map_of(c.version), expected);
    EXPECT_EQ(map(), before);
    EXPECT_EQ(kv::pee().version_ok, false);
    kv::peev1_02_ini(c.version);
    EXPECT_EQ(map(), expected);  // nothing of the newest map survives
    EXPECT_EQ(kv::pee().version_ok, true);
  }
  // Nothing is cleared between the cases, so these checks cover the whole loop: a supported
  // version gives no message, disables no button and plays no sound.
  EXPECT_TRUE(window_.messages.empty());
  EXPECT_TRUE(window_.disabled.empty());
  EXPECT_TRUE(sounds_.empty());
}

// A build number from 9 to 27 is not enough: letter, case, digits and length must all match a
// known string, so v1-02g-19 fails although v1-02h-19 is accepted.
TEST_F(VersionSelection, UnsupportedVersionsLeaveNoMapAndOnlyTheCodeLoad) {
  const char* const versions[] = {
      "v1-02j-28",   // a build above 27
      "v1-02g-19",   // a letter the build is not paired with
      "v1-02j-09",   //
      "v1-02f-9",    // build 9 without its second digit
      "V1-02j-27",   // capital V
      "v1-02j-27 ",  // trailing blank
      "v1-02J-27",   //
      "v1-02j-270",  //
      "v1-01a-05",   // an older model line
      "v1-0",        //
  };
  for (const char* version : versions) {
    SCOPED_TRACE(version);
    // Messages, button states and sounds pile up otherwise, and the check for exactly one message
    // would fail from the second version on.
    window_ = {};
    sounds_.clear();
    // The next lines set up the opposite of what is expected, a busy window and a disabled
    // CBut_ROMfromFi, so the checks prove that the selection clears the one and enables the other.
    window_.busy = true;
    window_.disabled.insert("CBut_ROMfromFi");
    select_newest_first();
    // The query alone must stay silent; the message checked further down comes from
    // peev1_02_ini().
    EXPECT_EQ(kv::address_map_of(version), std::nullopt);
    EXPECT_TRUE(window_.messages.empty());
    kv::peev1_02_ini(version);
    EXPECT_EQ(kv::pee().version_ok, false);
    EXPECT_EQ(map(), kv::PeeAddresses{});
    ASSERT_EQ(window_.messages.size(), 1u);
    EXPECT_EQ(window_.messages[0].text,
              std::string("Unbekannte Version ") + version + ", bitte downloaden");
    EXPECT_TRUE(window_.messages[0].modal);
    for (const char* button : kButtons)
      EXPECT_EQ(window_.enabled(button), std::string(button) == "CBut_ROMfromFi") << button;
    EXPECT_FALSE(window_.busy);
    EXPECT_EQ(sounds_, std::vector<std::string>{"jodel.wav"});
    EXPECT_EQ(window_.unloads, 0);
  }
  EXPECT_TRUE(ends_.empty());
}

// An empty string gets its own message in place of the unknown-version text, but the same sound
// and button states.
TEST_F(VersionSelection, NoVersionMeansNoProgrammerFound) {
  kv::peev1_02_ini("");
  ASSERT_EQ(window_.messages.size(), 1u);
  EXPECT_EQ(window_.messages[0].text, "Error: no COM");
  EXPECT_EQ(kv::pee().version_ok, false);
  EXPECT_FALSE(window_.enabled("CBut_EEPfromKV"));
  EXPECT_TRUE(window_.enabled("CBut_ROMfromFi"));
  EXPECT_EQ(sounds_, std::vector<std::string>{"jodel.wav"});
}

// In the tests a program end arrives as the ProgramEnded exception. It leaves peev1_02_ini() at
// once, so the message, the unload and the clearing of map and flag checked afterwards must have
// happened before it.
TEST_F(VersionSelection, SiblingModelFirmwareEndsTheProgram) {
  for (const char* version : {"v1-03a-01", "v1-03"}) {
    SCOPED_TRACE(version);
    window_ = {};
    ends_.clear();
    select_newest_first();
    EXPECT_EQ(kv::address_map_of(version), std::nullopt);  // no map, and no end
    EXPECT_TRUE(ends_.empty());
    EXPECT_THROW(kv::peev1_02_ini(version), kvtest::ProgramEnded);
    ASSERT_EQ(window_.messages.size(), 1u);
    EXPECT_EQ(window_.messages[0].text, "NX-KV80t needs: KV-Zentrale.exe from www.example.test");
    EXPECT_TRUE(window_.messages[0].modal);
    EXPECT_EQ(window_.unloads, 1);
    ASSERT_EQ(ends_.size(), 1u);
    EXPECT_NE(ends_[0], 0);  // an abnormal end: a script sees the failure
    EXPECT_EQ(kv::pee().version_ok, false);
    EXPECT_EQ(map(), kv::PeeAddresses{});
    EXPECT_TRUE(window_.disabled.empty());
  }
  EXPECT_TRUE(sounds_.empty());
}

// Selecting a supported version restores the map and the flag but does not enable the buttons
// again, and it adds no second message.
TEST_F(VersionSelection, ASupportedVersionAfterAnUnsupportedOneLeavesTheButtonsAlone) {
  kv::peev1_02_ini("v1-02j-28");
  kv::peev1_02_ini("v1-02j-27");
  EXPECT_EQ(kv::pee().version_ok, true);
  EXPECT_EQ(kv::pee().pee_endmarke, 2045);
  EXPECT_FALSE(window_.enabled("CBut_EEPfromKV"));
  EXPECT_EQ(window_.messages.size(), 1u);
}

}  // namespace
