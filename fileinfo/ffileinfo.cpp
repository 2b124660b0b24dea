// FFileInfo's controls, loading and the filling of its two pages.
#include "fileinfo/ffileinfo.h"

#include <tuple>

#include "codepage/codepage.h"

namespace corvalis::fileinfo {
namespace {

// The colours of each separator pair: the dark line on top, the light one below it.
constexpr ui::Color kDarkLine = 0x808080;
constexpr ui::Color kLightLine = 0xFFFFFF;
constexpr int kLineTwips = 15;  // one pixel
// Layout in twips: rows 330 apart with fields 285 high, captions from 300 and fields from 1860, on
// a page 5100 by 5700 at (150, 480).
constexpr int kRow = 330;
constexpr int kFieldHeight = 285;
constexpr int kCaptionLeft = 300;
constexpr int kCaptionWidth = 1500;
constexpr int kFieldLeft = 1860;
constexpr int kFieldWidth = 3240;
constexpr int kPageLeft = 150;
constexpr int kPageTop = 480;
constexpr int kPageWidth = 5100;
constexpr int kPageHeight = 5700;

// The window's text boxes read as text of the dialog: read-only (the text can still be selected and
// copied), no frame, on the dialog's button-face colour.
void flat(ui::TextBox& box) {
  box.Locked = true;
  box.BorderStyle = 0;
  box.BackColor = ui::kButtonFace;
}

// Returns the same control so a placement can be passed on directly, as in general(place(...)).
template <class C>
C& place(C& control, int left, int top, int width, int height) {
  control.Left = left;
  control.Top = top;
  control.Width = width;
  control.Height = height;
  return control;
}

// The numbers of the values lstVerInfo lists: all but Language's neighbours with boxes of their own
// (3 File Description, 4 File Version, 6 Legal Copyright).
bool listedValue(int which) { return which != 3 && which != 4 && which != 6; }

}  // namespace

// Built once on the first call and returned by reference: nine names.
const std::vector<std::string>& VersionPlaceholders() {
  static const std::vector<std::string> names = {"Company Name",      "Description",     "Internal Name",
                                                 "Language",          "Legal Copyright", "Legal Trademarks",
                                                 "Original Filename", "Product Name",    "Product Version"};
  return names;
}

// All controls are built here; the per-load state is set later by Form_Load.
FFileInfo::FFileInfo(support::System& sys) : ui::Form("FFileInfo"), sys_(sys) { createWindow(); }

void FFileInfo::createWindow() {
  Width = kFFileInfoWidth;
  Height = kFFileInfoHeight;
  Visible = false;
  // The strip is 5520 - 300 = 5220 wide, and 480 - 90 + 5700 + 90 = 6180 high from top 90, so it
  // ends at 6270, 90 below the pages' bottom at 6180.
  place(TabInfo, 90, 90, kFFileInfoWidth - 300, kPageTop - 90 + kPageHeight + 90);
  TabInfo.SetTabCaption(kTabGeneral, "General");
  TabInfo.SetTabCaption(kTabVersion, "Version");
  // A press reports the tab selected at that moment, which TabInfo_MouseDown needs to pick the
  // other page.
  TabInfo.TabClick = [this](int selectedTab) { TabInfo_MouseDown(selectedTab); };
  own(TabInfo);

  // Both helpers give the control to the form and record it in the list that showPage toggles; a
  // control owned without them is never touched by showPage.
  auto general = [this](ui::Control& control) {
    own(control);
    generalPage_.push_back(&control);
  };
  auto version = [this](ui::Control& control) {
    own(control);
    versionPage_.push_back(&control);
  };
  // Each text box gets the field height and the flat look, and is recorded in textBoxes_ so
  // ClearFields empties it; the pointer is returned for chaining into general or version.
  auto field = [this](ui::TextBox& box, int left, int top, int width) {
    place(box, left, top, width, kFieldHeight);
    flat(box);
    textBoxes_.push_back(&box);
    return &box;
  };

  place(fraGeneral, kPageLeft, kPageTop, kPageWidth, kPageHeight);
  general(fraGeneral);
  place(picIcon, kCaptionLeft, 600, 480, 480);
  general(picIcon);
  general(*field(txtFilename, 960, 690, kPageWidth - 960));

  // Separator lines: a dark line with a light one a pixel below it.
  auto separator = [&](int index, int top) {
    // A pair takes two consecutive Line1 indices, the dark one at `index` and the light one at
    // `index + 1`, matching the even values of Line1Index.
    general(place(Line1.add(index), kCaptionLeft, top, kPageWidth - kCaptionLeft, kLineTwips));
    Line1[index].BackColor = kDarkLine;
    general(
        place(Line1.add(index + 1), kCaptionLeft, top + kLineTwips, kPageWidth - kCaptionLeft, kLineTwips));
    Line1[index + 1].BackColor = kLightLine;
  };
  // The order of these rows is the order of the lblGeneral indices 0 to 8.
  const std::vector<std::pair<const char*, ui::TextBox*>> rows = {
      {"Type:", &txtType},           {"Location:", &txtLocation},
      {"Size:", &txtSize},           {"Compressed Size:", &txtCompSize},
      {"MS-DOS path:", &txtDosPath}, {"MS-DOS name:", &txtDosName},
      {"Created:", &txtCreated},     {"Modified:", &txtModified},
      {"Accessed:", &txtAccessed}};
  separator(Line1Index::kBelowName, 1170);
  int top = 1290;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    // Before row 4 (MS-DOS path) a separator and 150 extra twips are added, and before row 6
    // (Created) 90 more. Traced: rows 0 to 3 at 1290, 1620, 1950, 2280; separator at 2640; rows 4
    // and 5 at 2760 and 3090; rows 6 to 8 at 3510, 3840, 4170; the loop ends at 4500.
    if (i == 4) {
      separator(Line1Index::kBelowCompressedSize, top + 30);
      top += 150;
    }
    if (i == 6) top += 90;
    ui::Label& caption =
        place(lblGeneral.add(static_cast<int>(i)), kCaptionLeft, top + 30, kCaptionWidth, kFieldHeight);
    caption.Caption = rows[i].first;
    general(caption);
    general(*field(*rows[i].second, kFieldLeft, top, kPageWidth - kFieldLeft));
    top += kRow;
  }
  // With top at 4500 the last separator lies at 4530, and the attributes frame starts at 4650,
  // reaching 5430 with its 780 height.
  separator(Line1Index::kBelowAccessed, top + 30);
  top += 150;
  // The Attributes caption takes index 9, the one after the nine row captions, and sits 120 below
  // the frame's top.
  ui::Label& attributes = place(lblGeneral.add(static_cast<int>(rows.size())), kCaptionLeft, top + 120,
                                kCaptionWidth, kFieldHeight);
  attributes.Caption = "Attributes:";
  general(attributes);
  // The boxes show the attributes; the disabled frame keeps them from being changed.
  place(fraAttributes, kFieldLeft, top, kPageWidth - kFieldLeft, 780);
  fraAttributes.Enabled = false;
  general(fraAttributes);
  const std::vector<std::tuple<int, const char*, int, int>> boxes = {
      {ChkAttrIndex::kReadOnly, "&Read-only", 0, 0},
      {ChkAttrIndex::kArchive, "Ar&chive", 1, 0},
      {ChkAttrIndex::kHidden, "Hi&dden", 0, 1},
      {ChkAttrIndex::kSystem, "&System", 1, 1}};
  // Two columns of (5100 - 1860 - 240) / 2 = 1500 twips, starting 120 inside the frame; the second
  // row lies one kRow below the first.
  const int boxWidth = (kPageWidth - kFieldLeft - 240) / 2;
  for (const auto& [index, caption, column, row] : boxes) {
    ui::CheckBox& box = place(chkAttr.add(index), kFieldLeft + 120 + column * boxWidth,
                              top + 150 + row * kRow, boxWidth, kFieldHeight);
    box.Caption = caption;
    // In the disabled frame the focus never comes to them.
    box.TabStop = false;
    // As in a disabled frame: shown as they are, but a click changes nothing.
    box.Click = [this] { showAttributes(); };
    general(box);
  }

