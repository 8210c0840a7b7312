#pragma once
// The editor's model: for every editor field the last loaded or accepted value, named
// `s_` and the control's name, the per-input and per-entry arrays, and the phone-number
// list of the builds from 23 on. The image-to-editor transfer fills them, the
// field checks replace a variable with each accepted entry and restore a rejected entry
// from it, and the editor-to-image transfer reads them. One instance for the run.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <variant>

#include "images/eeprom_map.h"

namespace kv {

// A value that may be empty, a number or a text, as it was last set.
class EdValue {
 public:
  EdValue() = default;
  EdValue(double number) : value_(number) {}
  EdValue(int number) : value_(static_cast<double>(number)) {}
  EdValue(std::string text) : value_(std::move(text)) {}
  EdValue(const char* text) : value_(std::string(text)) {}

  bool empty() const { return std::holds_alternative<std::monostate>(value_); }
  bool is_number() const { return std::holds_alternative<double>(value_); }
  bool is_text() const { return std::holds_alternative<std::string>(value_); }

  // The value as a field shows it: a number in plain decimal ("27", "-3", "2.5"),
  // a text as it is, empty as "".
  std::string text() const;
  // The value as a number where a number is needed: a number as it is, a text only when
  // it is a whole decimal number (blanks around it allowed), empty as 0; otherwise none.
  std::optional<double> number() const;

  bool operator==(const EdValue&) const = default;

 private:
  std::variant<std::monostate, double, std::string> value_;
};

struct EditorVars {
  // The 17 names of inputs, signals, station, outputs and switch states.
  EdValue s_Txte1, s_Txte2, s_Txte3, s_Txtw1, s_Txtw2, s_Txtgp, s_Txte4, s_Txtti, s_Txtte, s_Txtak,
      s_Txtvs, s_Txteq, s_TxtKORVELINE, s_Txta1, s_Txta2, s_TxtAUS, s_TxtAN;
  // Direct commands, ring-count limits, e-mail address, S0 impulse resolutions.
  EdValue s_Txtdb1, s_Txtdb2, s_Txtdb3, s_Txtdbz, s_Txtdbz1, s_Txtea, s_Txtimp1, s_Txtimp2,
      s_Txtimp3;
  // Temperature corrections and SMS counters.
  EdValue s_Txtti_offset, s_Txtte_offset, s_Txtez, s_Txtsz;
  // Limits and measured values of the signals e4, ti, te, ak, vs, eq.
  EdValue s_Txte4_ug, s_Txtti_ug, s_Txtte_ug, s_Txtak_ug, s_Txtvs_ug, s_Txteq_ug;
  EdValue s_Txte4_og, s_Txtti_og, s_Txtte_og, s_Txtak_og, s_Txtvs_og, s_Txteq_og;
  EdValue s_Txte4_mi, s_Txtti_mi, s_Txtte_mi, s_Txtak_mi, s_Txtvs_mi, s_Txteq_mi;
  EdValue s_Txte4_ma, s_Txtti_ma, s_Txtte_ma, s_Txtak_ma, s_Txtvs_ma, s_Txteq_ma;
  // Internal operating data.
  EdValue s_Txtprogstart, s_Txtwarmstart, s_Txtwshutdown, s_Txtwpsteht, s_Txtwempfangsprobleme,
      s_Txtwnoint, s_Txtmodemerror1, s_Txtmodemerror2, s_Txtmodemerror3, s_Txtempfangsprobleme,
      s_Txterr_sms_senden;
  // Prepaid values and data logger.
  EdValue s_Txtguthaben, s_Txtcent_pro_sms, s_Txtguthabenwarnung, s_TxtDatenlogger;
  // SIM PIN (first and second word) and user PIN.
  EdValue s_TxTspi, s_nspi, s_TxTupi;
  // The six direct-SMS texts: state 0 and state 1 of the inputs e1, e2, e3.
  EdValue s_TxTe1_ds0, s_TxTe2_ds0, s_TxTe3_ds0, s_TxTe1_ds1, s_TxTe2_ds1, s_TxTe3_ds1;
  // Image bytes without a control that the transfer keeps.
  EdValue s_simleer, s_endmarke_lo, s_endmarke_hi;
  std::array<EdValue, 9> s_adc_ds;

  // Six phone rows, then the direct-SMS targets r7, r8, r9.
  std::array<EdValue, 9> s_Txtr;
  // Per input e1, e2, e3, w1, w2, gp (0..5): event count, clear time, trigger time, unit.
  std::array<EdValue, 7> s_el, s_er, s_et, s_etz;
  // The four scaling points of e4.
  std::array<EdValue, 5> s_Txt_e4;

  // A SIM PIN typed in TxTspi that the module's PIN words still have to get (its value is
  // the main window's spi_pending_value); empty counts as false.
  std::optional<bool> spi_pending;

  // Phone-number list: entry k + 1 at index k; entries 51..53 are the direct-SMS targets.
  // The slots after the last entry are never transferred.
  std::array<std::string, kPhoneListEntries + 1> rn_nummer;
  std::array<uint8_t, kPhoneListEntries + 2> rn_flags{};
};

EditorVars& editor_vars();
void reset_editor_vars();

}  // namespace kv
