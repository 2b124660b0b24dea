#pragma once
// The questions of the collection of the installation file information, as it asks them, for the
// tests of the collection and of the commands that start it.
#include <string>

#include "testkit/expecting_dialogs.h"
#include "ui/dialogs.h"

namespace corvalis::database::testing {

inline constexpr const char* kVerifyPrompt =
    "Verify the path to your Windows installation files, these are the Windows installation files.";

inline std::string rebootAdvice() {
  return "Before proceeding it is recommended that you reboot and close all programs except the Explorer "
         "and NT "
         "Corvalis. Would you like to reboot now.";
}
inline std::string explanation() {
  return "NT Corvalis needs to collect information about your Windows installation files before being able "
         "to "
         "Check System Files. Please have your Windows CD inserted into the CDRom, if you do not have them "
         "already on your hard drive. When you are ready click OK.\r\rThis process will take about 5 to 30 "
         "minutes (depending on the speed of your computer). This process only needs to be done once.";
}
inline std::string closingAdvice(bool cdRom) {
  return std::string(cdRom ? "Place the Windows Installation CD in your CD_ROM.\r\r" : "") +
         "Close all other programs, so that nothing is in your System Tray or on the Taskbar except NT "
         "Corvalis "
         "and then click OK.\r\rNT Corvalis will need 100% usage of the CPU";
}
inline std::string finished() {
  return "NT Corvalis has finished collecting the needed information. Please reboot. Then you may use "
         "Check "
         "System Files.";
}

// The questions up to the listing of the source folder, for a path the user confirms as `answer`.
inline void expectQuestionsUpToListing(testkit::ExpectingDialogs& dialogs, const std::string& answer) {
  dialogs.expectMessage(rebootAdvice(), ui::kYesNo, ui::MsgResult::No);
  dialogs.expectMessage(explanation(), ui::kOkCancel, ui::MsgResult::Ok);
  dialogs.expectInput(kVerifyPrompt, answer);
  dialogs.expectMessage(closingAdvice(false), ui::kOkOnly, ui::MsgResult::Ok);
}
inline void expectFinished(testkit::ExpectingDialogs& dialogs) {
  dialogs.expectMessage(finished(), ui::kOkOnly, ui::MsgResult::Ok);
}

}  // namespace corvalis::database::testing
