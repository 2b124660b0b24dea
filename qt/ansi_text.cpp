/*
 * Converts machine text between Windows-1252 bytes and QString, passing through UTF-8 each way.
 */
#include "qt/ansi_text.h"

#include "codepage/codepage.h"

namespace corvalis::qt {

QString fromAnsi(std::string_view ansi) { return QString::fromStdString(codepage::ansiToUtf8(ansi)); }

std::string toAnsi(const QString& text) { return codepage::utf8ToAnsi(text.toStdString()); }

}  // namespace corvalis::qt
