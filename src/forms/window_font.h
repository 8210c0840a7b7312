#pragma once
// The one font of every window. The design's boxes were measured for a small Windows
// sans-serif of 8.25 points; a face with Arial's widths fills them as the design meant.
#include <QFont>

namespace kv {

// The windows' normal font: the first of the faces with Arial's widths that the system has,
// at 8.25 points, in the given font's other properties.
QFont window_font(QFont font);
// The same face at another size and weight: the bold 9.75-point headings, the start
// dialog's title, the program's pictures.
QFont window_font(double point_size, bool bold);

}  // namespace kv
