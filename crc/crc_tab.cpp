/*
 * Connects the CRC tab's label-buttons and box to their actions, either through Form1's handler
 * slots or by forwarding to SystemCrcs and CheckAFile. Check3's value only changes the
 * system-files button's caption.
 */
#include "crc/crc_tab.h"

#include "crc/check_a_file.h"
#include "crc/crc_run.h"
#include "crc/system_crcs.h"

namespace corvalis::crc {
namespace {}  // namespace

CrcTab::CrcTab(app::Form1& form) : form_(form) {
  // The handlers capture this object, so it must stay alive while the form can fire them; copying
  // is deleted for that reason.
  form_.Label8_Click = [this](int index) { Label8_Click(index); };
  form_.Check3_Click = [this] { Check3_Click(); };
}

void CrcTab::Label8_Click(int index) {
  switch (index) {
    case app::Label8Index::kExit:
      form_.Form_Unload();
      break;
    case app::Label8Index::kCheckSystemFiles:
      SystemCrcs(form_).Click();
      break;
    case app::Label8Index::kHelp:
      form_.HelpCyclic = true;
      form_.ShowHelpPage();
      break;
    case app::Label8Index::kCheckAFile:
      CheckAFile(form_);
      break;
    default:
      break;
  }
}

// With CRCs saved, the box decides what the next run does, and the button says which.
void CrcTab::Check3_Click() {
  auto& sys = form_.sys();
  // Without saved CRCs there is nothing to update, so the caption stays as it is.
  if (!sys.FileExists(sys.AppFolder + kCrcSfc)) return;
  form_.Label8[app::Label8Index::kCheckSystemFiles].Caption =
      form_.Check3.Value == 1 ? "Update System Files" : "Check System Files";
}

}  // namespace corvalis::crc
