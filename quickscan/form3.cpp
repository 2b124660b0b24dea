// Form3's controls, its loading and unloading.
#include "quickscan/form3.h"

namespace corvalis::quickscan {
namespace {

// Sets the four geometry properties and returns the control, so the caller can go on setting it.
template <class C>
C& place(C& control, int left, int top, int width, int height) {
  control.Left = left;
  control.Top = top;
  control.Width = width;
  control.Height = height;
  return control;
}

constexpr ui::Color kTitleRed = 0x0000C0;

}  // namespace

// These are exact values: only the odd numbers from 1 to 7 pass, meaning the lowest bit is set,
// any mix of the next two may be, and no higher bit is.
bool IsPlainReadOnly(std::uint32_t attributes) {
  return attributes == 1 || attributes == 3 || attributes == 5 || attributes == 7;
}

// The scan writes headers starting with '_' and empty lines as separators, and this rejects both.
bool IsFileLine(const std::string& line) { return !line.empty() && line.front() != '_'; }

Form3::Form3(app::Form1& main) : ui::Form("Form3"), main_(main) { createWindow(); }

void Form3::createWindow() {
  Caption = "";
  Width = kForm3Width;
  Height = kScanningHeight;
  Visible = false;

  place(Label1, 120, 120, kForm3Width - 360, 735);
  Label1.BackColor = ui::kBlack;
  own(Label1);
  place(Label2, 240, 240, kForm3Width - 600, 495);
  Label2.ForeColor = kTitleRed;
  Label2.BackColor = ui::kBlack;
  Label2.FontSize = 18;
  Label2.FontBold = true;
  Label2.Alignment = 2;
  own(Label2);
  place(ProgressBar1, 120, 975, kForm3Width - 360, 375);
  own(ProgressBar1);
  place(List1, 120, 1470, kForm3Width - 360, 2295);
  own(List1);

  const int buttonTop = 3885;
  // Four buttons share the list's width less three 120-twip gaps: (8655 - 720) / 4 = 1983 twips
  // each, with the remainder dropped.
  const int buttonWidth = (kForm3Width - 360 - 3 * 120) / 4;
  auto button = [&](ui::CommandButton& b, int column, const char* caption, auto click) {
    place(b, 120 + column * (buttonWidth + 120), buttonTop, buttonWidth, 375);
    b.Caption = caption;
    b.Click = click;
    own(b);
  };
  button(Command1, 0, "OK", [this] { Command1_Click(); });
  button(Command2, 1, "Save To File", [this] { Command2_Click(); });
  button(Command3, 2, "Restore Files", [this] { Command3_Click(); });
  button(Command5, 3, "", [this] { Command5_Click(); });
  place(Command4, 120, buttonTop + 495, kForm3Width - 360, 375);
  Command4.Caption = "Click here to delete zero byte files if you do not wish to restore the file";
  Command4.Click = [this] { Command4_Click(); };
  own(Command4);
  // Ending construction unloaded clears the controls and sets loaded_ false, so the first Show
  // runs Form_Load.
  Unload();
}

void Form3::Show() {
  // Every Show activates the window and so runs a whole scan, whether the window was loaded
  // already or not.
  if (!loaded_) Form_Load();
  Visible = true;
  Form_Activate();
}

// Unloading drops what the window showed; the controls keep their places.
void Form3::Unload() {
  loaded_ = false;
  Visible = false;
  Top = 0;
  List1.Clear();
  List1.Visible = false;
  Command4.Visible = false;
  Command5.Caption = "";
  ProgressBar1.Max = 100;
  ProgressBar1.Value = 0;
  Label2.Caption = "";
  findings_ = {};
}

void Form3::Form_Load() {
  loaded_ = true;
  // Restores the scanning height after an earlier scan's results made the window taller.
  Height = kScanningHeight;
}

void Form3::Form_Activate() { QuickScan(); }

void Form3::Progress(int position) {
  // Max grows by 2 only once per call, however far position is past it: Max 100 and position 105
  // give Max 102 and Value 102.
  if (position > ProgressBar1.Max) ProgressBar1.Max = ProgressBar1.Max + 2;
  ProgressBar1.Value = position < ProgressBar1.Max ? position : ProgressBar1.Max.get();
}

}  // namespace corvalis::quickscan
