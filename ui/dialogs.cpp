/*
 * Decodes MsgBox style numbers and maps results to and from their button words. A style packs the
 * button set in its low four bits, the icon in bits 4 to 7 and the default button index in bits 8
 * to 11: 4 + 32 + 256 = 292 splits into Yes/No, Question and index 1, which is No. The button
 * table fixes the order of each set's buttons, and both the default choice and the "Yes/No" text
 * follow it.
 */
#include "ui/dialogs.h"

#include "codepage/codepage.h"

namespace corvalis::ui {

int styleButtons(int style) { return style & 0x0F; }
int styleIcon(int style) { return style & 0xF0; }
int styleDefaultIndex(int style) { return (style >> 8) & 0x0F; }

namespace {

struct ButtonSet {
  int code;
  MsgResult buttons[3];
  int count;
};
constexpr ButtonSet kButtonSets[] = {
    {kOkOnly, {MsgResult::Ok}, 1},
    {kOkCancel, {MsgResult::Ok, MsgResult::Cancel}, 2},
    {kAbortRetryIgnore, {MsgResult::Abort, MsgResult::Retry, MsgResult::Ignore}, 3},
    {kYesNoCancel, {MsgResult::Yes, MsgResult::No, MsgResult::Cancel}, 3},
    {kYesNo, {MsgResult::Yes, MsgResult::No}, 2},
    {kRetryCancel, {MsgResult::Retry, MsgResult::Cancel}, 2},
};

const ButtonSet& buttonSet(int style) {
  for (const auto& set : kButtonSets)
    if (set.code == styleButtons(style)) return set;
  // A button code without a set, such as 6 to 15, falls back to the OK-only set.
  return kButtonSets[0];
}

struct Word {
  MsgResult result;
  const char* word;
};
constexpr Word kWords[] = {{MsgResult::Ok, "OK"},         {MsgResult::Cancel, "Cancel"},
                           {MsgResult::Abort, "Abort"},   {MsgResult::Retry, "Retry"},
                           {MsgResult::Ignore, "Ignore"}, {MsgResult::Yes, "Yes"},
                           {MsgResult::No, "No"}};

}  // namespace

MsgResult styleDefaultResult(int style) {
  const auto& set = buttonSet(style);
  const int index = styleDefaultIndex(style);
  // A default index beyond the set's buttons, such as the third button on Yes/No (style 516),
  // falls back to the first button.
  return set.buttons[index < set.count ? index : 0];
}

const char* resultWord(MsgResult r) {
  for (const auto& w : kWords)
    if (w.result == r) return w.word;
  // A value outside the word table reads as "OK".
  return "OK";
}

std::optional<MsgResult> resultFromWord(std::string_view word) {
  for (const auto& w : kWords)
    if (codepage::ansiEqualNoCase(word, w.word)) return w.result;
  return std::nullopt;
}

bool styleOffers(int style, MsgResult r) {
  const auto& set = buttonSet(style);
  for (int i = 0; i < set.count; ++i)
    if (set.buttons[i] == r) return true;
  return false;
}

std::string styleButtonsText(int style) {
  const auto& set = buttonSet(style);
  std::string out;
  for (int i = 0; i < set.count; ++i) {
    if (i) out += "/";
    out += resultWord(set.buttons[i]);
  }
  return out;
}

std::string styleIconText(int style) {
  // Only the four listed icon values have names; a mix such as 80 (16 + 64) gives "".
  switch (styleIcon(style)) {
    case kCritical:
      return "Critical";
    case kQuestion:
      return "Question";
    case kExclamation:
      return "Exclamation";
    case kInformation:
      return "Information";
    default:
      return "";
  }
}

}  // namespace corvalis::ui
