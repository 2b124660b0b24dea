#pragma once
// RestoreDeletedFile: puts back a system file that was deleted since the Quick Scan's last file list,
// from the last-save cabinet or from the Windows installation source. It never backs up, never asks
// about VMM32.VXD or MAPI32.DLL, runs its tools hidden, and reports through a status sink, so that
// whichever window the Quick Scan shows its results in can show the status.
#include <string>
#include <string_view>

#include "app/form1.h"
#include "app/settings.h"
#include "database/action_log.h"

namespace corvalis::database {

// Where the restore shows its status line and its busy pointer.
class RestoreStatusSink {
 public:
  virtual ~RestoreStatusSink() = default;
  virtual void SetStatus(std::string_view text) = 0;
  virtual void SetBusy(bool busy) = 0;
};

// The status line and pointer of Form1 itself.
class Form1StatusSink : public RestoreStatusSink {
 public:
  explicit Form1StatusSink(app::Form1& form) : form_(form) {}
  void SetStatus(std::string_view text) override;
  void SetBusy(bool busy) override;

 private:
  app::Form1& form_;
};

// The questions go through the form's dialogs; RebootPending and "Log actions" (Check1(0)) are the
// form's.
void RestoreDeletedFile(app::Form1& form, RestoreStatusSink& status, const std::string& name);

class DeletedFileRestore {
 public:
  DeletedFileRestore(app::Form1& form, RestoreStatusSink& status);

  void Run(const std::string& name);

 private:
  enum class Next { Stop, OfferOriginal, ExpandOriginal };
  Next restoreFromCabinet(const std::string& name);
  bool askReplaceWithOriginal(const std::string& name);
  void restoreFromInstallationFiles(const std::string& name);
  [[nodiscard]] bool findSourcePath(std::string& sourcePath);
  // Copies WindowsFolder\Temp\name into the system folder, staging it when that fails. True when the
  // file was replaced or will be at the restart.
  [[nodiscard]] bool install(const std::string& name);
  void log(const std::string& name, ReplacedFrom from);
  // A failure of the system or of a tool, in a box titled "ERROR".
  void showError(const std::string& text);

  app::Form1& form_;
  support::System& sys_;
  app::Settings settings_;
  RestoreStatusSink& status_;
};

}  // namespace corvalis::database
