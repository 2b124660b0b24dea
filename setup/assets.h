#pragma once
// The data files Corvalis puts in AppFolder beside its programs, carried inside the programs.
#include <string_view>

namespace corvalis::setup {

// Mainhelp.htm: the help page, one section per tool, with the anchors the Help commands open.
std::string_view mainHelpPage();
// Load.cpx: the busy clip the tabs play while they work (an animated GIF, 32 by 32 pixels).
std::string_view busyClip();

}  // namespace corvalis::setup
