#pragma once
// A text browser whose pages and pictures come from the machine's files. Pages are addressed as
// "machine:///C:/WINNT/Help.htm#anchor" so that relative links, anchors and back/forward work as
// usual; any other address (a web or host file address) is answered with a note and never read.
#include <QTextBrowser>
#include <QUrl>
#include <string>

#include "platform/file_system.h"

namespace corvalis::tools {

QUrl machineUrl(const std::string& windowsPath, const std::string& anchor = "");
// The Windows path of a machine address; "" for any other address.
std::string windowsPathOfUrl(const QUrl& url);
// The page shown in place of an address this browser does not open.
QString webNotePage(const QString& address);

class MachineTextBrowser : public QTextBrowser {
 public:
  MachineTextBrowser(const platform::FileSystem& files, QWidget* parent = nullptr);

  QVariant loadResource(int type, const QUrl& name) override;

  // False when the last page asked for could not be read (a note page is shown instead).
  bool lastPageFound() const { return lastPageFound_; }

 private:
  const platform::FileSystem& files_;
  bool lastPageFound_ = true;
};

}  // namespace corvalis::tools
