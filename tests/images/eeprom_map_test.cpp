/*
 * Checks the EEPROM address map that each layout routine leaves in the shared kv::pee() object
 * against tables of numbers written out by hand. Many tests fetch a map through map_of_build() or
 * map_of(), which clear the shared map, run one routine and hand back a copy. Others call a
 * routine directly, because an EEPROM reader, an erased state or a model string has to be in place
 * before it runs. An empty address means that the layout lacks the field, and it is compared as
 * strictly as a number. The tables overlap with the rules on spacing and block moves, so one
 * changed address may have to be updated in several tests.
 */
#include "images/eeprom_map.h"

#include <algorithm>
#include <map>
#include <set>

#include "images/modbuffer.h"
#include "images/module_values.h"
#include "map_fixture.h"

namespace {

using maptest::address_of;
using maptest::all_fields;
using maptest::all_layouts;
using maptest::Block;
using maptest::differing_fields;
using maptest::field_bytes;
using maptest::FieldInfo;
using maptest::map_of_build;
using maptest::MapTest;

// The tests turn this into an empty EepAddress before comparing. It cannot collide with a real
// entry, since addresses start at 1 and the offsets from E are positive.
constexpr int kNone = -1;  // the build has no such field

// The 119 is the length of all_fields(): 19 names, 42 inputs, 10 phone and 48 status entries. A
// field added to the struct stops the build here until the number is changed, and the list has to
// grow with it, because the list's own length is not compared.
static_assert(sizeof(kv::PeeAddresses) == 119 * sizeof(kv::EepAddress),
              "a field of the map is missing from the test's field list");

// Turns each address and its field_bytes() into a first and last byte, sorts these by start and
// compares neighbours. The expected top byte is worked out the same way: in build 11 pee_etz
// starts at 590 and covers 12 bytes, so the top is 601.
TEST_F(MapTest, EveryFieldLiesInsideTheEepromAndNoTwoFieldsOverlap) {
  // The highest byte of a field of each layout; 1 KB layouts end below 1024.
  const std::map<int, int> highest = {{8, 617},   {9, 634},   {10, 577},  {11, 601},  {12, 858},
                                      {14, 848},  {16, 988},  {17, 1020}, {21, 1052}, {22, 1060},
                                      {23, 2038}, {24, 2040}, {25, 2046}, {27, 2046}};
  for (const auto& layout : all_layouts()) {
    SCOPED_TRACE("build " + std::to_string(layout.build));
    // No live EEPROM reader is set here, so build 8 sees equal zero bytes and keeps pee_nspi at
    // 616. Its two bytes give the 617 in the table; the other possible place, 1008, would not
    // match.
    const kv::PeeAddresses map = maptest::map_of(layout.routine);
    struct Extent {
      int32_t first, last;
      const char* name;
    };
    std::vector<Extent> extents;
    for (const FieldInfo& f : all_fields()) {
      // A field the layout lacks takes no room and must be skipped before the address is
      // dereferenced.
      if (!(map.*f.field)) continue;
      const int32_t first = *(map.*f.field);
      extents.push_back({first, first + field_bytes(f, layout.build) - 1, f.name});
    }
    // Once sorted by start, comparing neighbours is enough: if each field starts after the end of
    // the one before it, no field can reach a later one either.
    std::sort(extents.begin(), extents.end(),
              [](const Extent& a, const Extent& b) { return a.first < b.first; });
    // Must be fatal, because front() on an empty vector is undefined.
    ASSERT_FALSE(extents.empty());
    EXPECT_GE(extents.front().first, 1) << extents.front().name;
    for (size_t i = 1; i < extents.size(); ++i)
      EXPECT_GT(extents[i].first, extents[i - 1].last)
          << extents[i - 1].name << " overlaps " << extents[i].name;
    // Scans all the extents instead of taking the last one. The overlap checks above do not stop
    // the test, and with an overlap the field that starts last need not end last.
    int32_t top = 0;
    for (const Extent& e : extents) top = std::max(top, e.last);
    EXPECT_EQ(top, highest.at(layout.build));
    EXPECT_LE(top, layout.build <= 17 ? 1023 : 2046);
  }
}

// F is the address of pee_fr_e1 and E that of pee_ec, the starts of the input and status blocks.
// Phone entries are 21 bytes apart from build 16 on and 16 bytes apart up to build 14. In build 22
// the ninth entry at 513 ends just before E, as 513 + 21 = 534. From build 23 on only pee_r1 is
// set, and it stands for 53 entries: 345 + 53 * 21 = 1458, where pee_rflags begins.
TEST_F(MapTest, AnchorsAndPhoneTablesOfEveryLayout) {
  struct Case {
    int build;
    int32_t F, E, endmarke;
    std::vector<int32_t> entries;  // pee_r1, pee_r2, ... as far as the layout has them
    int rflags;
  } cases[] = {
      {27, 216, 1512, 2045, {345}, 1458},
      {25, 205, 1512, 2045, {345}, 1458},
      {24, 205, 1512, 2039, {345}, 1458},
      {23, 205, 1512, 2037, {345}, 1458},
      {22, 205, 534, 1059, {345, 366, 387, 408, 429, 450, 471, 492, 513}, kNone},
      {21, 205, 534, 1051, {345, 366, 387, 408, 429, 450, 471, 492, 513}, kNone},
      {17, 205, 534, 1019, {345, 366, 387, 408, 429, 450, 471, 492, 513}, kNone},
      {16, 205, 534, 987, {345, 366, 387, 408, 429, 450, 471, 492, 513}, kNone},
      {14, 205, 457, 847, {345, 361, 377, 393, 409, 425, 441}, kNone},
      {12, 205, 483, 519, {371, 387, 403, 419, 435, 451, 467}, kNone},
      {11, 205, 435, 471, {371, 387, 403, 419}, kNone},
      {10, 205, 435, 471, {371, 387, 403, 419}, kNone},
      {9, 247, 495, 531, {413, 429, 445, 461}, kNone},
      {8, 238, 483, 519, {404, 420, 436, 452}, kNone},
  };
  // Member pointers let the loop below reach pee_r1 to pee_r9 by index; the order here must match
  // the order of the entries column.
  const kv::EepAddress kv::PeeAddresses::*phone[] = {
      &kv::PeeAddresses::pee_r1, &kv::PeeAddresses::pee_r2, &kv::PeeAddresses::pee_r3,
      &kv::PeeAddresses::pee_r4, &kv::PeeAddresses::pee_r5, &kv::PeeAddresses::pee_r6,
      &kv::PeeAddresses::pee_r7, &kv::PeeAddresses::pee_r8, &kv::PeeAddresses::pee_r9};
  for (const Case& c : cases) {
    SCOPED_TRACE("build " + std::to_string(c.build));
    const kv::PeeAddresses map = map_of_build(c.build);
    EXPECT_EQ(map.pee_fr_e1, c.F);
    EXPECT_EQ(map.pee_ma_eq, c.F + 86);
    EXPECT_EQ(map.pee_ec, c.E);
    EXPECT_EQ(map.pee_endmarke, c.endmarke);
    for (size_t k = 0; k < 9; ++k) {
      // Slots beyond the end of the entries list must be empty, so a layout with four entries also
      // proves that pee_r5 to pee_r9 are not set.
      const kv::EepAddress expected =
          k < c.entries.size() ? kv::EepAddress(c.entries[k]) : std::nullopt;
      EXPECT_EQ(map.*phone[k], expected) << "pee_r" << k + 1;
    }
    EXPECT_EQ(map.pee_rflags, c.rflags == kNone ? kv::EepAddress() : c.rflags);
    // The name slots are the same everywhere; only build 27 has slot 19.
    EXPECT_EQ(map.pee_name_e1, 1);
    EXPECT_EQ(map.pee_name_x133, 133);
    EXPECT_EQ(map.pee_name_an, 188);
    EXPECT_EQ(map.pee_name_x199, c.build == 27 ? kv::EepAddress(199) : std::nullopt);
  }
}

// Using offsets shows that the tail keeps its shape while E moves: builds 22 and 23 have equal
// rows although E is 534 in one and 1512 in the other. In builds 8 to 12 pee_endmarke sits at E +
// 36, in the middle of the block, and from build 14 on it follows the last field.
TEST_F(MapTest, TailOfTheStatusBlockByLayout) {
  // Offsets from E; the e4 scaling values and the impulse resolutions follow their first
  // field 2 bytes apart.
  struct Case {
    int build;
    int ds0, ds1, db1, db2, db3, dbz, email, e4x0, datenlogger, imp1, endmarke;
  } cases[] = {
      {8, kNone, kNone, kNone, kNone, kNone, kNone, kNone, kNone, kNone, kNone, 36},
      {9, kNone, kNone, kNone, kNone, kNone, kNone, kNone, kNone, kNone, kNone, 36},
      {10, kNone, kNone, kNone, kNone, kNone, kNone, kNone, kNone, kNone, kNone, 36},
      {11, kNone, kNone, kNone, kNone, kNone, kNone, kNone, kNone, kNone, kNone, 36},
      {12, 190, 283, kNone, kNone, kNone, kNone, kNone, kNone, kNone, kNone, 36},
      {14, 204, 297, kNone, kNone, kNone, kNone, kNone, kNone, kNone, kNone, 390},
      {16, 204, 297, 390, kNone, kNone, kNone, 421, kNone, kNone, kNone, 453},
      {17, 204, 297, 390, 421, kNone, 452, 453, kNone, kNone, kNone, 485},
      {21, 204, 297, 390, 421, 452, 483, 485, kNone, kNone, kNone, 517},
      {22, 204, 297, 390, 421, 452, 483, 485, 517, kNone, kNone, 525},
      {23, 204, 297, 390, 421, 452, 483, 485, 517, kNone, kNone, 525},
      {24, 204, 297, 390, 421, 452, 483, 485, 517, 525, kNone, 527},
      {25, 204, 297, 390, 421, 452, 483, 485, 517, 525, 527, 533},
      {27, 204, 297, 390, 421, 452, 483, 485, 517, 525, 527, 533},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("build " + std::to_string(c.build));
    const kv::PeeAddresses map = map_of_build(c.build);
    // Needs pee_ec to be set, which holds for the builds listed. The anchor test checks its value,
    // so an error in E shows up there and not here.
    const int32_t E = *map.pee_ec;
    // A missing offset gives an empty address whatever the step, so pee_e4x1 to pee_e4x3 are
    // expected to be absent together with pee_e4x0. In build 22, at(517, 2) is 534 + 517 + 2 =
    // 1053.
    auto at = [&](int offset, int step = 0) {
      return offset == kNone ? kv::EepAddress() : kv::EepAddress(E + offset + step);
    };
    EXPECT_EQ(map.pee_ds0, at(c.ds0));
    EXPECT_EQ(map.pee_ds1, at(c.ds1));
    EXPECT_EQ(map.pee_db1, at(c.db1));
    EXPECT_EQ(map.pee_db2, at(c.db2));
    EXPECT_EQ(map.pee_db3, at(c.db3));
    EXPECT_EQ(map.pee_dbz, at(c.dbz));
    EXPECT_EQ(map.pee_email_adr, at(c.email));
    EXPECT_EQ(map.pee_e4x0, at(c.e4x0));
    EXPECT_EQ(map.pee_e4x1, at(c.e4x0, 2));
    EXPECT_EQ(map.pee_e4x2, at(c.e4x0, 4));
    EXPECT_EQ(map.pee_e4x3, at(c.e4x0, 6));
    EXPECT_EQ(map.pee_datenlogger, at(c.datenlogger));
    EXPECT_EQ(map.pee_imp1, at(c.imp1));
    EXPECT_EQ(map.pee_imp2, at(c.imp1, 2));
    EXPECT_EQ(map.pee_imp3, at(c.imp1, 4));
    EXPECT_EQ(map.pee_endmarke, at(c.endmarke));
  }
}

// Compares presence with the build number in both directions: a field missing from its first build
// on fails, and so does one that already appears in an older layout. Groups starting at 0 must
// exist everywhere.
TEST_F(MapTest, StatusFieldsOfLaterBuildsExistOnlyFromTheirBuild) {
  struct Group {
    int from_build;
    std::vector<std::string> fields;
  } groups[] = {
      {0,
       {"pee_ec", "pee_spi", "pee_upi", "pee_err_sms_senden", "pee_ti_offset", "pee_te_offset",
        "pee_adc_ds", "pee_nspi"}},
      {9,
       {"pee_simleer", "pee_el", "pee_er", "pee_guthaben", "pee_cent_pro_sms",
        "pee_guthabenwarnung"}},
      {10, {"pee_pu", "pee_up", "pee_rf"}},
      {11, {"pee_et", "pee_etz"}},
  };
  for (const auto& layout : all_layouts()) {
    const kv::PeeAddresses map = map_of_build(layout.build);
    for (const Group& g : groups)
      for (const std::string& name : g.fields)
        EXPECT_EQ(address_of(map, name).has_value(), layout.build >= g.from_build)
            << name << " in build " << layout.build;
  }
}

// Pins build 27 field by field, which gives the relative tests below a fixed point to start from.
// Each row pairs names and addresses by position.
TEST_F(MapTest, NewestMapInFull) {
  struct Row {
    std::vector<std::string> fields;
    std::vector<int32_t> addresses;
  } rows[] = {
      {{"pee_name_e1", "pee_name_e2", "pee_name_e3", "pee_name_w1", "pee_name_w2", "pee_name_gp",
        "pee_name_e4", "pee_name_ti", "pee_name_te", "pee_name_ak", "pee_name_vs", "pee_name_eq"},
       {1, 12, 23, 34, 45, 56, 67, 78, 89, 100, 111, 122}},
      {{"pee_name_x133", "pee_name_station", "pee_name_a1", "pee_name_a2", "pee_name_aus",
        "pee_name_an", "pee_name_x199"},
       {133, 144, 155, 166, 177, 188, 199}},
      {{"pee_fr_e1", "pee_fr_e2", "pee_fr_e3", "pee_fr_w1", "pee_fr_w2", "pee_fr_gp"},
       {216, 217, 218, 219, 220, 221}},
      {{"pee_flags_e1", "pee_flags_e2", "pee_flags_e3", "pee_flags_w1", "pee_flags_w2",
        "pee_flags_gp"},
       {222, 223, 224, 225, 226, 227}},
      {{"pee_flags_e4", "pee_flags_ti", "pee_flags_te", "pee_flags_ak", "pee_flags_vs",
        "pee_flags_eq"},
       {236, 237, 238, 239, 240, 241}},
      {{"pee_ug_e4", "pee_ug_ti", "pee_ug_te", "pee_ug_ak", "pee_ug_vs", "pee_ug_eq"},
       {244, 246, 248, 250, 252, 254}},
      {{"pee_og_e4", "pee_og_ti", "pee_og_te", "pee_og_ak", "pee_og_vs", "pee_og_eq"},
       {260, 262, 264, 266, 268, 270}},
      {{"pee_mi_e4", "pee_mi_ti", "pee_mi_te", "pee_mi_ak", "pee_mi_vs", "pee_mi_eq"},
       {276, 278, 280, 282, 284, 286}},
      {{"pee_ma_e4", "pee_ma_ti", "pee_ma_te", "pee_ma_ak", "pee_ma_vs", "pee_ma_eq"},
       {292, 294, 296, 298, 300, 302}},
      {{"pee_r1", "pee_rflags"}, {345, 1458}},
      {{"pee_ec", "pee_spi", "pee_ez", "pee_sz", "pee_tsz", "pee_upi"},
       {1512, 1513, 1515, 1517, 1519, 1521}},
      {{"pee_progstart", "pee_warmstart", "pee_wshutdown", "pee_wpsteht", "pee_wempfangsprobleme",
        "pee_wnoint", "pee_modemerror1", "pee_modemerror2", "pee_modemerror3",
        "pee_empfangsprobleme", "pee_err_sms_senden"},
       {1526, 1528, 1530, 1532, 1534, 1536, 1538, 1540, 1542, 1544, 1546}},
      {{"pee_ti_offset", "pee_te_offset"}, {1566, 1568}},
      {{"pee_adc_ds", "pee_simleer", "pee_el", "pee_er", "pee_nspi"},
       {1618, 1626, 1627, 1633, 1645}},
      {{"pee_guthaben", "pee_cent_pro_sms", "pee_guthabenwarnung"}, {1647, 1649, 1650}},
      {{"pee_pu", "pee_up", "pee_rf", "pee_et", "pee_etz"}, {1652, 1653, 1654, 1655, 1667}},
      {{"pee_ds0", "pee_ds1", "pee_db1", "pee_db2", "pee_db3", "pee_dbz", "pee_email_adr"},
       {1716, 1809, 1902, 1933, 1964, 1995, 1997}},
      {{"pee_e4x0", "pee_e4x1", "pee_e4x2", "pee_e4x3"}, {2029, 2031, 2033, 2035}},
      {{"pee_datenlogger", "pee_imp1", "pee_imp2", "pee_imp3", "pee_endmarke"},
       {2037, 2039, 2041, 2043, 2045}},
  };
  std::map<std::string, int32_t> expected;
  for (const Row& row : rows) {
    // Fatal, because the loop below indexes addresses by the length of fields.
    ASSERT_EQ(row.fields.size(), row.addresses.size());
    for (size_t i = 0; i < row.fields.size(); ++i) expected[row.fields[i]] = row.addresses[i];
  }
  const kv::PeeAddresses map = map_of_build(27);
  // Walks the full field list and not the table. A name misspelled in the table therefore still
  // fails, since the real field is then expected to be empty.
  for (const FieldInfo& f : all_fields()) {
    auto it = expected.find(f.name);
    // Every field not in the table (pee_r2 .. pee_r9) is empty.
    EXPECT_EQ(map.*f.field, it == expected.end() ? kv::EepAddress() : it->second) << f.name;
  }
}

// Compares a layout with the next newer one and demands the exact set of differing fields, so an
// unexpected change fails as well as a missing one. Only the pairs listed are compared; the steps
// 8 to 9, 9 to 10, 11 to 12, 12 to 14 and 14 to 16 are left to the tables of the other tests.
TEST_F(MapTest, EachOlderLayoutDiffersFromTheOneAboveOnlyWhereItSays) {
  auto names_of = [](Block block) {
    std::set<std::string> names;
    for (const FieldInfo& f : all_fields())
      if (f.block == block) names.insert(f.name);
    return names;
  };
  // Name slot 19 covers 11 bytes from 199. Build 25 lacks it and has the whole input block 11
  // bytes lower, so both changes belong to the same step.
  std::set<std::string> input_block = names_of(Block::Inputs);
  input_block.insert("pee_name_x199");
  // The phone table shrinks from 53 entries to 9 in this step, which moves the status block behind
  // it. The table still starts at 345 in both layouts, so pee_r1 is not among the differences.
  std::set<std::string> from_23_to_22 = names_of(Block::Status);
  for (const char* gone : {"pee_datenlogger", "pee_imp1", "pee_imp2", "pee_imp3"})
    from_23_to_22.erase(gone);  // neither layout has them
  for (const char* phone : {"pee_r2", "pee_r3", "pee_r4", "pee_r5", "pee_r6", "pee_r7", "pee_r8",
                            "pee_r9", "pee_rflags"})
    from_23_to_22.insert(phone);

  struct Case {
    int build, above;
    std::set<std::string> differing;
  } cases[] = {
      {25, 27, input_block},
      {24, 25, {"pee_imp1", "pee_imp2", "pee_imp3", "pee_endmarke"}},
      {23, 24, {"pee_datenlogger", "pee_endmarke"}},
      {22, 23, from_23_to_22},
      {21, 22, {"pee_e4x0", "pee_e4x1", "pee_e4x2", "pee_e4x3", "pee_endmarke"}},
      {17, 21, {"pee_db3", "pee_dbz", "pee_email_adr", "pee_endmarke"}},
      {16, 17, {"pee_db2", "pee_dbz", "pee_email_adr", "pee_endmarke"}},
      {10, 11, {"pee_et", "pee_etz"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("build " + std::to_string(c.build) + " against " + std::to_string(c.above));
    const kv::PeeAddresses lower = map_of_build(c.build);
    const kv::PeeAddresses upper = map_of_build(c.above);
    const auto diff = differing_fields(lower, upper);
    // The names arrive in field-list order and are put into a set, so the order in which the cases
    // are written does not matter.
    EXPECT_EQ(std::set<std::string>(diff.begin(), diff.end()), c.differing);
  }

  // The moves themselves: the input block 11 lower in build 25, the status block 978
  // lower in build 22.
  const kv::PeeAddresses m27 = map_of_build(27), m25 = map_of_build(25);
  const kv::PeeAddresses m23 = map_of_build(23), m22 = map_of_build(22);
  for (const FieldInfo& f : all_fields()) {
    // Dereferenced without a test because the input block has to be complete in both builds;
    // pee_ma_eq, for example, goes from 302 to 291.
    if (f.block == Block::Inputs) {
      EXPECT_EQ(*(m25.*f.field), *(m27.*f.field) - 11) << f.name;
    }
    // The data logger and impulse fields are empty in both builds and must be skipped. The
    // distance follows from the start of the block: 1512 - 534 = 978.
    if (f.block == Block::Status && (m22.*f.field) && (m23.*f.field)) {
      EXPECT_EQ(*(m22.*f.field), *(m23.*f.field) - 978) << f.name;
    }
  }
}

// Spot checks with absolute addresses, which catch an error that moves a whole block and so leaves
// the offsets intact. A kNone row demands that the field is absent, mostly in the build just
// before the one that introduced it.
TEST_F(MapTest, KeyAddressesOfTheOlderLayouts) {
  struct Case {
    int build;
    const char* field;
    int address;
  } cases[] = {
      {25, "pee_flags_gp", 216},    {25, "pee_flags_e4", 225},
      {25, "pee_ma_eq", 291},       {22, "pee_spi", 535},
      {22, "pee_nspi", 667},        {22, "pee_ds0", 738},
      {22, "pee_db1", 924},         {22, "pee_db2", 955},
      {22, "pee_db3", 986},         {22, "pee_dbz", 1017},
      {22, "pee_email_adr", 1019},  {22, "pee_e4x0", 1051},
      {21, "pee_email_adr", 1019},  {21, "pee_e4x0", kNone},
      {17, "pee_dbz", 986},         {17, "pee_email_adr", 987},
      {17, "pee_db3", kNone},       {16, "pee_email_adr", 955},
      {16, "pee_dbz", kNone},       {14, "pee_spi", 458},
      {14, "pee_nspi", 590},        {14, "pee_ds0", 661},
      {14, "pee_ds1", 754},         {14, "pee_db1", kNone},
      {14, "pee_email_adr", kNone}, {12, "pee_spi", 484},
      {12, "pee_nspi", 616},        {12, "pee_ds0", 673},
      {12, "pee_ds1", 766},         {12, "pee_ti_offset", 537},
      {11, "pee_spi", 436},         {11, "pee_nspi", 568},
      {11, "pee_et", 578},          {11, "pee_etz", 590},
      {11, "pee_ds0", kNone},       {10, "pee_rf", 577},
      {9, "pee_ma_eq", 333},        {9, "pee_spi", 496},
      {9, "pee_nspi", 628},         {9, "pee_guthabenwarnung", 633},
      {9, "pee_pu", kNone},         {8, "pee_ma_eq", 324},
      {8, "pee_spi", 484},          {8, "pee_adc_ds", 589},
      {8, "pee_nspi", 616},         {8, "pee_simleer", kNone},
      {8, "pee_guthaben", kNone},
  };
  for (const Case& c : cases) {
    const kv::PeeAddresses map = map_of_build(c.build);
    EXPECT_EQ(address_of(map, c.field),
              c.address == kNone ? kv::EepAddress() : kv::EepAddress(c.address))
        << c.field << " in build " << c.build;
  }
}

TEST_F(MapTest, NullEmptiesEveryFieldAndKeepsTheVerdict) {
  // The routines run one after another without clearing in between, so fields found only in old
  // layouts and fields found only in new ones are filled together.
  for (const auto& layout : all_layouts()) layout.routine();  // every field has an address
  kv::pee().version_ok = true;
  kv::peev1_02_Null();
  // The cast narrows the comparison to the addresses; version_ok lies outside PeeAddresses and is
  // checked on its own in the next line.
  EXPECT_EQ(static_cast<const kv::PeeAddresses&>(kv::pee()), kv::PeeAddresses{});
  EXPECT_EQ(kv::pee().version_ok, true);
}

// The build 8 routine compares the PIN word at 484 with its copy at 616. Equal bytes leave
// pee_nspi at 616 and a difference in either byte moves it to 1008, except that a copy of FF FF on
// a module known to be erased also stays at 616.
TEST_F(MapTest, SecondPinWordOfBuild8) {
  // Bytes of the module's EEPROM at 484, 485 (the SIM PIN) and 616, 617 (its copy).
  struct Case {
    uint8_t spi_lo, spi_hi, nspi_lo, nspi_hi;
    // Has three states: erased, not erased, and empty for unknown. Unknown has to behave like not
    // erased.
    std::optional<bool> erased;
    int32_t nspi;
  } cases[] = {
      {0x61, 0x1C, 0x61, 0x1C, false, 616},          // the copy agrees
      {0x61, 0x1C, 0x00, 0x1C, false, 1008},         // low bytes differ
      {0x61, 0x1C, 0x61, 0x00, false, 1008},         // high bytes differ
      {0x61, 0x1C, 0xFF, 0xFF, true, 616},           // an erased EEPROM keeps the usual place
      {0x61, 0x1C, 0xFF, 0xFF, std::nullopt, 1008},  // not known as erased
      {0x00, 0x00, 0x00, 0x00, false, 616},          // no answers read as 0 everywhere
  };
  for (const Case& c : cases) {
    std::map<int32_t, uint8_t> eeprom = {
        {484, c.spi_lo}, {485, c.spi_hi}, {616, c.nspi_lo}, {617, c.nspi_hi}};
    std::vector<int32_t> reads;
    // The reader holds references to this iteration's locals, so it must be replaced or reset
    // before another read. The next iteration or TearDown() does that.
    kv::set_live_eeprom_reader([&](int32_t address) {
      reads.push_back(address);
      return eeprom[address];
    });
    kv::module_values().eep_erased = c.erased;
    kv::peev1_02_Null();
    kv::peev1_02_08ini();
    EXPECT_EQ(kv::pee().pee_nspi, c.nspi);
    // Both low bytes are read before both high bytes, and all four are read even when the low
    // bytes already differ.
    EXPECT_EQ(reads, (std::vector<int32_t>{484, 616, 485, 617}));
    EXPECT_EQ(kv::pee().pee_spi, 484);
    EXPECT_EQ(kv::module_values().eep_erased, c.erased);  // read, never written
  }
}

// SetUp() has removed the reader, so both PIN words read as zero, count as equal, and leave the
// copy at its usual place.
TEST_F(MapTest, WithoutALinkEveryLiveByteReadsZero) {
  kv::peev1_02_08ini();
  EXPECT_EQ(kv::pee().pee_nspi, 616);
}

// The model string must match exactly: a different case, a trailing blank or an empty string
// leaves the labels alone. These non-matching strings have to come first, because window_ collects
// changes for the whole test and the checks for emptiness would fail after a match.
TEST_F(MapTest, Build14RelabelsTheGpsRowForTheOlderModelOnly) {
  for (const char* hw : {"KV80t", "??", "", "kv80p", "KV80p "}) {
    kv::modBuffer().hw = hw;
    kv::peev1_02_14ini();
    EXPECT_TRUE(window_.captions.empty()) << hw;
    EXPECT_TRUE(window_.tooltips.empty()) << hw;
  }
  kv::modBuffer().hw = "KV80p";
  kv::peev1_02_14ini();
  EXPECT_EQ(window_.captions, (std::map<std::string, std::string>{{"Label17(5)", "GPS gp"}}));
  EXPECT_EQ(window_.tooltips.at("Label17(5)"),
            "internes Signal GPS-Wert aktiv, sofern GPS angeschlossen");
  EXPECT_EQ(window_.tooltips.at("Txtgp"), "Name des Signals");
  // The literal is split after \xDF because a hex escape takes in as many hex digits as follow,
  // and the e of the next part would be read as one of them.
  EXPECT_EQ(window_.tooltips.at("CBgp_oe"),
            "Haken gesetzt: Signal gp=1 wenn KORVELINE au\xDF"
            "erhalb Sektor or/ul. Haken nicht gesetzt: Signal gp=1 wenn KORVELINE innerhalb "
            "Sektor or/ul.");
  EXPECT_EQ(window_.tooltips.size(), 3u);
}

// The limit lies at 987, the e-mail address of build 17: up to there the length is 1023, above it
// or with an empty field it is 2047. Builds 8 to 14 therefore get 2047 although their fields end
// below 1024.
TEST_F(MapTest, TransferLengthFollowsTheEmailField) {
  struct Case {
    kv::EepAddress email;
    int32_t eeplen;
  } cases[] = {{987, 1023}, {988, 2047}, {std::nullopt, 2047}, {1, 1023}};
  for (const Case& c : cases) {
    // Sets the field in the shared map directly, since eeplen_for_map() takes no argument and
    // works from that map.
    kv::pee().pee_email_adr = c.email;
    EXPECT_EQ(kv::eeplen_for_map(), c.eeplen);
  }
  // By layout: builds 16 and 17 fit 1 KB; builds 8 to 14 have no e-mail field.
  const std::map<int, int32_t> by_build = {{8, 2047},  {14, 2047}, {16, 1023},
                                           {17, 1023}, {21, 2047}, {27, 2047}};
  for (const auto& [build, eeplen] : by_build) {
    // Called for its side effect: the returned copy is dropped, but the routine's map stays in
    // kv::pee() for the next line.
    map_of_build(build);
    EXPECT_EQ(kv::eeplen_for_map(), eeplen) << "build " << build;
  }
}

}  // namespace