  place(fraVersion, kPageLeft, kPageTop, kPageWidth, kPageHeight);
  version(fraVersion);
  const std::vector<std::pair<const char*, ui::TextBox*>> versionRows = {
      {"File version::", &txtFileVer}, {"Description:", &txtDescription}, {"Copyright:", &txtCopyright}};
  // The three version rows lie at 660, 990 and 1320; top ends at 1650 and then 1800, where
  // fraOther begins with height 480 + 5700 - 1800 - 150 = 4230.
  top = 660;
  for (std::size_t i = 0; i < versionRows.size(); ++i) {
    ui::Label& caption =
        place(lblVersion.add(static_cast<int>(i)), kCaptionLeft, top + 30, kCaptionWidth, kFieldHeight);
    caption.Caption = versionRows[i].first;
    version(caption);
    version(*field(*versionRows[i].second, kFieldLeft, top, kPageWidth - kFieldLeft));
    top += kRow;
  }
  top += 150;
  place(fraOther, kCaptionLeft, top, kPageWidth - kCaptionLeft, kPageTop + kPageHeight - top - 150);
  fraOther.Caption = "Other version information";
  version(fraOther);
  const int listWidth = 1900;
  // valueLeft is 300 + 150 + 1900 + 120 = 2470, so the value column is 5100 - 2470 - 150 = 2480
  // wide.
  const int valueLeft = kCaptionLeft + 150 + listWidth + 120;
  // The list captions take lblVersion indices 3 and 4, after the three row captions 0 to 2.
  ui::Label& itemName = place(lblVersion.add(3), kCaptionLeft + 150, top + 300, listWidth, kFieldHeight);
  itemName.Caption = "Item name:";
  version(itemName);
  ui::Label& value =
      place(lblVersion.add(4), valueLeft, top + 300, kPageWidth - valueLeft - 150, kFieldHeight);
  value.Caption = "Value:";
  version(value);
  // listTop is 1800 + 300 + 285 + 60 = 2445, and the list and value box are 1800 + 4230 - 2445 -
  // 150 = 3435 high.
  const int listTop = top + 300 + kFieldHeight + 60;
  const int listHeight = fraOther.Top + fraOther.Height - listTop - 150;
  place(lstVerInfo, kCaptionLeft + 150, listTop, listWidth, listHeight);
  lstVerInfo.Click = [this] { lstVerInfo_Click(); };
  version(lstVerInfo);
  place(txtVerInfo, valueLeft, listTop, kPageWidth - valueLeft - 150, listHeight);
  flat(txtVerInfo);
  version(txtVerInfo);
}

