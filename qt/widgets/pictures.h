#pragma once
// The program's pictures, drawn rather than loaded: there are no image files to ship or to lose.
#include <QPixmap>

namespace corvalis::qt {

// The busy animation's picture of a phase (0, 1, 2): an hourglass whose sand runs down a step at a
// time.
QPixmap busyPicture(int phase, QSize size);

// The shell's icon of a file without an icon of its own: a white page with a folded corner, 32 x 32
// pixels (smaller when the box is).
QPixmap genericIcon(QSize box);

}  // namespace corvalis::qt
