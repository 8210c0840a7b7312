#include "dialogs/artwork.h"

#include <QPainter>
#include <QPainterPath>

#include "images/module_values.h"

namespace kv {
namespace {

const QColor kBlue(0, 70, 140);
const QColor kGreen(0, 150, 60);

void draw_text(QPainter& p, const QRect& box, const QString& text, int point_size,
               bool bold = false, const QColor& colour = Qt::black) {
  QFont font(QStringLiteral("Sans"));
  font.setPointSize(point_size);
  font.setBold(bold);
  p.setFont(font);
  p.setPen(colour);
  p.drawText(box, Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop, text);
}

struct HintsText {
  QString heading, manual, step1, step2, step3, tab, after, warning;
};

HintsText english_or_german(bool english) {
  if (english)
    return {QStringLiteral("Installation Tipps"),
            QStringLiteral("Please read the manual first."),
            QStringLiteral("1. Set the PIN of the SIM card to %1 with a mobile phone, switch the "
                           "phone off and on and send a test SMS. Insert the card into the "
                           "KORVELINE while it has no power."),
            QStringLiteral("2. Connect the 9-pin DSUB socket of the programmer adapter to a "
                           "serial port of the PC (COM1 to COM4)."),
            QStringLiteral("3. Plug the adapter's 8-pin plug into the KORVELINE and switch on "
                           "its supply."),
            QStringLiteral("After ok twice the Programmer tab shows the module connected:"),
            QStringLiteral("Read the parameters first, edit them, write them back and close the "
                           "program. The KORVELINE logs into the network within about 30 s; a "
                           "short flash of its green LED every 2 s shows normal operation."),
            QStringLiteral("Always disconnect the programmer adapter from the KORVELINE after "
                           "programming!")};
  return {QStringLiteral("Installationshinweise"),
          QStringLiteral("Bitte lesen Sie zuerst die Bedienungsanleitung."),
          QStringLiteral("1. Stellen Sie die PIN der SIM-Karte mit einem Handy auf %1, schalten "
                         "Sie das Handy aus und ein und senden Sie eine Test-SMS. Legen Sie die "
                         "Karte in den spannungslosen KORVELINE ein."),
          QStringLiteral("2. Verbinden Sie die 9-polige DSUB-Buchse des Programmieradapters mit "
                         "einer seriellen Schnittstelle des PCs (COM1 bis COM4)."),
          QStringLiteral("3. Stecken Sie den 8-poligen Stecker des Adapters in den KORVELINE "
                         "und schalten Sie seine Versorgung ein."),
          QStringLiteral("Nach zweimal ok zeigt der Programmer-Folder das angeschlossene Modul:"),
          QStringLiteral("Lesen Sie zuerst die Einstellungen, ändern Sie sie, schreiben Sie sie "
                         "zurück und schließen Sie das Programm. Der KORVELINE bucht sich in etwa "
                         "30 s ins Netz ein; ein kurzes Blinken der grünen LED etwa alle 2 s "
                         "zeigt den normalen Betrieb."),
          QStringLiteral("Trennen Sie nach dem Programmieren immer den Programmieradapter vom "
                         "KORVELINE!")};
}

HintsText hints_text(bool english) {
  HintsText t = english_or_german(english);
  t.step1 = t.step1.arg(QString::fromStdString(default_pin()));
  return t;
}

}  // namespace

QPixmap logo_pixmap(QSize size) {
  QPixmap pixmap(size.isEmpty() ? QSize(223, 84) : size);
  pixmap.fill(Qt::white);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  const int h = pixmap.height();
  // Three arcs of a radio signal beside the name.
  p.setPen(QPen(kGreen, 3));
  for (int i = 1; i <= 3; ++i) {
    const int r = i * h / 8;
    p.drawArc(QRect(h / 3 - r, h / 2 - r, 2 * r, 2 * r), -45 * 16, 90 * 16);
  }
  QFont font(QStringLiteral("Sans"));
  font.setBold(true);
  font.setPixelSize(h / 3);
  p.setFont(font);
  p.setPen(kBlue);
  p.drawText(QRect(h * 3 / 4, 0, pixmap.width() - h * 3 / 4, h), Qt::AlignVCenter | Qt::AlignLeft,
             QStringLiteral("KORVELINE"));
  return pixmap;
}

QPixmap hints_pixmap(bool english) {
  QPixmap pixmap(english ? 399 : 400, 600);
  pixmap.fill(Qt::white);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  const HintsText t = hints_text(english);
  const int w = pixmap.width() - 20;
  draw_text(p, QRect(10, 8, w, 30), t.heading, 16, true, kBlue);
  draw_text(p, QRect(10, 40, w, 20), t.manual, 9);
  draw_text(p, QRect(10, 66, w, 70), t.step1, 9);
  draw_text(p, QRect(10, 140, w, 50), t.step2, 9);
  draw_text(p, QRect(10, 192, w, 50), t.step3, 9);
  draw_text(p, QRect(10, 246, w, 20), t.tab, 9, true);

  // A small picture of the Programmer tab with the module-connected lamp lit.
  const QRect tab(30, 272, w - 40, 120);
  p.setPen(Qt::gray);
  p.setBrush(QColor(236, 233, 216));
  p.drawRect(tab);
  p.setBrush(QColor(0, 200, 0));
  p.drawEllipse(QRect(tab.left() + 16, tab.top() + 20, 16, 16));
  draw_text(p, QRect(tab.left() + 40, tab.top() + 18, 200, 20),
            english ? QStringLiteral("KORVELINE connected") : QStringLiteral("KORVELINE vorhanden"),
            9);
  for (int i = 0; i < 3; ++i) {
    p.setPen(Qt::gray);
    p.setBrush(QColor(245, 245, 245));
    p.drawRect(QRect(tab.left() + 16 + i * 100, tab.top() + 70, 90, 30));
  }

  draw_text(p, QRect(10, 402, w, 110), t.after, 9);
  draw_text(p, QRect(10, 512, w - 70, 70), t.warning, 10, true, Qt::red);
  // The drawn ok button in the lower right corner.
  const QRect ok(pixmap.width() - 62, pixmap.height() - 38, 52, 28);
  p.setPen(Qt::black);
  p.setBrush(QColor(225, 225, 225));
  p.drawRect(ok);
  draw_text(p, ok.adjusted(16, 5, 0, 0), QStringLiteral("ok"), 9);
  return pixmap;
}

}  // namespace kv
