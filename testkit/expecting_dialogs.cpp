/*
 * Scripted dialogs for tests. A test queues the dialogs it expects, in order and each with its
 * answer, and every dialog the code opens consumes the front of the queue. A wrong kind, prompt,
 * buttons, icon, default button or title is reported as a test failure. Expectations still queued
 * at destruction are reported as never shown. Every prompt asked is also recorded in order.
 */
#include "testkit/expecting_dialogs.h"

#include <gtest/gtest.h>

#include "ui/scripted_dialogs.h"

namespace corvalis::testkit {

namespace {
// Indexed by the integer value of Kind, so these names must follow the order of its enumerators.
const char* kindName(int k) {
  static const char* names[] = {"message box", "input box", "open-file dialog"};
  return names[k];
}
}  // namespace

ExpectingDialogs::~ExpectingDialogs() {
  for (const auto& e : expected_)
    ADD_FAILURE() << "expected " << kindName(static_cast<int>(e.kind)) << " never came: \"" << e.prompt
                  << "\"";
}

ExpectingDialogs& ExpectingDialogs::expectMessage(std::string prompt, int style, ui::MsgResult answer,
                                                  std::string title) {
  // An answer the style does not offer as a button is flagged at once but still queued.
  if (!ui::styleOffers(style, answer))
    ADD_FAILURE() << "scripted answer " << ui::resultWord(answer) << " is not a button of \"" << prompt
                  << "\"";
  expected_.push_back({Kind::Message, std::move(prompt), style, std::move(title), answer, std::nullopt});
  return *this;
}

ExpectingDialogs& ExpectingDialogs::expectInput(std::string prompt, std::optional<std::string> answer,
                                                std::string title) {
  // Style and the Ok result are fillers here; a nullopt answer plays a cancelled input box.
  expected_.push_back(
      {Kind::Input, std::move(prompt), 0, std::move(title), ui::MsgResult::Ok, std::move(answer)});
  return *this;
}

ExpectingDialogs& ExpectingDialogs::expectOpenFile(std::optional<std::string> windowsPath) {
  // The text holds the Windows path to pick; nullopt plays a cancelled dialog.
  expected_.push_back({Kind::OpenFile, "", 0, "", ui::MsgResult::Ok, std::move(windowsPath)});
  return *this;
}

std::optional<ExpectingDialogs::Expected> ExpectingDialogs::take(Kind kind, std::string_view prompt) {
  // The prompt is recorded before any check, so unexpected dialogs are listed too.
  asked_.emplace_back(prompt);
  if (expected_.empty()) {
    ADD_FAILURE() << "unexpected " << kindName(static_cast<int>(kind)) << ": \"" << prompt << "\"";
    return std::nullopt;
  }
  // Copied before pop_front destroys the front entry. A mismatched entry is consumed as well, so
  // it is not matched again.
  auto e = expected_.front();
  expected_.pop_front();
  if (e.kind != kind) {
    ADD_FAILURE() << "expected " << kindName(static_cast<int>(e.kind)) << " \"" << e.prompt << "\", got "
                  << kindName(static_cast<int>(kind)) << " \"" << prompt << "\"";
    return std::nullopt;
  }
  return e;
}

ui::MsgResult ExpectingDialogs::messageBox(std::string_view prompt, int style, std::string_view title) {
  auto e = take(Kind::Message, prompt);
  // With no usable expectation, the style's default button lets the code carry on.
  if (!e) return ui::styleDefaultResult(style);
  EXPECT_EQ(std::string(prompt), e->prompt);
  // Buttons, icon and default are compared as separate parts of the style.
  EXPECT_EQ(ui::styleButtonsText(style), ui::styleButtonsText(e->style)) << "buttons of \"" << prompt << "\"";
  EXPECT_EQ(ui::styleIconText(style), ui::styleIconText(e->style)) << "icon of \"" << prompt << "\"";
  EXPECT_EQ(ui::styleDefaultResult(style), ui::styleDefaultResult(e->style))
      << "default of \"" << prompt << "\"";
  EXPECT_EQ(std::string(title), e->title) << "title of \"" << prompt << "\"";
  return e->answer;
}

std::optional<std::string> ExpectingDialogs::inputBox(std::string_view prompt, std::string_view title,
                                                      std::string_view) {
  // Reset so a plain inputBox leaves no place from an earlier inputBoxAt.
  lastInputPlace_.reset();
  auto e = take(Kind::Input, prompt);
  if (!e) return std::nullopt;
  EXPECT_EQ(std::string(prompt), e->prompt);
  EXPECT_EQ(std::string(title), e->title) << "title of \"" << prompt << "\"";
  return e->text;
}

std::optional<std::string> ExpectingDialogs::inputBoxAt(std::string_view prompt, std::string_view title,
                                                        std::string_view defaultText, ui::BoxPlace place) {
  auto answer = inputBox(prompt, title, defaultText);
  // Set after the call, because inputBox resets it.
  lastInputPlace_ = place;
  return answer;
}

std::optional<ui::OpenFileResult> ExpectingDialogs::openFile(const ui::OpenFileRequest& request) {
  auto e = take(Kind::OpenFile, request.title);
  if (!e || !e->text) return std::nullopt;
  // The file title is derived from the scripted path.
  return ui::OpenFileResult{*e->text, ui::fileTitleOf(*e->text)};
}

}  // namespace corvalis::testkit
