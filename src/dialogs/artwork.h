#pragma once
// The program's own pictures, drawn in code: the logo of the start dialog and the two
// pictures of the installation hints.
#include <QPixmap>

namespace kv {

QPixmap logo_pixmap(QSize size);
// 400 x 600 pixels (the English one 399 x 600): the steps of the installation.
QPixmap hints_pixmap(bool english);

}  // namespace kv
