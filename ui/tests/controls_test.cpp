/*
 * Checks the controls against what their listeners are told: property writes and setters report
 * only real changes, list boxes place items and keep the selection on its item, control arrays and
 * forms resolve ids, and focus moves go through the form. Each test builds its controls locally
 * and counts or records the notices.
 */
#include "ui/controls.h"

#include <gtest/gtest.h>

namespace corvalis::ui {
namespace {

TEST(Property, TellsListenersOnlyAboutRealChanges) {
  Label label("Label10", 3);
  std::vector<std::string> seen;
  label.listen(
      [&](Control& c, std::string_view property) { seen.push_back(c.id() + "." + std::string(property)); });
  label.Caption = "Restore a File";
  // Writing the same caption again is not reported, so three writes give two notices.
  label.Caption = "Restore a File";
  label.Enabled = false;
  EXPECT_EQ(seen, (std::vector<std::string>{"Label10[3].Caption", "Label10[3].Enabled"}));
  EXPECT_EQ(label.Caption.get(), "Restore a File");
}

TEST(ListBox, SortedListKeepsCaseInsensitiveOrderAndInsertsAfterEquals) {
  ListBox list("List5", 0, true);
  // "kernel32.dll" is added before "Kernel32.dll" and equals it without regard to case, so it
  // keeps the first place.
  for (const char* item : {"kernel32.dll", "ADVAPI32.DLL", "Kernel32.dll", "zip.dll", "b.dll"})
    list.AddItem(item);
  EXPECT_EQ(list.Items(),
            (std::vector<std::string>{"ADVAPI32.DLL", "b.dll", "kernel32.dll", "Kernel32.dll", "zip.dll"}));
}

TEST(ListBox, SelectionFollowsItsItem) {
  ListBox list("List1");
  list.AddItem("a");
  list.AddItem("c");
  list.ListIndex = 1;
  // Inserting at 1 gives a, b, c and moves the selection from 1 to 2, still "c".
  list.AddItem("b", 1);
  EXPECT_EQ(list.Text(), "c");
  // Removing "a" before the selection moves ListIndex from 2 to 1; the list is b, c.
  list.RemoveItem(0);
  EXPECT_EQ(list.ListIndex.get(), 1);
  // Removing the selected item clears the selection, so Text() gives "".
  list.RemoveItem(1);
  EXPECT_EQ(list.ListIndex.get(), -1);
  EXPECT_EQ(list.Text(), "");
  list.RemoveItem(7);  // out of range: nothing happens
  EXPECT_EQ(list.ListCount(), 1);
}

TEST(ControlArray, ElementsKeepTheirIndexesAndIds) {
  ControlArray<Label> labels("Label4");
  // add passes the array name and the index to the Label constructor, which is where the id
  // "Label4[3]" comes from.
  for (int i = 0; i <= 5; ++i) labels.add(i).Caption = "button " + std::to_string(i);
  EXPECT_EQ(labels[3].id(), "Label4[3]");
  EXPECT_EQ(labels.UBound(), 5);
  Form form("Form1");
  form.ownAll(labels);
  ASSERT_NE(form.find("Label4[5]"), nullptr);
  EXPECT_EQ(static_cast<Label*>(form.find("Label4[5]"))->Caption.get(), "button 5");
  EXPECT_EQ(form.find("Label4[6]"), nullptr);
}

TEST(TabControl, TracksCaptionsAndEnabledTabs) {
  TabControl tabs("SSTab1", 9, 3);
  int changes = 0;
  tabs.listen([&](Control&, std::string_view) { ++changes; });
  tabs.SetTabCaption(5, "System Version Checker");
  tabs.SetTabEnabled(6, false);
  // The repeated value is not reported, so only the caption and the first enabled change count.
  tabs.SetTabEnabled(6, false);
  EXPECT_EQ(changes, 2);
  EXPECT_FALSE(tabs.TabEnabled(6));
  EXPECT_EQ(tabs.TabCaption(5), "System Version Checker");
}

TEST(Focus, OnlyAShownEnabledControlOfAFormTakesItAndTheFormTellsWhichHasIt) {
  Form form("Form1");
  ControlArray<ListBox> lists("List3");
  lists.add(0);
  lists.add(1);
  // The registration order is List3[0], List3[1], Text2.
  form.ownAll(lists);
  TextBox text("Text2");
  form.own(text);
  int told = 0;
  form.listen([&](Control&, std::string_view property) { told += property == "ActiveControl" ? 1 : 0; });
  EXPECT_EQ(form.ActiveControl(), nullptr);
  EXPECT_TRUE(lists[0].SetFocus());
  EXPECT_TRUE(lists[0].SetFocus());  // already there: no change to tell
  EXPECT_EQ(form.ActiveControl(), &lists[0]);
  EXPECT_EQ(told, 1);
  // Hidden or disabled: the request changes nothing.
  text.Visible = false;
  // A hidden control refuses, and the focus stays on List3[0].
  EXPECT_FALSE(text.SetFocus());
  text.Visible = true;
  text.Enabled = false;
  EXPECT_FALSE(text.SetFocus());
  EXPECT_EQ(form.ActiveControl(), &lists[0]);
  EXPECT_TRUE(lists[1].SetFocus());
  EXPECT_EQ(form.ActiveControl(), &lists[1]);
  EXPECT_EQ(told, 2);
  // A control on no form has nowhere to take it.
  Label loose("Label1");
  EXPECT_FALSE(loose.SetFocus());
}

}  // namespace
}  // namespace corvalis::ui
