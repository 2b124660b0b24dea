#pragma once
// "Check System Files" of the CRC tab (Label8(1)): Csu.exe lists the CRC of every file in the system
// folder; with Check3 ticked, or before any save, the list becomes CRC.sfc; otherwise it is verified
// against CRC.sfc and every file whose CRC changed is listed in List5(0) of the System Version
// Checker tab, which is then shown with "Restore a File" enabled.
//
// Where the program trusted a run blindly we do not: the old CRC.sfc is replaced only by a complete
// new one (written beside it, then moved over it), and a run that produced no CRCs (Csu.exe missing
// from the command, unable to write its output) says "Unable to get CRC" instead of reporting that
// every CRC was saved or matched.
#include <string>
#include <vector>

#include "app/form1.h"
#include "crc/csu_output.h"

namespace corvalis::crc {

// The texts the run shows.
inline constexpr const char* kCreatingCrcs = "Creating CRCs for System Files. Please Wait!";
inline constexpr const char* kVerifyingCrcs = "Verifying CRCs for System Files. Please Wait!";
inline constexpr const char* kFinishedSaving = "Finished saving CRCs";
inline constexpr const char* kCrcsNotMatching = "Finished, CRCs not matching";
inline constexpr const char* kAllCrcsMatch = "Finished, all CRCs match";
inline constexpr const char* kFileCrcsChanged = "File CRCs changed";
inline constexpr const char* kUpdateCrcsCaption = "Update CRCs for System Files";

// One row of List5(0) for a file whose CRC changed.
std::string ChangedCrcRow(const std::string& name, const std::string& current, const std::string& stored);

class SystemCrcs {
 public:
  explicit SystemCrcs(app::Form1& form);
  void Click();

 private:
  enum class Mode { Save, Verify };
  Mode chooseMode();
  void setCommandsEnabled(bool enabled);
  void startClip();
  void stopClip();
  // Csu.exe over the system folder into Schsum.tmp; the CRCs it printed, also written to CRC.dat.
  std::vector<CsuLine> runOverSystemFolder();
  void writeCrcDat(const std::vector<CsuLine>& crcs);
  void save(const std::vector<CsuLine>& crcs);
  void verify(const std::vector<CsuLine>& crcs);
  void showChangedFiles();
  void finish();

  app::Form1& form_;
  support::System& sys_;
};

}  // namespace corvalis::crc
