#pragma once
// FFileInfo, the Properties window of one file: the tab strip TabInfo with "General" (name and icon,
// type, folder, sizes, short names, time stamps, attributes) and, while the file has version
// information, "Version" (file version, description, copyright and the other version strings). The
// window only shows; it changes nothing on disk.
//
// ShowProperties fills the window without showing it: the Clean System Folder tab reads the
// description and copyright boxes of a clicked DLL that way, and shows the window for its
// "Properties" menu. The two pages are frames laid over the tab strip's page area; a press on the
// strip swaps them before the strip changes its selection.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "fileinfo/file_info.h"
#include "fileinfo/file_version_info.h"
#include "support/system.h"
#include "ui/controls.h"

namespace corvalis::fileinfo {

// The window's size in twips.
inline constexpr int kFFileInfoWidth = 5520;
inline constexpr int kFFileInfoHeight = 6900;

class FFileInfo : public ui::Form {
 public:
  // The tabs of TabInfo.
  static constexpr int kTabGeneral = 0;
  static constexpr int kTabVersion = 1;

  // The system folder (for a file given without one) is read from `sys` at each call.
  explicit FFileInfo(support::System& sys);
  FFileInfo(const FFileInfo&) = delete;
  FFileInfo& operator=(const FFileInfo&) = delete;

  ui::TabControl TabInfo{"TabInfo", 2, 4};
  ui::Frame fraGeneral{"fraGeneral"};
  ui::Frame fraVersion{"fraVersion"};
  // General.
  ui::PictureBox picIcon{"picIcon"};
  ui::TextBox txtFilename{"txtFilename"};
  struct Line1Index {  // the separators: each dark line, with its light line at the next index
    enum : int { kBelowName = 0, kBelowCompressedSize = 2, kBelowAccessed = 4 };
  };
  ui::ControlArray<ui::Label> Line1{"Line1"};
  ui::ControlArray<ui::Label> lblGeneral{"lblGeneral"};  // the captions, one per row below
  ui::TextBox txtType{"txtType"};
  ui::TextBox txtLocation{"txtLocation"};
  ui::TextBox txtSize{"txtSize"};
  ui::TextBox txtCompSize{"txtCompSize"};
  ui::TextBox txtDosPath{"txtDosPath"};
  ui::TextBox txtDosName{"txtDosName"};
  ui::TextBox txtCreated{"txtCreated"};
  ui::TextBox txtModified{"txtModified"};
  ui::TextBox txtAccessed{"txtAccessed"};
  ui::Frame fraAttributes{"fraAttributes"};
  struct ChkAttrIndex {  // the attribute boxes; there is no chkAttr(2)
    enum : int { kReadOnly = 0, kArchive = 1, kHidden = 3, kSystem = 4 };
  };
  ui::ControlArray<ui::CheckBox> chkAttr{"chkAttr"};
  // Version.
  ui::ControlArray<ui::Label> lblVersion{"lblVersion"};
  ui::TextBox txtFileVer{"txtFileVer"};
  ui::TextBox txtDescription{"txtDescription"};
  ui::TextBox txtCopyright{"txtCopyright"};
  ui::Frame fraOther{"fraOther"};
  ui::ListBox lstVerInfo{"lstVerInfo", -1, true};
  ui::TextBox txtVerInfo{"txtVerInfo", -1, true};

  // Fills the window for `currentFile` in `folder` (the system folder when empty) without showing it.
  void ShowProperties(std::string currentFile, std::string folder);
  // Loads the window when it is not loaded, and shows it (not modal).
  void Show();
  // Closing the window: the next call loads it afresh.
  void Unload();
  bool Loaded() const { return loaded_; }

  void Form_Load();
  // The window became the active one: the icon takes the focus while the General page shows.
  void Form_Activate();
  // A press on the tab strip, with the tab selected at that moment: the other page shows, and the
  // focus goes to its first control (the item list of the Version page, the icon of the General page).
  void TabInfo_MouseDown(int selectedTab);
  void lstVerInfo_Click();

  const std::string& FullPath() const { return m_FullPath; }
  // The information last shown; nullptr before the first file.
  const CFileInfo* FileInfo() const { return m_FileInfo.get(); }
  const CFileVersionInfo* VersionInfo() const { return m_VersionInfo.get(); }
  // Whether the General page (and not the Version page) shows.
  bool GeneralShown() const { return fraGeneral.Visible; }

 private:
  void createWindow();
  void ClearFields();
  void LoadFileInfo(std::string path);
  void showPage(bool general);
  void showAttributes();

  support::System& sys_;
  bool loaded_ = false;
  std::unique_ptr<CFileInfo> m_FileInfo;
  std::unique_ptr<CFileVersionInfo> m_VersionInfo;
  std::string m_FullPath;
  // The value number kept with each entry of lstVerInfo.
  std::map<std::string, int> itemNumbers_;
  std::vector<ui::Control*> generalPage_;
  std::vector<ui::Control*> versionPage_;
  std::vector<ui::TextBox*> textBoxes_;
};

// The item names lstVerInfo holds before the first file is shown.
const std::vector<std::string>& VersionPlaceholders();

}  // namespace corvalis::fileinfo
