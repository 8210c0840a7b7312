#include "demo_module.h"

#include <array>
#include <optional>
#include <stdexcept>
#include <utility>

#include "images/eeprom_map.h"
#include "images/version.h"
#include "images/version_selection.h"

namespace kvfixture {
namespace {

using kv::EepAddress;

// The module's set-up. Every name and text is one the editor's field checks take, as an
// installer types it: letters without umlauts or "ß" ("Tuer", "Fuellstand", "Aussen"), so a
// module set up with this program could hold it.
constexpr int kInputs = 6;         // e1, e2, e3, w1, w2, gp
constexpr int kDefaultPin = 7261;  // the PIN the installation hints ask to set on the SIM

// Phone numbers: the owner, a neighbour, the caretaker (who gets no SMS) and the
// security service (which may not change settings), with their flag bytes of the list.
struct Phone {
  const char* number;
  uint8_t flags;
};
constexpr std::array<Phone, 4> kPhones{{
    {"+4917012345678", 0x00},
    {"+4915198765432", 0x00},
    {"+491723456789", 0x02},
    {"+4930123456", 0x01},
}};
// The direct SMS go to the owner.
constexpr const char* kDirectSmsTarget = "+4917012345678";

// The transfer's per-field routines read at most 10 characters of a name, 20 of a phone
// number and 30 of the other texts; the fixture's texts stay within that.
class Image {
 public:
  explicit Image(int32_t size) : bytes_(static_cast<size_t>(size), 0) {}

  void text(const EepAddress& at, const std::string& text, int32_t room) {
    if (!at) return;
    if (static_cast<int32_t>(text.size()) >= room)
      throw std::invalid_argument("demo text too long");
    check(*at + static_cast<int32_t>(text.size()));
    for (size_t i = 0; i < text.size(); ++i)
      bytes_[static_cast<size_t>(*at) + i] = static_cast<uint8_t>(text[i]);
    bytes_[static_cast<size_t>(*at) + text.size()] = 0;
  }
  void byte(const EepAddress& at, uint8_t value, int32_t offset = 0) {
    if (!at) return;
    check(*at + offset);
    bytes_[static_cast<size_t>(*at + offset)] = value;
  }
  // A 16-bit word, low byte first; negative values in two's complement.
  void word(const EepAddress& at, int32_t value, int32_t offset = 0) {
    if (!at) return;
    const auto bits = static_cast<uint16_t>(value);
    byte(at, static_cast<uint8_t>(bits & 0xFF), offset);
    byte(at, static_cast<uint8_t>(bits >> 8), offset + 1);
  }

  Bytes take() { return std::move(bytes_); }

