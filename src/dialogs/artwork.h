#pragma once
// The program's own pictures, drawn in code: the logo of the start dialog and the two
// pictures of the installation hints.
#include <QColor>
#include <QFont>
#include <QPixmap>
#include <QRect>
#include <QString>
#include <vector>

namespace kv {

// A text drawn into a picture: its box, font and alignment, and the picture's rectangle.
struct ArtText {
  QRect box;
  QString text;
  QFont font;
  int flags = 0;
  QColor colour;
  QRect picture;
};

QPixmap logo_pixmap(QSize size);
// The name in the logo of that size.
ArtText logo_text(QSize size);
// 400 x 600 pixels (the English one 399 x 600): the steps of the installation.
QPixmap hints_pixmap(bool english);
// The texts of that picture, top to bottom.
std::vector<ArtText> hints_texts(bool english);

}  // namespace kv
