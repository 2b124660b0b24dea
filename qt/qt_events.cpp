/*
 * Runs every waiting Qt event once, then returns to the caller.
 */
#include "qt/qt_events.h"

#include <QCoreApplication>

namespace corvalis::qt {

void QtEvents::processEvents() { QCoreApplication::processEvents(QEventLoop::AllEvents); }

}  // namespace corvalis::qt
