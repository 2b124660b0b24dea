/*
 * Builds the help window around one MachineTextBrowser and opens a parsed target in it. The
 * toolbar's Back and Forward actions drive the browser's history, and the browser's availability
 * signals enable or disable them. Each change of source retitles the window from the page's title.
 * open() makes a page's path full through the file system, then reports the lastPageFound flag
 * that loadResource set while setSource loaded the page.
 */
#include "tools/helpbrowser/browser_window.h"

#include <QAction>
#include <QToolBar>

namespace corvalis::tools {

BrowserWindow::BrowserWindow(const platform::FileSystem& files, QWidget* parent)
    : QMainWindow(parent), files_(files), browser_(new MachineTextBrowser(files, this)) {
  browser_->setObjectName("page");
  setCentralWidget(browser_);
  QToolBar* bar = addToolBar(QStringLiteral("Navigation"));
  QAction* back = bar->addAction(QStringLiteral("Back"), browser_, &QTextBrowser::backward);
  back->setObjectName("back");
  back->setShortcut(QKeySequence::Back);
  // Both actions start disabled, as the history is empty until backwardAvailable or
  // forwardAvailable says otherwise.
  back->setEnabled(false);
  QAction* forward = bar->addAction(QStringLiteral("Forward"), browser_, &QTextBrowser::forward);
  forward->setObjectName("forward");
  forward->setShortcut(QKeySequence::Forward);
  forward->setEnabled(false);
  connect(browser_, &QTextBrowser::backwardAvailable, back, &QAction::setEnabled);
  connect(browser_, &QTextBrowser::forwardAvailable, forward, &QAction::setEnabled);
  connect(browser_, &QTextBrowser::sourceChanged, this, [this] {
    const QString title = browser_->documentTitle();
    // A page without a <title> falls back to "Help".
    setWindowTitle(title.isEmpty() ? QStringLiteral("Help") : title);
  });
  resize(800, 600);
  setWindowTitle(QStringLiteral("Help"));
}

bool BrowserWindow::open(const BrowseTarget& target) {
  switch (target.kind) {
    case BrowseTarget::Kind::Page: {
      const std::string path = files_.fullPathName(target.path);
      browser_->setSource(machineUrl(path, target.anchor));
      // setSource has already called loadResource for the page, so the flag describes this page.
      return browser_->lastPageFound();
    }
    case BrowseTarget::Kind::Web:
      // A web address is only named on a note page; it counts as shown, so the result is true.
      browser_->setHtml(webNotePage(QString::fromStdString(target.address)));
      return true;
    case BrowseTarget::Kind::None:
      break;
  }
  return false;
}

}  // namespace corvalis::tools
