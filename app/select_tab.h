#pragma once
// A handler's move to another tab of SSTab1: the tab is shown and its Click runs, as when the user
// clicks it (the window's tab control fires Click when code changes its tab; setting the tab already
// shown changes nothing and fires nothing).
#include "app/form1.h"

namespace corvalis::app {

inline void SelectTab(Form1& form, int tab) {
  const int previous = form.SSTab1.Tab;
  if (previous == tab) return;
  form.SSTab1.Tab = tab;
  form.SSTab1_Click(previous);
}

}  // namespace corvalis::app
