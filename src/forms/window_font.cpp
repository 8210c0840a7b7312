#include "forms/window_font.h"

#include <QStringList>

namespace kv {

QFont window_font(QFont font) {
  // Liberation Sans (Debian's fonts-liberation2) and Arimo are drawn to Arial's widths, so a
  // text takes the room on screen that the design gave it; DejaVu Sans Condensed, narrower
  // still, stands in where neither is installed.
  font.setFamilies({QStringLiteral("Liberation Sans"), QStringLiteral("Arimo"),
                    QStringLiteral("Arial"), QStringLiteral("DejaVu Sans Condensed")});
  font.setStyleHint(QFont::SansSerif);
  font.setPointSizeF(8.25);
  return font;
}

QFont window_font(double point_size, bool bold) {
  QFont font = window_font(QFont());
  font.setPointSizeF(point_size);
  font.setBold(bold);
  return font;
}

}  // namespace kv
