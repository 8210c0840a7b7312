#include "dialogs/artwork.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>

#include "forms/window_font.h"
#include "images/module_values.h"

namespace kv {
namespace {

const QColor kBlue(0, 70, 140);
const QColor kGreen(0, 150, 60);

ArtText art_text(const QRect& box, const QString& text, double point_size, bool bold = false,
                 const QColor& colour = Qt::black) {
  const QFont font = window_font(point_size, bold);
  return {box, text, font, Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop, colour, {}};
}

void draw(QPainter& p, const ArtText& t) {
  p.setFont(t.font);
  p.setPen(t.colour);
  p.drawText(t.box, t.flags, t.text);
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

// The drawn ok button in the lower right corner.
QRect ok_button(const QRect& picture) {
  return {picture.width() - 62, picture.height() - 38, 52, 28};
}

// The texts from top to bottom, each as high as it wraps, and the small picture of the
// Programmer tab after the line that introduces it.
struct HintsLayout {
  std::vector<ArtText> texts;
  QRect tab;
};

HintsLayout hints_layout(bool english) {
  const QRect picture(0, 0, english ? 399 : 400, 600);
  const HintsText t = hints_text(english);
  const int w = picture.width() - 20;
  HintsLayout layout;
  int y = 8;
  auto add = [&](const QString& text, double size, bool bold, const QColor& colour, int width,
                 int gap) {
    ArtText a = art_text(QRect(10, y, width, picture.height()), text, size, bold, colour);
    a.box.setHeight(QFontMetrics(a.font).boundingRect(a.box, a.flags, text).height());
    layout.texts.push_back(a);
    y += a.box.height() + gap;
  };
  add(t.heading, 16, true, kBlue, w, 6);
  add(t.manual, 9, false, Qt::black, w, 10);
  add(t.step1, 9, false, Qt::black, w, 8);
  add(t.step2, 9, false, Qt::black, w, 8);
  add(t.step3, 9, false, Qt::black, w, 12);
  add(t.tab, 9, true, Qt::black, w, 6);
  layout.tab = QRect(30, y, w - 40, 110);
  ArtText lamp = art_text(
      QRect(layout.tab.left() + 40, layout.tab.top() + 18, 200, 0),
      english ? QStringLiteral("KORVELINE connected") : QStringLiteral("KORVELINE vorhanden"), 9);
  lamp.box.setHeight(QFontMetrics(lamp.font).height());
  layout.texts.push_back(lamp);
  y = layout.tab.bottom() + 12;
  add(t.after, 9, false, Qt::black, w, 12);
  // Clear of the ok button in the corner.
  add(t.warning, 10, true, Qt::red, w - 70, 0);
  ArtText ok = art_text(ok_button(picture), QStringLiteral("ok"), 9);
  ok.flags = Qt::AlignCenter;
  layout.texts.push_back(ok);
  for (ArtText& text : layout.texts) text.picture = picture;
  return layout;
}

}  // namespace

ArtText logo_text(QSize size) {
  const int h = size.height();
  const QRect box(h * 3 / 4, 0, size.width() - h * 3 / 4 - 4, h);
  // A third of the logo's height, or as large as the name still fits beside the arcs.
  QFont font = window_font(8.25, true);
  for (int pixels = h / 3; pixels > 6; --pixels) {
    font.setPixelSize(pixels);
    if (QFontMetrics(font).horizontalAdvance(QStringLiteral("KORVELINE")) <= box.width()) break;
  }
  return {box,   QStringLiteral("KORVELINE"), font, Qt::AlignVCenter | Qt::AlignLeft,
          kBlue, QRect(QPoint(0, 0), size)};
}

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
  draw(p, logo_text(pixmap.size()));
  return pixmap;
}

std::vector<ArtText> hints_texts(bool english) {
  return hints_layout(english).texts;
}

QPixmap hints_pixmap(bool english) {
  QPixmap pixmap(english ? 399 : 400, 600);
  pixmap.fill(Qt::white);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);

  // A small picture of the Programmer tab with the module-connected lamp lit.
  const QRect tab = hints_layout(english).tab;
  p.setPen(Qt::gray);
  p.setBrush(QColor(236, 233, 216));
  p.drawRect(tab);
  p.setBrush(QColor(0, 200, 0));
  p.drawEllipse(QRect(tab.left() + 16, tab.top() + 20, 16, 16));
  for (int i = 0; i < 3; ++i) {
    p.setPen(Qt::gray);
    p.setBrush(QColor(245, 245, 245));
    p.drawRect(QRect(tab.left() + 16 + i * 100, tab.top() + 70, 90, 30));
  }
  // The drawn ok button in the lower right corner.
  p.setPen(Qt::black);
  p.setBrush(QColor(225, 225, 225));
  p.drawRect(ok_button(pixmap.rect()));
  for (const ArtText& text : hints_texts(english)) draw(p, text);
  return pixmap;
}

}  // namespace kv
