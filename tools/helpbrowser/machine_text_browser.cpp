/*
 * Maps Windows paths of the machine to "machine" URLs and back, and serves QTextBrowser's resource
 * requests from the machine's file system. The URL form lets Qt resolve relative links, anchors
 * and history. loadResource turns each requested URL back into a path and reads it. It answers
 * pages with ANSI-decoded text and other resources with raw bytes. Any other scheme gets the note
 * page. lastPageFound_ records whether the most recent page request could be read.
 */
#include "tools/helpbrowser/machine_text_browser.h"

#include <QTextDocument>

#include "qt/ansi_text.h"

namespace corvalis::tools {

namespace {
constexpr const char* kScheme = "machine";
}

QUrl machineUrl(const std::string& windowsPath, const std::string& anchor) {
  QString path = qt::fromAnsi(windowsPath);
  path.replace(QChar('\\'), QChar('/'));
  QUrl url;
  url.setScheme(kScheme);
  url.setPath(path.startsWith('/') ? path : "/" + path, QUrl::DecodedMode);
  if (!anchor.empty()) url.setFragment(qt::fromAnsi(anchor), QUrl::DecodedMode);
  return url;
}

std::string windowsPathOfUrl(const QUrl& url) {
  if (url.scheme() != kScheme) return "";
  QString path = url.path(QUrl::FullyDecoded);
  // Drops the "/" that machineUrl added, which gives back "C:\\Help\\Main.htm".
  if (path.startsWith('/')) path.remove(0, 1);
  path.replace(QChar('/'), QChar('\\'));
  return qt::toAnsi(path);
}

QString webNotePage(const QString& address) {
  return "<html><head><title>Not opened</title></head><body><h3>" + address.toHtmlEscaped() +
         "</h3><p>This browser shows the pages of this computer only; it does not open addresses on the "
         "Internet.</p></body></html>";
}

MachineTextBrowser::MachineTextBrowser(const platform::FileSystem& files, QWidget* parent)
    : QTextBrowser(parent), files_(files) {
  // Qt's own link handling hands links of a page with a custom scheme to the desktop's programs;
  // every link is followed here instead, within the machine.
  setOpenExternalLinks(false);
  setOpenLinks(false);
  connect(this, &QTextBrowser::anchorClicked, this,
          [this](const QUrl& link) { setSource(source().resolved(link)); });
}

QVariant MachineTextBrowser::loadResource(int type, const QUrl& name) {
  const std::string path = windowsPathOfUrl(name);
  const bool page = type == QTextDocument::HtmlResource;
  if (path.empty()) {
    if (page) lastPageFound_ = false;
    // A page at a non-machine address gets the note naming that address; any other resource kind
    // gets an empty QVariant.
    return page ? QVariant(webNotePage(name.toString())) : QVariant();
  }
  std::string bytes;
  if (files_.readFile(path, bytes) != platform::kErrorSuccess) {
    if (!page) return QVariant();
    lastPageFound_ = false;
    return QVariant("<html><head><title>Not found</title></head><body><p>Cannot find " +
                    qt::fromAnsi(path).toHtmlEscaped() + ".</p></body></html>");
  }
  if (page) {
    lastPageFound_ = true;
    // The machine's pages are ANSI text.
    return QVariant(qt::fromAnsi(bytes));
  }
  // Non-page resources such as pictures are returned as the file's bytes.
  return QVariant(QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size())));
}

}  // namespace corvalis::tools
