// The Clean System Folder tab after a search and the Properties window of a found DLL, as they show
// on the offscreen platform: every control inside its window or page, captions whole, the lists
// showing their rows. With CORVALIS_SCREENSHOTS set to a folder the pictures are written there
// (clean-tab-6.png, properties-general.png, properties-version.png), for docs/screenshots.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <cstdlib>

#include "dlltools/tests/clean_machine.h"
#include "pe/icon_resource.h"
#include "qt/form_binding.h"
#include "qt/widgets/tab_rows.h"

namespace corvalis::dlltools {
namespace {

using namespace testing;  // clean_machine.h

void picture(qt::FormBinding& binding, const char* file) {
  QCoreApplication::processEvents();
  const QPixmap shot = binding.window().grab();
  EXPECT_FALSE(shot.isNull());
  const char* folder = std::getenv("CORVALIS_SCREENSHOTS");
  if (folder == nullptr || *folder == '\0') return;
  QDir().mkpath(folder);
  EXPECT_TRUE(shot.save(QDir(folder).filePath(file)));
}

// Every shown control of the form lies inside `area` (in window coordinates), a caption fits its
// control and a list shows every row of its model.
void expectWhole(qt::FormBinding& binding, ui::Form& form, QRect area, int tab = -2) {
  QCoreApplication::processEvents();
  for (ui::Control* control : form.Controls()) {
    if (tab != -2 && control->tab != tab) continue;
    QWidget* widget = binding.widgetOf(*control);
    if (widget == nullptr || !control->Visible) continue;
    SCOPED_TRACE(control->id());
    const QRect placed(widget->mapTo(&binding.window(), QPoint(0, 0)), widget->size());
    EXPECT_TRUE(area.contains(placed))
        << placed.x() << "," << placed.y() << " " << placed.width() << "x" << placed.height();
    if (auto* label = qobject_cast<QLabel*>(widget);
        label != nullptr && !label->text().isEmpty() && !label->wordWrap()) {
      EXPECT_LE(label->fontMetrics().horizontalAdvance(label->text()), label->width())
          << label->text().toStdString();
    }
    if (auto* button = qobject_cast<QAbstractButton*>(widget);
        button != nullptr && !button->text().isEmpty()) {
      EXPECT_LE(button->fontMetrics().horizontalAdvance(button->text()) + 24, button->width())
          << button->text().toStdString();
    }
    if (auto* list = dynamic_cast<ui::ListBox*>(control)) {
      if (auto* view = qobject_cast<QListWidget*>(widget)) {
        EXPECT_EQ(view->count(), list->ListCount());
      }
    }
  }
}

TEST(CleanPicture, TheTabAfterASearchAndThePropertiesOfAFoundDll) {
  CleanMachine<> m;
  m.form.Label33.Caption = app::CleanSystemFolderIntroText();
  m.writeKernel();
  pe::ImageSpec spec;
  spec.dll = true;
  spec.version = pe::makeVersionInfo({5, 0, 2195, 6717}, pe::kFileTypeDll, "Old Maker Corporation",
                                     "Helper library of an old program", "oldhelp.dll");
  spec.version->stringTables[0].strings.emplace_back("Comments", "Installed by a program removed long ago");
  const pe::BuiltIcon icon = pe::buildIcon(1, 32, 0xFF2060C0);
  spec.resources.push_back({pe::kResourceIcon, 1, 0x0409, icon.picture});
  spec.resources.push_back({pe::kResourceGroupIcon, 1, 0x0409, icon.group});
  m.writeSystem("oldhelp.dll", pe::buildImage(spec));
  for (const char* name : {"unused1.dll", "unused2.dll", "spare.dll"})
    m.writeSystem(name, imageImporting({}));
  m.writeSystem("win16.dll", testing::sixteenBitDll());

  qt::FormBinding binding(m.form, m.machine.platform().files(), 96.0);
  binding.window().show();
  binding.tabsOf(m.form.SSTab1)->tabButton(app::kTabCleanSystemFolder)->click();
  QCoreApplication::processEvents();
  picture(binding, "clean-tab-6-intro.png");
  m.searchToTheEnd();
  ASSERT_EQ(m.dlls32().size(), 4u);
  ui::ListBox& dlls32 = m.form.List4[List4Index::kDlls32];
  dlls32.ListIndex = 0;
  m.form.List4_Click(List4Index::kDlls32);
  EXPECT_EQ(m.form.Label28[Label28Index::kDllDescription].Caption.get(), "Helper library of an old program");
  QWidget* page = binding.tabsOf(m.form.SSTab1)->page(app::kTabCleanSystemFolder);
  expectWhole(binding, m.form, QRect(page->mapTo(&binding.window(), QPoint(0, 0)), page->size()),
              app::kTabCleanSystemFolder);
  picture(binding, "clean-tab-6.png");

  fileinfo::FFileInfo& properties = m.tab.properties();
  qt::FormBinding propertiesBinding(properties, m.machine.platform().files(), 96.0);
  m.form.ListBox = kListBox32;
  m.form.mnuProperties.Click();
  ASSERT_TRUE(propertiesBinding.window().isVisible());
  EXPECT_EQ(properties.Caption.get(), "Properties of Oldhelp.dll");
  // Shown, the window gives the focus to the icon.
  QCoreApplication::processEvents();
  EXPECT_EQ(propertiesBinding.window().focusWidget(), propertiesBinding.widgetOf(properties.picIcon));
  const QRect client = propertiesBinding.window().rect();
  expectWhole(propertiesBinding, properties, client);
  picture(propertiesBinding, "properties-general.png");
  // A press on the Version tab shows the version page.
  qt::TabRows* strip = propertiesBinding.tabsOf(properties.TabInfo);
  ASSERT_NE(strip, nullptr);
  strip->tabButton(fileinfo::FFileInfo::kTabVersion)->click();
  EXPECT_FALSE(properties.GeneralShown());
  // The item list takes the focus.
  EXPECT_EQ(propertiesBinding.window().focusWidget(), propertiesBinding.widgetOf(properties.lstVerInfo));
  properties.lstVerInfo.ListIndex = 0;
  properties.lstVerInfo_Click();
  EXPECT_EQ(properties.txtVerInfo.Text.get(), "Installed by a program removed long ago");
  expectWhole(propertiesBinding, properties, client);
  picture(propertiesBinding, "properties-version.png");
}

}  // namespace
}  // namespace corvalis::dlltools
