/*
 * Chooses the dialogs an outside tool asks its questions with. Scripted answers from the
 * environment win. Otherwise Qt dialogs are used only when Qt would draw on a screen and the
 * running application is a QApplication. Anything else gets a scripted set with no answers,
 * writing to the given log.
 */
#include "qt/tool_dialogs.h"

#include <QApplication>
#include <cstdlib>

#include "qt/qt_dialogs.h"
#include "ui/scripted_dialogs.h"

namespace corvalis::qt {

namespace {

bool envSet(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr && *value != '\0';
}

QString qtPlatformName() {
  if (QGuiApplication::instance() != nullptr) return QGuiApplication::platformName();
  // Before the application exists the choice is the variable's first word ("xcb:option=..").
  return qEnvironmentVariable("QT_QPA_PLATFORM").section(QChar(':'), 0, 0);
}

}  // namespace

bool displayAvailable() {
  const QString platform = qtPlatformName();
  // These two platforms draw nowhere, so a named DISPLAY does not count under them; the tests'
  // offscreen run therefore never gets Qt dialogs.
  if (platform == QStringLiteral("offscreen") || platform == QStringLiteral("minimal")) return false;
  return envSet("DISPLAY") || envSet("WAYLAND_DISPLAY");
}

std::unique_ptr<ui::Dialogs> makeToolDialogs(const platform::FileSystem& files, std::ostream& log) {
  if (auto scripted = ui::ScriptedDialogs::fromEnvironment(log)) return scripted;
  // A QCoreApplication or QGuiApplication alone cannot host widgets, so the instance must cast to
  // QApplication.
  if (displayAvailable() && qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr)
    return std::make_unique<QtDialogs>(files);
  return std::make_unique<ui::ScriptedDialogs>(std::vector<std::string>{}, log);
}

}  // namespace corvalis::qt