void FFileInfo::Form_Load() {
  // loaded_ is set before anything else, so Show and ShowProperties skip Form_Load until Unload
  // clears it.
  loaded_ = true;
  ClearFields();
  // The light line of each pair lies one pixel below its dark line.
  for (int dark : {Line1Index::kBelowName, Line1Index::kBelowCompressedSize, Line1Index::kBelowAccessed})
    Line1[dark + 1].Top = Line1[dark].Top + kLineTwips;
  picIcon.Width = 480;
  picIcon.Height = 480;
  // The placeholder names get no entries in itemNumbers_, so a click on one of them leaves
  // txtVerInfo as it is.
  lstVerInfo.Clear();
  itemNumbers_.clear();
  for (const std::string& name : VersionPlaceholders()) lstVerInfo.AddItem(name);
  txtVerInfo.Text = "";
  // Both pages lie on the strip's page area; the General page shows first.
  for (ui::Frame* page : {&fraGeneral, &fraVersion}) {
    page->Left = kPageLeft;
    page->Top = kPageTop;
    // The pages take the form's background colour.
    page->BackColor = BackColor.get();
  }
  TabInfo.Tab = kTabGeneral;
  showPage(true);
}

void FFileInfo::Form_Activate() {
  // picIcon belongs to the General page, so it takes the focus only while that page shows.
  if (picIcon.Visible) picIcon.SetFocus();
}

void FFileInfo::Show() {
  // A window already filled by ShowProperties is loaded, so it shows with its fields as they are.
  if (!loaded_) Form_Load();
  Visible = true;
  Form_Activate();
}

void FFileInfo::Unload() {
  Visible = false;
  loaded_ = false;
  // Dropping both objects makes FileInfo() and VersionInfo() return nullptr and lets
  // showAttributes clear the boxes.
  m_FileInfo.reset();
  m_VersionInfo.reset();
}

void FFileInfo::ClearFields() {
  for (ui::TextBox* box : textBoxes_) box->Text = "";
}

void FFileInfo::showPage(bool general) {
  for (ui::Control* control : generalPage_) control->Visible = general;
  for (ui::Control* control : versionPage_) control->Visible = !general;
}

void FFileInfo::ShowProperties(std::string currentFile, std::string folder) {
  if (!loaded_) Form_Load();
  // The system folder is read from sys_ at this call.
  if (folder.empty()) folder = sys_.SystemFolder;
  // Only the first character is upper-cased: "notepad.exe" in "C:\WINNT" gives the caption
  // "Properties of Notepad.exe" and the path C:\WINNT\Notepad.exe.
  if (!currentFile.empty())
    currentFile = codepage::ansiUpper(currentFile.substr(0, 1)) + currentFile.substr(1);
  Caption = "Properties of " + currentFile;
  m_FullPath = folder + "\\" + currentFile;
  LoadFileInfo(m_FullPath);
}