 private:
  void check(int32_t index) const {
    if (index < 0 || index >= static_cast<int32_t>(bytes_.size()))
      throw std::invalid_argument("the version's address map does not fit the EEPROM image");
  }
  Bytes bytes_;
};

void names(Image& image, const kv::PeeAddresses& map) {
  constexpr int32_t kSlot = 11;
  const std::pair<const EepAddress*, const char*> names[] = {
      {&map.pee_name_e1, "Tuer"},
      {&map.pee_name_e2, "Fenster"},
      {&map.pee_name_e3, "Bewegung"},
      {&map.pee_name_w1, "Rauch"},
      {&map.pee_name_w2, "Wasser"},
      {&map.pee_name_gp, "Position"},
      {&map.pee_name_e4, "Fuellstand"},
      {&map.pee_name_ti, "Innen"},
      {&map.pee_name_te, "Aussen"},
      {&map.pee_name_ak, "Akku"},
      {&map.pee_name_vs, "Netz"},
      {&map.pee_name_eq, "Empfang"},
      {&map.pee_name_station, "Ferienhaus"},
      {&map.pee_name_a1, "Licht"},
      {&map.pee_name_a2, "Heizung"},
      {&map.pee_name_aus, "aus"},
      {&map.pee_name_an, "ein"},
  };
  for (const auto& [at, name] : names) image.text(*at, name, kSlot);
}

void inputs(Image& image, const kv::PeeAddresses& map) {
  // No input arms another one (every function-select byte 0, as the image starts).
  // Door: alarm and light; window: alarm, an opener contact; motion: alarm, counted;
  // smoke and water: alarm; the position signal unused.
  image.byte(map.pee_flags_e1, 0x03);
  image.byte(map.pee_flags_e2, 0x09);
  image.byte(map.pee_flags_e3, 0x11);
  image.byte(map.pee_flags_w1, 0x01);
  image.byte(map.pee_flags_w2, 0x01);
  image.byte(map.pee_flags_gp, 0x00);
  // Analog signals, with the bit 0x08 that every written analog flag byte carries: the
  // fill level, the battery and the supply raise the alarm, frost outside switches on the
  // heating (a2).
  image.byte(map.pee_flags_e4, 0x09);
  image.byte(map.pee_flags_ti, 0x08);
  image.byte(map.pee_flags_te, 0x0C);
  image.byte(map.pee_flags_ak, 0x09);
  image.byte(map.pee_flags_vs, 0x09);
  image.byte(map.pee_flags_eq, 0x08);

  // Limits and the extremes measured so far, as the module stores them: e4 in the display
  // units of its scaling (the tank's fill level in per cent: an alarm below 20 and above 95,
  // measured between 35 and 88), temperatures in degrees, voltages in tenths of a volt, the
  // receive quality as the modem reports it (0 to 31).
  struct Signal {
    const EepAddress *ug, *og, *mi, *ma;
    int32_t low, high, min, max;
  };
  const Signal signals[] = {
      {&map.pee_ug_e4, &map.pee_og_e4, &map.pee_mi_e4, &map.pee_ma_e4, 20, 95, 35, 88},
      {&map.pee_ug_ti, &map.pee_og_ti, &map.pee_mi_ti, &map.pee_ma_ti, 5, 35, 12, 27},
      {&map.pee_ug_te, &map.pee_og_te, &map.pee_mi_te, &map.pee_ma_te, -10, 40, -14, 33},
      {&map.pee_ug_ak, &map.pee_og_ak, &map.pee_mi_ak, &map.pee_ma_ak, 110, 145, 118, 138},
      {&map.pee_ug_vs, &map.pee_og_vs, &map.pee_mi_vs, &map.pee_ma_vs, 100, 300, 121, 243},
      {&map.pee_ug_eq, &map.pee_og_eq, &map.pee_mi_eq, &map.pee_ma_eq, 8, 31, 11, 26},
  };
  for (const Signal& s : signals) {
    image.word(*s.ug, s.low);
    image.word(*s.og, s.high);
    image.word(*s.mi, s.min);
    image.word(*s.ma, s.max);
  }
  image.word(map.pee_ti_offset, -1);
  image.word(map.pee_te_offset, 2);
}

void phones(Image& image, const kv::PeeAddresses& map) {
  using kv::kPhoneEntryBytes;
  if (map.pee_rflags && map.pee_r1) {
    // The list: the four numbers first; the first direct-SMS target, entry 51.
    for (size_t n = 0; n < kPhones.size(); ++n) {
      const auto offset = static_cast<int32_t>(n) * kPhoneEntryBytes;
      image.text(EepAddress(*map.pee_r1 + offset), kPhones[n].number, kPhoneEntryBytes);
      image.byte(map.pee_rflags, kPhones[n].flags, static_cast<int32_t>(n));
    }
    const int32_t target = (kv::kFirstDirectSmsEntry - 1) * kPhoneEntryBytes;
    image.text(EepAddress(*map.pee_r1 + target), kDirectSmsTarget, kPhoneEntryBytes);
    return;
  }
  // The older layouts: one record per number, records 7 to 9 the direct-SMS targets. The
  // numbers fit the shorter records of the oldest layouts.
  constexpr int32_t kOldRoom = kv::kShortPhoneEntryBytes;
  const EepAddress* records[] = {&map.pee_r1, &map.pee_r2, &map.pee_r3, &map.pee_r4};
  for (size_t n = 0; n < kPhones.size(); ++n) image.text(*records[n], kPhones[n].number, kOldRoom);
  image.text(map.pee_r7, kDirectSmsTarget, kOldRoom);
}

void status(Image& image, const kv::PeeAddresses& map, int build) {
  image.byte(map.pee_ec, 1);
  image.word(map.pee_spi, kDefaultPin);
  image.word(map.pee_nspi, kDefaultPin);
  image.word(map.pee_ez, 37);
  image.word(map.pee_sz, 112);
  image.word(map.pee_tsz, 0);
  image.text(map.pee_upi, "Haus", 5);
  // Starts, restarts and errors of a module that has run for a while; the radio
  // interruption after which it restarts itself, the maker's 120 seconds.
  const std::pair<const EepAddress*, int32_t> counters[] = {
      {&map.pee_progstart, 42},        {&map.pee_warmstart, 5},
      {&map.pee_wshutdown, 0},         {&map.pee_wpsteht, 1},
      {&map.pee_wempfangsprobleme, 2}, {&map.pee_wnoint, 0},
      {&map.pee_modemerror1, 0},       {&map.pee_modemerror2, 0},
      {&map.pee_modemerror3, 0},       {&map.pee_empfangsprobleme, 120},
      {&map.pee_err_sms_senden, 0},
  };
  for (const auto& [at, value] : counters) image.word(*at, value);

  image.byte(map.pee_simleer, 0);  // the last SMS went out
  // Per input: motion count (three movements for the motion detector, which forgets them
  // after five minutes), trigger time 0 (inactive) in seconds, minutes for e3.
  for (int k = 0; k < kInputs; ++k) {
    image.byte(map.pee_el, k == 2 ? 3 : 1, k);
    image.word(map.pee_er, k == 2 ? 300 : 0, 2 * k);
    image.word(map.pee_et, 0, 2 * k);
    image.word(map.pee_etz, k == 2 ? 60 : 1, 2 * k);
  }
  // A prepaid card: 15.50 of credit, 9 cent an SMS, a warning below 3.00.
  image.word(map.pee_guthaben, 1550);
  image.byte(map.pee_cent_pro_sms, 9);
  image.word(map.pee_guthabenwarnung, 300);
  image.byte(map.pee_pu, 1);
  image.byte(map.pee_up, 0);
  image.byte(map.pee_rf, 0);

  // Direct SMS of the door, the window and the motion detector, for state 0 and 1.
  constexpr int32_t kSmsRoom = 31;
  const char* state0[] = {"Tuer geschlossen", "Fenster zu", "keine Bewegung"};
  const char* state1[] = {"Tuer offen", "Fenster offen", "Bewegung erkannt"};
  for (int32_t i = 0; i < 3; ++i) {
    if (map.pee_ds0) image.text(EepAddress(*map.pee_ds0 + kSmsRoom * i), state0[i], kSmsRoom);
    if (map.pee_ds1) image.text(EepAddress(*map.pee_ds1 + kSmsRoom * i), state1[i], kSmsRoom);
  }
  // Calls: up to two rings switch the light on, up to four off, more switch the heating on.
  image.text(map.pee_db1, "a1=1", kSmsRoom);
  image.text(map.pee_db2, "a1=0", kSmsRoom);
  image.text(map.pee_db3, "a2=1", kSmsRoom);
  if (build >= 17) image.byte(map.pee_dbz, 2);
  if (build >= 21) image.byte(map.pee_dbz, 4, 1);
  image.text(map.pee_email_adr, "alarm*example.com", kSmsRoom);  // "*" for the at sign

  // e4 measures 0 to 10.0 V as a fill level of 0 to 100 per cent: the lower measuring point
  // 0 V shows 0, the upper one, 100 tenths of a volt, shows 100.
  image.word(map.pee_e4x0, 0);
  image.word(map.pee_e4x1, 0);
  image.word(map.pee_e4x2, 100);
  image.word(map.pee_e4x3, 100);
  image.word(map.pee_datenlogger, 1440);  // one report a day
  image.word(map.pee_imp1, 0);
  image.word(map.pee_imp2, 0);
  image.word(map.pee_imp3, 0);

  image.byte(map.pee_endmarke, 0xCD);
  image.byte(map.pee_endmarke, 0xAB, 1);
}

}  // namespace

Bytes demo_eeprom(const std::string& version, int32_t size) {
  const std::optional<kv::PeeAddresses> map = kv::address_map_of(version);
  if (!map || !map->pee_endmarke)
    throw std::invalid_argument("the version " + version + " has no address map");
  Image image(size);
  names(image, *map);
  inputs(image, *map);
  phones(image, *map);
  status(image, *map, kv::build_number(version));
  return image.take();
}

}  // namespace kvfixture
