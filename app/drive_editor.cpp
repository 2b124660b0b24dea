// The editor of the drives the searching tools skip (section "NoReadDrive" of Noload.ini), on the
// Quick Scan tab. It shares Frame2 with the text about version conflicts, which it hides while open.
//
// Command8(2) adds the selected drive to the drives not searched and Command8(1) removes it; their
// captions say so ("Do not search this Drive" and "Search this Drive"). The keys are those that users'
// Noload.ini files already hold.
#include <cctype>
#include <string>

#include "app/folder_lists.h"
#include "app/form1.h"
#include "app/skip_lists.h"

namespace corvalis::app {

namespace {

constexpr const char* kHeading = "Drives not to be searched:  ";

char upper(char c) { return static_cast<char>(std::toupper(static_cast<unsigned char>(c))); }

std::string upperCase(std::string text) {
  for (char& c : text) c = upper(c);
  return text;
}

// A drive's key in Noload.ini: the first two characters of its entry, the letter and its colon.
std::string keyOf(const std::string& entry) { return entry.substr(0, 2); }

void showEditor(Form1& form, bool open) {
  form.Label35.Visible = open;
  form.Drive5.Visible = open;
  for (int i = Command8Index::kSearchThisDrive; i <= Command8Index::kFinished; ++i)
    form.Command8[i].Visible = open;
  form.Label15[Label15Index::kAboutVersionConflicts].Visible = !open;
  form.Command8[Command8Index::kEditDrives].Visible = !open;
}

void searchDriveAgain(Form1& form) {
  auto& sys = form.sys();
  const std::string noload = NoloadIniPath(sys);
  const std::string key = keyOf(form.Drive5.Drive);
  if (sys.ReadIniString(noload, kNoReadDriveSection, key) == "1")
    sys.WriteIniString(noload, kNoReadDriveSection, key, "");
}

// False when the drive is no local hard drive, which cannot be skipped.
bool stopSearchingDrive(Form1& form) {
  auto& sys = form.sys();
  const std::string key = keyOf(form.Drive5.Drive);
  sys.ReadDriveInfo(key);
  if (sys.DriveKindText != "Local Drive") {
    form.dialogs().messageBox("Local hard drives only. This is a " + sys.DriveKindText, ui::kOkOnly,
                              support::AppTitle);
    return false;
  }
  sys.WriteIniString(NoloadIniPath(sys), kNoReadDriveSection, upperCase(key), "1");
  return true;
}

void listDrivesNotSearched(Form1& form) {
  auto& sys = form.sys();
  const std::string noload = NoloadIniPath(sys);
  std::string text = form.Label35.Caption;
  for (const std::string& entry : form.Drive5.Items()) {
    const std::string key = keyOf(entry);
    if (sys.ReadIniString(noload, kNoReadDriveSection, key) == "1") text += upperCase(key) + "    ";
  }
  form.Label35.Caption = text;
}

}  // namespace

void Form1::Command8_Click(int index) {
  Label35.Caption = kHeading;
  switch (index) {
    case Command8Index::kEditDrives:
      ListDrives(sys().platform().files(), Drive5);
      showEditor(*this, true);
      break;
    case Command8Index::kSearchThisDrive:
      searchDriveAgain(*this);
      break;
    case Command8Index::kDoNotSearchThisDrive:
      if (!stopSearchingDrive(*this)) return;
      break;
    case Command8Index::kFinished:
      showEditor(*this, false);
      break;
    default:
      break;
  }
  listDrivesNotSearched(*this);
}

}  // namespace corvalis::app
