// The design tables of the main window. Positions and sizes in twips, measured from the
// container's top left corner; on a tab page from the tab control's corner. German design
// texts throughout; the text tables overwrite many of them at run time.
#include "editor/main_window_design.h"

#include <array>

namespace kv {
namespace {

// Containers.
const std::string kTab0 = "SSTab1.Tab(0)";
const std::string kTab1 = "SSTab1.Tab(1)";
const std::string kTab2 = "SSTab1.Tab(2)";
const std::string kTab3 = "SSTab1.Tab(3)";
// Container name for controls placed inside an element of the frame array, as std::string because
// the design rows hold their container that way. Frame numbers in the tables, such as
// CommandButton::frame, have to go through here before they can serve as a container.
std::string frame19(int index) {
  return control_name("Frame19", index).toStdString();
}

using namespace rows;

// Each frame of the window is an element of the one array Frame19, so its index must be unique
// over all tabs: 0 is used on tab 0, 1, 3 and 14 on tab 1, 2 and 4 to 6 on tab 2, 7 to 13 on the
// Programmer tab. The tables push a frame before the controls that name it as their container, and
// new rows should keep that order.
ControlDef frame(int index, const std::string& container, int left, int top, int width,
                 int height) {
  return place(Kind::Frame, "Frame19", index, container, left, top, width, height);
}

// One picture of a lamp pair. Both pictures of a pair get the same left and top in Frame19(13), so
// they lie on the same spot and exactly one may be visible at a time. The caption becomes the
// spoken state: "Code geladen" gives "Code geladen: ja" for the lit picture and "Code geladen:
// nein" for the unlit one.
ControlDef lamp(const std::string& name, int top, bool lit, const std::string& caption) {
  ControlDef d = place(Kind::Lamp, name, -1, frame19(13), 120, top);
  // Read out as the state the picture shows.
  d.accessible_name = caption + (lit ? ": ja" : ": nein");
  // Tells which of the two pictures this control is; it does not say whether the picture is
  // showing, which is the job of visible.
  d.value = lit ? 1 : 0;
  d.visible = !lit;  // the unlit lamp shows at design
  return d;
}

// ---------------------------------------------------------------------------------------
// Tab 3, Programmer.

struct CommandButton {
  const char* name;
  // Index into Frame19, not a position: 9 holds the read commands, 10 the write commands. The
  // button's top counts from that frame's corner.
  int frame;
  int top;
  const char* caption;
  const char* tooltip;
  // State at design. Only the two buttons that read from a file start enabled; the other four
  // start disabled.
  bool enabled;
};

// The buttons belong to frames 9 and 10 themselves, not to the smaller box frames drawn around
// them, so their tops are measured from the outer frame. Tops 840 and 1440 fall into the upper box
// (600 to 2175), 2400 into the lower one (2160 to 3135). Moving a box frame therefore does not
// move its buttons.
const std::array<CommandButton, 6> kCommandButtons = {{
    {"CBut_EEPfromKV", 9, 840, "Einstellungen aus KORVELINE",
     "lesen der Einstellungen aus dem KORVELINE", false},
    {"CBut_EEPfromFi", 9, 1440, "Einstellungen aus File", "lese Einstellungen aus File", true},
    {"CBut_ROMfromFi", 9, 2400, "Code-update aus File",
     "wird im Normalbetrieb nicht benötigt: lese Code aus Internet-File, z.B. v1-02f-14.kvb", true},
    {"CBut_EEPtoKV", 10, 840, "Einstellungen nach KORVELINE",
     "schreiben der Einstellungen zum KORVELINE", false},
    {"CBut_EEPtoFi", 10, 1440, "Einstellungen nach File", "schreibe Einstellungen in File", false},
    {"CBut_ROMtoKV", 10, 2400, "Code+Einstellungen nach KORVELINE",
     "programmiert ein Internet-Code update in den KORVELINE  (Neuprogrmmierung)", false},
}};

// One status line of the Programmer tab: two lamp pictures, a fixed caption and a status label
// below it. The single top serves all four controls; the status label is set 240 under it.
struct LampRow {
  const char* lit;
  const char* unlit;
  int top;
  const char* caption_label;
  const char* caption;
  const char* status_label;
  const char* status;
};

// Rows are 720 apart. A status label ends 240 + 375 = 615 below its row's top, for example at 1575
// for the first row, which leaves 105 before the next row at 1680. A taller status label would run
// into the next lamp.
const std::array<LampRow, 3> kLampRows = {{
    {"LED_EEPvorhanden", "LED_EEPnvorhanden", 960, "Label7", "Einstellungen geladen", "LB_EEPInfo",
     "EEP nix"},
    {"LED_KVvorhanden", "LED_KVnvorhanden", 1680, "Label6", "KORVELINE gefunden", "LB_KVInfo",
     "KV nix"},
    {"LED_ROMvorhanden", "LED_ROMnvorhanden", 2400, "Label8", "Code geladen", "LB_ROMInfo",
     "ROM nix"},
}};

// ---------------------------------------------------------------------------------------
// Tab 0, binary inputs: one row per input, a column per function.

constexpr std::array<const char*, 6> kBinaryRows = {"e1", "e2", "e3", "w1", "w2", "gp"};
// Row r of the grids on tab 0 and tab 1 has its top at 960 + 360 * r, so the sixth row stands at
// 2760. The rows that below_grid() adds start at a literal 3240 and do not follow these constants;
// a larger step or a seventh row needs them moved by hand.
constexpr int kGridTop = 960, kGridStep = 360;

// A column description shared by both grids. The name of a cell is prefix + row + "_" + suffix:
// "CB", "e1" and "oe" give CBe1_oe. Since controls are looked up by that name, changing a prefix
// or a suffix renames a whole column of controls.
struct GridColumn {
  // Goes into the control name exactly as spelled here. The text columns of tab 0 write TxT, those
  // of tab 1 write Txt, so a lookup has to use the spelling of the right tab.
  const char* prefix;  // "CB" or "TxT"
  const char* suffix;  // function code after the row name
  int left;
  int width;          // text boxes; 0 for check boxes
  int caption_label;  // Label17 or Label18 index of the column caption
  const char* caption;
  // On tab 0 this text has a second use: it ends the accessible name of every cell in the column,
  // so it should still make sense when read out after the row's caption.
  const char* caption_tooltip;
  // Used for each row whose entry in row_tooltips is nullptr; writing {} there leaves all six
  // entries null. The arming columns fr1 to fr3 have an empty text here, so their cells in the
  // rows w1, w2 and gp get no tooltip.
  const char* tooltip;  // design tooltip of the column's controls
  // Tooltips of single rows that differ from the column's; "" = none.
  std::array<const char*, 6> row_tooltips;
};

// Stands on the diagonal of the arming columns: e1 with fr1, e2 with fr2, e3 with fr3.
// disabled_at_design() lists the same three boxes, so text and disabled state have to be changed
// together.
const char* const kArmItself = "ungültig, Eingang kann sich nicht selbst freischalten";

// Keep the columns in ascending order of left: column_captions() ends each caption just before the
// left of the next entry. Each entry yields one caption and six cells. The caption indexes 8 to 21
// continue the array Label17, whose lower numbers belong to the row captions and the two headings.
const std::array<GridColumn, 14> kBinaryColumns = {{
    {"CB",
     "oe",
     2520,
     0,
     8,
     ".oe",
     "Funktion \"Eingang arbeitet als Oeffner\"",
     "Eingang arbeitet als Oeffner (normally closed=0), meldet also eine 1 wenn angeschlossener "
     "Schaltkontakt offen",
     {nullptr, nullptr, nullptr, nullptr, nullptr,
      "Eingang arbeitet invertiert, gp=0 (Position nicht erreicht)  meldet eine 1"}},
    {"CB",
     "al",
     3000,
     0,
     9,
     ".al",
     "Funktion \"Eingang löst Alarm aus und versendet SMS an r1-r4\"",
     "Eingang löst bei 1 ALARM aus und meldet diesen per SMS an r1-r4",
     {}},
    {"CB",
     "a1",
     3480,
     0,
     10,
     ".a1",
     "Funktion \"Eingang schaltet a1\"",
     "Eingang schliesst bei 1 die Ausgangskontakte von a1",
     {}},
    {"CB",
     "a2",
     3960,
     0,
     11,
     ".a2",
     "Funktion \"Eingang schaltet a2\"",
     "Eingang schliesst bei 1 die Ausgangskontakte von a2",
     {}},
    {"CB",
     "fr1",
     4440,
     0,
     12,
     ".fr1",
     "Funktion \"schaltet e1 frei\"",
     "",
     {kArmItself, "e1 schaltet e2 frei (Scharfschaltefunktion)",
      "e1 schaltet e3 frei (Scharfschaltefunktion)", nullptr, nullptr, nullptr}},
    {"CB",
     "fr2",
     4920,
     0,
     13,
     ".fr2",
     "Funktion \"schaltet e2 frei\"",
     "",
     {"e2 schaltet e1 frei (Scharfschaltefunktion)", kArmItself,
      "e2 schaltet e3 frei (Scharfschaltefunktion)", nullptr, nullptr, nullptr}},
    {"CB",
     "fr3",
     5400,
     0,
     14,
     ".fr3",
     "Funktion \"schaltet e3 frei\"",
     "",
     {"e3 schaltet e1 frei (Scharfschaltefunktion)", "e3 schaltet e2 frei (Scharfschaltefunktion)",
      kArmItself, nullptr, nullptr, nullptr}},
    {"CB",
     "fl",
     5880,
     0,
     15,
     ".fl",
     "Funktion \"Flankenerkennung\"",
     "wird bei jedem Flankenwechsel aktiv=1",
     {}},
    {"CB",
     "za",
     6360,
     0,
     16,
     ".za",
     "Funktion \"Zaehler\"",
     "Zaehler um Bewegungen von BWMs aufzuzaehlen, oder für 230V~Wechselstromzaehler",
     {nullptr, nullptr, nullptr, nullptr, nullptr,
      "Zaehler um Erreichen der Positoinen aufzuzaehlen"}},
    {"CB",
     "bz",
     6840,
     0,
     17,
     ".bz",
     "Funktion \"Betriebsstundenzaehler\"",
     "\"Betriebsstundenzaehler\", wie lange ist ein Wasserschalter aktiv, bzw. läuft die Pumpe. "
     "Anzeige jedoch in Sekunden",
     {nullptr, nullptr, nullptr, nullptr, nullptr,
      "\"Betriebsstundenzaehler\", wie lange war man innerhalb der Position, Anzeige in "
      "Sekunden"}},
    {"TxT",
     "el",
     7200,
     375,
     18,
     ".el",
     "Funktion \"Eingangszaehler\"",
     "nach wieviel Bewegungen kann ein Alarm ausgelöst werden? Wertebereich 1-255 ",
     {nullptr, nullptr, nullptr, nullptr, nullptr,
      "nach wieviel mal Erreichen der Position kann ein Alarm ausgelöst werden? Wertebereich "
      "1-255 "}},
    {"TxT",
     "er",
     7680,
     615,
     19,
     ".er",
     "Funktion \"Eingangsreset\"",
     "nach wieviel Sekunden werden die Bewegungen gelöscht? Wertebereich 0-65535, 0 für nie "
     "löschen",
     {nullptr, nullptr, nullptr, nullptr, nullptr,
      "nach wieviel Sekunden wird das Erreichen der Position gelöscht? Wertebereich 0-65535, 0 "
      "für nie löschen"}},
    {"TxT",
     "et",
     8400,
     615,
     20,
     ".et",
     "Funktion \"Eingangstrigger\"",
     "innerhalb wieviel Sekunden (Minuten/Stunden) muß der Eingang getriggert (=Schaltwechsel) "
     "werden? Wertebereich 0-65535, 0=inaktiv",
     {}},
    {"TxT",
     "etz",
     9120,
     255,
     21,
     "t",
     "Zeiteinheit für .et",
     "Zeiteinheit für .et: Sekunden(s), Minuten(m), Stunden(h)",
     {}},
}};

// The name boxes of the binary rows, with their design tooltips.
const std::array<const char*, 6> kBinaryNameTooltips = {
    "Funktionsbeschreibung des Eingangs, z.B. \"Scharf\" für \"Schalter Scharfschaltung\"",
    "Funktionsbeschreibung des Eingangs, z.B. \"Gas\" für \"Gasmelder\"",
    "Funktionsbeschreibung des Eingangs, z.B. \"Rauch\" für \"Rauchmelder\"",
    "Funktionsbeschreibung des Eingangs, z.B. \"Wasser1\" für \"Wassermelder Ebene 1\"",
    "Funktionsbeschreibung des Eingangs, z.B. \"Wasser2\" für \"Wassermelder Ebene 2\"",
    "Funktionsbeschreibung, z.B. \"position\"",
};

// Shared by the three "Namen" headings, on tabs 0, 1 and 2. The 10 in the text agrees with the 10
// passed to text_box() for the name boxes; change both together.
const char* const kNamesTooltip = "10stelliger Name (a-Z,0-9,\"-\")";
// The tooltip text that the six boxes for the direct commands and the pulse resolutions carry at
// design.
const char* const kPlaceholder = "wird überschrieben";

// The rows below the grid of tab 0.
void below_grid(std::vector<ControlDef>& d) {
  // These controls sit in the same frame as the grid, so their tops count from the corner of
  // Frame19(0) and not from the last grid row.
  const std::string f = frame19(0);
  // The Label17 indexes below the grid do not run in reading order: the first row has 23 and 25,
  // the second 24 and 27, the third 26. Code that picks a label by index cannot derive it from the
  // row, and renumbering would point such code at another text.
  d.push_back(label("Label17", 23, f, 120, 3240, 975, 285, "Direktbefehl1", "", kMiddle));
  d.push_back(text_box("Txtdb1", -1, f, 1200, 3240, 2950, 30, kPlaceholder));
  d.push_back(text_box("Txtdbz", -1, f, 4320, 3240, 435, 30,
                       "bis <= klingeln wird Direktbefehl1 ausgeführt und danach Direktbefehl2, "
                       "Wertebereich 1-15, default 2"));
  d.push_back(label("Label17", 25, f, 4800, 3285, 4935, 255,
                    "<= Anzahl klingeln lassen für Direktbefehl1, > Direktbefehl 2 oder 3"));
  d.push_back(label("Label17", 24, f, 120, 3600, 975, 285, "Direktbefehl2", "", kMiddle));
  d.push_back(text_box("Txtdb2", -1, f, 1200, 3600, 2950, 30, kPlaceholder));
  d.push_back(text_box("Txtdbz1", -1, f, 4320, 3600, 435, 30,
                       "bis <= klingeln wird Direktbefehl2 ausgeführt und danach Direktbefehl3, "
                       "Wertebereich 1-15, default 5"));
  d.push_back(label("Label17", 27, f, 4800, 3600, 4935, 285,
                    "<= Anzahl klingeln lassen für Direktbefehl2, > Direktbefehl 3", "", kMiddle));
  d.push_back(label("Label17", 26, f, 120, 3960, 975, 285, "Direktbefehl3", "", kMiddle));
  d.push_back(text_box("Txtdb3", -1, f, 1200, 3960, 2950, 30, kPlaceholder));
  // One row each for e1 to e3, with tops 4440, 4800 and 5160. The labels are elements 28 to 30 of
  // Label17, while the boxes are three separate controls, Txtimp1 to Txtimp3, with -1 for "no
  // array index"; the number in their names counts from 1.
  for (int i = 0; i < 3; ++i) {
    const int top = 4440 + 360 * i;
    d.push_back(label("Label17", 28 + i, f, 240, top, 2175, 285,
                      "S0-Impulsauflösung e" + std::to_string(i + 1), "", kMiddle));
    d.push_back(
        text_box("Txtimp" + std::to_string(i + 1), -1, f, 2400, top, 1755, 30, kPlaceholder));
  }
}

// Column captions: a bold label at top 600 with its column's left, up to the next column
// (the last up to last_right); the caption of centred_label is centred over its column.
template <size_t N>
void column_captions(std::vector<ControlDef>& d, const char* array, const std::string& f,
                     const std::array<GridColumn, N>& columns, int last_right,
                     int centred_label = -1) {
  // Works for both grids: N follows from the table passed in, and array names the label array that
  // the column's caption_label counts in.
  for (size_t c = 0; c < N; ++c) {
    const GridColumn& col = columns[c];
    // Leaves a gap of 15 twips, one pixel at 96 dpi, before the next column. On tab 0 ".oe" starts
    // at 2520 and the next column at 3000, so its caption ends at 2985 and is 465 wide. The test
    // on c + 1 keeps the last column from reading past the table; it takes last_right instead.
    const int right = c + 1 < N ? columns[c + 1].left - 15 : last_right;
    // The default of -1 matches no column, as caption indexes are never negative. Tab 0 passes 21,
    // the narrow unit column "t": its caption is 255 wide like its boxes, where the normal rule
    // would make it 9480 - 9120 = 360.
    const bool centred = col.caption_label == centred_label;
    d.push_back(label(array, col.caption_label, f, col.left, 600,
                      centred ? col.width : right - col.left, 285, col.caption, col.caption_tooltip,
                      kBold | (centred ? kCentred : kPlain)));
  }
}

void tab0(std::vector<ControlDef>& d) {
  const std::string f = frame19(0);
  d.push_back(frame(0, kTab0, 240, 480, 9855, 5655));
  d.push_back(label("Label17", 6, f, 3120, 360, 6015, 240, "F u n k t i o n e n",
                    "die Funktionen werden als  Befehl zugewiesen, z.B. e1.al für e1 löst ALARM "
                    "aus wenn 1",
                    kBold | kCentred));
  d.push_back(label("Label17", 7, f, 1200, 600, 1215, 285, "Namen", kNamesTooltip, kBold));
  // The right limit of 9480 is where the ".ds" caption begins. The last column is also the centred
  // one, so at present its width comes from the column itself and the limit only matters once
  // another column stands last.
  column_captions(d, "Label17", f, kBinaryColumns, 9480, 21);
  // This caption is placed by hand because ".ds" has no column in the table: its one button spans
  // the rows e1 to e3 instead of repeating per row.
  d.push_back(label("Label17", 22, f, 9480, 600, 360, 285, ".ds", "Funktion \"Direkt-SMS\"",
                    kBold | kCentred));
  // The position r ties three tables together: kBinaryRows, kBinaryNameTooltips and the
  // row_tooltips of each column. Reordering or inserting a row in one means doing the same in the
  // others, or texts end up on the wrong input.
  for (size_t r = 0; r < kBinaryRows.size(); ++r) {
    const std::string row = kBinaryRows[r];
    const int top = kGridTop + kGridStep * static_cast<int>(r);
    // The first five rows are wired inputs whose caption is built from the row name, as in
    // "Eingang w1". The sixth, gp, is the GPS position and needs its own caption and tooltip. Both
    // branches use the row number as the Label17 index.
    if (r < 5) {
      d.push_back(label("Label17", static_cast<int>(r), f, 120, top, 975, 285, "Eingang " + row,
                        "Auf/Zu - Eingang für Schalter und Taster", kMiddle));
    } else {
      d.push_back(label("Label17", 5, f, 120, top, 975, 285, "GPS Pos gp",
                        "internes GPS-Signal, benötigt Zubehör GPS-Empfänger", kMiddle));
    }
    d.push_back(text_box("Txt" + row, -1, f, 1200, top, 1215, 10, kBinaryNameTooltips[r]));
    // Serves the accessible names only. For the cell CBe1_a1 the result is: Eingang e1, Funktion
    // "Eingang schaltet a1". It repeats the caption texts chosen above, so a changed caption has
    // to be changed here as well.
    const std::string row_caption = r < 5 ? "Eingang " + row : "GPS Pos gp";
    for (const GridColumn& col : kBinaryColumns) {
      // The test is for nullptr, not for an empty text: a row entry of "" would win and leave the
      // cell without a tooltip. In column "oe" the row gp shows its own text about inverted
      // operation, while e1 to w2 show the column's text.
      const char* tip = col.row_tooltips[r] != nullptr ? col.row_tooltips[r] : col.tooltip;
      // Gives, for example, CBgp_fr1 or TxTe2_etz. The list in disabled_at_design() spells out
      // names made by this rule.
      const std::string name = std::string(col.prefix) + row + "_" + col.suffix;
      // A width of 0 in the column table selects a check box, so a text column must have a real
      // width or it turns into check boxes.
      ControlDef cell = col.width == 0 ? check_box(name, -1, f, col.left, top, tip)
                                       : text_box(name, -1, f, col.left, top, col.width, 0, tip);
      // Read out by row and column where the design gives the cell no tooltip.
      cell.accessible_name = row_caption + ", " + col.caption_tooltip;
      d.push_back(cell);
    }
  }
  // The direct-SMS button beside the rows e1 to e3, the only element of its array.
  d.push_back(button("CBut_e1", 0, f, 9480, 960, 255, 1095, "", "Funktion \"Direkt-SMS\""));
  below_grid(d);
}

// The boxes by which an input would arm itself and the arming boxes of w1, w2 and gp
// are disabled at design.
bool disabled_at_design(const std::string& name) {
  // The names are matched in full against what tab0() builds. If a row or suffix is renamed there
  // and not here, nothing reports it: the box simply stays enabled. The off-diagonal boxes of the
  // inputs, such as CBe1_fr2, are left out on purpose since one input may arm another.
  static const std::array<const char*, 12> kNames = {
      "CBe1_fr1", "CBe2_fr2", "CBe3_fr3", "CBw1_fr1", "CBw1_fr2", "CBw1_fr3",
      "CBw2_fr1", "CBw2_fr2", "CBw2_fr3", "CBgp_fr1", "CBgp_fr2", "CBgp_fr3"};
  for (const char* n : kNames)
    if (name == n) return true;
  return false;
}

// ---------------------------------------------------------------------------------------
// Tab 1, analog signals.

struct AnalogRow {
  const char* signal;
  // A whole control name, not an index as in GridColumn: each row caption is element 0 of an array
  // of its own, for example Label22(0).
  const char* caption_label;
  const char* caption;
  const char* tooltip;
};

// The order fixes the rows on the tab. e4 must stay first, because tab1() gives the name box of
// row 0 the tooltip meant for a measuring input and the others a general one.
const std::array<AnalogRow, 6> kAnalogRows = {{
    {"e4", "Label22", "Eingang e4", "Messeingang 0-10Volt,, Anzeige in 1/10Volt"},
    {"ti", "Label23", "Temperatursensor intern ti", "-20°C bis +55°C"},
    {"te", "Label24", "Temperatursensor extern te", "-40°C bis +110°C"},
    {"ak", "Label25", "Akkuspannung ak",
     "Spannungsüberwachung für externen Akku, Anzeige in 1/10Volt"},
    {"vs", "Label26", "Versorgungsspannung vs",
     "Spannungsüberwachung der Spannungsversorgung, Anzeige in 1/10Volt"},
    {"eq", "Label27", "GSM- Empfangsqualität eq", "Empfangsstärke 0-32,0 für kein Empfang"},
}};

// The same layout as the columns of tab 0, with captions in the array Label18. Its indexes skip 1,
// 2 and 4: 1 and 4 are headings on this tab, and 2 is the "Namen" heading on tab 2. The
// row_tooltips stay empty, since tab1() does not read them.
const std::array<GridColumn, 7> kAnalogColumns = {{
    {"Txt",
     "ug",
     3480,
     495,
     0,
     ".ug",
     "unterer Grenzwert, unterschreitet der Eingang diesen  Grenzwert, dann kann ALarm "
     "ausgelöst und/oder a1/a2 geschaltet werden",
     "-999 bis 999, Voreinstellung auf -999",
     {}},
    {"Txt",
     "og",
     4080,
     495,
     3,
     ".og",
     "oberer Grenzwert, überschreitet der Eingang diesen  Grenzwert, dann kann ALarm ausgelöst "
     "und/oder a1/a2 geschaltet werden",
     "-999 bis 999, Voreinstellung auf +999",
     {}},
    {"Txt",
     "mi",
     4680,
     495,
     5,
     ".mi",
     "gemessenes Minimum",
     "Lesebereich -999 bis 999, Rücksetzwert +999",
     {}},
    {"Txt",
     "ma",
     5280,
     495,
     6,
     ".ma",
     "gemessenes Maximum",
     "Lesebereich -999 bis 999, Rücksetzwert -999",
     {}},
    {"CB",
     "al",
     6000,
     0,
     7,
     ".al",
     "löst ALARM aus und sendet SMS an Rufnummern in r1-4",
     "Eingang kann ALARM auslösen und sendet eine SMS an r1-r4",
     {}},
    {"CB",
     "a1",
     6480,
     0,
     8,
     ".a1",
     "schaltet Ausgang a1",
     "Eingang schliesst bei Unter- oder Überschreitung des Grenzwertes die Ausgangskontakte von "
     "a1",
     {}},
    {"CB",
     "a2",
     6960,
     0,
     9,
     ".a2",
     "schaltet Ausgang a2",
     "Eingang schliesst bei Unter- oder Überschreitung des Grenzwertes die Ausgangskontakte von "
     "a2",
     {}},
}};

void tab1(std::vector<ControlDef>& d) {
  const std::string f = frame19(1);
  d.push_back(frame(1, kTab1, 240, 480, 7455, 3375));
  d.push_back(label("Label18", 4, f, 3360, 360, 3975, 240, "F u n k t i o n e n",
                    "die Funktionen werden als  Befehl zugewiesen, z.B. e4.al für e4 löst ALARM "
                    "aus wenn Grenzwert unter- oder überschritten",
                    kBold | kCentred));
  d.push_back(label("Label18", 1, f, 2400, 600, 1020, 285, "Namen", kNamesTooltip, kBold));
  // No caption is centred here. The last one, ".a2", runs from 6960 to 7425, which keeps it 30
  // inside the frame's width of 7455.
  column_captions(d, "Label18", f, kAnalogColumns, 7425);
  for (size_t r = 0; r < kAnalogRows.size(); ++r) {
    const AnalogRow& row = kAnalogRows[r];
    const std::string signal = row.signal;
    const int top = kGridTop + kGridStep * static_cast<int>(r);
    d.push_back(
        label(row.caption_label, 0, f, 120, top, 1935, 285, row.caption, row.tooltip, kMiddle));
    d.push_back(text_box("Txt" + signal, -1, f, 2160, top, 1215, 10,
                         r == 0 ? "Funktionsbeschreibung des Eingangs, z.B. \"MWinProz\" für "
                                  "\"Messwert in Prozent\""
                                : "individuelle Funktionsbeschreibung des Signals"));
    for (const GridColumn& col : kAnalogColumns) {
      const std::string name = std::string(col.prefix) + signal + "_" + col.suffix;
      // The same rule as on tab 0: width 0 makes a check box such as CBe4_al, any other width a
      // text box such as Txte4_ug. The 4 given to the text boxes equals the length of "-999", the
      // longest value in their range.
      if (col.width == 0)
        d.push_back(check_box(name, -1, f, col.left, top, col.tooltip));
      else
        d.push_back(text_box(name, -1, f, col.left, top, col.width, 4, col.tooltip));
    }
  }

  // Temperature offsets.
  const std::string f3 = frame19(3);
  const char* const kOffsetLabelTip =
      "zur Anpassung des Temperaturwertes an die örtlichen Gegebenheiten";
  // Frame 1 ends at 480 + 3375 = 3855, so this frame and the scaling frame start below it at 3960.
  // They stand side by side: frame 14 covers 240 to 3255, frame 3 begins at 3600.
  d.push_back(frame(3, kTab1, 3600, 3960, 2655, 1095));
  d.push_back(label("Label42", -1, f3, 0, 285, 1980, 255, "Korrekturwert ti", kOffsetLabelTip));
  d.push_back(text_box("Txtti_offset", -1, f3, 2040, 240, 375, 0, "-5°C bis +5°C"));
  d.push_back(label("Label44", -1, f3, 0, 645, 1980, 255, "Korrekturwert te", kOffsetLabelTip));
  d.push_back(text_box("Txtte_offset", -1, f3, 2040, 600, 375, 0, "-5°C bis +5°C"));

  // Scaling of e4.
  struct ScalingPoint {
    int top;
    const char* caption;
    const char* tooltip;
  };
  // The position in this list is the index of both Label99 and Txt_e4. Elements 0 and 1 form the
  // lower point, a measured voltage and the value displayed for it; 2 and 3 form the upper point.
  // A voltage is given in tenths, so 38 means 3.8 V. Swapping entries would change the meaning of
  // Txt_e4(i).
  static const std::array<ScalingPoint, 4> kPoints = {{
      {240, "unterer Messpunkt e4", "in 1/10V, z.B. 8=0.8V, Wertebereich 0-100"},
      {600, "unterer Anzeigewert e4", "0-10000"},
      {960, "oberer Messpunkt [V] e4", "in 1/10V, z.B. 38=3.8V, Wertebereich 0-100"},
      {1320, "oberer Anzeigewert e4", "0-10000"},
  }};
  const std::string f14 = frame19(14);
  d.push_back(frame(14, kTab1, 240, 3960, 3015, 1815));
  for (int i = 0; i < 4; ++i) {
    const ScalingPoint& p = kPoints[static_cast<size_t>(i)];
    d.push_back(
        label("Label99", i, f14, 120, p.top, 1935, 285, p.caption, kOffsetLabelTip, kMiddle));
    d.push_back(text_box("Txt_e4", i, f14, 2160, p.top, 615, 0, p.tooltip));
  }
}

// ---------------------------------------------------------------------------------------
// Tab 2, miscellaneous.

void names_frame(std::vector<ControlDef>& d) {
  const std::string f = frame19(2);
  struct NameRow {
    int top;
    // Index in the array Label4, which the three functions for the names, phone and settings
    // frames share. They use 0 to 22 and 24, so a new label needs a number that is free in all
    // three.
    int label;
    const char* caption;
    const char* label_tooltip;
    const char* box;
    const char* box_tooltip;
  };
  static const std::array<NameRow, 5> kRows = {{
      {600, 8, "Ausgang a1", "Schaltausgang a1, aktiv= Kontakte geschlossen", "Txta1",
       "Funktionsbeschreibung des Ausgangs, z.B. \"Hupe\""},
      {960, 9, "Ausgang a2", "Schaltausgang a2, aktiv= Kontakte geschlossen", "Txta2",
       "Funktionsbeschreibung des Ausgangs, z.B. \"Pumpe\""},
      {1320, 10, "Schaltzustand 0=inaktiv", "individuelle Bezeichnung für internen Schaltzustand",
       "TxtAUS", "Funktionsbeschreibung für den Schaltzustand, z.B. \"AUS\""},
      {1680, 11, "Schaltzustand 1=aktiv", "individuelle Bezeichnung für internen Schaltzustand",
       "TxtAN", "Funktionsbeschreibung für den Schaltzustand, z.B. \"AN\""},
      {2040, 12, "Gerätebezeichnung", "Stationsbezeichnung", "TxtKORVELINE",
       "Bezeichnung der Station, z.B. \"Ferienhaus\" oder \"Garage\""},
  }};
  d.push_back(frame(2, kTab2, 120, 540, 5175, 2535));
  // Belongs to Label18, whose other elements are on tab 1; a loop over that array therefore
  // reaches controls on two tabs.
  d.push_back(label("Label18", 2, f, 1680, 240, 1935, 285, "Namen", kNamesTooltip, kBold));
  for (const NameRow& row : kRows) {
    d.push_back(label("Label4", row.label, f, 120, row.top, 1695, 285, row.caption,
                      row.label_tooltip, kMiddle));
    d.push_back(text_box(row.box, -1, f, 1920, row.top, 1695, 10, row.box_tooltip));
  }
}

void phone_frame(std::vector<ControlDef>& d) {
  const std::string f = frame19(6);
  d.push_back(frame(6, kTab2, 120, 3120, 5175, 3255));
  d.push_back(label("Label1", 2, f, 1320, 240, 2295, 285, "    Rufnummern",
                    "9-15 Ziffern, inkl. anführendem \"+\" für Ländervorwahl +49", kBold));
  // The row captions sit slightly off their rows; the built window centres them on it.
  static const std::array<int, 6> kCaptionTops = {645, 1005, 1320, 1725, 2040, 2400};
  // Builds six rows of control arrays in which element i of Txtri, Txtr and CB_r1 to CB_r4
  // describes the same phone number. Only the caption differs: its Label4 index is 2 + i, so the
  // rows use 2 to 7.
  for (int i = 0; i < 6; ++i) {
    const int top = 600 + 360 * i;
    d.push_back(label("Label4", 2 + i, f, 0, kCaptionTops[static_cast<size_t>(i)], 1215, 255,
                      "Rufnummer r", "an diese Rufnummer wird bei ALARM eine SMS versendet"));
    // Disabled because it only displays the number of the entry. The array index counts from 0 and
    // the text from 1, so Txtri(0) shows "1" and Txtri(5) shows "6" at design.
    d.push_back(disabled(
        text_box("Txtri", i, f, 1260, top, 315, 20, "Index der Rufnummer", std::to_string(i + 1))));
    d.push_back(text_box("Txtr", i, f, 1560, top, 2055, 20,
                         "4-20 Ziffern, inkl. anführendem + für Ländervorwahl +49"));
    // Only the first row's flag boxes carry a tooltip; the rows below read the same.
    const char* const kNoSms = "an Rufnummer wird keine SMS gesendet";
    const char* const kNoSettings = "Rufnummer darf keine Einstellungen ändern";
    // The four flag boxes stand from left to right in falling weight, 8, 4, 2, 1, while their
    // names count down from CB_r4 to CB_r1. The boxes for 8 and 4 have no tooltip in any row, so
    // the accessible name is the only text that tells them apart.
    ControlDef flag8 = check_box("CB_r4", i, f, 3720, top);
    flag8.accessible_name = "Merker 8 der Rufnummer";
    d.push_back(flag8);
    ControlDef flag4 = check_box("CB_r3", i, f, 3960, top);
    flag4.accessible_name = "Merker 4 der Rufnummer";
    d.push_back(flag4);
    // The accessible name is set in all rows, although the tooltip appears in the first one only;
    // without it the boxes of rows 2 to 6 would have nothing to be read out.
    ControlDef flag2 = check_box("CB_r2", i, f, 4200, top, i == 0 ? kNoSms : "");
    flag2.accessible_name = kNoSms;
    d.push_back(flag2);
    ControlDef flag1 = check_box("CB_r1", i, f, 4440, top, i == 0 ? kNoSettings : "");
    flag1.accessible_name = kNoSettings;
    d.push_back(flag1);
  }
  // Runs alongside the six rows, from 600 to 2655. Its start value of 1 agrees with the "1" that
  // the first index box shows at design; if one changes, the other has to follow.
  ControlDef scroll = place(Kind::VScrollBar, "VScroll_rn", -1, f, 4800, 600, 255, 2055);
  scroll.minimum = 1;
  scroll.maximum = 54;
  scroll.value = 1;
  scroll.large_change = 5;
  scroll.accessible_name = "Rufnummern blättern";
  d.push_back(scroll);
  d.push_back(label("Label4", 22, f, 120, 2760, 1335, 285, "email Adresse",
                    "an diese email-Adresse wird bei ALARM eine SMS versendet", kMiddle));
  // Starts with the width of the phone number boxes, 2055, and is then widened to 2850, so that it
  // ends at 4410. That is possible because its top, 2760, lies below the last row of flag boxes at
  // 2400.
  ControlDef email = text_box("Txtea", -1, f, 1560, 2760, 2055, 30,
                              "30 Zeichen, z.B.: info*korveline.de, bitte beachten Sie den * "
                              "anstelle des üblichen @");
  // An address of the full 30 characters shows whole: the box reaches into the free room on
  // its right, under the flag boxes' column.
  email.width += 795;
  d.push_back(email);
}

void settings_frame(std::vector<ControlDef>& d) {
  const std::string f = frame19(4);
  // Used twice, for the caption and for the check box CBtsz, so that pointing at either shows the
  // same explanation.
  const char* const kCounters =
      "jede SMS vom KORVELINE enthält auch diese beiden Zaehlerstände. Hilft abzuschätzen wann "
      "eine Prepaid-Karte leer sein wird.";
  d.push_back(frame(4, kTab2, 5400, 540, 4815, 2535));
  d.push_back(label("Label4", 13, f, 480, 240, 1380, 285, "Empfangszähler",
                    "interner Zaehler, wird für jede empfangene SMS erhöht", kMiddle));
  d.push_back(text_box("Txtez", -1, f, 1920, 240, 495, 3, "0-999"));
  d.push_back(label("Label4", 14, f, 480, 600, 1380, 285, "Sendezähler",
                    "interner Zaehler, wird für jede gesendete SMS erhöht", kMiddle));
  d.push_back(text_box("Txtsz", -1, f, 1920, 600, 495, 3, "0-999"));
  d.push_back(label("Label4", 18, f, 2520, 240, 1275, 285, "User-Pin(upi)",
                    "wenn aktiviert, geht diese UPI jedem Befehl voran und verhindert unbefugte "
                    "Benutzung des KORVELINE",
                    kMiddle));
  ControlDef up = check_box("CBup", -1, f, 3840, 240, "v1-02f-10");
  up.value = 1;  // checked at design
  d.push_back(up);
  d.push_back(text_box("TxTupi", -1, f, 4080, 240, 615, 0, "4 Buchstaben a-Z"));
  d.push_back(label("Label4", 17, f, 2520, 600, 1500, 285, "SIM-PIN(spi)",
                    "diese SPI muss mit der SIM-PIN der Telefonkarte im KORVELINE "
                    "übereinstimmen!",
                    kMiddle));
  d.push_back(text_box("TxTspi", -1, f, 4080, 600, 615, 0, "4 Ziffern 0-9"));
  // The captions of this row of boxes stand against the box they name, so each pair
  // reads as one and the boxes before them keep their distance.
  d.push_back(label("Label4", 15, f, 105, 960, 1035, 390, "Befehls echo",
                    "KORVELINE sendet zur Bestätigung einer empfangenen Befehls-SMS diese als "
                    "Empfangsbestätigung zurück. Es ist abzuwägen zwischen höherer Sicherheit und "
                    "höheren SMS-Kosten",
                    kRight));
  d.push_back(check_box("CBec", -1, f, 1200, 960));
  // The box of CBec reaches into this label.
  d.push_back(label("Label4", 0, f, 1305, 960, 840, 390, " Zähler- anzeige", kCounters, kRight));
  ControlDef tsz = check_box("CBtsz", -1, f, 2160, 960, kCounters);
  tsz.height = 195;
  d.push_back(tsz);
  d.push_back(label("Label4", 1, f, 2400, 960, 945, 390, "fremde Ruf- nummern",
                    "es werden auch SMS-Befehle von Rufnummern akzeptiert, die nicht in r1-r4 "
                    "stehen",
                    kRight));
  d.push_back(check_box("CBrf", -1, f, 3360, 960));
  d.push_back(label("Label4", 16, f, 3720, 960, 705, 390, "powerup- SMS",
                    "bei jedem Start wird eine power-up SMS gesendet", kRight));
  d.push_back(check_box("CBpu", -1, f, 4440, 960));
  // The captions in this row end 15 twips before their box: 40 + 785 = 825 against 840, 1520 + 505
  // = 2025 against 2040, 2760 + 1305 = 4065 against 4080. A wider caption would overlap its box,
  // so a longer text has to fit into the two lines.
  d.push_back(label("Label4", 19, f, 40, 1400, 785, 390, "Prepaid- Guthaben",
                    "das berechnete Guthaben der Prepaidkarte im KORVELINE"));
  d.push_back(text_box("Txtguthaben", -1, f, 840, 1440, 615, 0, "0-65535 in Cent"));
  d.push_back(
      label("Label4", 20, f, 1520, 1400, 505, 390, "Cent / SMS", "Kosten pro gesendeter SMS"));
  d.push_back(text_box("Txtcent_pro_sms", -1, f, 2040, 1440, 375, 0, "0-255 in Cent"));
  d.push_back(label("Label4", 21, f, 2760, 1395, 1305, 390, "Prepaid unterer Grenzwert",
                    "wird dieser Grenzwert unterschritten erfolgt einen SMS-Benachrichtigung. "
                    "Wenn > 0 dann wird die berechnung aktiviert"));
  d.push_back(text_box("Txtguthabenwarnung", -1, f, 4080, 1440, 615, 0, "0-65535 in Cent"));
  d.push_back(label("Label4", 24, f, 2760, 2040, 1305, 390, "sende SMS als Datenlogger",
                    "es wird im  angegeben Zeitabstand eine SMS mit E/A-Zuständen an die "
                    "Rufnummer r2 gesendet"));
  d.push_back(
      text_box("TxtDatenlogger", -1, f, 4080, 2040, 615, 0, "0-36000 in Minuten, 0=inaktiv"));
}

void counters_frame(std::vector<ControlDef>& d) {
  const std::string f = frame19(5);
  struct Counter {
    const char* box;
    int left, top;
    const char* label;
    const char* caption;
    const char* label_tooltip;
    const char* box_tooltip;
  };
  // Six entries stand in the left column and five in the right. Ten of the boxes hold counts;
  // Txtempfangsprobleme is different, as its tooltips describe a waiting time in seconds with a
  // lower limit of 10.
  static const std::array<Counter, 11> kCounters = {{
      {"Txtprogstart", 1800, 600, "Label10", "Code gestartet",
       "Zaehler, wie oft KORVELINE seinen Programmcode startet (Poweron+interne Starts)",
       "0-65535"},
      {"Txtwarmstart", 1800, 960, "Label11", "davon interne Starts",
       "Zaehler, wie oft KORVELINE sich intern neu startet", "0-65535"},
      {"Txtwshutdown", 1800, 1320, "Label28", "warten auf power on",
       "Zaehler, wie oft auf eine Trennung von der Spannungsversorgung gewartet wurde, z.B. "
       "wegen einer falschen SPI",
       "0-65535"},
      {"Txtwpsteht", 1800, 1680, "Label34", "Watchdog",
       "interner Start wegen zögerlicher Programmabarbeitung", "0-65535"},
      {"Txtwempfangsprobleme", 1800, 2040, "Label35", "keine GSM-Anbindung",
       "interner Start wegen wiederholt unterbrochener Funkanbindung (GSM-Empfangsproblem)",
       "0-65535"},
      {"Txtwnoint", 1800, 2400, "Label36", "zögerliche INT",
       "interner Start wegen Ausbleiben von Programmaktionen", "0-65535"},
      {"Txtmodemerror1", 4080, 600, "Label37", "Initialisierungsstopp I", "", "0-65535"},
      {"Txtmodemerror2", 4080, 960, "Label38", "Initialisierungsstopp II", "", "0-65535"},
      {"Txtmodemerror3", 4080, 1320, "Label39", "Initialisierungsstopp III", "", "0-65535"},
      {"Txtempfangsprobleme", 4080, 1680, "Label40", "GSM-Empfangs- problem",
       "nach wieviel Sekunden Funkunterbrechung erfolgt ein interner Neustart",
       "10-65535, Voreinstellung 60 Sekunden, ab 25.10.17 120s"},
      {"Txterr_sms_senden", 4080, 2040, "Label41", "SMS-Sendeproblem", "GSM-Fehler beim SMS-Senden",
       "0-65535"},
  }};
  d.push_back(frame(5, kTab2, 5400, 3120, 4815, 3255));
  d.push_back(
      label("Label43", -1, f, 120, 240, 4575, 285, "interne Betriebsdaten", "", kBold | kCentred));
  for (const Counter& c : kCounters) {
    // The column is recognised by its exact left of 1800, and any other value counts as the right
    // column. Moving the left boxes means changing this number too, or their captions would be
    // placed in the right column.
    const bool left_column = c.left == 1800;
    const std::string name = c.label;
    // The two-line caption starts level with its box; the others about 45 below it.
    const bool two_lines = name == "Label40";
    // Label35 starts at the frame's edge to gain room for its long caption: it is 1785 wide, where
    // the other captions on the left have 1785 - 120 = 1665.
    const int label_left = name == "Label35" ? 0 : (left_column ? 120 : 2400);
    // Ends the caption 15 before its box, at 1785 for boxes at 1800 and at 4065 for boxes at 4080.
    const int label_right = left_column ? 1785 : 4065;
    // Label40, whose box is at 1680, starts at 1665 and is 390 high, so it ends at 2055. The next
    // caption, at 2040 + 45 = 2085, is just clear of it.
    d.push_back(label(name, -1, f, label_left, two_lines ? c.top - 15 : c.top + 45,
                      label_right - label_left, two_lines ? 390 : 255, c.caption, c.label_tooltip));
    d.push_back(text_box(c.box, -1, f, c.left, c.top, 615, 0, c.box_tooltip));
  }
}

}  // namespace

// Gives a page the kind of name that design rows use as their container. The tables in this module
// spell the pages out as kTab0 to kTab3, so a change of naming must be made in both places. The
// tab number is not checked here.
QString tab_page_name(int tab) {
  return control_name("SSTab1.Tab", tab);
}

std::vector<ControlDef> programmer_tab_design() {
  std::vector<ControlDef> d;
  // Read commands, write commands, each with two box frames around their buttons.
  d.push_back(frame(9, kTab3, 240, 540, 2295, 3315));
  d.push_back(label("Label2", -1, frame19(9), 600, 240, 1095, 285, "Lese", "", kBold | kCentred));
  d.push_back(frame(10, kTab3, 2640, 540, 2295, 3315));
  d.push_back(
      label("Label3", -1, frame19(10), 480, 240, 1335, 285, "Schreibe", "", kBold | kCentred));
  // Frames 7, 8, 11 and 12 lie inside frames 9 and 10 and only draw a border around groups of
  // buttons; no control names them as its container. They are pushed before the buttons, which are
  // their siblings and share the same area.
  d.push_back(frame(7, frame19(9), 120, 600, 2055, 1575));
  d.push_back(frame(8, frame19(9), 120, 2160, 2055, 975));
  d.push_back(frame(11, frame19(10), 120, 600, 2055, 1575));
  d.push_back(frame(12, frame19(10), 120, 2160, 2055, 975));
  // The row from button() is kept in a variable first so that the table's enabled state can be put
  // in before it is added.
  for (const CommandButton& b : kCommandButtons) {
    ControlDef def =
        button(b.name, -1, frame19(b.frame), 360, b.top, 1575, 495, b.caption, b.tooltip);
    def.enabled = b.enabled;
    d.push_back(def);
  }

  // Status: three lamp pairs with their captions and status labels.
  d.push_back(frame(13, kTab3, 5040, 540, 3375, 3315));
  d.push_back(
      label("Label5", -1, frame19(13), 600, 240, 2175, 285, "Status", "", kBold | kCentred));
  // Adds five controls per row: the two pictures on one spot, of which the unlit one shows at
  // design, then the caption and the status label to their right.
  for (const LampRow& row : kLampRows) {
    d.push_back(lamp(row.lit, row.top, true, row.caption));
    d.push_back(lamp(row.unlit, row.top, false, row.caption));
    d.push_back(label(row.caption_label, -1, frame19(13), 480, row.top, 1815, 240, row.caption));
    d.push_back(
        label(row.status_label, -1, frame19(13), 480, row.top + 240, 2775, 375, row.status));
  }

  d.push_back(label("LblTime", -1, kTab3, 8400, 5760, 1815, 255, "version", "", kGrey));
  // Pairs of left and width. The pictures stand in one line with gaps of 105: the first ends at
  // 240 + 2055 = 2295 and the second begins at 2400. A changed width therefore moves every picture
  // after it.
  static const std::array<std::array<int, 2>, 4> kImages = {
      {{240, 2055}, {2400, 1935}, {4440, 1935}, {6480, 1935}}};
  for (int i = 0; i < 4; ++i) {
    ControlDef image;
    image.kind = Kind::Picture;
    image.name = "Image1";
    image.index = i;
    image.container = kTab3;
    image.left = kImages[static_cast<size_t>(i)][0];
    image.top = 4560;
    image.width = kImages[static_cast<size_t>(i)][1];
    image.height = 1455;
    // All four start hidden, so they show nothing until code at run time makes them visible.
    image.visible = false;
    d.push_back(image);
  }
  return d;
}

// Collects the controls of tabs 0 to 2 in one list; the Programmer tab has its own function. Tab 2
// is put together from four functions, one for each of its frames.
std::vector<ControlDef> editor_tabs_design() {
  std::vector<ControlDef> d;
  tab0(d);
  tab1(d);
  names_frame(d);
  phone_frame(d);
  settings_frame(d);
  counters_frame(d);
  // Runs after all rows exist, since the grid loop of tab0() creates every cell alike. The loop
  // takes references so that the change reaches the list itself, and it only ever disables: rows
  // already disabled, such as the index boxes Txtri, stay that way.
  for (ControlDef& def : d)
    if (disabled_at_design(def.name)) def.enabled = false;
  return d;
}

}  // namespace kv
