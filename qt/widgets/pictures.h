#pragma once
// The program's pictures, drawn rather than loaded: there are no image files to ship or to lose.
#include <QPixmap>

namespace corvalis::qt {

// The busy animation's picture of a phase (0, 1, 2): an hourglass whose sand runs down a step at a
// time.
QPixmap busyPicture(int phase, QSize size);

}  // namespace corvalis::qt
