// The CRC tab, the Find Dependencies tab, the Imports/Exports tab and the System Version Checker tab
// with the CRC rows, as the window shows them after their work, on the offscreen platform: every
// control of the page inside it, the lists showing their rows. With CORVALIS_SCREENSHOTS set to a
// folder, the pictures are written there (crc-tab-2.png, deps-tab-7.png, deps-tab-8.png,
// crc-tab-5.png), for docs/screenshots.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QListWidget>
#include <QPushButton>
#include <cstdlib>
#include <string>

#include "crc/crc_tab.h"
#include "depends/tests/depends_machine.h"
#include "qt/form_binding.h"
#include "qt/widgets/tab_rows.h"

namespace corvalis::depends {
namespace {

using testing::DependsMachine;

struct PictureMachine : DependsMachine {
  crc::CrcTab crcTab{form};
  qt::FormBinding binding{form, machine.platform().files(), 96.0};
  PictureMachine() {
    form.Label34.Caption = app::FindDependenciesIntroText();
    form.Label30.Caption = app::ImportsExportsIntroText();
    form.Label14.Caption = app::AboutCrcText();
    binding.window().show();
    QCoreApplication::processEvents();
  }

  // Every widget of the tab's page lies inside it, and a list shows as many rows as its model holds.
  void expectPageWhole(int tab) {
    QCoreApplication::processEvents();
    QWidget* page = binding.tabsOf(form.SSTab1)->page(tab);
    for (ui::Control* control : form.Controls()) {
      if (control->tab != tab) continue;
      QWidget* widget = binding.widgetOf(*control);
      if (widget == nullptr) continue;
      SCOPED_TRACE(control->id());
      EXPECT_TRUE(page->rect().contains(widget->geometry()));
      if (auto* list = dynamic_cast<ui::ListBox*>(control); list && list->Visible) {
        auto* view = qobject_cast<QListWidget*>(widget);
        if (view != nullptr) {
          EXPECT_EQ(view->count(), list->ListCount());
        }
      }
    }
  }

  void picture(const char* file) {
    QCoreApplication::processEvents();
    const QPixmap shot = binding.window().grab();
    EXPECT_FALSE(shot.isNull());
    const char* folder = std::getenv("CORVALIS_SCREENSHOTS");
    if (folder == nullptr || *folder == '\0') return;
    QDir().mkpath(folder);
    EXPECT_TRUE(shot.save(QDir(folder).filePath(file)));
  }
};

TEST(TabsPicture, CrcDependenciesAndImportsExportsAfterTheirWork) {
  PictureMachine m;
  m.enterTab(app::kTabCrc);
  m.form.Check3.Value = 1;
  m.form.Label8_Click(app::Label8Index::kCheckSystemFiles);
  m.expectPageWhole(app::kTabCrc);
  m.picture("crc-tab-2.png");

  m.enterTab(app::kTabDependencies);
  m.findFile(testing::kTool);
  m.pick(app::List6Index::kDependencies, "    USER32.DLL");
  m.click(app::Command6Index::kDllInfo);
  m.pick(app::List6Index::kDependencies, "    KERNEL32.DLL");
  m.expectPageWhole(app::kTabDependencies);
  m.picture("deps-tab-7.png");

  m.click(app::Command6Index::kImportsExports);
  m.expectPageWhole(app::kTabImportsExports);
  m.picture("deps-tab-8.png");

  m.writeDll("USER32.dll", {testing::importsOf("GDI32.dll", {"Changed"})});
  m.enterTab(app::kTabCrc);
  m.form.Label8_Click(app::Label8Index::kCheckSystemFiles);
  ASSERT_EQ(m.form.SSTab1.Tab.get(), app::kTabVersionChecker);
  m.expectPageWhole(app::kTabVersionChecker);
  m.picture("crc-tab-5.png");
}

}  // namespace
}  // namespace corvalis::depends
