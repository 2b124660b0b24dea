#pragma once
// The "Cyclic Redundancy Check" tab's commands: the label-buttons Label8(0) Exit, (1) Check System
// Files, (2) Help, (3) Check A File, and the box Check3 that chooses between saving and verifying the
// system folder's CRCs. Attaching the tab to Form1 routes those events here.
#include "app/form1.h"

namespace corvalis::crc {

class CrcTab {
 public:
  // Attaches the tab's handlers to the form, which must outlive this object.
  explicit CrcTab(app::Form1& form);
  CrcTab(const CrcTab&) = delete;
  CrcTab& operator=(const CrcTab&) = delete;

  void Label8_Click(int index);
  // Also run when a handler changes the box's value, as the window runs it.
  void Check3_Click();

 private:
  app::Form1& form_;
};

}  // namespace corvalis::crc
