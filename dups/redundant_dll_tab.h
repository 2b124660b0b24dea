#pragma once
// The "Redundant DLL Checker" tab: the label-buttons Label12 (the two searches and Cancel Search in
// dll_search.h, the actions on the found copies in dll_actions.h, Help and Exit), the two result lists
// List3(0) and List3(1) kept in step (a click selects the same entry in both and compares the found
// copy with the system folder's, a scroll gives both the same top entry, the keys D, S, N and R run
// Delete File, Copy to System, Cancel Search and Remove from list). Attaching the tab to Form1 routes
// those events here.
#include "app/form1.h"
#include "dups/dll_actions.h"
#include "dups/dll_search.h"

namespace corvalis::dups {

class RedundantDllTab {
 public:
  // Attaches the tab's handlers to the form, which must outlive this object.
  explicit RedundantDllTab(app::Form1& form);
  RedundantDllTab(const RedundantDllTab&) = delete;
  RedundantDllTab& operator=(const RedundantDllTab&) = delete;

  void Label12_Click(int index);
  void List3_Click(int index);
  void List3_Scroll(int index);
  void List3_KeyDown(int index, int keyCode, int shift);

  DllSearch& search() { return search_; }

 private:
  void CompareSelected();

  app::Form1& form_;
  DllSearch search_;
  DllActions actions_;
};

}  // namespace corvalis::dups
