#pragma once
// Which dialogs an outside tool of ours asks its questions with:
//  - answers from the file named by CORVALIS_ANSWERS (tests and scripted runs);
//  - Qt dialogs when a display is there and the program has made its QApplication;
//  - otherwise each question takes its default answer and is reported on the log (standard error).
#include <memory>
#include <ostream>

#include "platform/file_system.h"
#include "ui/dialogs.h"

namespace corvalis::qt {

// True when Qt would show windows on a screen: a display is named (DISPLAY or WAYLAND_DISPLAY) and
// the Qt platform is not one that draws nowhere (offscreen, minimal).
bool displayAvailable();

// `files` must outlive the dialogs (the open-file dialog browses it).
std::unique_ptr<ui::Dialogs> makeToolDialogs(const platform::FileSystem& files, std::ostream& log);

}  // namespace corvalis::qt