void FFileInfo::LoadFileInfo(std::string path) {
  // Each file starts on the General page, whichever page showed for the one before.
  TabInfo.Tab = kTabGeneral;
  showPage(true);
  path = codepage::ansiUpper(path);

  platform::Platform& platform = sys_.platform();
  // A new CFileInfo replaces the previous one, and its values fill the General boxes.
  m_FileInfo = std::make_unique<CFileInfo>(platform);
  m_FileInfo->SetFullPathName(path);
  const CFileInfo& info = *m_FileInfo;
  txtFilename.Text = info.DisplayName();
  txtType.Text = info.TypeName();
  txtLocation.Text = info.FilePath();
  // Joins the two 32-bit halves into one size: high 1 and low 0 give 4294967296.
  const auto sizeOf = [](std::uint32_t low, std::uint32_t high) {
    return static_cast<std::int64_t>((std::uint64_t{high} << 32) | low);
  };
  txtSize.Text = info.FormatFileSize(sizeOf(info.FileSize(), info.FileSizeHigh()));
  // The compressed size is shown only for a file with the compressed attribute.
  txtCompSize.Text =
      info.attrCompressed()
          ? info.FormatFileSize(sizeOf(info.CompressedFileSize(), info.CompressedFileSizeHigh()))
          : std::string("File is not compressed");
  txtDosPath.Text = info.ShortPath();
  txtDosName.Text = info.ShortName();
  txtCreated.Text = info.FormatFileDate(info.CreationTime());
  txtModified.Text = info.FormatFileDate(info.ModifyTime());
  txtAccessed.Text = info.FormatFileDate(info.LastAccessTime());
  showAttributes();
  picIcon.Icon = info.hIcon();

  m_VersionInfo = std::make_unique<CFileVersionInfo>(platform);
  // The version information reads the path CFileInfo resolved, not the upper-cased path given
  // here.
  m_VersionInfo->SetFullPathName(info.FullPathName());
  const CFileVersionInfo& version = *m_VersionInfo;
  if (version.Available()) {
    TabInfo.SetTabVisible(kTabVersion, true);
    txtFileVer.Text = version.FileVersion();
    txtDescription.Text = version.FileDescription();
    txtCopyright.Text = version.LegalCopyright();
    lstVerInfo.Clear();
    itemNumbers_.clear();
    // The list holds only values without a box of their own and with text; itemNumbers_ maps each
    // listed name to its value number for lstVerInfo_Click. The first entry is then selected and
    // its value shown.
    for (int which = 0; which < CFileVersionInfo::kPredefinedCount; ++which) {
      if (!listedValue(which) || version.PredefinedValue(which).empty()) continue;
      const std::string name = CFileVersionInfo::PredefinedName(which);
      lstVerInfo.AddItem(name);
      itemNumbers_[name] = which;
    }
    if (lstVerInfo.ListCount() > 0) {
      lstVerInfo.ListIndex = 0;
      lstVerInfo_Click();
    } else {
      // No entry to show: the value of the file shown before must not stay.
      txtVerInfo.Text = "";
    }
  } else {
    txtFileVer.Text = "";
    txtDescription.Text = "";
    txtCopyright.Text = "";
    // With the Version tab hidden, TabInfo_MouseDown keeps the General page.
    TabInfo.SetTabVisible(kTabVersion, false);
  }
}

void FFileInfo::showAttributes() {
  // With no file loaded, all four boxes read 0.
  const CFileInfo* info = m_FileInfo.get();
  // Each box is set from the file's attributes, which a click cannot change, so the click handler
  // calls this again to undo the click.
  chkAttr[ChkAttrIndex::kReadOnly].Value = info != nullptr && info->attrReadOnly() ? 1 : 0;
  chkAttr[ChkAttrIndex::kArchive].Value = info != nullptr && info->attrArchive() ? 1 : 0;
  chkAttr[ChkAttrIndex::kHidden].Value = info != nullptr && info->attrHidden() ? 1 : 0;
  chkAttr[ChkAttrIndex::kSystem].Value = info != nullptr && info->attrSystem() ? 1 : 0;
}

void FFileInfo::lstVerInfo_Click() {
  // Without version information, or for a name not in itemNumbers_ such as a placeholder,
  // txtVerInfo keeps its text.
  if (!m_VersionInfo) return;
  const auto found = itemNumbers_.find(lstVerInfo.Text());
  if (found == itemNumbers_.end()) return;
  txtVerInfo.Text = m_VersionInfo->PredefinedValue(found->second);
}

// The press comes before the strip changes its selection, so the page follows the tab that was
// selected: from General to Version and back. A file without version information has no Version
// tab, and its General tab keeps the General page.
void FFileInfo::TabInfo_MouseDown(int selectedTab) {
  const bool toVersion = selectedTab == kTabGeneral && TabInfo.TabVisible(kTabVersion);
  showPage(!toVersion);
  if (toVersion) {
    lstVerInfo.SetFocus();
  } else {
    picIcon.SetFocus();
  }
}

}  // namespace corvalis::fileinfo
