// Two switches without a visible control: a double-click on the version text lets the user watch the
// tool windows, and a double-click on the save's animation shows the cabinet tool's window.
#include "app/form1.h"

namespace corvalis::app {

namespace {
bool askYesNo(Form1& form, const char* prompt) {
  return form.dialogs().messageBox(prompt, ui::kYesNo, support::AppTitle) == ui::MsgResult::Yes;
}
}  // namespace

void Form1::Label15_DblClick(int index) {
  if (index != Label15Index::kVersion) return;
  if (ShowToolWindows == 0) {
    if (askYesNo(*this, "Do you want NT Corvalis to display the extraction windows?")) ShowToolWindows = 1;
  } else if (ShowToolWindows == 1) {
    if (askYesNo(*this, "Do you want NT Corvalis to stop displaying the extraction windows?"))
      ShowToolWindows = 0;
  }
}

void Form1::Player_DblClick() {
  if (Label2.Caption.get() != "Saving information about changed files. Please Wait!") return;
  if (askYesNo(*this, "Display Compressing?")) ShowCompressing = true;
}

}  // namespace corvalis::app
