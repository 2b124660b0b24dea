#pragma once
// What the help browser is asked to show: the whole text after the program name, as the program
// builds it ("C:\Program Files\Corvalis\Mainhelp.htm#Extension", blanks included and unquoted), or a
// web address. Web addresses are never fetched: this browser shows pages of the machine only.
#include <string>
#include <string_view>

namespace corvalis::tools {

struct BrowseTarget {
  enum class Kind { None, Page, Web };
  Kind kind = Kind::None;
  std::string path;     // Page: the page's Windows path
  std::string anchor;   // Page: the section after "#", "" for the top
  std::string address;  // Web: the address as given
};

// "page#anchor", "page #anchor", "\"page\"", "http://..." (and https, ftp, www.); blank: None.
BrowseTarget parseBrowseTarget(std::string_view commandTail);

}  // namespace corvalis::tools
