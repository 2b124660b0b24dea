#pragma once
// The help page, Mainhelp.htm in AppFolder, is shown in the browser the user picked once (setting "Help"
// of section "Content"). A tool's Help command marks the section it wants as a pending topic of Form1;
// the page opens at the anchor of the first pending topic.
#include <string>

#include "app/form1.h"

namespace corvalis::app {

// AppFolder & kHelpPage is the help page.
inline constexpr const char* kHelpPage = "\\Mainhelp.htm";

// "#MissingCab", "#Mapi32", ... for the first pending topic in the order in which topics win; "" when
// none is pending.
std::string PendingHelpAnchor(const Form1& form);

// A tab change forgets every pending topic.
void ClearHelpTopics(Form1& form);

}  // namespace corvalis::app
