// ModSprache_uk: the English texts. main_texte_uk relabels the main window tab by tab, and
// the file-loading and direct-SMS dialogs, together with the set that both languages apply
// (caption, status bar, build-dependent texts, phone rows, message strings, value prompts).
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <initializer_list>
#include <string>
#include <vector>

#include "dialogs/frm_splash.h"
#include "forms/text_fit.h"
#include "images/module_values.h"
#include "platform/msg_strings.h"
#include "platform/settings.h"
#include "texts/text_targets.h"
#include "texts/texts.h"

namespace kv {

using namespace texts;

// The English half of the pair that the start dialog's box switches between. It writes the same
// controls as splash_texte_de, so each of the two fully replaces the other's texts there.
void splash_texte_uk() {
  FrmSplash& f = frmSplash();
  const QString info = QStringLiteral("Installation Tipps");
  // As in the German function, an unchanged text is not written again.
  if (f.CB_Info->text() != info) f.CB_Info->setText(info);
  f.Label2->setText(QStringLiteral("Programmer for KV80t Codeversions: v1-02x-xx"));
  f.Label3->setText(QStringLiteral("remote monitoring and switching by SMS"));
  f.Label5->setText(QStringLiteral("mobile number KV80t"));
  f.CB_slow_programming->setToolTip(QStringLiteral(
      "slow programming mode for older laptops, needs about 60 minutes for a code-update"));
  const QString slow = QStringLiteral("slow programming mode");
  if (f.CB_slow_programming->text() != slow) f.CB_slow_programming->setText(slow);
  f.Text2->setToolTip(
      QStringLiteral("0-59 minutes, 0= inactiv, if the programm is too long "
                     "inactiv it will be closed and  the KV80 begin to work"));
  // This dialog does not belong to the start dialog, but main_texte_uk has no call for it: its
  // English texts come from here, before the main window gets its own. The German texts are set in
  // main_texte_de.
  write_dialog(QStringLiteral("write Parameters to File"), QStringLiteral("write File"),
               QStringLiteral("File name: "));
  // Stands after write_dialog too, so that the fitting works on that dialog's new texts as well.
  fit_texts_of_all_windows();
}

namespace {

// Mirrors the build-dependent part of main_texte_de and adds three captions. It is a function with
// direct calls, not a step table, because its content depends on the firmware's build at the time
// of the call.
void build_block_uk() {
  // The limit has to agree with the one in main_texte_de, or the two languages would describe
  // different firmware: build 20 gives false, build 21 true.
  const bool b = texts_build() >= 21;
  caption("Label17", 23, QStringLiteral("direct command1"));
  caption("Label17", 24, QStringLiteral("direct command2"));
  tooltip("Txtdb1", QStringLiteral("if KORVELINE receives a call (ring) from a mobile-number in "
                                   "r1-r6, this commandline will executed directly, for example: "
                                   "a1=1=50. Note: the phone number of the caller must be allowed "
                                   "to be displayed"));
  // Copies what Txtdb1 shows at this moment, so it has to stay below the line that sets it.
  tooltip("Txtdb2", tooltip_of("Txtdb1", -1));
  // For a lower build, Label17 entries 26 to 30 and the fields Txtdb3, Txtdbz1 and Txtimp1 to
  // Txtimp3 are left as they are.
  if (b) {
    // The limit itself still belongs to the first command: at the value 3, a call of three rings
    // runs command 1 and a fourth ring moves on to command 2, or to command 3 once the second
    // limit is passed too.
    tooltip("Txtdbz", QStringLiteral("<= number of rings direct command1 is executed, > number "
                                     "of rings direct command2 or 3, value 2-15, default 2"));
    caption("Label17", 25,
            QStringLiteral("<= number of rings to execute direct command1, > direct comand2 or 3"));
    caption("Label17", 26, QStringLiteral("direct command3"));
    tooltip("Txtdb3", tooltip_of("Txtdb1", -1));
    tooltip("Txtdbz1", QStringLiteral("<= number of rings direct command2 is executed, > number "
                                      "of rings direct command3, value 2-15, default 5"));
    caption("Label17", 27,
            QStringLiteral("<= number of rings direct command2 is executed, > direct command3"));
    tooltip("Txtimp1", QStringLiteral("resolution of the connected S0-Counter, f.e. 1000 for "
                                      "1000impulses/kWh, used for datalogger, value 0-60000, 0 "
                                      "inactive, default 0"));
    tooltip("Txtimp2", tooltip_of("Txtimp1", -1));
    tooltip("Txtimp3", tooltip_of("Txtimp1", -1));
    // These three captions have no counterpart in main_texte_de, where the design texts already
    // serve.
    caption("Label17", 28, QStringLiteral("resolution of S0-Counter at e1"));
    caption("Label17", 29, QStringLiteral("resolution of S0-Counter at e2"));
    caption("Label17", 30, QStringLiteral("resolution of S0-Counter at e3"));
  } else {
    tooltip("Txtdbz", QStringLiteral("<= number of rings direct command1 is executed, > number "
                                     "of rings direct command2 is executed, value 2-15, default "
                                     "2"));
    caption("Label17", 25,
            QStringLiteral("<= number of rings to execute direct command1, > direct comand2"));
  }
}

// One assignment of the English tables: a caption and a tooltip of a control (nullptr: the
// property is not set), or a copy of another control's tooltip as it is at that moment.
struct Step {
  // The struct owns none of its strings, it only points to them. Whatever a step points to must
  // live until apply or apply_form has worked through the list, which is why names and texts built
  // at run time are kept in static objects further down.
  const char* name;
  // The place in a group of controls with the same name; -1 for a control that stands alone.
  int index;
  const char* caption;
  // Ignored when copy_of is set, because apply asks for the copy first.
  const char* tip;
  // Looked up when the step is applied, not when the table is built. The step that gives the
  // source its tooltip must therefore come earlier, in the same list or in one applied before.
  const char* copy_of = nullptr;
  int copy_index = -1;
};

// Takes the caption and the tooltip together; either may be nullptr, as for the "lower point e4"
// label, which gets a caption and keeps its tooltip.
Step set(const char* name, int index, const char* caption, const char* tip) {
  return {name, index, caption, tip};
}
// The form for a control that stands alone; the overload below takes the index of a grouped one.
Step tip(const char* name, const char* text) {
  return {name, -1, nullptr, text};
}
Step tip(const char* name, int index, const char* text) {
  return {name, index, nullptr, text};
}
// Sets the caption and the text to nullptr so that only the tooltip changes. A step that needs a
// new caption and a copied tooltip is written out in braces instead, as for Label17 entries 1 to
// 4.
Step copy(const char* name, int index, const char* from, int from_index = -1) {
  return {name, index, nullptr, nullptr, from, from_index};
}
// The first control gets the text, the others a copy of it.
void shared(std::vector<Step>& steps, std::initializer_list<const char*> names, const char* text) {
  // The list must hold at least one name, since its first element is read without a test.
  const char* first = *names.begin();
  // The text goes in ahead of the copies, because apply works in order and the copies read the
  // first control's tooltip.
  steps.push_back(tip(first, text));
  // The comparison is of pointers, not of letters: it passes over the first element, which already
  // has its text.
  for (const char* name : names)
    if (name != first) steps.push_back(copy(name, -1, first));
}

// Runs the steps strictly in order, and later steps may depend on earlier ones through copied
// tooltips, so sorting or splitting a table can change the result. The texts are read as UTF-8,
// which the degree signs in tab1 need.
void apply(const std::vector<Step>& steps) {
  for (const Step& s : steps) {
    if (s.caption != nullptr) caption(s.name, s.index, QString::fromUtf8(s.caption));
    // A copy takes precedence over a text, so a step with both would ignore its text.
    if (s.copy_of != nullptr)
      tooltip(s.name, s.index, tooltip_of(s.copy_of, s.copy_index));
    else if (s.tip != nullptr)
      tooltip(s.name, s.index, QString::fromUtf8(s.tip));
  }
}

// The same walk for a dialog named by its window. Copies are looked up in that same window, so
// Txtr or Label1 here means the dialog's control and not the main window's control of that name.
void apply_form(const char* window, const std::vector<Step>& steps) {
  for (const Step& s : steps) {
    if (s.caption != nullptr) form_caption(window, s.name, s.index, QString::fromUtf8(s.caption));
    if (s.copy_of != nullptr)
      form_tooltip(window, s.name, s.index, form_tooltip_of(window, s.copy_of, s.copy_index));
    else if (s.tip != nullptr)
      form_tooltip(window, s.name, s.index, QString::fromUtf8(s.tip));
  }
}

// Shared by the "Name" headings of the first two tabs; the third tab has its own wording.
constexpr const char* kNameTip = "Description, 10 digits(a-Z,0-9,\" - \")";
// Used for the boxes of the binary inputs on tab 0 and for the analog ones on tab 1, so a change
// of wording here, or in the text for a2 below, shows on both tabs.
constexpr const char* kClosesA1 =
    "when Input becomes 1 the relay contacts of the output a1 will be closed";
constexpr const char* kClosesA2 =
    "when Input becomes 1 the relay contacts of the output a2 will be closed";

// Tab 0, binary inputs: rows, names and the function columns' headings.
std::vector<Step> tab0_heads() {
  // Entry 0 must stay ahead of entries 1 to 4, which copy its tooltip. Entries 8 to 22 get
  // tooltips only and keep their captions; the last of them is also the source for the direct-SMS
  // button in tab0_rows. Entries from 23 on are left to build_block_uk.
  std::vector<Step> s = {
      set("Label17", 0, "Input e1", "open/close Input for voltage free switching Contacts"),
      {"Label17", 1, "Input e2", nullptr, "Label17", 0},
      {"Label17", 2, "Input e3", nullptr, "Label17", 0},
      {"Label17", 3, "Input w1", nullptr, "Label17", 0},
      {"Label17", 4, "Input w2", nullptr, "Label17", 0},
      set("Label17", 5, "global pos gp",
          "detects wether KV reached the position, needs add on gps-receiver. "),
      set("Label17", 7, "Name", kNameTip),
      set("Label17", 6, "Functions",
          "the Functions are command after \".\", f.e. e1.al means: if e1 becomes 1 it will "
          "generate an alert"),
      tip("Txte1", "individual Description of the Input, f.e. \"Motion\" for a Motion Detector"),
      tip("Txte2", "individual Description of the Input, f.e. \"Gas\" for a Gas Detector"),
      tip("Txte3", "individual Description of the Input, f.e. \"Smoke\" for a Smoke Detector"),
      tip("Txtw1",
          "individual Description of the Input, f.e. \"flood1\" for a flood Detector mounted on "
          "level 1"),
      tip("Txtw2",
          "individual Description of the Input, f.e. \"flood2\" for a flood Detector mounted on "
          "level 2"),
      tip("Txtgp", "individual Description of this internal Signal, f.e. \"position\""),
      tip("Label17", 8, "Function Input works as Opener=1, normally closed=0"),
      tip("Label17", 9, "Function Input generates an ALARM and a SMS is sent to r1-r4"),
      tip("Label17", 10, "Function Input closes output relay contacts a1"),
      tip("Label17", 11, "Function Input closes output relay contacts a2"),
      tip("Label17", 12, "Function Input enables e1"),
      tip("Label17", 13, "Function Input enables e2"),
      tip("Label17", 14, "Function Input enables e3"),
      tip("Label17", 15, "Function edge detection"),
      tip("Label17", 16, "Function Input works as counter"),
      tip("Label17", 17,
          "Function Input works as hour meter and displays the ACTIVE time in seconds"),
      tip("Label17", 18, "Function Input counter Alarmlevel"),
      tip("Label17", 19, "Function Input reset"),
      tip("Label17", 20, "Function Input trigger"),
      tip("Label17", 21, "time base for Input trigger"),
      tip("Label17", 22, "Function direct SMS"),
  };
  return s;
}

// Tab 0 after the build-dependent texts: the direct-SMS button, the function boxes and the
// per-input fields.
std::vector<Step> tab0_rows() {
  // Takes its tooltip from Label17 entry 22, which tab0_heads sets, so this table gives the right
  // text only when it is applied after that one.
  std::vector<Step> s = {copy("CBut_e1", 0, "Label17", 22)};
  shared(s, {"CBe1_oe", "CBe2_oe", "CBe3_oe", "CBw1_oe", "CBw2_oe"},
         "Input works as Opener (normally closed=0) and becomes 1 when the connected voltage "
         "free switch contacts opens");
  // The position signal is no switch contact, so its box gets its own wording instead of joining
  // the group above.
  s.push_back(tip("CBgp_oe",
                  "Input works inverted and becomes 1 when gp is 0 (position not "
                  "reached)"));
  shared(s, {"CBe1_al", "CBe2_al", "CBe3_al", "CBw1_al", "CBw2_al", "CBgp_al"},
         "when Input becomes 1 an alarm will be generated and a SMS is sent to r1-r4");
  shared(s, {"CBe1_a1", "CBe2_a1", "CBe3_a1", "CBw1_a1", "CBw2_a1", "CBgp_a1"}, kClosesA1);
  shared(s, {"CBe1_a2", "CBe2_a2", "CBe3_a2", "CBw1_a2", "CBw2_a2", "CBgp_a2"}, kClosesA2);
  // The name gives the enabled input first and the enabling one last. Where both are the same
  // input the box makes no sense, and the tooltip says so.
  for (const char* self : {"CBe1_fr1", "CBe2_fr2", "CBe3_fr3"})
    s.push_back(tip(self, "invalid, input can't enables itselfes"));
  // The other six of the nine combinations of three inputs. CBe2_fr1, for example, belongs to
  // input e2 and is about e1 enabling it.
  s.insert(
      s.end(),
      {tip("CBe2_fr1", "input e1 enables input e2"), tip("CBe3_fr1", "input e1 enables input e3"),
       tip("CBe1_fr2", "input e2 enables input e1"), tip("CBe3_fr2", "input e2 enables input e3"),
       tip("CBe1_fr3", "input e3 enables input e1"), tip("CBe2_fr3", "input e3 enables input e2")});
  shared(s, {"CBe1_fl", "CBe2_fl", "CBe3_fl", "CBw1_fl", "CBw2_fl", "CBgp_fl"},
         "input detects rising and falling edges");
  // Six counter boxes share four texts, because the example of what is counted depends on the kind
  // of input: motions or pump cycles, fast meter pulses, fluid, or reaching the home zone.
  shared(s, {"CBe1_za", "CBe2_za"},
         "input works as a counter, to count up the detected motions, or pump cycles");
  s.push_back(tip("CBe3_za",
                  "input works as a counter, to count up fast events, like a 230V~ Energy Meter"));
  shared(s, {"CBw1_za", "CBw2_za"}, "input works as a counter, to count up fluid detection");
  s.push_back(tip("CBgp_za", "input works as a counter, to count up reaching homezone"));
  const char* hour_meter = "input works as a hour meter and displays the time in seconds";
  shared(s, {"CBe1_bz", "CBe2_bz"}, hour_meter);
  // These four get the text directly, not as a copy from CBe1_bz; all six boxes end up with the
  // same tooltip.
  for (const char* own : {"CBe3_bz", "CBw1_bz", "CBw2_bz", "CBgp_bz"})
    s.push_back(tip(own, hour_meter));
  // The limit fields in this and the next groups are spelled TxT, unlike the name fields Txte1 and
  // so on in tab0_heads. The names must be kept exactly as they stand.
  shared(s, {"TxTe1_el", "TxTe2_el", "TxTe3_el", "TxTw1_el", "TxTw2_el", "TxTgp_el"},
         "after how much motions can an Alarm be triggered? Value range 1-255");
  shared(s, {"TxTe1_er", "TxTe2_er", "TxTe3_er", "TxTw1_er", "TxTw2_er", "TxTgp_er"},
         "after how much seconds will be the input counter reset? Value range 0-65535, 0 means "
         "never reset");
  // The number means nothing without the unit in the field with the ending _etz: 5 there with m is
  // five minutes, with h five hours. A 0 switches the function off, whereas in the group above it
  // only means that the counter is not reset.
  shared(s, {"TxTe1_et", "TxTe2_et", "TxTe3_et", "TxTw1_et", "TxTw2_et", "TxTgp_et"},
         "after how much seconds/minutes/hours must be the input retriggered(=switched)? Value "
         "range 0-65535, 0 means: function is inactive");
  shared(s, {"TxTe1_etz", "TxTe2_etz", "TxTe3_etz", "TxTw1_etz", "TxTw2_etz", "TxTgp_etz"},
         "time base for input trigger. s=seconds, m=minutes, h=hours");
  return s;
}

// Tab 1, analog inputs.
std::vector<Step> tab1() {
  // The six labels 22 to 27 each head one analog input. Voltages are shown in tenths of a volt, so
  // the battery range 108 to 142 stands for 10.8 V to 14.2 V.
  std::vector<Step> s = {
      set("Label22", 0, "Input e4", "meassure Input 0-10V, displays in 1/10V, f.e. 85 means 8.5V"),
      set("Label23", 0, "Temp. Sensor internal ti", "-20°C to +55°C"),
      set("Label24", 0, "Temp. Sensor external te", "-40°C to +110°C is displayed as -40 to 110"),
      set("Label25", 0, "Voltage Backup Battery ak",
          "Voltage range controlling of external rechargeable Backup Battery 10.8V-14.2V, "
          "displays 108-142"),
      set("Label26", 0, "Voltage supply vs",
          "Voltage range monitoring of supply voltage 8.0-15.5V, displays 80-155 "),
      set("Label27", 0, "radio receive quality eq",
          "0-32, 0 means nothing receives, 32 means best quality"),
      set("Label18", 1, "Name", kNameTip),
      set("Label18", 4, "Functions",
          "the Functions are command after \".\", f.e. ti.ug=2 and ti.a1=1 means: if ti becomes "
          "lower than 2°C it will close relay contacts a1"),
      tip("Label18", 0,
          "Function \"lower limit\", is the input level lower then this limit, al,a1,a2 can "
          "occur"),
      tip("Label18", 3,
          "Function \"upper limit\", is the input level upper then this limit, al,a1,a2 can "
          "occur"),
      tip("Label18", 5, "Function \"meassured Minimum\""),
      tip("Label18", 6, "Function \"meassured Maximum\""),
      tip("Label18", 7, "Function \"Input generates an alert and SMS is sent to r1-r4\""),
      tip("Label18", 8, "Function \"Input closes output relay contacts a1\""),
      tip("Label18", 9, "Function \"Input closes output relay contacts a2\""),
      tip("Txte4", "individual Description of the Input, f.e. \"ozon\" for a ozon value"),
  };
  // The remaining five name fields; e4 has its own text above because what is connected there is
  // up to the user.
  for (const char* name : {"Txtti", "Txtte", "Txtak", "Txtvs", "Txteq"})
    s.push_back(tip(name, "individual Description of the Input"));
  // One row for each function column, and its text goes to the fields of all six inputs. The order
  // of the rows counts: the loop below finds a name's text by its position.
  const struct {
    // Besides ending the control's name, its second character decides the kind of control, as the
    // code that builds the names shows.
    const char* suffix;
    const char* text;
  } columns[] = {
      {"_ug", "-999 to 999, Preselection to -999"},
      {"_og", "-999 to 999, Preselection to +999"},
      {"_mi", "reading range -999 bis 999, Reset value +999"},
      {"_ma", "reading range -999 bis 999, Reset value -999"},
      {"_al", "when Input becomes 1 an alert will be generated and a SMS is sent to r1-r4"},
      {"_a1", kClosesA1},
      {"_a2", kClosesA2},
  };
  // The names live as long as the program: the steps keep pointers to them.
  static const std::vector<std::string> names = [&] {
    // Filled once, on the first call, with seven columns times six inputs, 42 names. The vector is
    // not changed afterwards, so the pointers taken from its strings stay valid.
    std::vector<std::string> n;
    // The columns are the outer loop, so the six names of one column lie next to each other.
    // Swapping the loops would give the fields the wrong texts.
    for (const auto& column : columns)
      for (const char* row : {"e4", "ti", "te", "ak", "vs", "eq"}) {
        // Endings with an "a" after the underscore, _al, _a1 and _a2, belong to check boxes; _ug,
        // _og, _mi and _ma belong to text fields. A new column has to fit this rule or the name
        // will be wrong.
        const bool box = column.suffix[1] == 'a';
        // For example e4 with _ug gives "Txte4_ug", and te with _a1 gives "CBte_a1".
        n.push_back(std::string(box ? "CB" : "Txt") + row + column.suffix);
      }
    return n;
  }();
  // Dividing by the six inputs gives the column: i = 13 is "Txtti_mi" and 13 / 6 = 2, the row for
  // _mi; the last name, i = 41, gives 6, the row for _a2. A seventh input would need this divisor
  // changed as well.
  for (size_t i = 0; i < names.size(); ++i) s.push_back(tip(names[i].c_str(), columns[i / 6].text));
  // The e4 scale is given by two points, each made of an input level in tenths of a volt and the
  // value displayed for it: entries 0 and 1 are the lower point, 2 and 3 the upper. The labels get
  // the captions and the fields with the same index get the ranges.
  s.insert(s.end(), {
                        set("Label99", 0, "lower point e4", nullptr),
                        tip("Txt_e4", 0, "in 1/10V, f.e. 8=0.8V, range 0-100"),
                        set("Label99", 1, "lower display value e4", nullptr),
                        tip("Txt_e4", 1, "0-10000"),
                        set("Label99", 2, "upper point e4", nullptr),
                        tip("Txt_e4", 2, "in 1/10V, f.e. 38=3.8V, range 0-100"),
                        set("Label99", 3, "upper display value e4", nullptr),
                        tip("Txt_e4", 3, "0-10000"),
                        set("Label42", -1, "offset to adjust ti",
                            "The offset allows to calibrate the internal temperature sensor"),
                        tip("Txtti_offset", "-5°C to +5°C"),
                        set("Label44", -1, "offset to adjust te",
                            "The offset allows to calibrate the external temperature sensor"),
                        tip("Txtte_offset", "-5°C to +5°C"),
                    });
  return s;
}

// Tab 2 up to the module's name; the phone rows follow it.
std::vector<Step> tab2_names() {
  // The steps keep the address of the literal, not of this variable, so it is fine that the
  // variable ends with the function.
  const char* own = "individual Description";
  // Only a part of the Label4 group is named here: entries 2 to 7 are the phone rows in
  // phone_rows_uk, and the rest follow in tab2_rest.
  return {
      set("Label18", 2, "Name", "10 digits 0-9,a-Z and \"-\""),
      set("Label4", 8, "Output a1", "Relais contacts a1, aktiv= contacts are closed"),
      tip("Txta1", own),
      set("Label4", 9, "Output a2", "Relais contacts a2, aktiv= contacts are closed"),
      tip("Txta2", own),
      set("Label4", 10, "logical state 0=inactive",
          "individual name for internal state, f.e. \"OFF\""),
      tip("TxtAUS", own),
      set("Label4", 11, "logical state 1=active",
          "individual name for internal state, f.e. \"ON\""),
      tip("TxtAN", own),
      set("Label4", 12, "Name of the modul", "individual Description, f.e. \"KORVELINE\""),
      tip("TxtKORVELINE", own),
  };
}

// The example e-mail address of Txtea's tooltip, written with "*" for the at sign.
constexpr const char* kExampleMail = "info*korveline.de";

std::vector<Step> tab2_rest() {
  // Static because the returned steps point into this string: a local one would be destroyed on
  // return and leave the tooltip step with a dangling pointer. It is built at run time because the
  // example address is joined in.
  static const std::string email = std::string("30 characters, f.e.: ") + kExampleMail +
                                   ", please regocnice the * instead of the usually @";
  // The counters count up to the largest four-digit number.
  const char* counter_range = "0-9999";
  // Label4 entries 16, 17, 18 and 20 appear with tooltips only and keep their captions. The steps
  // for the internal counters write labels, not the values beside them.
  return {
      set("Label4", 22, "email adress", "to this email-adress will the ALARM-SMS be sent"),
      tip("Txtea", email.c_str()),
      set("Label4", 13, "SMS receive counter", "increments when a SMS received"),
      tip("Txtez", counter_range),
      set("Label4", 14, "SMS sent counter",
          "increments when a SMS was sent and helps to control the activity of KORVELINE"),
      tip("Txtsz", counter_range),
      set("Label4", 0, "displays counter", "displays counter values in SMS header"),
      tip("CBtsz",
          "If the counter values are transmitted you can control the activity of "
          "KORVELINE"),
      tip("Label4", 18,
          "If activated every SMS command starts with this UPI to avoid unallowed access"),
      tip("TxTupi", "4 digits a-Z"),
      tip("Label4", 17, "This SPI must be identical with the SIM-PIN on the SIM-card (phone card)"),
      tip("TxTspi", "4 digits 0-9"),
      set("Label4", 15, "Command echo",
          "A received Command will sent back as an echo. So you are shure wether your Command "
          "received KORVELINE"),
      set("Label4", 1, "strange mobile numb.",
          "SMS commands are accepted from mobile numbers not listed in r1-r4, too"),
      tip("Label4", 16, "while powerup a SMS will sent"),
      set("Label4", 19, "prepaid card asset",
          "the calculated asset (account balance) of your prepaid card"),
      tip("Label4", 20, "costs per sent SMS"),
      set("Label4", 21, "prepaid asset lower limit",
          "if the calculated asset (account balance) goes under this lower limit, a SMS is sent "
          "to warn you. A value > 0 activates this calculation"),
      set("Label4", 24, "sende SMS as datalogger",
          "send a SMS as datalogger in the specified time to sms-gateway at r2"),
      tip("TxtDatenlogger", "0-36000 in minutes, 0=inactive"),
      set("Label43", -1, "internal Data", ""),
      set("Label10", -1, "Code started", "internal counter (cold and warmstarts)"),
      set("Label11", -1, "internal starts", "internal counter (warmstarts)"),
      set("Label28", -1, "wait on power off/on", "internal counter"),
      set("Label34", -1, "Watchdog",
          "internal counter if the watchdog was forced to warmstart the system"),
      set("Label35", -1, "no radio connection",
          "internal counter if a bad radio receiving quality forced a warmstart and Modem init"),
      set("Label36", -1, "delayed Interrupts", "internal counter"),
      set("Label37", -1, "Init Stopp I", "internal counter Modem init"),
      set("Label38", -1, "Init Stopp II", "internal counter Modem init"),
      set("Label39", -1, "Init Stopp III", "internal counter Modem init"),
      set("Label40", -1, "Radio Receive   Problem",
          "how many seconds without radio connection are allowed before a warmstart will "
          "forced"),
      set("Label41", -1, "SMS sent Problem", "normally increments if your prepaid card is empty"),
  };
}

// Tab 3, the Programmer tab.
std::vector<Step> tab3() {
  // The step for CBut_ROMtoKV copies the tooltip of CBut_ROMfromFi and so has to come after it.
  // The labels with nullptr keep whatever tooltip they have.
  return {
      set("Label2", -1, "Read", nullptr),
      set("Label3", -1, "Write", nullptr),
      set("Label5", -1, "Status", nullptr),
      set("CBut_EEPfromKV", -1, "Parameters from KORVELINE",
          "read the Parameters from the KORVELINE module"),
      set("CBut_EEPfromFi", -1, "Parameters from file", "read the Parameters from a file"),
      set("CBut_ROMfromFi", -1, "Update Code from file",
          "you need this function only in the case of an code update from the www"),
      set("CBut_EEPtoKV", -1, "Parameters to KORVELINE",
          "write your edited Parameters to the KORVELINE module"),
      set("CBut_EEPtoFi", -1, "Parameters to file", "write your edited Parameters to a file"),
      {"CBut_ROMtoKV", -1, "Code update to KORVELINE", nullptr, "CBut_ROMfromFi", -1},
      set("Label7", -1, "Parameters loaded", nullptr),
      set("Label6", -1, "KORVELINE found", nullptr),
      set("Label8", -1, "Update Code loaded", nullptr),
  };
}

// The two file-loading dialogs: caption and status line.
void file_dialogs_uk() {
  // The status text "nothing loaded" is the same as msg_nichts_geladen but written out here, so a
  // new wording has to be changed in both places. main_texte_de does not touch these dialogs.
  form_caption("frmROMfromFi", "", -1, QStringLiteral("Read Update Code from File"));
  form_caption("frmROMfromFi", "Label1", -1, QStringLiteral("nothing loaded"));
  form_caption("frmEEPfromFi", "", -1, QStringLiteral("Read Parameter from File"));
  form_caption("frmEEPfromFi", "Label1", -1, QStringLiteral("nothing loaded"));
}

// The direct-SMS dialog: its caption and tooltips; it is loaded by them and stays hidden.
void direct_sms_uk() {
  const char* w = "frmDirektSMS";
  form_caption(w, "", -1, QStringLiteral("Function direct SMS"));
  std::vector<Step> s;
  // Ordered by input and then by state, so each input takes two neighbouring places; the loop
  // below depends on it.
  const char* states[6] = {"Direct-SMS-Text for Input 1 = 0", "Direct-SMS-Text for Input 1 = 1",
                           "Direct-SMS-Text for Input 2 = 0", "Direct-SMS-Text for Input 2 = 1",
                           "Direct-SMS-Text for Input 3 = 0", "Direct-SMS-Text for Input 3 = 1"};
  for (int i = 0; i < 3; ++i) {
    // Label1 gets the text for state 0 and Label2 the one for state 1: with i = 2 they are
    // states[4] and states[5], both for input 3.
    s.push_back(tip("Label1", i, states[2 * i]));
    s.push_back(tip("Label2", i, states[2 * i + 1]));
  }
  s.push_back(
      tip("TxTe1_ds0", "this SMS-Text will sent if the Input Level is reached (30 digits)"));
  // The other five of the six text fields, two for each of three inputs.
  for (const char* name : {"TxTe2_ds0", "TxTe3_ds0", "TxTe1_ds1", "TxTe2_ds1", "TxTe3_ds1"})
    s.push_back(copy(name, -1, "TxTe1_ds0"));
  s.push_back(tip("Label3", 0, "mobile number to send the SMS-Text"));
  // Starts at 1, because entry 0 is the source and has its text from the step before.
  for (int i = 1; i <= 2; ++i) s.push_back(copy("Label3", i, "Label3", 0));
  // This dialog's number fields go on at 6, after the 0 to 5 used on the main window. They are
  // looked up in the dialog, where Label3 entry 0 is their source too.
  for (int i = 6; i <= 8; ++i) s.push_back(copy("Txtr", i, "Label3", 0));
  apply_form(w, s);
  // Must remain the last access to the dialog here, since the texts above are what loads it.
  form_hide(w);
}

// Writes the same controls as the phone part of main_texte_de and in addition gives the row labels
// a tooltip, which German leaves at its design text.
void phone_rows_uk() {
  caption("Label1", 2, QStringLiteral("mobile numbers"));
  // Set before the loop, which copies it from the heading into each of the six number fields.
  tooltip("Label1", 2, QStringLiteral("4-20 digits inclusive leading +, f.e. +4912345678910"));
  for (int i = 0; i <= 5; ++i) {
    tooltip("Txtr", i, tooltip_of("Label1", 2));
    tooltip("CB_r1", i, QStringLiteral("mobile number is not allowed to change any settings"));
    tooltip("CB_r2", i, QStringLiteral("to this mobile number no SMS will be send"));
  }
  // Starts at 2 because Label4 entries 0 and 1 are other settings, the counter display and the
  // unlisted numbers, which tab2_rest captions.
  for (int i = 2; i <= 7; ++i) {
    caption("Label4", i, QStringLiteral("mobile number r"));
    tooltip("Label4", i, QStringLiteral("to this phone numbers will the ALARM-SMS be sent"));
  }
}

}  // namespace

// Called by apply_main_texts when the language value is 1. At the start it runs while the main
// window is still hidden and the text fitting is held, so the walk through the tabs is not seen
// and the window is fitted once at the end.
void main_texte_uk() {
  main_caption(QStringLiteral("KORVELINE"));
  status_bar_tooltip(
      QStringLiteral("with a doubleclick all visible Parameters will be saved as screenshots"));

  // Each tab is shown to name it; the procedure ends on the Programmer tab.
  select_tab(0, QStringLiteral("binary Input Signals"));
  // The three calls for this tab have a fixed order: the first step of tab0_rows copies a tooltip
  // that tab0_heads sets. The build-dependent texts between them neither read nor write that
  // tooltip.
  apply(tab0_heads());
  build_block_uk();
  apply(tab0_rows());
  select_tab(1, QStringLiteral("analog Input Signals"));
  apply(tab1());
  select_tab(2, QStringLiteral("miscellaneous"));
  apply(tab2_names());
  phone_rows_uk();
  apply(tab2_rest());
  // Main selected tab 3 before calling this, and the walk has to end there as well, or the window
  // would open on a different page.
  select_tab(3, QStringLiteral("Programmer"));
  apply(tab3());

  MsgStrings& m = msg();
  const QString pin = QString::fromStdString(default_pin());
  // The English strings have no letters outside ASCII, so they are assigned as plain literals
  // without bytes(). Only msg_spi_frage takes the way over QString, because the PIN has to be put
  // in.
  m.msg_an_com = " at COM";
  m.msg_unbekannte_version = "unknown Version";
  m.msg_lesefehler = "read failure";
  m.msg_programmierfehler = "Programming failure, please exit KV-Programmer";
  m.msg_nichts_geladen = "nothing loaded";
  m.msg_kein_codefile = " isn't a Code-File";
  m.msg_version_passt_nicht = "wrong Version for loaded Parameters";

  file_dialogs_uk();

  m.msg_sicherungskopie = "Backup Copy ";
  m.msg_angelegt = " generated, please make a backup copy from this file.";
  m.msg_nicht_gefunden = " not found";
  m.msg_vor_codeupdate =
      "If you really want to update the Programmcode, then please click <ok> after all other "
      "user Applikations are closed, like Internet-Browser,Musicplayer,screensaver and "
      "powersafe-options < 5 minutes, aso.";
  // The blanks at both joints are part of the text: the file name goes between this half and the
  // next.
  m.msg_systemfile_1 = "Do you want really overwrite the Systemfile ";
  m.msg_systemfile_2 = " ?";
  m.msg_nicht_geschrieben_1 = "The file ";
  m.msg_nicht_geschrieben_2 = " was not written: ";
  m.msg_kein_gewoehnliches_file = "the name belongs to a link or to no regular file";
  m.msg_schreibgeschuetzt = "the file is write-protected";
  m.msg_name_zu_lang = "the name is too long for the file system";
  m.msg_nicht_anlegbar = "the folder takes no new file (write-protected?)";
  m.msg_schreibfehler = "write error (disk full?)";
  m.msg_dateisystem_voll = "the file system is full";
  m.msg_nur_eigentuemer = "the folder lets only the file's owner replace it";
  m.msg_ungueltiger_name = "no valid file name (at least four characters, no folder)";
  m.msg_punkt_am_anfang = "no valid file name (a file name must not begin with a dot)";
  m.msg_sms_fehler =
      "send SMS error, please check the the SIM-card (cell phone-card) in a mobile phone";
  m.msg_codeupdate_noetig = "something is wrong, please make a code update";
  // Names the default PIN as it is now; the string is not renewed when the default changes later.
  m.msg_spi_frage =
      bytes(QStringLiteral("click \"Yes\" and the new PIN (spi) on the SIM-card will be programmed "
                           "automatically in the KORVELINE (needs 2 minutes) or click \"No\" and "
                           "programm the new PIN on the SIM-Card manually in a mobil phone. If the "
                           "SIM-card is new, please programm the default PIN \"%1\" manually.")
                .arg(pin));
  m.msg_codeprog_fehlgeschlagen = "code programming failed, please try it again";
  m.msg_sim_problem =
      "a problem occured, please check the SIM card in the KORVELINE with a mobil phone "
      "immediately.";
  m.msg_spi_ungetippt =
      "The second PIN word in the KORVELINE holds a PIN nobody typed: please check the PIN of "
      "the SIM card (spi).";
  // The first version named is that of the parameters, the second the module's. The next pair
  // names the module's first, so both languages must keep the same order or the numbers would be
  // swapped in one of them.
  m.msg_andere_version_1 = "Parameters not written: they belong to the Version ";
  m.msg_andere_version_2 = ", the KORVELINE runs the Version ";
  m.msg_andere_version_gelesen_1 = "The KORVELINE runs the Version ";
  m.msg_andere_version_gelesen_2 = ", the parameters belong to the Version ";
  m.msg_spi_wird_geaendert = "changing the spi of the SIM-card, ";
  // The number comes before this piece, as in "90 seconds left". German puts its number in the
  // same place, so the same joining works for both languages.
  m.msg_sekunden_uebrig = " seconds left";
  m.msg_ende_nach_vorgang = "KV-Programmer will exit as soon as the running operation has finished";
  m.msg_anderes_modul =
      "The programmer is connected to another KORVELINE than at the program's start. Please "
      "start the program again with this KORVELINE: the start makes its backup copy and reads "
      "its values.";
  m.msg_kein_modul =
      "No KORVELINE answers at the programmer. Please connect the KORVELINE that the program "
      "was started with.";
  m.msg_kein_programmer =
      "The programmer was found at no COM port. Please connect it with the KORVELINE that the "
      "program was started with.";
  m.msg_spi_nicht_gelesen =
      "The spi could not be read from the KORVELINE, its change is not confirmed. ";
  // The serial number follows, and after it one of the two endings below: the first starts with a
  // full stop, the second with a comma.
  m.msg_fremde_kopie = " belongs to the KORVELINE with the serial number ";
  m.msg_fremde_kopie_start =
      ". It is neither used nor overwritten, the calibration data are read from this "
      "KORVELINE. Please keep the file under another name and start the program again, so "
      "that the backup copy of this KORVELINE is made.";
  m.msg_fremde_kopie_abgelehnt = ", no calibration data are taken from it.";
  m.msg_eigene_seriennummer_1 = "The KORVELINE at the programmer has the serial number ";
  m.msg_eigene_seriennummer_2 =
      ". The code update takes only its own calibration data: please confirm this serial "
      "number. Nothing was programmed.";
  m.msg_nicht_lesbar = " could not be read: ";

  // Serial number first, PIN second, as in the German call; the compiler cannot tell the two
  // apart.
  value_prompts(
      QStringLiteral("please confirm the serial number of your KORVELINE, "
                     "f.e.\"15042\" (printed on the front label of the module): "),
      QStringLiteral("please confirm the PIN of the SIM-card (spi), f.e. \"%1\":").arg(pin));

  // Only the English set relabels this dialog; main_texte_de has no matching call and leaves its
  // design texts.
  direct_sms_uk();

  m.msg_version_unbekannt = "unsupported version:";
  // The address is copied into the text here, so it has to be in the message strings beforehand;
  // neither language sets it.
  m.msg_download =
      ", please download newest KV-Programmer.exe and code-file (v*.kvb) from " + m.web_site;
  m.msg_spi_programmiert = "spi of KORVELINE will be programmed to the PIN of the SIM-card: ";
  // The new texts fit their controls.
  fit_texts_of_all_windows();
}

// The language is read at the moment of the call, so the setting must be final by then; Main calls
// this after the start dialog has been confirmed. Only the value 1 gives English, and 0 or any
// other value gives German.
void apply_main_texts() {
  if (settings_values().lang == 1)
    main_texte_uk();
  else
    main_texte_de();
}

}  // namespace kv
