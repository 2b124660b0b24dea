#include "qt/ansi_text.h"

#include "platform/codepage.h"

namespace corvalis::qt {

QString fromAnsi(std::string_view ansi) { return QString::fromStdString(platform::ansiToUtf8(ansi)); }

std::string toAnsi(const QString& text) { return platform::utf8ToAnsi(text.toStdString()); }

}  // namespace corvalis::qt
