#include "extensions/associations.h"

#include "codepage/codepage.h"
#include "platform/file_time.h"
#include "platform/regional.h"

namespace corvalis::extensions {
namespace {

constexpr const char* kOverwriteQuestion = "Overwrite the last save File Extension information?";
constexpr const char* kUnableToSave = "Unable to save the file extension information.";
constexpr const char* kSaved = "File extension information has been saved.";
constexpr const char* kNotSavedYet = "The File extensions have not been saved yet.";
constexpr const char* kRegeditExe = "\\Regedit.exe";
constexpr int kNormalWithFocus = 1;

bool startsWithUpper(std::string_view line, std::string_view upperPrefix) {
  return line.size() >= upperPrefix.size() &&
         codepage::ansiUpper(line.substr(0, upperPrefix.size())) == upperPrefix;
}

}  // namespace

std::string FilterAssociations(std::string_view exported, const std::function<void()>& lineDone) {
  std::string kept;
  kept.reserve(exported.size());
  bool keep = true;
  std::size_t at = 0;
  while (at < exported.size()) {
    // A line ends at CR LF, CR or LF.
    const std::size_t end = exported.find_first_of("\r\n", at);
    const std::string_view line =
        exported.substr(at, end == std::string_view::npos ? std::string_view::npos : end - at);
    at =
        end == std::string_view::npos
            ? exported.size()
            : end + (exported[end] == '\r' && end + 1 < exported.size() && exported[end + 1] == '\n' ? 2 : 1);
    if (lineDone) lineDone();
    if (line.starts_with('[')) {
      if (startsWithUpper(line, "[HKEY_CLASSES_ROOT\\CLSID") ||
          startsWithUpper(line, "[HKEY_CLASSES_ROOT\\INTERFACE") ||
          startsWithUpper(line, "[HKEY_CLASSES_ROOT\\TYPELIB"))
        keep = false;
      else if (startsWithUpper(line, "[HKEY_CLASSES_ROOT"))
        keep = true;
    }
    if (keep) {
      kept += line;
      kept += "\r\n";
    }
  }
  return kept;
}

AssociationsOutcome SaveAssociations(app::Form1& form) {
  support::System& sys = form.sys();
  auto& files = sys.platform().files();
  const std::string extas = sys.AppFolder + kExtasDat;
  if (sys.FileExists(extas) &&
      form.dialogs().messageBox(kOverwriteQuestion, ui::kYesNo, support::AppTitle) != ui::MsgResult::Yes)
    return AssociationsOutcome::Declined;

  form.MousePointerShape = ui::MousePointer::Hourglass;
  const std::string exported = sys.WindowsFolder + kClassesReg;
  const std::string copied = sys.AppFolder + kClassesReg;
  // An export left by an earlier run must not pass for this run's.
  if (sys.FileExists(exported)) (void)files.deleteFile(exported);
  // The export is judged by the file it makes, below, not by the start.
  (void)sys.RunAndWait(sys.WindowsFolder + kRegeditExe + " /E " + exported + " HKEY_CLASSES_ROOT",
                       kNormalWithFocus);
  std::string text;
  const bool made = sys.FileExists(exported) && files.copyFile(exported, copied) == platform::kErrorSuccess;
  if (made) {
    sys.WaitSeconds(1);
    (void)files.deleteFile(exported);  // the copy is what is read; the export is only a leftover now
  }
  if (!made || files.readFile(copied, text) != platform::kErrorSuccess) {
    form.MousePointerShape = ui::MousePointer::Default;
    form.dialogs().messageBox(kUnableToSave, ui::kOkOnly, support::AppTitle);
    return AssociationsOutcome::Failed;
  }

  // Written beside Extas.dat and put in its place, so that a failed save keeps the last one.
  const std::string kept = FilterAssociations(text, [&form] { form.events().processEvents(); });
  const std::string partial = extas + ".~tmp";
  const bool written = files.writeFile(partial, kept) == platform::kErrorSuccess &&
                       files.moveFile(partial, extas, true) == platform::kErrorSuccess;
  form.MousePointerShape = ui::MousePointer::Default;
  if (!written) {
    // Clean-up after the failure that is reported; leftovers are replaced next time.
    (void)files.deleteFile(partial);
    (void)files.deleteFile(copied);
    form.dialogs().messageBox(kUnableToSave, ui::kOkOnly, support::AppTitle);
    return AssociationsOutcome::Failed;
  }
  // Extas.dat is saved; the working copies are only leftovers now.
  form.dialogs().messageBox(kSaved, ui::kOkOnly, support::AppTitle);
  (void)files.deleteFile(copied);
  return AssociationsOutcome::Saved;
}

AssociationsOutcome RestoreAssociations(app::Form1& form) {
  support::System& sys = form.sys();
  auto& files = sys.platform().files();
  const std::string extas = sys.AppFolder + kExtasDat;
  const auto found = files.stat(extas);
  if (!found || (found->attributes & platform::kAttrDirectory) != 0) {
    form.dialogs().messageBox(kNotSavedYet, ui::kOkOnly, support::AppTitle);
    return AssociationsOutcome::Failed;
  }
  const std::string savedOn = platform::RegionalSettings::read(sys.platform().registry())
                                  .generalDate(platform::localTimeOf(found->lastWriteTime));
  if (form.dialogs().messageBox(
          "Restore the file extension information back into the Registry that was saved on " + savedOn + "?",
          ui::kYesNo, support::AppTitle) != ui::MsgResult::Yes)
    return AssociationsOutcome::Declined;
  const std::string restore = sys.WindowsFolder + "\\" + kRestoreReg;
  if (files.copyFile(extas, restore) != platform::kErrorSuccess) return AssociationsOutcome::Failed;
  sys.WaitSeconds(1);
  (void)sys.RunAndWait(sys.WindowsFolder + kRegeditExe + " " + kRestoreReg, kNormalWithFocus);
  (void)files.deleteFile(restore);  // imported or not, the copy is only a leftover now
  return AssociationsOutcome::Restored;
}

}  // namespace corvalis::extensions
