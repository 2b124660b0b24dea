/*
 * Tests FFileInfo, the Properties form, on a test machine whose system folder holds built DLLs and
 * text files. Each test calls ShowProperties with a name and a folder, then reads the form's
 * boxes, tab strip, version list and focus to check how the file and version information reach the
 * two pages. The tests cover files with and without version resources, tab switching and focus,
 * the read-only look of the controls, compressed and missing files, and loading and unloading the
 * form.
 */
#include "fileinfo/ffileinfo.h"

#include <gtest/gtest.h>

#include "fileinfo/tests/fileinfo_machine.h"
#include "testkit/expecting_dialogs.h"
#include "ui/events.h"

namespace corvalis::fileinfo {
namespace {

// FileInfoMachine is built first, so machine.platform() exists when sys is made; dialogs and
// events are declared before sys, and sys before form, which fixes their order of construction.
struct DialogMachine : test::FileInfoMachine {
  DialogMachine() {
    // The tests expect a bare name with an empty folder to resolve into C:\WINNT\system32 once
    // these folders are loaded.
    sys.LoadWindowsFolder();
    sys.LoadSystemFolder();
  }
  testkit::ExpectingDialogs dialogs;
  ui::NoEvents events;
  support::System sys{machine.platform(), dialogs, events};
  FFileInfo form{sys};
};

// The spec sets only dll and the version; everything else keeps the ImageSpec defaults.
std::string dllWith(const pe::VersionInfo& version) {
  pe::ImageSpec spec;
  spec.dll = true;
  spec.version = version;
  return pe::buildImage(spec);
}

TEST(FFileInfo, ShowPropertiesFillsTheGeneralPageWithoutShowing) {
  DialogMachine m;
  m.machine.writeFile("C:\\WINNT\\system32\\foo.dll", test::dllWithIcon(0xFF00FF00));
  m.form.ShowProperties("foo.dll", "");
  // ShowProperties fills the form but leaves it hidden while loaded.
  EXPECT_FALSE(m.form.Visible);
  EXPECT_TRUE(m.form.Loaded());
  // The caption and FullPath carry "Foo.dll", while the Filename box keeps the name as it was
  // passed.
  EXPECT_EQ(m.form.Caption.get(), "Properties of Foo.dll");
  EXPECT_EQ(m.form.FullPath(), "C:\\WINNT\\system32\\Foo.dll");
  EXPECT_EQ(m.form.txtFilename.Text.get(), "foo.dll");
  EXPECT_EQ(m.form.txtType.Text.get(), "DLL File");
  EXPECT_EQ(m.form.txtLocation.Text.get(), "C:\\WINNT\\system32\\");
  EXPECT_EQ(m.form.txtCompSize.Text.get(), "File is not compressed");
  EXPECT_EQ(m.form.txtDosName.Text.get(), "FOO.DLL");
  EXPECT_EQ(m.form.txtDosPath.Text.get(), "C:\\WINNT\\system32\\");
  EXPECT_EQ(m.form.chkAttr[FFileInfo::ChkAttrIndex::kArchive].Value.get(), 1);
  EXPECT_EQ(m.form.chkAttr[FFileInfo::ChkAttrIndex::kReadOnly].Value.get(), 0);
  // The boxes only show: a click gives the file's value back.
  m.form.chkAttr[FFileInfo::ChkAttrIndex::kReadOnly].Value = 1;
  m.form.chkAttr[FFileInfo::ChkAttrIndex::kReadOnly].Click();
  EXPECT_EQ(m.form.chkAttr[FFileInfo::ChkAttrIndex::kReadOnly].Value.get(), 0);
  // The attribute frame is disabled, so its boxes take no input of their own.
  EXPECT_FALSE(m.form.fraAttributes.Enabled);
  EXPECT_FALSE(m.form.picIcon.Icon.get().empty());
  EXPECT_TRUE(m.form.GeneralShown());
  EXPECT_TRUE(m.form.TabInfo.TabVisible(FFileInfo::kTabVersion));
  // The version page: its three boxes and the other strings in name order, the first one shown.
  EXPECT_EQ(m.form.txtFileVer.Text.get(), "5.0.2195.6717");
  EXPECT_EQ(m.form.txtDescription.Text.get(), "A library");
  // Names with empty values are left out, and the three names shown in boxes above never appear in
  // the list.
  EXPECT_EQ(m.form.lstVerInfo.Items(),
            (std::vector<std::string>{"Company Name", "Internal Name", "Language", "Original Filename",
                                      "Product Name", "Product Version"}));
  EXPECT_EQ(m.form.lstVerInfo.ListIndex.get(), 0);
  EXPECT_EQ(m.form.txtVerInfo.Text.get(), "Maker");
  // Index 2 is Language, whose value is the language name of the first translation.
  m.form.lstVerInfo.ListIndex = 2;
  m.form.lstVerInfo_Click();
  EXPECT_EQ(m.form.txtVerInfo.Text.get(), "English (United States)");
}

TEST(FFileInfo, AFileWithoutVersionShowsOnlyGeneralAndEmptyBoxes) {
  DialogMachine m;
  m.machine.writeFile(
      "C:\\WINNT\\system32\\v.dll",
      dllWith(pe::makeVersionInfo({5, 0, 2195, 1}, pe::kFileTypeDll, "Maker", "Lib", "v.dll")));
  m.machine.writeFile("C:\\WINNT\\system32\\readme.txt", "text");
  m.form.ShowProperties("v.dll", "");
  // v.dll fills the description first, so the empty boxes after readme.txt show a clearing, not a
  // fresh form.
  EXPECT_EQ(m.form.txtDescription.Text.get(), "Lib");
  // The folder here has no trailing backslash.
  m.form.ShowProperties("readme.txt", "C:\\WINNT\\system32");
  EXPECT_FALSE(m.form.TabInfo.TabVisible(FFileInfo::kTabVersion));
  EXPECT_EQ(m.form.TabInfo.VisibleTabs(), 1);
  // Empty even though CFileVersionInfo::Refresh leaves its earlier strings in place when a file
  // has no version block.
  EXPECT_EQ(m.form.txtDescription.Text.get(), "");
  EXPECT_EQ(m.form.txtCopyright.Text.get(), "");
  EXPECT_EQ(m.form.txtFileVer.Text.get(), "");
  // With only the General tab a press on it keeps the General page.
  m.form.TabInfo_MouseDown(FFileInfo::kTabGeneral);
  EXPECT_TRUE(m.form.GeneralShown());
  // The next file with version information brings the tab back.
  m.form.ShowProperties("v.dll", "");
  EXPECT_TRUE(m.form.TabInfo.TabVisible(FFileInfo::kTabVersion));
}

TEST(FFileInfo, OnlyTheThreeBoxedStringsGiveAnEmptyList) {
  DialogMachine m;
  pe::VersionInfo version = pe::makeVersionInfo({1, 0, 0, 1}, pe::kFileTypeDll, "Maker", "Lib", "x.dll");
  version.stringTables[0].strings = {
      {"FileDescription", "Lib"}, {"FileVersion", "1.0"}, {"LegalCopyright", "(C)"}};
  // Language 0 with code page 1200 gives the key "0000" + "04B0", which matches the table key set
  // below, so the three strings are found.
  version.translations = std::vector<pe::Translation>{{0, 1200}};
  version.stringTables[0].key = "000004B0";
  // first.dll fills the version text first, so the empty text after none.dll is shown to come from
  // that file.
  m.machine.writeFile("C:\\WINNT\\system32\\first.dll", test::dllWithIcon(0xFF000000));
  m.machine.writeFile("C:\\WINNT\\system32\\boxes.dll", dllWith(version));
  m.form.ShowProperties("first.dll", "");
  EXPECT_FALSE(m.form.txtVerInfo.Text.get().empty());
  m.form.ShowProperties("boxes.dll", "");
  EXPECT_EQ(m.form.txtCopyright.Text.get(), "(C)");
  // Language 0 is "Language Neutral", a name, so it is listed; nothing else is.
  EXPECT_EQ(m.form.lstVerInfo.Items(), std::vector<std::string>{"Language"});

  // Without translations Refresh stops before it reads the language or any string.
  version.translations = std::nullopt;
  m.machine.writeFile("C:\\WINNT\\system32\\none.dll", dllWith(version));
  m.form.ShowProperties("none.dll", "");
  EXPECT_EQ(m.form.lstVerInfo.ListCount(), 0);
  EXPECT_EQ(m.form.txtVerInfo.Text.get(), "");
}

TEST(FFileInfo, TheStripSwapsThePagesByTheTabSelectedAtThePress) {
  DialogMachine m;
  m.machine.writeFile("C:\\WINNT\\system32\\foo.dll", test::dllWithIcon(0xFF00FF00));
  m.form.ShowProperties("foo.dll", "");
  ASSERT_TRUE(m.form.GeneralShown());
  // A press on the already selected General tab switches to the version page.
  m.form.TabInfo_MouseDown(FFileInfo::kTabGeneral);
  EXPECT_FALSE(m.form.GeneralShown());
  EXPECT_TRUE(m.form.lstVerInfo.Visible);
  EXPECT_FALSE(m.form.txtSize.Visible);
  m.form.TabInfo_MouseDown(FFileInfo::kTabVersion);
  EXPECT_TRUE(m.form.GeneralShown());
  // Each file starts on the General page.
  m.form.TabInfo_MouseDown(FFileInfo::kTabGeneral);
  m.form.ShowProperties("foo.dll", "");
  EXPECT_TRUE(m.form.GeneralShown());
  EXPECT_EQ(m.form.TabInfo.Tab.get(), FFileInfo::kTabGeneral);
}

TEST(FFileInfo, TheFocusGoesToTheIconOnActivationAndToTheFirstControlOfEachPage) {
  DialogMachine m;
  m.machine.writeFile("C:\\WINNT\\system32\\foo.dll", test::dllWithIcon(0xFF00FF00));
  m.machine.writeFile("C:\\WINNT\\system32\\readme.txt", "text");
  m.form.ShowProperties("foo.dll", "");
  EXPECT_EQ(m.form.ActiveControl(), nullptr);  // filled, not shown: nothing is activated
  m.form.Show();
  EXPECT_EQ(m.form.ActiveControl(), &m.form.picIcon);
  m.form.TabInfo_MouseDown(FFileInfo::kTabGeneral);
  // The page switch hands the focus to lstVerInfo, the first control of the version page.
  EXPECT_EQ(m.form.ActiveControl(), &m.form.lstVerInfo);
  // Activated again on the version page: the hidden icon cannot take the focus, the list keeps it.
  m.form.Form_Activate();
  EXPECT_EQ(m.form.ActiveControl(), &m.form.lstVerInfo);
  m.form.TabInfo_MouseDown(FFileInfo::kTabVersion);
  // Back on General, the focus returns to picIcon.
  EXPECT_EQ(m.form.ActiveControl(), &m.form.picIcon);
  // Without a Version tab a press keeps the General page and its icon.
  m.form.ShowProperties("readme.txt", "");
  // The focus is moved away first, so picIcon's focus after the press comes from the press itself.
  m.form.txtType.SetFocus();
  m.form.TabInfo_MouseDown(FFileInfo::kTabGeneral);
  EXPECT_EQ(m.form.ActiveControl(), &m.form.picIcon);
}

TEST(FFileInfo, TextBoxesAreFlatReadOnlyTextAndTabGoesDownEachPage) {
  DialogMachine m;
  std::vector<std::string> fields;
  // Every text box must be Locked, borderless and painted in the form's colour, and every check
  // box must be out of the Tab order; text boxes and lists are gathered in Controls() order.
  for (ui::Control* control : m.form.Controls()) {
    if (auto* box = dynamic_cast<ui::TextBox*>(control)) {
      SCOPED_TRACE(box->id());
      EXPECT_TRUE(box->Locked);
      EXPECT_EQ(box->BorderStyle.get(), 0);
      EXPECT_EQ(box->BackColor.get(), m.form.BackColor.get());
      fields.push_back(box->id());
    } else if (auto* list = dynamic_cast<ui::ListBox*>(control)) {
      fields.push_back(list->id());
    } else if (auto* check = dynamic_cast<ui::CheckBox*>(control)) {
      EXPECT_FALSE(check->TabStop) << check->id();  // in the disabled frame
    }
  }
  // The form's order is the order of the Tab key: down the General page, then down the Version page.
  EXPECT_EQ(fields, (std::vector<std::string>{"txtFilename", "txtType", "txtLocation", "txtSize",
                                              "txtCompSize", "txtDosPath", "txtDosName", "txtCreated",
                                              "txtModified", "txtAccessed", "txtFileVer", "txtDescription",
                                              "txtCopyright", "lstVerInfo", "txtVerInfo"}));
}

TEST(FFileInfo, ACompressedFileShowsBothSizes) {
  DialogMachine m;
  m.machine.writeFile("C:\\WINNT\\system32\\packed.dll", std::string(3000, 'x'));
  // 0x820 includes 0x800, kAttrCompressed, so the form shows a compressed size next to the size.
  m.storeAttributeWord("C:\\WINNT\\system32\\packed.dll", 0x820);
  m.form.ShowProperties("packed.dll", "");
  // 3,000 / 1,024 = 2.9296875, shown with two decimals as 2.93KB.
  EXPECT_EQ(m.form.txtSize.Text.get(), "2.93KB (3,000 bytes)");
  EXPECT_NE(m.form.txtCompSize.Text.get(), "File is not compressed");
  EXPECT_NE(m.form.txtCompSize.Text.get().find("bytes"), std::string::npos);
}

TEST(FFileInfo, AMissingFileShowsAFreshObjectsValues) {
  DialogMachine m;
  // No gone.dll exists; the form still shows the values of a fresh CFileInfo.
  m.form.ShowProperties("gone.dll", "");
  EXPECT_EQ(m.form.Caption.get(), "Properties of Gone.dll");
  EXPECT_EQ(m.form.txtFilename.Text.get(), "");
  EXPECT_EQ(m.form.txtSize.Text.get(), "0 bytes");
  // Date zero is kDateZero, written in the test machine's regional long date and long time.
  EXPECT_EQ(m.form.txtCreated.Text.get(), "Saturday, December 30, 1899 12:00:00 AM");
  EXPECT_FALSE(m.form.TabInfo.TabVisible(FFileInfo::kTabVersion));
}

TEST(FFileInfo, LoadingPutsThePlaceholdersAndClosingUnloads) {
  DialogMachine m;
  // Show alone loads the form, which puts VersionPlaceholders into the list before any file is
  // read.
  m.form.Show();
  EXPECT_TRUE(m.form.Visible);
  EXPECT_EQ(m.form.lstVerInfo.Items().size(), VersionPlaceholders().size());
  EXPECT_EQ(m.form.lstVerInfo.List(0), "Company Name");
  // The second line of the pair sits 15 units below the line under the name.
  EXPECT_EQ(m.form.Line1[FFileInfo::Line1Index::kBelowName + 1].Top.get(),
            m.form.Line1[FFileInfo::Line1Index::kBelowName].Top.get() + 15);
  m.machine.writeFile("C:\\WINNT\\system32\\foo.dll", test::dllWithIcon(0xFF00FF00));
  m.form.ShowProperties("foo.dll", "");
  // Once a file has been read, the list no longer holds the placeholders.
  EXPECT_NE(m.form.lstVerInfo.ListCount(), static_cast<int>(VersionPlaceholders().size()));
  m.form.Unload();
  EXPECT_FALSE(m.form.Visible);
  EXPECT_FALSE(m.form.Loaded());
  // Showing the form after Unload loads it afresh: the placeholders return and the filename box is
  // empty again.
  m.form.Show();
  EXPECT_EQ(m.form.lstVerInfo.List(0), "Company Name");
  EXPECT_EQ(m.form.txtFilename.Text.get(), "");
}

}  // namespace
}  // namespace corvalis::fileinfo
