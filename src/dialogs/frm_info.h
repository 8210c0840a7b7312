#pragma once
// frmInfo (German) and frmeInfo (English): the installation hints, one picture in a frame,
// no title bar. Any key or a click on the picture closes the window and tells the start
// dialog so.
#include <QDialog>

#include "forms/control_table.h"

class QLabel;

namespace kv {

class FrmInfoBase : public QDialog, public FormControls {
  Q_OBJECT

 public:
  bool english() const { return english_; }
  QLabel* Image1 = nullptr;

 protected:
  explicit FrmInfoBase(bool english);
  void keyPressEvent(QKeyEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void hints_done();
  bool english_;
  bool closing_ = false;
};

class FrmInfo final : public FrmInfoBase {
 public:
  FrmInfo() : FrmInfoBase(false) {}
};
class FrmeInfo final : public FrmInfoBase {
 public:
  FrmeInfo() : FrmInfoBase(true) {}
};

FrmInfo& frmInfo();
FrmeInfo& frmeInfo();
bool frmeInfo_loaded();

}  // namespace kv
