#include "transfer/transfer.h"

#include <array>
#include <cmath>

#include "editor/editor_vars.h"
#include "files/code_file.h"
#include "images/eeprom_map.h"
#include "images/modbuffer.h"
#include "images/module_values.h"
#include "images/version.h"
#include "images/version_selection.h"
#include "platform/vb.h"
#include "transfer/editor_controls.h"
#include "transfer/eep_fields.h"

namespace kv {
namespace {

using Field = EepAddress PeeAddresses::*;
using Var = EdValue EditorVars::*;
using P = PeeAddresses;
using V = EditorVars;

EepAddress address(Field field) {
  return pee().*field;
}
EditorVars& vars() {
  return editor_vars();
}
EdValue& var(Var v) {
  return vars().*v;
}

std::string decimal(int64_t value) {
  return std::to_string(value);
}

// A check box counts as set only when it is checked; a missing box as not set.
bool checked(const char* box, int index = -1) {
  return editor_value(box, index) == 1;
}

// ---------------------------------------------------------------------------------------
// Field tables of the regular groups.

// A field with its box and its editor variable.
struct BoxField {
  Field address;
  const char* box;
  Var var;
};

// The 17 names: slots of 10 characters and a 0 byte. Slot 13 and slot 19 have no box.
constexpr int32_t kNameChars = 10;
constexpr BoxField kNames[] = {
    {&P::pee_name_e1, "Txte1", &V::s_Txte1},
    {&P::pee_name_e2, "Txte2", &V::s_Txte2},
    {&P::pee_name_e3, "Txte3", &V::s_Txte3},
    {&P::pee_name_w1, "Txtw1", &V::s_Txtw1},
    {&P::pee_name_w2, "Txtw2", &V::s_Txtw2},
    {&P::pee_name_gp, "Txtgp", &V::s_Txtgp},
    {&P::pee_name_e4, "Txte4", &V::s_Txte4},
    {&P::pee_name_ti, "Txtti", &V::s_Txtti},
    {&P::pee_name_te, "Txtte", &V::s_Txtte},
    {&P::pee_name_ak, "Txtak", &V::s_Txtak},
    {&P::pee_name_vs, "Txtvs", &V::s_Txtvs},
    {&P::pee_name_eq, "Txteq", &V::s_Txteq},
    {&P::pee_name_station, "TxtKORVELINE", &V::s_TxtKORVELINE},
    {&P::pee_name_a1, "Txta1", &V::s_Txta1},
    {&P::pee_name_a2, "Txta2", &V::s_Txta2},
    {&P::pee_name_aus, "TxtAUS", &V::s_TxtAUS},
    {&P::pee_name_an, "TxtAN", &V::s_TxtAN},
};

// Function-select bytes of the digital inputs: 0 none, 1..3 the input e1..e3 that arms
// this one, one box per value. gp's byte is not transferred.
struct FunctionRow {
  Field address;
  std::array<const char*, 3> boxes;
};
constexpr FunctionRow kFunctionRows[] = {
    {&P::pee_fr_e1, {"CBe1_fr1", "CBe1_fr2", "CBe1_fr3"}},
    {&P::pee_fr_e2, {"CBe2_fr1", "CBe2_fr2", "CBe2_fr3"}},
    {&P::pee_fr_e3, {"CBe3_fr1", "CBe3_fr2", "CBe3_fr3"}},
    {&P::pee_fr_w1, {"CBw1_fr1", "CBw1_fr2", "CBw1_fr3"}},
    {&P::pee_fr_w2, {"CBw2_fr1", "CBw2_fr2", "CBw2_fr3"}},
};

// Flag bytes: one box per bit, in the order in which the boxes are set and written.
struct FlagBit {
  uint8_t bit;
  const char* suffix;
};
constexpr FlagBit kInputBits[] = {{0x40, "_fl"}, {0x20, "_bz"}, {0x10, "_za"}, {0x08, "_oe"},
                                  {0x04, "_a2"}, {0x02, "_a1"}, {0x01, "_al"}};
constexpr FlagBit kAnalogBits[] = {{0x04, "_a2"}, {0x02, "_a1"}, {0x01, "_al"}};
// Bit 0x08 of an analog flag byte is always set in a written byte.
constexpr uint8_t kAnalogFlagBase = 0x08;

struct FlagRow {
  Field address;
  const char* input;
};
constexpr FlagRow kInputFlagRows[] = {
    {&P::pee_flags_e1, "e1"}, {&P::pee_flags_e2, "e2"}, {&P::pee_flags_e3, "e3"},
    {&P::pee_flags_w1, "w1"}, {&P::pee_flags_w2, "w2"}, {&P::pee_flags_gp, "gp"},
};
constexpr FlagRow kAnalogFlagRows[] = {
    {&P::pee_flags_e4, "e4"}, {&P::pee_flags_ti, "ti"}, {&P::pee_flags_te, "te"},
    {&P::pee_flags_ak, "ak"}, {&P::pee_flags_vs, "vs"}, {&P::pee_flags_eq, "eq"},
};

std::string box_name(const char* input, const char* suffix) {
  return std::string("CB") + input + suffix;
}

// Word fields: the box shows the word and the variable receives it as a number. Some
// groups are written back from the box's text, others from the variable.
using WordField = BoxField;
// Limits, measured extremes and temperature corrections: signed words.
constexpr WordField kAnalogLimits[] = {
    {&P::pee_ug_e4, "Txte4_ug", &V::s_Txte4_ug},
    {&P::pee_ug_ti, "Txtti_ug", &V::s_Txtti_ug},
    {&P::pee_ug_te, "Txtte_ug", &V::s_Txtte_ug},
    {&P::pee_ug_ak, "Txtak_ug", &V::s_Txtak_ug},
    {&P::pee_ug_vs, "Txtvs_ug", &V::s_Txtvs_ug},
    {&P::pee_ug_eq, "Txteq_ug", &V::s_Txteq_ug},
    {&P::pee_og_e4, "Txte4_og", &V::s_Txte4_og},
    {&P::pee_og_ti, "Txtti_og", &V::s_Txtti_og},
    {&P::pee_og_te, "Txtte_og", &V::s_Txtte_og},
    {&P::pee_og_ak, "Txtak_og", &V::s_Txtak_og},
    {&P::pee_og_vs, "Txtvs_og", &V::s_Txtvs_og},
    {&P::pee_og_eq, "Txteq_og", &V::s_Txteq_og},
    {&P::pee_mi_e4, "Txte4_mi", &V::s_Txte4_mi},
    {&P::pee_mi_ti, "Txtti_mi", &V::s_Txtti_mi},
    {&P::pee_mi_te, "Txtte_mi", &V::s_Txtte_mi},
    {&P::pee_mi_ak, "Txtak_mi", &V::s_Txtak_mi},
    {&P::pee_mi_vs, "Txtvs_mi", &V::s_Txtvs_mi},
    {&P::pee_mi_eq, "Txteq_mi", &V::s_Txteq_mi},
    {&P::pee_ma_e4, "Txte4_ma", &V::s_Txte4_ma},
    {&P::pee_ma_ti, "Txtti_ma", &V::s_Txtti_ma},
    {&P::pee_ma_te, "Txtte_ma", &V::s_Txtte_ma},
    {&P::pee_ma_ak, "Txtak_ma", &V::s_Txtak_ma},
    {&P::pee_ma_vs, "Txtvs_ma", &V::s_Txtvs_ma},
    {&P::pee_ma_eq, "Txteq_ma", &V::s_Txteq_ma},
    {&P::pee_ti_offset, "Txtti_offset", &V::s_Txtti_offset},
    {&P::pee_te_offset, "Txtte_offset", &V::s_Txtte_offset},
};
// The module's internal operating data: unsigned words.
constexpr WordField kOperatingData[] = {
    {&P::pee_progstart, "Txtprogstart", &V::s_Txtprogstart},
    {&P::pee_warmstart, "Txtwarmstart", &V::s_Txtwarmstart},
    {&P::pee_wshutdown, "Txtwshutdown", &V::s_Txtwshutdown},
    {&P::pee_wpsteht, "Txtwpsteht", &V::s_Txtwpsteht},
    {&P::pee_wempfangsprobleme, "Txtwempfangsprobleme", &V::s_Txtwempfangsprobleme},
    {&P::pee_wnoint, "Txtwnoint", &V::s_Txtwnoint},
    {&P::pee_modemerror1, "Txtmodemerror1", &V::s_Txtmodemerror1},
    {&P::pee_modemerror2, "Txtmodemerror2", &V::s_Txtmodemerror2},
    {&P::pee_modemerror3, "Txtmodemerror3", &V::s_Txtmodemerror3},
    {&P::pee_empfangsprobleme, "Txtempfangsprobleme", &V::s_Txtempfangsprobleme},
    {&P::pee_err_sms_senden, "Txterr_sms_senden", &V::s_Txterr_sms_senden},
};

// Words written back from the editor variable.
constexpr WordField kDataLogger[] = {{&P::pee_datenlogger, "TxtDatenlogger", &V::s_TxtDatenlogger}};
constexpr WordField kImpulses[] = {
    {&P::pee_imp1, "Txtimp1", &V::s_Txtimp1},
    {&P::pee_imp2, "Txtimp2", &V::s_Txtimp2},
    {&P::pee_imp3, "Txtimp3", &V::s_Txtimp3},
};
constexpr Field kE4Scaling[] = {&P::pee_e4x0, &P::pee_e4x1, &P::pee_e4x2, &P::pee_e4x3};

// The per-input boxes of the inputs e1, e2, e3, w1, w2, gp (index 0..5 of the arrays).
constexpr int kInputs = 6;
constexpr std::array<const char*, kInputs> kMotionCountBoxes = {"TxTe1_el", "TxTe2_el", "TxTe3_el",
                                                                "TxTw1_el", "TxTw2_el", "TxTgp_el"};
constexpr std::array<const char*, kInputs> kResetTimeBoxes = {"TxTe1_er", "TxTe2_er", "TxTe3_er",
                                                              "TxTw1_er", "TxTw2_er", "TxTgp_er"};
constexpr std::array<const char*, kInputs> kTriggerTimeBoxes = {"TxTe1_et", "TxTe2_et", "TxTe3_et",
                                                                "TxTw1_et", "TxTw2_et", "TxTgp_et"};
constexpr std::array<const char*, kInputs> kTimeUnitBoxes = {"TxTe1_etz", "TxTe2_etz", "TxTe3_etz",
                                                             "TxTw1_etz", "TxTw2_etz", "TxTgp_etz"};

// Switches of build 10: 0 off, anything else on; written as 0 or 1.
struct SwitchField {
  Field address;
  const char* box;
};
constexpr SwitchField kSwitches[] = {
    {&P::pee_pu, "CBpu"}, {&P::pee_up, "CBup"}, {&P::pee_rf, "CBrf"}};

// Direct-SMS texts: state 0 and state 1 of e1, e2, e3, each 30 characters and a 0 byte
// in blocks of three 31-byte fields.
constexpr int32_t kSmsTextChars = 30;
constexpr int32_t kSmsTextBytes = 31;
struct SmsText {
  Field block;
  int32_t index;
  Var var;
};
constexpr SmsText kSmsTexts[] = {
    {&P::pee_ds0, 0, &V::s_TxTe1_ds0}, {&P::pee_ds0, 1, &V::s_TxTe2_ds0},
    {&P::pee_ds0, 2, &V::s_TxTe3_ds0}, {&P::pee_ds1, 0, &V::s_TxTe1_ds1},
    {&P::pee_ds1, 1, &V::s_TxTe2_ds1}, {&P::pee_ds1, 2, &V::s_TxTe3_ds1},
};

// Direct-SMS target numbers r7..r9: 15 characters and a 0 byte, in s_Txtr(6..8).
constexpr int32_t kTargetChars = 15;
constexpr Field kTargets[] = {&P::pee_r7, &P::pee_r8, &P::pee_r9};

// Direct commands and the e-mail address: 30 characters and a 0 byte.
constexpr int32_t kCommandChars = 30;

// ---------------------------------------------------------------------------------------
// Phone numbers.

constexpr int kPhoneRows = 6;
constexpr Field kRowRecords[kPhoneRows] = {&P::pee_r1, &P::pee_r2, &P::pee_r3,
                                           &P::pee_r4, &P::pee_r5, &P::pee_r6};
// The rows' top entry: up to the one that puts the last row right before the direct-SMS
// targets, which the rows never show (45: the rows reach entry 50).
constexpr int32_t kListScrollMax = kFirstDirectSmsEntry - kPhoneRows;
constexpr const char* kFlagBoxes[] = {"CB_r1", "CB_r2", "CB_r3", "CB_r4"};
constexpr uint8_t kFlagBits[] = {0x01, 0x02, 0x04, 0x08};

// The characters a phone record of the map in force holds before its 0 byte: 15 in the
// 16-byte records up to build 15, 20 in the 21-byte records from build 16.
int32_t phone_record_chars() {
  const Pee& p = pee();
  if (p.pee_r1 && p.pee_r2) return *p.pee_r2 - *p.pee_r1 - 1;
  return kTargetChars;
}

// The user PIN: four letters and a 0 byte.
constexpr int32_t kUserPinChars = 4;

// The second PIN word gives the module's SIM PIN only when it is a valid PIN.
constexpr int32_t kPinLimit = 10000;

// ---------------------------------------------------------------------------------------
// Image to editor.

void read_names() {
  for (const BoxField& f : kNames) {
    const auto text = read_eep_text(address(f.address), kNameChars);
    if (!text) continue;
    set_editor_text(f.box, *text);
    var(f.var) = *text;
  }
}

void read_function_rows() {
  for (const FunctionRow& row : kFunctionRows) {
    // A byte above 3 leaves the row as it is. Without the byte every setting runs in turn
    // and the last one stays.
    const auto value = eep_byte(address(row.address));
    for (int setting = 0; setting <= 3; ++setting) {
      if (value && *value != setting) continue;
      for (int box = 0; box < 3; ++box)
        set_editor_value(row.boxes[static_cast<size_t>(box)], box + 1 == setting ? 1 : 0);
    }
  }
}

void read_input_flags() {
  for (const FlagRow& row : kInputFlagRows) {
    const auto value = eep_byte(address(row.address));
    // A box that becomes checked unchecks its partners at once, so the row is cleared
    // first: the boxes then show the same for the same byte, whatever the row showed.
    for (const FlagBit& b : kInputBits) set_editor_value(box_name(row.input, b.suffix).c_str(), 0);
    for (const FlagBit& b : kInputBits)
      set_editor_value(box_name(row.input, b.suffix).c_str(), value && (*value & b.bit) ? 1 : 0);
  }
}

void read_analog_flags() {
  for (const FlagRow& row : kAnalogFlagRows) {
    const auto value = eep_byte(address(row.address));
    for (const FlagBit& b : kAnalogBits)
      set_editor_value(box_name(row.input, b.suffix).c_str(), value && (*value & b.bit) ? 1 : 0);
  }
}

void read_analog_limits() {
  for (const WordField& f : kAnalogLimits) {
    const auto value = eep_signed_word(address(f.address));
    if (!value) continue;
    set_editor_text(f.box, decimal(*value));
    var(f.var) = *value;
  }
}

void read_phone_rows() {
  EditorVars& v = vars();
  for (int i = 0; i < kPhoneRows; ++i) {
    const auto number = read_eep_text(address(kRowRecords[i]), kPhoneNumberChars);
    if (number) {
      set_editor_text("Txtr", *number, i);
      v.s_Txtr[static_cast<size_t>(i)] = *number;
    }
    for (const char* box : kFlagBoxes) enable_editor_control(box, false, i);
  }
  enable_editor_control("VScroll_rn", false);
}

void read_phone_list() {
  EditorVars& v = vars();
  const Pee& p = pee();
  for (int n = 0; n < kPhoneListEntries; ++n) {
    const auto number = read_eep_text(at(p.pee_r1, kPhoneEntryBytes * n), kPhoneNumberChars);
    if (number) v.rn_nummer[static_cast<size_t>(n)] = *number;
    const auto flags = eep_byte(at(p.pee_rflags, n));
    if (flags) v.rn_flags[static_cast<size_t>(n)] = *flags;
  }
  // Moving the scroll bar takes a number typed into a row and not yet checked into the
  // entry the row shows. The rows are about to show the list just read: what they showed
  // before must not reach it.
  for (int i = 0; i < kPhoneRows; ++i) forget_typed_text("Txtr", i);
  set_scroll_max("VScroll_rn", kListScrollMax);
  set_scroll_value("VScroll_rn", 1);
  for (int i = 0; i < kPhoneRows; ++i) {
    // The entry number first: the flag boxes' handlers write into the entry it names.
    set_editor_text("Txtri", decimal(i + 1), i);
    set_editor_text("Txtr", v.rn_nummer[static_cast<size_t>(i)], i);
    enable_editor_control("CB_r3", false, i);
    enable_editor_control("CB_r4", false, i);
    const uint8_t flags = v.rn_flags[static_cast<size_t>(i)];
    for (size_t b = 0; b < 4; ++b) set_editor_value(kFlagBoxes[b], flags & kFlagBits[b] ? 1 : 0, i);
  }
  set_scroll_value("VScroll_rn", 1);
}

void read_status_block() {
  EditorVars& v = vars();
  const Pee& p = pee();

  if (build_number(modBuffer().versioneep) < kFirstPhoneListBuild)
    read_phone_rows();
  else
    read_phone_list();

  const auto echo = eep_byte(p.pee_ec);
  set_editor_value("CBec", echo && *echo != 0 ? 1 : 0);

  if (const auto pin = eep_word(p.pee_spi)) set_editor_text("TxTspi", format_0000(*pin));
  if (const auto pin = eep_word(p.pee_nspi)) {
    v.s_nspi = format_0000(*pin);
    // An erased word (65535) is no PIN: ispi keeps the module's PIN, so that the next
    // parameter read does not count every image as invalid.
    if (*pin < kPinLimit) module_values().ispi = v.s_nspi.text();
  }
  if (const auto text = editor_text("TxTspi")) v.s_TxTspi = *text;

  const std::pair<Field, Var> counters[] = {{&P::pee_ez, &V::s_Txtez}, {&P::pee_sz, &V::s_Txtsz}};
  const char* counter_boxes[] = {"Txtez", "Txtsz"};
  for (size_t c = 0; c < 2; ++c) {
    if (const auto count = eep_word(address(counters[c].first)))
      set_editor_text(counter_boxes[c], decimal(*count));
    if (const auto text = editor_text(counter_boxes[c])) var(counters[c].second) = *text;
  }

  const auto counter_display = eep_word(p.pee_tsz);
  set_editor_value("CBtsz", counter_display && *counter_display != 0 ? 1 : 0);

  if (const auto pin = read_eep_text(p.pee_upi, kUserPinChars)) {
    set_editor_text("TxTupi", *pin);
    v.s_TxTupi = *pin;
  }

  for (const WordField& f : kOperatingData) {
    const auto value = eep_word(address(f.address));
    if (!value) continue;
    set_editor_text(f.box, decimal(*value));
    var(f.var) = *value;
  }

  if (const auto high = eep_byte(at(p.pee_endmarke, 1))) v.s_endmarke_hi = *high;
  if (const auto low = eep_byte(p.pee_endmarke)) v.s_endmarke_lo = *low;
}

void read_build9_block() {
  EditorVars& v = vars();
  const Pee& p = pee();
  for (size_t i = 0; i < 8; ++i)
    if (const auto b = eep_byte(at(p.pee_adc_ds, static_cast<int32_t>(i)))) v.s_adc_ds[i] = *b;
  if (const auto b = eep_byte(p.pee_simleer)) v.s_simleer = *b;

  for (int k = 0; k < kInputs; ++k) {
    const auto count_at = at(p.pee_el, k);
    // A motion count of 0 means nothing to the module: the image gets 1 at once.
    if (eep_byte(count_at) == 0) eep_put(*count_at, 1);
    if (const auto count = eep_byte(count_at)) v.s_el[static_cast<size_t>(k)] = *count;
    if (const auto time = eep_word(at(p.pee_er, 2 * k))) v.s_er[static_cast<size_t>(k)] = *time;
  }
  for (size_t k = 0; k < kInputs; ++k) {
    set_editor_text(kMotionCountBoxes[k], v.s_el[k].text());
    set_editor_text(kResetTimeBoxes[k], v.s_er[k].text());
  }

  if (const auto pin = eep_word(p.pee_nspi)) v.s_nspi = *pin;

  if (const auto credit = eep_word(p.pee_guthaben)) v.s_Txtguthaben = *credit;
  set_editor_text("Txtguthaben", v.s_Txtguthaben.text());
  if (const auto cost = eep_byte(p.pee_cent_pro_sms)) v.s_Txtcent_pro_sms = *cost;
  set_editor_text("Txtcent_pro_sms", v.s_Txtcent_pro_sms.text());
  if (const auto warning = eep_word(p.pee_guthabenwarnung)) v.s_Txtguthabenwarnung = *warning;
  set_editor_text("Txtguthabenwarnung", v.s_Txtguthabenwarnung.text());
}

void read_build10_block() {
  for (const SwitchField& s : kSwitches) {
    const auto value = eep_byte(address(s.address));
    set_editor_value(s.box, value && *value != 0 ? 1 : 0);
  }
}

// The time unit of a trigger time: the unit's length in seconds.
constexpr int32_t kMinute = 60;
constexpr int32_t kHour = 3600;
constexpr int32_t kSecond = 1;

void read_build11_block() {
  EditorVars& v = vars();
  const Pee& p = pee();
  for (size_t k = 0; k < kInputs; ++k) {
    const auto offset = 2 * static_cast<int32_t>(k);
    if (const auto time = eep_word(at(p.pee_et, offset))) v.s_et[k] = *time;
    set_editor_text(kTriggerTimeBoxes[k], v.s_et[k].text());
    if (const auto unit = eep_word(at(p.pee_etz, offset)))
      v.s_etz[k] = *unit == kMinute ? "m" : *unit == kHour ? "h" : "s";
    set_editor_text(kTimeUnitBoxes[k], v.s_etz[k].text());
  }
}

void read_targets() {
  EditorVars& v = vars();
  for (size_t t = 0; t < 3; ++t)
    if (const auto number = read_eep_text(address(kTargets[t]), kTargetChars))
      v.s_Txtr[6 + t] = *number;
}

void read_sms_texts() {
  for (const SmsText& s : kSmsTexts)
    if (const auto text =
            read_eep_sms(at(address(s.block), kSmsTextBytes * s.index), kSmsTextChars))
      var(s.var) = *text;
}

void read_command(Field field, const char* box, Var v) {
  if (const auto text = read_eep_db(address(field), kCommandChars)) var(v) = *text;
  set_editor_text(box, var(v).text());
}

void read_email() {
  EditorVars& v = vars();
  if (const auto text = read_eep_email(pee().pee_email_adr, kCommandChars)) v.s_Txtea = *text;
  set_editor_text("Txtea", v.s_Txtea.text());
}

// A ring-count limit outside 1..15 shows the default instead.
void read_ring_count(int32_t offset, const char* box, Var v, const char* fallback) {
  if (const auto count = eep_byte(at(pee().pee_dbz, offset))) var(v) = *count;
  const auto number = var(v).number();
  if (!number || *number == 0 || *number > 15) var(v) = fallback;
  set_editor_text(box, var(v).text());
}

void read_e4_scaling() {
  EditorVars& v = vars();
  for (size_t j = 0; j < 4; ++j) {
    const auto value = eep_signed_word(address(kE4Scaling[j]));
    if (!value) continue;
    set_editor_text("Txt_e4", decimal(*value), static_cast<int>(j));
    v.s_Txt_e4[j] = *value;
  }
}

template <size_t N>
void read_var_words(const WordField (&fields)[N]) {
  for (const WordField& f : fields) {
    const auto value = eep_word(address(f.address));
    if (!value) continue;
    var(f.var) = *value;
    set_editor_text(f.box, decimal(*value));
  }
}

// ---------------------------------------------------------------------------------------
// Editor to image.

void write_names() {
  for (const BoxField& f : kNames)
    if (const auto text = editor_text(f.box)) write_eep_text(address(f.address), *text, kNameChars);
}

void write_function_rows() {
  for (const FunctionRow& row : kFunctionRows) {
    // With several boxes checked the last one counts.
    int value = 0;
    for (int box = 0; box < 3; ++box)
      if (checked(row.boxes[static_cast<size_t>(box)])) value = box + 1;
    put_eep_byte(address(row.address), value);
  }
}

template <size_t N>
void write_flag_rows(const FlagRow (&rows)[N], const FlagBit* bits, size_t bit_count,
                     uint8_t base) {
  for (const FlagRow& row : rows) {
    uint8_t value = base;
    for (size_t b = 0; b < bit_count; ++b)
      if (checked(box_name(row.input, bits[b].suffix).c_str())) value |= bits[b].bit;
    put_eep_byte(address(row.address), value);
  }
}

template <size_t N>
void write_box_words(const WordField (&fields)[N]) {
  for (const WordField& f : fields)
    if (const auto text = editor_text(f.box)) write_eep_word(address(f.address), *text);
}

void write_status_block() {
  EditorVars& v = vars();
  const Pee& p = pee();

  if (build_number(modBuffer().versioneep) < kFirstPhoneListBuild) {
    const int32_t chars = phone_record_chars();
    for (int i = 0; i < kPhoneRows; ++i)
      if (const auto number = editor_text("Txtr", i))
        write_eep_text(address(kRowRecords[i]), *number, chars);
  } else {
    for (int n = 0; n < kPhoneListEntries; ++n) {
      write_eep_text(at(p.pee_r1, kPhoneEntryBytes * n), v.rn_nummer[static_cast<size_t>(n)],
                     kPhoneNumberChars);
      put_eep_byte(at(p.pee_rflags, n), v.rn_flags[static_cast<size_t>(n)]);
    }
  }

  if (const auto echo = editor_value("CBec")) put_eep_byte(p.pee_ec, *echo);

  if (const auto text = editor_text("TxTspi")) write_eep_word(p.pee_spi, *text);
  if (const auto text = editor_text("Txtez")) write_eep_word(p.pee_ez, *text);
  if (const auto text = editor_text("Txtsz")) write_eep_word(p.pee_sz, *text);

  put_eep_byte(at(p.pee_tsz, 1), 0);
  if (const auto display = editor_value("CBtsz")) put_eep_byte(p.pee_tsz, *display);

  if (const auto pin = editor_text("TxTupi")) write_eep_text(p.pee_upi, *pin, kUserPinChars);

  write_box_words(kOperatingData);

  // The end marker of the image shown last; before any image was shown the template's.
  if (!v.s_endmarke_hi.empty()) put_eep_byte_value(at(p.pee_endmarke, 1), v.s_endmarke_hi);
  if (!v.s_endmarke_lo.empty()) put_eep_byte_value(p.pee_endmarke, v.s_endmarke_lo);
}

void write_build9_block() {
  EditorVars& v = vars();
  const Pee& p = pee();
  // Bytes without a control pass from the image shown last; before any image was shown
  // the template's stay.
  for (size_t i = 0; i < 8; ++i)
    if (!v.s_adc_ds[i].empty())
      put_eep_byte_value(at(p.pee_adc_ds, static_cast<int32_t>(i)), v.s_adc_ds[i]);
  if (!v.s_simleer.empty()) put_eep_byte_value(p.pee_simleer, v.s_simleer);

  for (size_t k = 0; k < kInputs; ++k) {
    put_eep_byte_value(at(p.pee_el, static_cast<int32_t>(k)), v.s_el[k]);
    put_eep_word_value(at(p.pee_er, 2 * static_cast<int32_t>(k)), v.s_er[k]);
  }

  put_eep_word_value(p.pee_nspi, v.s_nspi);

  put_eep_word_value(p.pee_guthaben, v.s_Txtguthaben);
  put_eep_byte_value(p.pee_cent_pro_sms, v.s_Txtcent_pro_sms);
  put_eep_word_value(p.pee_guthabenwarnung, v.s_Txtguthabenwarnung);
}

void write_build10_block() {
  for (const SwitchField& s : kSwitches)
    if (const auto value = editor_value(s.box))
      put_eep_byte(address(s.address), *value == 0 ? 0 : 1);
}

void write_build11_block() {
  EditorVars& v = vars();
  const Pee& p = pee();
  for (size_t k = 0; k < kInputs; ++k) {
    const auto offset = 2 * static_cast<int32_t>(k);
    put_eep_word_value(at(p.pee_et, offset), v.s_et[k]);
    const std::string unit = v.s_etz[k].text();
    const int32_t seconds = unit == "m" ? kMinute : unit == "h" ? kHour : kSecond;
    put_eep_word_value(at(p.pee_etz, offset), EdValue(seconds));
  }
}

void write_targets() {
  EditorVars& v = vars();
  for (size_t t = 0; t < 3; ++t)
    write_eep_text(address(kTargets[t]), v.s_Txtr[6 + t].text(), kTargetChars);
}

void write_sms_texts() {
  for (const SmsText& s : kSmsTexts)
    write_eep_text(at(address(s.block), kSmsTextBytes * s.index), var(s.var).text(), kSmsTextChars);
}

void write_command(Field field, Var v) {
  write_eep_text(address(field), var(v).text(), kCommandChars);
}

// The leading number of the limit's text, rounded, halves to the even one.
void write_ring_count(int32_t offset, Var v) {
  const double count = Val(var(v).text());
  if (!std::isfinite(count) || count < -1.0 || count > 256.0) return;
  put_eep_byte(at(pee().pee_dbz, offset), CLng(count));
}

void write_e4_scaling() {
  for (size_t j = 0; j < 4; ++j)
    if (const auto text = editor_text("Txt_e4", static_cast<int>(j)))
      write_eep_word(address(kE4Scaling[j]), *text);
}

template <size_t N>
void write_var_words(const WordField (&fields)[N]) {
  for (const WordField& f : fields) put_eep_word_value(address(f.address), var(f.var));
}

// The groups that only some builds have, in the order of their side effects, with both
// directions: a build from `from_build` on has the group, or exactly that build when
// `only` is set.
struct BuildGroup {
  int from_build;
  bool only;
  void (*read)();
  void (*write)();
};
constexpr BuildGroup kBuildGroups[] = {
    {9, false, read_build9_block, write_build9_block},
    {10, false, read_build10_block, write_build10_block},
    {11, false, read_build11_block, write_build11_block},
    {12, false, read_targets, write_targets},
    {12, false, read_sms_texts, write_sms_texts},
    {16, true,
     [] {
       read_command(&P::pee_db1, "Txtdb1", &V::s_Txtdb1);
       read_email();
     },
     [] {
       write_command(&P::pee_db1, &V::s_Txtdb1);
       write_command(&P::pee_email_adr, &V::s_Txtea);
     }},
    {17, false,
     [] {
       read_command(&P::pee_db1, "Txtdb1", &V::s_Txtdb1);
       read_command(&P::pee_db2, "Txtdb2", &V::s_Txtdb2);
       read_ring_count(0, "Txtdbz", &V::s_Txtdbz, "2");
       read_email();
     },
     [] {
       write_command(&P::pee_db1, &V::s_Txtdb1);
       write_command(&P::pee_db2, &V::s_Txtdb2);
       write_ring_count(0, &V::s_Txtdbz);
       write_command(&P::pee_email_adr, &V::s_Txtea);
     }},
    {21, false,
     [] {
       read_command(&P::pee_db3, "Txtdb3", &V::s_Txtdb3);
       read_ring_count(1, "Txtdbz1", &V::s_Txtdbz1, "5");
     },
     [] {
       write_command(&P::pee_db3, &V::s_Txtdb3);
       write_ring_count(1, &V::s_Txtdbz1);
     }},
    {22, false, read_e4_scaling, write_e4_scaling},
    {24, false, [] { read_var_words(kDataLogger); }, [] { write_var_words(kDataLogger); }},
    {25, false, [] { read_var_words(kImpulses); }, [] { write_var_words(kImpulses); }},
};

bool has_group(const BuildGroup& group, const std::string& version) {
  const int32_t build = build_number(version);
  return group.only ? build == group.from_build : build >= group.from_build;
}

}  // namespace

void eepv1_02_nach_console(std::string version) {
  peev1_02_ini(version);

  read_names();
  read_function_rows();
  read_input_flags();
  read_analog_flags();
  read_analog_limits();
  read_status_block();

  for (const BuildGroup& group : kBuildGroups)
    if (has_group(group, version)) group.read();
}

void console_nach_eepv1_02(std::string version) {
  peev1_02_ini(version);
  // The maker's defaults for every byte without an editor field; without the code file the
  // image keeps the bytes it holds.
  eepini(version);
  modBuffer().versioneep = version;

  write_names();
  write_function_rows();
  write_flag_rows(kInputFlagRows, kInputBits, std::size(kInputBits), 0);
  write_flag_rows(kAnalogFlagRows, kAnalogBits, std::size(kAnalogBits), kAnalogFlagBase);
  write_box_words(kAnalogLimits);
  write_status_block();

  for (const BuildGroup& group : kBuildGroups)
    if (has_group(group, version)) group.write();
}

void load_console_with_eep() {
  const ModBuffer& m = modBuffer();
  eepv1_02_nach_console(m.versioneep.empty() ? m.versionrom : m.versioneep);
}

void write_console_to_eep() {
  console_nach_eepv1_02(modBuffer().versioneep);
}

}  // namespace kv
