#pragma once
// Dialogs for tests: each question must be the next one expected — its text, buttons, icon, default
// button and title — and gets the scripted answer. An unexpected question, or an expected one that
// never came, fails the running test.
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "ui/dialogs.h"

namespace corvalis::testkit {

inline constexpr const char* kAppTitle = "NT Corvalis";

class ExpectingDialogs : public ui::Dialogs {
 public:
  ExpectingDialogs() = default;
  ~ExpectingDialogs() override;
  ExpectingDialogs(const ExpectingDialogs&) = delete;
  ExpectingDialogs& operator=(const ExpectingDialogs&) = delete;

  ExpectingDialogs& expectMessage(std::string prompt, int style, ui::MsgResult answer,
                                  std::string title = kAppTitle);
  ExpectingDialogs& expectInput(std::string prompt, std::optional<std::string> answer,
                                std::string title = kAppTitle);
  ExpectingDialogs& expectOpenFile(std::optional<std::string> windowsPath);

  ui::MsgResult messageBox(std::string_view prompt, int style, std::string_view title) override;
  std::optional<std::string> inputBox(std::string_view prompt, std::string_view title,
                                      std::string_view defaultText) override;
  std::optional<std::string> inputBoxAt(std::string_view prompt, std::string_view title,
                                        std::string_view defaultText, ui::BoxPlace place) override;
  std::optional<ui::OpenFileResult> openFile(const ui::OpenFileRequest& request) override;

  // Every question asked so far, as "prompt" texts in order.
  const std::vector<std::string>& asked() const { return asked_; }
  bool allAnswered() const { return expected_.empty(); }
  // Where the last input box was placed; nullopt when it was asked without a place.
  std::optional<ui::BoxPlace> lastInputPlace() const { return lastInputPlace_; }

 private:
  enum class Kind { Message, Input, OpenFile };
  struct Expected {
    Kind kind;
    std::string prompt;
    int style = 0;
    std::string title;
    ui::MsgResult answer = ui::MsgResult::Ok;
    std::optional<std::string> text;
  };
  std::optional<Expected> take(Kind kind, std::string_view prompt);
  std::deque<Expected> expected_;
  std::vector<std::string> asked_;
  std::optional<ui::BoxPlace> lastInputPlace_;
};

}  // namespace corvalis::testkit
