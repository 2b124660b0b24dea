// The busy animation of the System Version Checker tab: while the save runs, Timer1 steps through the
// three pictures of Image1, which lie on the same spot, as 0, 1, 2, 1, 0, 1, 2, ...
#include "app/form1.h"

namespace corvalis::app {

namespace {
int visiblePicture(Form1& form) {
  for (int i = Image1Index::kFirstPicture; i <= Image1Index::kLastPicture; ++i)
    if (form.Image1[i].Visible) return i;
  return -1;
}
}  // namespace

void Form1::Timer1_Timer() {
  const int shown = visiblePicture(*this);
  if (shown < 0) return;
  int next = Image1Index::kMiddlePicture;
  if (shown == Image1Index::kMiddlePicture) {
    next = GoBack ? Image1Index::kFirstPicture : Image1Index::kLastPicture;
    GoBack = false;
  } else if (shown == Image1Index::kLastPicture) {
    GoBack = true;
  }
  Image1[shown].Visible = false;
  Image1[next].Visible = true;
}

}  // namespace corvalis::app
