// "Do not show me date changes" on the System Version Checker tab.
#include "app/form1.h"
#include "app/settings.h"

namespace corvalis::app {

void Form1::Check2_Click() {
  // ShowMeDate is False while start-up sets the box from the stored value: no warning then.
  if (Check2.Value == 0 && ShowMeDate) {
    dialogs().messageBox(
        "Showing the date changes when checking the system files against the original Windows installation "
        "files may create a large list.\r\rIt is advised that you refer to the help file and review the "
        "section about Date Changes.",
        ui::kOkOnly | ui::kExclamation, support::AppTitle);
  }
  Settings(sys().platform().registry())
      .SaveSetting("Control", "ShowDateChange", Check2.Value == 1 ? "0" : "1");
}

}  // namespace corvalis::app
