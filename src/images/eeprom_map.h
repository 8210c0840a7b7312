#pragma once
// The EEPROM address map: where the firmware in force keeps each parameter field in the
// module's EEPROM, or that this firmware has no such field (an empty address). One map
// for the whole run; the version selection replaces it as a whole.
//
// The maps of the firmware builds share one layout, four blocks in this order: the name
// slots from address 1, the input block from F, the phone block from `pee_r1`, the status
// block from E. Within a block the offsets are the same in every build; a build's map
// follows from its anchors, its phone table, the status fields it has and the tail of its
// status block.
#include <cstdint>
#include <functional>
#include <optional>

namespace kv {

// The phone block. Up to build 22 each entry has a field of its own: 4 (builds 8 to 11) or
// 7 (builds 12 and 14) of 16 bytes, 9 of 21 bytes (builds 16 to 22). From build 23 the
// phone-number list: 53 entries of 21 bytes from `pee_r1`, each a number of up to 20
// characters and its 0 byte, then one flag byte per entry from `pee_rflags`. The list's
// last three entries are the direct-SMS targets.
inline constexpr int kFirstPhoneListBuild = 23;
inline constexpr int32_t kPhoneListEntries = 53;
inline constexpr int32_t kPhoneEntryBytes = 21;  // from build 16, the list's entries too
inline constexpr int32_t kPhoneNumberChars = kPhoneEntryBytes - 1;
inline constexpr int32_t kShortPhoneEntryBytes = 16;                    // up to build 14
inline constexpr int32_t kFirstDirectSmsEntry = kPhoneListEntries - 2;  // entries 51 to 53

// One address field: the EEPROM address of the field's first byte, also its index in
// `eep`; empty when the firmware build in force has no such field.
using EepAddress = std::optional<int32_t>;

// The address fields, in the EEPROM order of the newest build.
struct PeeAddresses {
  // Name slots of 11 bytes (10 characters and a 0 byte) from address 1.
  EepAddress pee_name_e1, pee_name_e2, pee_name_e3, pee_name_w1, pee_name_w2, pee_name_gp;
  EepAddress pee_name_e4, pee_name_ti, pee_name_te, pee_name_ak, pee_name_vs, pee_name_eq;
  EepAddress pee_name_x133;  // slot 13: kept in the layout, never transferred
  EepAddress pee_name_station, pee_name_a1, pee_name_a2, pee_name_aus, pee_name_an;
  EepAddress pee_name_x199;  // slot 19 of the newest build: never transferred

  // Input block from F: function-select and flag bytes, limits and measured extremes.
  EepAddress pee_fr_e1, pee_fr_e2, pee_fr_e3, pee_fr_w1, pee_fr_w2, pee_fr_gp;
  EepAddress pee_flags_e1, pee_flags_e2, pee_flags_e3, pee_flags_w1, pee_flags_w2, pee_flags_gp;
  EepAddress pee_flags_e4, pee_flags_ti, pee_flags_te, pee_flags_ak, pee_flags_vs, pee_flags_eq;
  EepAddress pee_ug_e4, pee_ug_ti, pee_ug_te, pee_ug_ak, pee_ug_vs, pee_ug_eq;
  EepAddress pee_og_e4, pee_og_ti, pee_og_te, pee_og_ak, pee_og_vs, pee_og_eq;
  EepAddress pee_mi_e4, pee_mi_ti, pee_mi_te, pee_mi_ak, pee_mi_vs, pee_mi_eq;
  EepAddress pee_ma_e4, pee_ma_ti, pee_ma_te, pee_ma_ak, pee_ma_vs, pee_ma_eq;

  // Phone block: one field per entry in the older layouts; from build 23 the first of the
  // list's entries and the list's flag bytes.
  EepAddress pee_r1, pee_r2, pee_r3, pee_r4, pee_r5, pee_r6, pee_r7, pee_r8, pee_r9;
  EepAddress pee_rflags;

  // Status block from E.
  EepAddress pee_ec, pee_spi, pee_ez, pee_sz, pee_tsz, pee_upi;
  EepAddress pee_progstart, pee_warmstart, pee_wshutdown, pee_wpsteht, pee_wempfangsprobleme;
  EepAddress pee_wnoint, pee_modemerror1, pee_modemerror2, pee_modemerror3;
  EepAddress pee_empfangsprobleme, pee_err_sms_senden;
  EepAddress pee_endmarke;  // 0xCD here, 0xAB at the next address
  EepAddress pee_ti_offset, pee_te_offset;
  EepAddress pee_adc_ds, pee_simleer, pee_el, pee_er, pee_nspi;
  EepAddress pee_guthaben, pee_cent_pro_sms, pee_guthabenwarnung;
  EepAddress pee_pu, pee_up, pee_rf, pee_et, pee_etz;
  EepAddress pee_ds0, pee_ds1, pee_db1, pee_db2, pee_db3, pee_dbz, pee_email_adr;
  EepAddress pee_e4x0, pee_e4x1, pee_e4x2, pee_e4x3;
  EepAddress pee_datenlogger, pee_imp1, pee_imp2, pee_imp3;

  bool operator==(const PeeAddresses&) const = default;
};

// The map in force, and whether the version selected last has a map at all.
struct Pee : PeeAddresses {
  std::optional<bool> version_ok;  // written only by peev1_02_ini
};

Pee& pee();
void reset_pee();  // empty map, version_ok empty (program start, tests)

// Empties every address field of the map; version_ok stays.
void peev1_02_Null();

// The map routines, one per layout, named after the build whose layout they hold. They
// set the fields of their build and leave the others as they find them; the selection
// runs one of them right after peev1_02_Null.
void peev1_02_08ini();  // also checks the module's second PIN word over the link
void peev1_02_09ini();
void peev1_02_10ini();
void peev1_02_11ini();
void peev1_02_12ini();
void peev1_02_14ini();  // also relabels the GPS row for the older module model
void peev1_02_16ini();
void peev1_02_17ini();
void peev1_02_21ini();
void peev1_02_22ini();
void peev1_02_23ini();
void peev1_02_24ini();
void peev1_02_25ini();
void peev1_02_27ini();

// The address fields that the routine of a layout above sets, the layout named by its build
// (8, 9, 10, 11, 12, 14, 16, 17, 21, 22, 23, 24, 25 or 27), worked out aside: the map in
// force stays as it is, and the routines' further steps do not run (the map of build 8
// keeps the second PIN word at its usual place). None for any other number.
std::optional<PeeAddresses> layout_addresses(int layout);

// The last EEPROM address that the module read and write and the parameter-file writer
// move for the map in force: 1023 when the e-mail field lies at 987 or below, otherwise
// 2047, also when the map has no e-mail field. Whether a 1 KB processor can hold 2047 is
// the link's concern.
int32_t eeplen_for_map();

// One byte of the module's EEPROM, read live over the programmer link (the link installs
// its EEPreadByte here). Without a reader every byte reads 0, as a missing answer does.
using LiveEepromReader = std::function<uint8_t(int32_t address)>;
void set_live_eeprom_reader(LiveEepromReader reader);
void reset_live_eeprom_reader();

}  // namespace kv
