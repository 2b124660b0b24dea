// The "Inflate a File" and "Extension Association" tabs and the registry editor's window as the user
// sees them, on Qt's offscreen platform at the default size: every caption the tabs' work sets is
// shown whole. With CORVALIS_SCREENSHOTS naming a host folder, the pictures are written there
// (docs/screenshots/ holds the ones the project keeps).
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFontMetrics>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/folder_lists.h"
#include "extensions/tests/extensions_machine.h"
#include "inflate/inflate_tab.h"
#include "qt/form_binding.h"
#include "qt/widgets/tab_rows.h"
#include "tools/cabinet/szdd_writer.h"
#include "tools/regedit/editor_window.h"

namespace corvalis::extensions {
namespace {

// Writes the picture only when CORVALIS_SCREENSHOTS is set and not empty, so without it the test
// only checks the captions. create_directories makes the folder and any missing parents, and the
// result of the save is checked so a failed write fails the test.
void save(QWidget& widget, const std::string& name) {
  const char* folder = std::getenv("CORVALIS_SCREENSHOTS");
  if (folder == nullptr || *folder == '\0') return;
  std::filesystem::create_directories(folder);
  EXPECT_TRUE(widget.grab().save(QString::fromStdString((std::filesystem::path(folder) / name).string())));
}

// A label shows its caption whole: one line that fits, or wrapped lines that fit its height.
void expectWhole(qt::FormBinding& binding, const ui::Label& label) {
  // Every failure below is reported with the label's id and caption.
  SCOPED_TRACE(label.id() + ": " + label.Caption.get());
  auto* widget = qobject_cast<QLabel*>(binding.widgetOf(label));
  ASSERT_NE(widget, nullptr);
  // A hidden or empty label has nothing to measure, so for it only the widget lookup is checked.
  if (!label.Visible || label.Caption.get().empty()) return;
  const QFontMetrics metrics(widget->font());
  // The text is measured at the widget's own width with a height limit of 10000 so wrapped lines
  // can grow downward. A word-wrapped label must fit that height, and a single-line label must fit
  // its text's horizontal advance in its width.
  const QRect needed = metrics.boundingRect(QRect(0, 0, widget->width(), 10000),
                                            Qt::TextWordWrap | int(widget->alignment()), widget->text());
  if (widget->wordWrap())
    EXPECT_LE(needed.height(), widget->height());
  else
    EXPECT_LE(metrics.horizontalAdvance(widget->text()), widget->width());
}

// Adds to the extensions test machine the Inflate tab on the same form and a Qt binding of that
// form at 96 DPI over the machine's files.
struct PictureMachine : testing::ExtensionsMachine {
  inflate::InflateTab inflateTab{form};
  qt::FormBinding binding{form, machine.platform().files(), 96.0};

  // The window is shown and events are processed so the widgets have their laid-out sizes before
  // anything is measured.
  PictureMachine() {
    binding.window().show();
    QCoreApplication::processEvents();
  }
  void showTab(int tab) {
    // Clicks the tab's button in the Qt strip bound to SSTab1, as the user would, then lets the
    // resulting events run.
    binding.tabsOf(form.SSTab1)->tabButton(tab)->click();
    QCoreApplication::processEvents();
  }
};

TEST(TabPictures, InflateAFileWithAFileChosenAndTheFolderListsShown) {
  PictureMachine m;
  m.showTab(app::kTabInflate);
  // The compressed file is written first, and the expected open-file answer makes the
  // File-to-inflate click pick it.
  m.machine.writeFile("C:\\I386\\NOTEPAD.EX_", cabinet::compressSzdd("notepad", 'E'));
  m.dialogs.expectOpenFile("C:\\I386\\NOTEPAD.EX_");
  m.form.Label19[app::Label19Index::kFileToInflate].Click();
  m.form.Label19[app::Label19Index::kDestinationFolder].Click();
  // The folder list is moved to C:\WINNT\system32 and clicked, so the destination captions are set
  // before they are measured.
  ASSERT_TRUE(app::ShowFolder(m.machine.platform().files(), m.form.Dir4, "C:\\WINNT\\system32"));
  m.form.Dir4.Click();
  QCoreApplication::processEvents();
  // Label19 is checked over the whole index range from kFileToInflate to kInflateTheFile; Label24
  // and Label18 are checked only at the listed indices.
  for (int i = app::Label19Index::kFileToInflate; i <= app::Label19Index::kInflateTheFile; ++i)
    expectWhole(m.binding, m.form.Label19[i]);
  for (int i :
       {app::Label24Index::kNewFileName, app::Label24Index::kFileToInflate, app::Label24Index::kInstallTo})
    expectWhole(m.binding, m.form.Label24[i]);
  for (int i : {app::Label18Index::kFileToInflate, app::Label18Index::kInstallTo})
    expectWhole(m.binding, m.form.Label18[i]);
  save(m.binding.window(), "inflate-destination.png");
}

TEST(TabPictures, ExtensionAssociationWithALongMainKeySelected) {
  PictureMachine m;
  m.showTab(app::kTabExtensions);
  // Three types are registered: one with icon and open command, one whose main key is long, and
  // one with only a class name. Selecting .doc puts the long main key on the tab.
  m.registerType(".txt", "txtfile", "Text Document", "%SystemRoot%\\system32\\shell32.dll,-152",
                 "%SystemRoot%\\system32\\NOTEPAD.EXE %1");
  m.registerType(".doc", "Vendor.Application.Document.Type.1", "Document");
  m.registerType(".zip", "CompressedFolder");
  m.select(".doc");
  // A .doc file on disk gives the Find Files click a file to find.
  m.machine.writeFile("C:\\Docs\\Report.doc", "x");
  m.form.Label20[app::Label20Index::kFindFiles].Click();
  QCoreApplication::processEvents();
  for (int i = app::Label20Index::kLoadExtensions; i <= app::Label20Index::kDeleteMainKey; ++i)
    expectWhole(m.binding, m.form.Label20[i]);
  for (int i = app::Label5Index::kExtensionValue; i <= app::Label5Index::kOpensWith; ++i)
    expectWhole(m.binding, m.form.Label5[i]);
  save(m.binding.window(), "extensions-selected.png");
}

TEST(TabPictures, TheRegistryEditorOnAnExtensionsKey) {
  // The editor runs over the test machine's registry alone, without the form or its binding.
  testing::ExtensionsMachine m;
  m.registerType(".txt", "txtfile", "Text Document", "shell32.dll,-152", "notepad.exe %1");
  tools::EditorWindow window(m.machine.platform().registry());
  window.show();
  // The keystrokes walk the key tree down to txtfile, shell, open and command; the check below
  // expects the current item's text to read Command.
  window.ApplyKeystrokes(
      "{left}{left}{left}{left}{left}{right}{down}{right}txtfile{right}shell{right}open{right}command");
  QCoreApplication::processEvents();
  auto* keys = window.findChild<QTreeWidget*>(QStringLiteral("keys"));
  ASSERT_NE(keys, nullptr);
  ASSERT_NE(keys->currentItem(), nullptr);
  EXPECT_EQ(keys->currentItem()->text(0).toStdString(), "Command");
  save(window, "regedit-window.png");
}

}  // namespace
}  // namespace corvalis::extensions
