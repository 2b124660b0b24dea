#pragma once
// Machine texts are Windows-1252 bytes; Qt shows and edits Unicode. The two meet only here.
#include <QString>
#include <string>
#include <string_view>

namespace corvalis::qt {

QString fromAnsi(std::string_view ansi);
// Characters Windows-1252 lacks become "?", as an ANSI program saving the text would store them.
std::string toAnsi(const QString& text);

}  // namespace corvalis::qt
