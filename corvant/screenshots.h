#pragma once
// The pictures of the window for docs/screenshots (CORVALIS_SCREENSHOTS): every tab as the user's
// click shows it, then the window in use.
#include <QString>

#include "app/form1.h"
#include "qt/form_binding.h"

namespace corvalis::corvant {

// Writes tab-0.png ... tab-8.png and the pictures of the window in use into `folder` (made when
// missing); false, with the reason on standard error, when a picture cannot be written.
bool writeScreenshots(qt::FormBinding& binding, app::Form1& form, const QString& folder);

}  // namespace corvalis::corvant
