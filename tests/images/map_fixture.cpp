/*
 * Supplies the tests with a description of the address map and with ways to produce and query one.
 * all_fields() ties each member to its name, block and size, and the functions that look up or
 * compare fields walk that list, so a field missing there is invisible to them. map_of() is the
 * path from a layout routine to a map: it clears the shared kv::pee() object, runs the routine and
 * copies the result. MapTest resets that shared object and the live EEPROM reader around each
 * test, so neither carries over to the next.
 */
#include "map_fixture.h"

namespace maptest {

// The name is made from the member itself, so text and pointer cannot drift apart. The variable
// part carries the byte count and, for fields whose size depends on the build, the Room; without
// one, the default Room::Fixed applies.
#define KV_FIELD(name, block, ...)                            \
  FieldInfo {                                                 \
    &kv::PeeAddresses::name, #name, Block::block, __VA_ARGS__ \
  }

// Built once and then shared, so the reference stays valid for the whole run. The sizes have to
// fit the addresses, as the overlap test relies on them: in build 27 pee_el at 1627 covers 6 bytes
// up to pee_er at 1633, whose 12 bytes reach to pee_nspi at 1645. A byte count of 0 marks an entry
// whose size comes from its Room.
const std::vector<FieldInfo>& all_fields() {
  static const std::vector<FieldInfo> fields = {
      KV_FIELD(pee_name_e1, Names, 11),
      KV_FIELD(pee_name_e2, Names, 11),
      KV_FIELD(pee_name_e3, Names, 11),
      KV_FIELD(pee_name_w1, Names, 11),
      KV_FIELD(pee_name_w2, Names, 11),
      KV_FIELD(pee_name_gp, Names, 11),
      KV_FIELD(pee_name_e4, Names, 11),
      KV_FIELD(pee_name_ti, Names, 11),
      KV_FIELD(pee_name_te, Names, 11),
      KV_FIELD(pee_name_ak, Names, 11),
      KV_FIELD(pee_name_vs, Names, 11),
      KV_FIELD(pee_name_eq, Names, 11),
      KV_FIELD(pee_name_x133, Names, 11),
      KV_FIELD(pee_name_station, Names, 11),
      KV_FIELD(pee_name_a1, Names, 11),
      KV_FIELD(pee_name_a2, Names, 11),
      KV_FIELD(pee_name_aus, Names, 11),
      KV_FIELD(pee_name_an, Names, 11),
      KV_FIELD(pee_name_x199, Names, 11),
      KV_FIELD(pee_fr_e1, Inputs, 1),
      KV_FIELD(pee_fr_e2, Inputs, 1),
      KV_FIELD(pee_fr_e3, Inputs, 1),
      KV_FIELD(pee_fr_w1, Inputs, 1),
      KV_FIELD(pee_fr_w2, Inputs, 1),
      KV_FIELD(pee_fr_gp, Inputs, 1),
      KV_FIELD(pee_flags_e1, Inputs, 1),
      KV_FIELD(pee_flags_e2, Inputs, 1),
      KV_FIELD(pee_flags_e3, Inputs, 1),
      KV_FIELD(pee_flags_w1, Inputs, 1),
      KV_FIELD(pee_flags_w2, Inputs, 1),
      KV_FIELD(pee_flags_gp, Inputs, 1),
      KV_FIELD(pee_flags_e4, Inputs, 1),
      KV_FIELD(pee_flags_ti, Inputs, 1),
      KV_FIELD(pee_flags_te, Inputs, 1),
      KV_FIELD(pee_flags_ak, Inputs, 1),
      KV_FIELD(pee_flags_vs, Inputs, 1),
      KV_FIELD(pee_flags_eq, Inputs, 1),
      KV_FIELD(pee_ug_e4, Inputs, 2),
      KV_FIELD(pee_ug_ti, Inputs, 2),
      KV_FIELD(pee_ug_te, Inputs, 2),
      KV_FIELD(pee_ug_ak, Inputs, 2),
      KV_FIELD(pee_ug_vs, Inputs, 2),
      KV_FIELD(pee_ug_eq, Inputs, 2),
      KV_FIELD(pee_og_e4, Inputs, 2),
      KV_FIELD(pee_og_ti, Inputs, 2),
      KV_FIELD(pee_og_te, Inputs, 2),
      KV_FIELD(pee_og_ak, Inputs, 2),
      KV_FIELD(pee_og_vs, Inputs, 2),
      KV_FIELD(pee_og_eq, Inputs, 2),
      KV_FIELD(pee_mi_e4, Inputs, 2),
      KV_FIELD(pee_mi_ti, Inputs, 2),
      KV_FIELD(pee_mi_te, Inputs, 2),
      KV_FIELD(pee_mi_ak, Inputs, 2),
      KV_FIELD(pee_mi_vs, Inputs, 2),
      KV_FIELD(pee_mi_eq, Inputs, 2),
      KV_FIELD(pee_ma_e4, Inputs, 2),
      KV_FIELD(pee_ma_ti, Inputs, 2),
      KV_FIELD(pee_ma_te, Inputs, 2),
      KV_FIELD(pee_ma_ak, Inputs, 2),
      KV_FIELD(pee_ma_vs, Inputs, 2),
      KV_FIELD(pee_ma_eq, Inputs, 2),
      KV_FIELD(pee_r1, Phone, 0, Room::PhoneTable),
      KV_FIELD(pee_r2, Phone, 0, Room::PhoneEntry),
      KV_FIELD(pee_r3, Phone, 0, Room::PhoneEntry),
      KV_FIELD(pee_r4, Phone, 0, Room::PhoneEntry),
      KV_FIELD(pee_r5, Phone, 0, Room::PhoneEntry),
      KV_FIELD(pee_r6, Phone, 0, Room::PhoneEntry),
      KV_FIELD(pee_r7, Phone, 0, Room::PhoneEntry),
      KV_FIELD(pee_r8, Phone, 0, Room::PhoneEntry),
      KV_FIELD(pee_r9, Phone, 0, Room::PhoneEntry),
      KV_FIELD(pee_rflags, Phone, 53),
      KV_FIELD(pee_ec, Status, 1),
      KV_FIELD(pee_spi, Status, 2),
      KV_FIELD(pee_ez, Status, 2),
      KV_FIELD(pee_sz, Status, 2),
      KV_FIELD(pee_tsz, Status, 2),
      KV_FIELD(pee_upi, Status, 5),
      KV_FIELD(pee_progstart, Status, 2),
      KV_FIELD(pee_warmstart, Status, 2),
      KV_FIELD(pee_wshutdown, Status, 2),
      KV_FIELD(pee_wpsteht, Status, 2),
      KV_FIELD(pee_wempfangsprobleme, Status, 2),
      KV_FIELD(pee_wnoint, Status, 2),
      KV_FIELD(pee_modemerror1, Status, 2),
      KV_FIELD(pee_modemerror2, Status, 2),
      KV_FIELD(pee_modemerror3, Status, 2),
      KV_FIELD(pee_empfangsprobleme, Status, 2),
      KV_FIELD(pee_err_sms_senden, Status, 2),
      KV_FIELD(pee_endmarke, Status, 2),
      KV_FIELD(pee_ti_offset, Status, 2),
      KV_FIELD(pee_te_offset, Status, 2),
      KV_FIELD(pee_adc_ds, Status, 8),
      KV_FIELD(pee_simleer, Status, 1),
      KV_FIELD(pee_el, Status, 6),
      KV_FIELD(pee_er, Status, 12),
      KV_FIELD(pee_nspi, Status, 2),
      KV_FIELD(pee_guthaben, Status, 2),
      KV_FIELD(pee_cent_pro_sms, Status, 1),
      KV_FIELD(pee_guthabenwarnung, Status, 2),
      KV_FIELD(pee_pu, Status, 1),
      KV_FIELD(pee_up, Status, 1),
      KV_FIELD(pee_rf, Status, 1),
      KV_FIELD(pee_et, Status, 12),
      KV_FIELD(pee_etz, Status, 12),
      KV_FIELD(pee_ds0, Status, 93),
      KV_FIELD(pee_ds1, Status, 93),
      KV_FIELD(pee_db1, Status, 31),
      KV_FIELD(pee_db2, Status, 31),
      KV_FIELD(pee_db3, Status, 31),
      KV_FIELD(pee_dbz, Status, 0, Room::RingCount),
      KV_FIELD(pee_email_adr, Status, 31),
      KV_FIELD(pee_e4x0, Status, 2),
      KV_FIELD(pee_e4x1, Status, 2),
      KV_FIELD(pee_e4x2, Status, 2),
      KV_FIELD(pee_e4x3, Status, 2),
      KV_FIELD(pee_datenlogger, Status, 2),
      KV_FIELD(pee_imp1, Status, 2),
      KV_FIELD(pee_imp2, Status, 2),
      KV_FIELD(pee_imp3, Status, 2),
  };
  return fields;
}

#undef KV_FIELD

// Gives the size for a layout without asking whether the field exists there; callers check the
// address first.
int32_t field_bytes(const FieldInfo& info, int build) {
  // One phone entry takes 16 bytes up to build 14 and 21 bytes in the later layouts, which is the
  // distance between pee_r1 and pee_r2 where both exist.
  const int32_t entry = build <= 14 ? 16 : 21;
  switch (info.room) {
    case Room::Fixed:
      return info.bytes;
    case Room::PhoneEntry:
      return entry;
    case Room::PhoneTable:
      // From build 23 on pee_r1 stands for the whole table of 53 entries, 1113 bytes, and pee_r2
      // to pee_r9 are empty. Before that it covers just its own entry.
      return build >= 23 ? 53 * 21 : entry;
    case Room::RingCount:
      // In build 17 the field lies at 986 and the e-mail field follows at 987; in build 21 they
      // lie at 1017 and 1019.
      return build == 17 ? 1 : 2;
  }
  // The switch has a case for each enumerator, so this is reached only with a value outside the
  // enum.
  return 0;
}

// Lists only builds that have a routine of their own. Builds 13, 15, 18 to 20 and 26 use the
// routine of an older build, as the version selection tests show, so map_of_build() does not know
// their numbers.
const std::vector<Layout>& all_layouts() {
  static const std::vector<Layout> layouts = {
      {8, kv::peev1_02_08ini},  {9, kv::peev1_02_09ini},  {10, kv::peev1_02_10ini},
      {11, kv::peev1_02_11ini}, {12, kv::peev1_02_12ini}, {14, kv::peev1_02_14ini},
      {16, kv::peev1_02_16ini}, {17, kv::peev1_02_17ini}, {21, kv::peev1_02_21ini},
      {22, kv::peev1_02_22ini}, {23, kv::peev1_02_23ini}, {24, kv::peev1_02_24ini},
      {25, kv::peev1_02_25ini}, {27, kv::peev1_02_27ini},
  };
  return layouts;
}

kv::PeeAddresses map_of(void (*routine)()) {
  // Without this, a field that the routine does not set would keep the address of an earlier map
  // and look as if it belonged to this layout.
  kv::peev1_02_Null();
  routine();
  // Copies only the address part, so version_ok is not in the result. The shared map stays as the
  // routine left it, and some tests go on to use it.
  return kv::pee();
}

// An unknown build records a failure but does not stop the test; the caller goes on with an empty
// map, whose addresses must not be dereferenced.
kv::PeeAddresses map_of_build(int build) {
  for (const Layout& l : all_layouts())
    if (l.build == build) return map_of(l.routine);
  ADD_FAILURE() << "no layout of build " << build;
  return {};
}

// Compares the text of the name. An empty result can mean a field the layout lacks or an unknown
// name; only the latter also records a failure, so a typing error in a test table cannot pass as
// an absent field.
std::optional<int32_t> address_of(const kv::PeeAddresses& map, const std::string& name) {
  for (const FieldInfo& f : all_fields())
    if (name == f.name) return map.*f.field;
  ADD_FAILURE() << "no field " << name;
  return std::nullopt;
}

// Two empty addresses count as equal, and an empty one differs from any number, so fields that
// appear or vanish are reported along with those that move. The names come in the order of
// all_fields().
std::vector<std::string> differing_fields(const kv::PeeAddresses& a, const kv::PeeAddresses& b) {
  std::vector<std::string> names;
  for (const FieldInfo& f : all_fields())
    if (a.*f.field != b.*f.field) names.emplace_back(f.name);
  return names;
}

// The base class is set up first and torn down last, so the resets run while its environment is in
// place.
void MapTest::SetUp() {
  KvTest::SetUp();
  kv::reset_pee();
  kv::reset_live_eeprom_reader();
}

void MapTest::TearDown() {
  // A reader set by a test may refer to that test's local variables, so it must not outlive the
  // test.
  kv::reset_live_eeprom_reader();
  kv::reset_pee();
  KvTest::TearDown();
}

}  // namespace maptest
