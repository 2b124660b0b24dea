#pragma once
// The questions a program asks its user: message boxes, input boxes and the open-file dialog.
// The window asks with Qt dialogs, the command line on the terminal, tests and child processes from a
// script of answers; handlers never know which.
#include <optional>
#include <string>
#include <string_view>

namespace corvalis::ui {

// Message box style: buttons + icon + default button, as the numbers add up in a MsgBox call.
enum MsgStyle : int {
  kOkOnly = 0,
  kOkCancel = 1,
  kAbortRetryIgnore = 2,
  kYesNoCancel = 3,
  kYesNo = 4,
  kRetryCancel = 5,
  kCritical = 16,
  kQuestion = 32,
  kExclamation = 48,
  kInformation = 64,
  kDefaultButton1 = 0,
  kDefaultButton2 = 256,
  kDefaultButton3 = 512,
};

enum class MsgResult : int { Ok = 1, Cancel = 2, Abort = 3, Retry = 4, Ignore = 5, Yes = 6, No = 7 };

// Parts of a style.
int styleButtons(int style);
int styleIcon(int style);
int styleDefaultIndex(int style);  // 0, 1 or 2
// The answer a style gives when the user just confirms: its default button.
MsgResult styleDefaultResult(int style);
// "OK", "Yes", ... and back (no case); nullopt for another word.
const char* resultWord(MsgResult r);
std::optional<MsgResult> resultFromWord(std::string_view word);
// True when the style's buttons include r.
bool styleOffers(int style, MsgResult r);
// "OK", "Yes/No", "Abort/Retry/Ignore" ...; and "Exclamation", "Question" ... or "" for the icon.
std::string styleButtonsText(int style);
std::string styleIconText(int style);

struct OpenFileRequest {
  std::string title;
  std::string filter;         // "Programs (*.exe)|*.exe|All Files (*.*)|*.*"
  std::string initialFolder;  // Windows path
};

struct OpenFileResult {
  std::string path;       // Windows path of the chosen file
  std::string fileTitle;  // its name without folder
};

// Where a box opens: its distance from the main window's top-left corner, in twips (1440 per inch).
struct BoxPlace {
  int right = 0;
  int down = 0;
};

class Dialogs {
 public:
  virtual ~Dialogs() = default;
  // MsgBox(prompt, style, title).
  virtual MsgResult messageBox(std::string_view prompt, int style, std::string_view title) = 0;
  // InputBox(prompt, title, default[, x, y]); nullopt when cancelled.
  virtual std::optional<std::string> inputBox(std::string_view prompt, std::string_view title,
                                              std::string_view defaultText) = 0;
  // InputBox(prompt, title, default, x, y): the same question at a given place. Dialogs that have no
  // window to place it in ask it as inputBox does.
  virtual std::optional<std::string> inputBoxAt(std::string_view prompt, std::string_view title,
                                                std::string_view defaultText, BoxPlace) {
    return inputBox(prompt, title, defaultText);
  }
  // The open-file dialog; nullopt when cancelled.
  virtual std::optional<OpenFileResult> openFile(const OpenFileRequest& request) = 0;
};

}  // namespace corvalis::ui
