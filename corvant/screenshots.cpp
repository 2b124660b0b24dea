#include "corvant/screenshots.h"

#include <QCoreApplication>
#include <QDir>
#include <QPushButton>
#include <QTimer>
#include <iostream>

#include "qt/widgets/tab_rows.h"

namespace corvalis::corvant {

namespace {

class Pictures {
 public:
  Pictures(qt::FormBinding& binding, const QString& folder) : binding_(binding), folder_(folder) {}

  bool write(const QString& name) {
    QCoreApplication::processEvents();
    const QString file = QDir(folder_).filePath(name);
    if (binding_.window().grab().save(file)) return true;
    std::cerr << "corvant: cannot write " << file.toStdString() << "\n";
    return false;
  }

 private:
  qt::FormBinding& binding_;
  QString folder_;
};

}  // namespace

bool writeScreenshots(qt::FormBinding& binding, app::Form1& form, const QString& folder) {
  if (!QDir().mkpath(folder)) {
    std::cerr << "corvant: cannot make " << folder.toStdString() << "\n";
    return false;
  }
  Pictures pictures(binding, folder);
  qt::TabRows* tabs = binding.tabsOf(form.SSTab1);
  auto show = [&](int tab) {
    tabs->tabButton(tab)->click();
    QCoreApplication::processEvents();
  };
  for (int i = 0; i < form.SSTab1.Tabs(); ++i) {
    show(i);
    if (!pictures.write(QStringLiteral("tab-%1.png").arg(i))) return false;
  }

  // The mouse on "Help" of the Quick Scan tab: black captions on the lit panel, "Help" bold.
  show(app::kTabQuickScan);
  form.Label4[app::Label4Index::kHelp].MouseMove();
  if (!pictures.write(QStringLiteral("hover-quick-scan.png"))) return false;
  // The keyboard on "Scan files": the focus mark; the mouse has left the panel.
  form.SSTab1.MouseMove();
  binding.widgetOf(form.Label4[app::Label4Index::kScanFiles])->setFocus(Qt::TabFocusReason);
  if (!pictures.write(QStringLiteral("keyboard-focus.png"))) return false;

  // The Redundant DLL Checker during a search, once a few copies are listed: the focus on the folder
  // list, "Ca&ncel Search" on. Taken from the search's own yields to the event loop.
  show(app::kTabRedundantDll);
  bool taken = false;
  bool written = true;
  QTimer during;
  QObject::connect(&during, &QTimer::timeout, [&] {
    if (taken || !form.StartSearch || form.List3[app::List3Index::kFolders].ListCount() < 3) return;
    taken = true;
    during.stop();
    written = pictures.write(QStringLiteral("redundant-dll-searching.png"));
  });
  during.start(0);
  form.Label12[app::Label12Index::kSearchForDuplicates].Click();
  during.stop();
  if (!written) return false;
  if (!taken) std::cerr << "corvant: no picture of a search under way: fewer than 3 copies found\n";
  // The Redundant DLL Checker after each search, the first copy selected: its comparison lines. Before
  // Check System Files, whose questions may ask the program to end.
  const auto searchAndSelect = [&](int search, const QString& name) {
    form.Label12[search].Click();
    if (form.List3[app::List3Index::kNames].ListCount() > 0) {
      form.List3[app::List3Index::kNames].ListIndex = 0;
      form.List3[app::List3Index::kNames].Click();
    }
    return pictures.write(name);
  };
  if (!searchAndSelect(app::Label12Index::kSearchForDuplicates,
                       QStringLiteral("redundant-dll-duplicates.png")))
    return false;
  if (!searchAndSelect(app::Label12Index::kFindNewerVersions, QStringLiteral("redundant-dll-newer.png")))
    return false;
  // Check System Files: the first run collects the installation files' information, the second lists
  // the changed files in columns under their headers.
  show(app::kTabVersionChecker);
  form.Label10[app::Label10Index::kCheckSystemFiles].Click();
  form.Label10[app::Label10Index::kCheckSystemFiles].Click();
  if (!pictures.write(QStringLiteral("changed-files.png"))) return false;
  // The restore panel below the tab, reached with Tab only while it is shown.
  if (form.List5[app::List5Index::kChangedFiles].ListCount() > 0) {
    form.List5[app::List5Index::kChangedFiles].ListIndex = 0;
    form.Label10[app::Label10Index::kRestoreAFile].Click();
    binding.widgetOf(form.Check4)->setFocus(Qt::TabFocusReason);
    if (!pictures.write(QStringLiteral("restore-panel.png"))) return false;
    form.Command2[app::Command2Index::kCancel].Click();
  }

  return true;
}

}  // namespace corvalis::corvant
