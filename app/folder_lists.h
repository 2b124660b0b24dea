#pragma once
// What the drive and folder list boxes show, as their owners fill them from the machine: the drives
// with their labels ("c: [SYSTEM]"), and a folder's path from its drive root down to it followed by
// its subfolders, each item a full Windows path.
#include <string>
#include <string_view>

#include "platform/file_system.h"
#include "ui/controls.h"

namespace corvalis::app {

// Lists the machine's drives. The drive selected before stays selected; at first it is the drive of
// the current folder.
void ListDrives(const platform::FileSystem& files, ui::DriveListBox& drives);

// The root folder of a drive list entry ("c: [SYSTEM]" gives "C:\").
std::string DriveRootOf(std::string_view entry);

// Shows the folder: Path becomes its full path ("C:\" for a root, else without a final "\"), the items
// its ancestors, itself (selected) and its subfolders. False, with nothing changed, when the folder
// cannot be listed.
bool ShowFolder(const platform::FileSystem& files, ui::DirListBox& folders, std::string_view path);

// The user opened the selected item (a double-click): shows it when it is another folder than Path.
// False when nothing changed.
bool OpenSelectedFolder(const platform::FileSystem& files, ui::DirListBox& folders);

// The folder's path with "\" appended when it does not end in one.
std::string WithFinalBackslash(std::string path);

}  // namespace corvalis::app
