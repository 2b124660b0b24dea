#pragma once
// The help browser's window: Back, Forward and the page.
#include <QMainWindow>

#include "platform/file_system.h"
#include "tools/helpbrowser/browse_target.h"
#include "tools/helpbrowser/machine_text_browser.h"

namespace corvalis::tools {

class BrowserWindow : public QMainWindow {
 public:
  explicit BrowserWindow(const platform::FileSystem& files, QWidget* parent = nullptr);

  // Shows a page at its anchor, or the note for a web address; false when there was nothing to show.
  bool open(const BrowseTarget& target);

  MachineTextBrowser* browser() const { return browser_; }

 private:
  const platform::FileSystem& files_;
  MachineTextBrowser* browser_;
};

}  // namespace corvalis::tools
