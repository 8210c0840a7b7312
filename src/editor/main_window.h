#pragma once
// frmMain, the program's main window: the tab control SSTab1 with the three editor tabs
// and the Programmer tab, the status bar, the timer Timer1, the window's public values.
// The window holds no behaviour of its own; the handlers of the other modules connect to
// its controls, which they find by system name through control<T>().
#include <QHash>
#include <QList>
#include <QMainWindow>
#include <QPointer>
#include <QString>
#include <cstdint>
#include <functional>
#include <string>

#include "forms/control_table.h"
#include "platform/window_port.h"

class QStatusBar;
class QTabWidget;
class QTimer;
class QLabel;

namespace kv {

class FrmMain final : public QMainWindow, public FormControls {
  Q_OBJECT

 public:
  FrmMain();
  ~FrmMain() override;

  // Its controls, and the tab control, status bar, timer and tab pages, by system name:
  // find_control(), controls() and control<T>() of FormControls.

  QTabWidget* SSTab1() const { return tabs_; }
  QStatusBar* sbStatusBar() const { return status_bar_; }
  QTimer* Timer1() const { return timer1_; }

  // The tab shown before the last change of tab (QTabWidget does not report it).
  int previous_tab() const { return previous_tab_; }

  // The lamp pairs: lights one picture of the pair and hides the other.
  void set_lamp(Lamp lamp, bool on);
  bool lamp(Lamp lamp) const;

  // The unload procedure that runs when the window is closed or the program ends through
  // it (set by the start-up module). It may set cancel to keep the window open.
  using UnloadProcedure = std::function<void(int16_t& cancel)>;
  void set_unload_procedure(UnloadProcedure procedure) { unload_ = std::move(procedure); }
  void run_unload(int16_t& cancel);
  // The window was closed during a module operation and closes when it is over.
  bool close_waits() const { return close_wait_ != nullptr; }
  // While an operation's outcome is shown until the user confirms it (OutcomeShown), a close
  // waits for that too: the outcome is what the user must learn before the program ends.
  int outcomes_shown = 0;

  // Public values of the window: empty when it is created.
  std::string saved_caption;      // a command button's caption while it shows a percentage
  std::string spi_pending_value;  // a SIM PIN typed in TxTspi that the module has not got

 signals:
  // SSTab1 shows another tab; passes the tab shown before.
  void SSTab1_Click(int previous_tab);
  // A double click anywhere on the status bar.
  void sbStatusBar_DblClick();
  // The mouse moved over the tab control itself: its tab strip or the bare surface of a
  // page, not over a control on a page (those report their own mouse events). Buttons
  // and shift state as the mouse event had them; the position in twips of the control.
  void SSTab1_MouseMove(int Button, int Shift, int X, int Y);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  void build_status_bar();
  void update_clock();
  void watch_tab_surface();
  bool on_tab_surface(const QWidget* watched, QPoint position) const;
  void close_when_idle();
  void show_close_waits();

  QTabWidget* tabs_ = nullptr;
  QStatusBar* status_bar_ = nullptr;
  QLabel* date_panel_ = nullptr;
  QLabel* time_panel_ = nullptr;
  QTimer* timer1_ = nullptr;
  QTimer* clock_ = nullptr;
  QList<QWidget*> tab_surface_;   // the tab control, its tab strip, page stack and pages
  QTimer* close_wait_ = nullptr;  // a close asked for during a module operation ("closeWait")
  int current_tab_ = 0;
  int previous_tab_ = 0;
  bool shown_before_ = false;
  UnloadProcedure unload_;
};

// Held from the start of a module operation whose outcome the user must see (the SIM PIN
// change) until that outcome has been confirmed: a close asked for meanwhile, by the close
// box or an end signal, waits until then.
class OutcomeShown {
 public:
  OutcomeShown();
  ~OutcomeShown();
  OutcomeShown(const OutcomeShown&) = delete;
  OutcomeShown& operator=(const OutcomeShown&) = delete;
};

// The one main window, created on first use.
FrmMain& frmMain();
bool frmMain_loaded();
// Destroys the window (tests, and the program's orderly end).
void unload_frmMain();

// A control of the main window by system name, or an element of a control array;
// nullptr when there is none or it is of another kind. control<T> creates the window
// when it is not loaded; loaded_control<T> then finds nothing.
template <class T>
T* control(const QString& name) {
  return frmMain().control<T>(name);
}
template <class T>
T* control(const char* name, int index = -1) {
  return frmMain().control<T>(name, index);
}
template <class T>
T* loaded_control(const QString& name) {
  return frmMain_loaded() ? frmMain().control<T>(name) : nullptr;
}
template <class T>
T* loaded_control(const char* name, int index = -1) {
  return frmMain_loaded() ? frmMain().control<T>(name, index) : nullptr;
}

}  // namespace kv
