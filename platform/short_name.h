#pragma once
// Short (8.3) names as Windows gives them to long names.
#include <string>
#include <string_view>
#include <vector>

namespace corvalis::platform {

// True when the name is a valid 8.3 name (one to eight characters, optionally a dot and one to
// three more, none of the characters 8.3 names forbid). Such a name is its own short name, whatever
// its case.
bool isShortName(std::string_view name);

// The alias stem of a long name: its first six legal characters in upper case and the first three
// of its extension ("Program Files" gives "PROGRA" and "", "setup.data.html" gives "SETUPD" and "HTM").
struct ShortNameStem {
  std::string base;
  std::string extension;
};
ShortNameStem shortNameStem(std::string_view longName);

// "PROGRA" + 1 + "" gives "PROGRA~1"; the base is cut so that the whole stays at eight characters.
std::string shortNameWith(const ShortNameStem& stem, int number);

// Aliases for the names of one folder given in the folder's name order: "" for a name that is its
// own short name, else the stem with "~N", N counting the names with the same stem in that order and
// skipping numbers whose alias another name of the folder already is. `kept`, when given, holds for
// each name the alias the file system already keeps for it ("" for none): those stay as they are and
// are skipped by the names made up.
std::vector<std::string> assignShortNames(const std::vector<std::string>& namesInOrder,
                                          const std::vector<std::string>& kept = {});

}  // namespace corvalis::platform
