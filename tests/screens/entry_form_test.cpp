// The entry-form engine on small forms of its own: what it draws, how a
// choice value maps to its option, and the key loop with a screen's hooks.
// The employee pages (tests/empmast) run it on real records.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "lib/windows.hpp"
#include "support/screen_checks.hpp"
#include "screens/entry_form.hpp"
#include "support/frame_as.hpp"
#include "support/screen_checks.hpp"

using namespace payroll;
using payroll::testing::Attr;
using payroll::testing::Cells;
using screens::ChoiceCoding;
using screens::EntryField;
using screens::EntryForm;
using screens::FieldMove;

namespace {

TEST(ChoiceCodingTest, ValueToOptionAndBack) {
  struct Case {
    ChoiceCoding coding;
    int options;
    const char* value;
    int number;            // the option the value shows
    const char* stored;    // what choosing that option stores
  } cases[] = {
      {{}, 3, "2", 2, "2"},
      {{}, 3, " ", 1, "1"},           // no number: the first option
      {{}, 3, "7", 1, "1"},           // past the options likewise
      {{3, false, 1}, 3, " ", 3, "3"},  // a form whose blank shows its third option
      {{1, true, 1}, 10, "0", 10, "0"},  // the last option stands for 0
      {{1, true, 1}, 10, " ", 10, "0"},
      {{1, true, 1}, 10, "9", 9, "9"},
      {{1, false, 2}, 20, "07", 7, "07"},
      {{1, false, 2}, 20, "00", 1, "01"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.coding.NumberOf(c.value, c.options), c.number) << c.value;
    EXPECT_EQ(c.coding.ValueOf(c.number, c.options), c.stored) << c.value;
  }
}

TEST(ChoiceCodingTest, ACodeListAndAChoiceNeverReached) {
  const std::vector<std::string> codes{"01", "02", "A1"};
  const ChoiceCoding byText{1, false, 1, true};
  EXPECT_EQ(byText.NumberOf("A1", codes), 3);
  EXPECT_EQ(byText.ValueOf(2, codes), "02");
  EXPECT_EQ(byText.NumberOf("99", codes), 1);  // no such code: the list starts at the first
  const ChoiceCoding unchosen{0, false, 1};
  EXPECT_EQ(unchosen.NumberOf(" ", 3), 0);
  EXPECT_EQ(unchosen.NumberOf("2", 3), 2);
}

// A screen's hooks, each replaceable by the test.
class Hooks : public screens::EntryFormPage {
 public:
  std::function<FieldMove(EntryForm&, int, int)> before, onKey;
  std::function<bool(EntryForm&, int)> check;
  std::vector<int> checked;  // the fields checked, in order
  FieldMove BeforeField(EntryForm& f, int i, int arrived) override {
    return before ? before(f, i, arrived) : FieldMove::Next();
  }
  bool CheckField(EntryForm& f, int i) override {
    checked.push_back(i);
    return check ? check(f, i) : true;
  }
  FieldMove OnKey(EntryForm& f, int i, int key) override { return onKey ? onKey(f, i, key) : FieldMove::Next(); }
};

class EntryFormTest : public ::testing::Test {
 protected:
  void SetUp() override {
    lib::InitWindowSystem(1);
    payroll::testing::FrameAs(1, 1);
  }
  // Four fields: typed text, a choice, hidden, typed text.
  EntryForm Form(screens::EntryFormLayout layout = {}) {
    EntryForm form(std::move(layout));
    EntryField text;
    text.row = 5, text.column = 20, text.length = 4, text.label = "NAME";
    form.Add(text);
    EntryField choice;
    choice.row = 6, choice.column = 20, choice.length = 3, choice.letter = 'C', choice.label = "KIND";
    choice.options = {"ONE", "TWO"};
    form.Add(choice);
    EntryField hidden;
    hidden.row = 7, hidden.column = 20, hidden.length = 5, hidden.letter = 'O', hidden.label = "SECRET";
    form.Add(hidden);
    EntryField last = text;
    last.row = 8, last.label = "LAST", last.labelColumn = 3;
    form.Add(last);
    return form;
  }
  screens::EntryFormResult Edit(EntryForm& form, Hooks& hooks, const std::string& script) {
    h.Keys(script);
    form.Draw(hooks);
    return form.Edit(hooks);
  }

  payroll::testing::ScriptConsole h;
};

TEST_F(EntryFormTest, DrawsLabelsFramesAndValues) {
  EntryForm form = Form();
  form.Value(1) = "ABCD";
  form.Value(2) = "2";
  Hooks hooks;
  form.Draw(hooks);
  const auto& s = h.screen();
  EXPECT_EQ(Cells(s, 5, 7, 18), "NAME        [ABCD]");
  EXPECT_EQ(Cells(s, 6, 7, 17), "KIND        <TWO>");
  EXPECT_EQ(Cells(s, 7, 7, 19), "SECRET      <*****>");
  EXPECT_EQ(Cells(s, 8, 3, 4), "LAST");
  EXPECT_EQ(Attr(s, 5, 7), 0x0C);   // labels and frames 12 on 0
  EXPECT_EQ(Attr(s, 5, 19), 0x0C);
  EXPECT_EQ(Attr(s, 5, 20), 0x07);  // values 7 on 0
}

TEST_F(EntryFormTest, InitialValuesByKind) {
  EntryForm form;
  for (int kind : {lib::field_kind::kDigits, lib::field_kind::kDecimalNumber, lib::field_kind::kText}) {
    EntryField f;
    f.row = 5, f.column = 10, f.kind = kind;
    f.length = kind == lib::field_kind::kDecimalNumber ? 72 : 10;
    form.Add(f);
  }
  EXPECT_EQ(form.Value(1), "DD-MM-YYYY");
  EXPECT_EQ(form.Value(2), "      0.00");
  EXPECT_EQ(form.Value(3), std::string(10, ' '));
}

TEST_F(EntryFormTest, KeyLoop) {
  struct Case {
    const char* name;
    const char* keys;
    bool save;
    int endKey;
    const char* first;  // field 1 afterwards
    const char* kind;   // field 2 afterwards
  } cases[] = {
      {"Esc first writes nothing", "{Esc}", false, 27, "    ", "   "},
      {"Enter through all", "{Enter} {Right} {Enter} {Enter}", true, 13, "    ", "2"},
      // Up from the last field passes the hidden one back to the choice.
      {"Up passes a hidden field", "{Enter} {Enter} {Up} {Right} {Enter} {Enter}", true, 13, "    ", "2"},
      {"Up on field 1 stays", "{Up} \"X\" {Enter} {Enter} {Enter}", true, 13, "X   ", "1"},
      {"Esc, go on editing", "\"X\" {Esc} {Left} {Enter} {Enter} {Enter} {Enter}", true, 13, "X   ", "1"},
      {"Esc, do not save", "\"X\" {Esc} {Right} {Enter}", false, 27, "X   ", "   "},
      {"Esc, save", "\"X\" {Esc} {Enter}", true, 27, "X   ", "   "},
      {"F1 is no change", "{F1} {Esc}", false, 27, "    ", "   "},
  };
  for (const Case& c : cases) {
    EntryForm form = Form();
    Hooks hooks;
    const screens::EntryFormResult r = Edit(form, hooks, c.keys);
    EXPECT_EQ(r.save, c.save) << c.name;
    EXPECT_EQ(r.key, c.endKey) << c.name;
    EXPECT_EQ(form.Value(1), c.first) << c.name;
    EXPECT_EQ(form.Value(2), c.kind) << c.name;
  }
}

TEST_F(EntryFormTest, AChoiceNeverReachedShowsBlanksAndACodeNotListedShowsItself) {
  EntryForm form;
  EntryField choice;
  choice.row = 5, choice.column = 20, choice.length = 1, choice.letter = 'C', choice.label = "KIND";
  choice.options = {"ONE", "TWO"};
  choice.coding = ChoiceCoding{0, false, 1};
  form.Add(choice);
  EntryField code = choice;
  code.row = 6, code.label = "CODE", code.options = {"01", "02"}, code.coding = ChoiceCoding{1, false, 1, true};
  code.escape = screens::EscapeRule::EndAtOnce;
  form.Add(code);
  form.Value(2) = "77";
  Hooks hooks;
  form.Draw(hooks);
  EXPECT_EQ(Cells(h.screen(), 5, 19, 5), "<   >");
  EXPECT_EQ(Cells(h.screen(), 6, 19, 4), "<77>");
  // Esc on the unmoved choice keeps it blank; the code's own Esc rule ends
  // at once, without the save question.
  auto r = Edit(form, hooks, "{Esc}");
  EXPECT_EQ(form.Value(1), " ");
  EXPECT_FALSE(r.save);
  r = Edit(form, hooks, "{Enter} {Right} {Esc}");
  EXPECT_EQ(form.Value(1), "1");
  EXPECT_EQ(form.Value(2), "02");
  EXPECT_FALSE(r.save);
  EXPECT_EQ(r.key, 27);
}

TEST_F(EntryFormTest, ValuesLeftUnsavedByAGivenUpSaveMakeEscAsk) {
  EntryForm form = Form();
  Hooks hooks;
  h.Keys("{Esc} {Enter}");  // Esc asks at once; save
  form.Draw(hooks);
  const auto r = form.Edit(hooks, 1, true);
  EXPECT_TRUE(r.save);
  EXPECT_EQ(r.key, 27);
}

TEST_F(EntryFormTest, AFailedCheckKeepsTheFieldAndAnUncheckedValueIsCheckedBeforeSaving) {
  EntryForm form = Form();
  Hooks hooks;
  // Field 1 takes no "X".
  hooks.check = [](EntryForm& f, int i) { return i != 1 || f.Value(1)[0] != 'X'; };
  // "X" and Enter keep the cursor on field 1; "Y" passes. Typed again and
  // left with Esc and save, the value is checked before the save, which
  // sends the cursor back; "Z" is saved.
  const auto r = Edit(form, hooks,
                      "\"X\" {Enter} {Home} \"Y\" {Enter} {Up} {Home} \"X\" {Esc} {Enter} {Home} \"Z\" {Esc} {Enter}");
  EXPECT_TRUE(r.save);
  EXPECT_EQ(r.key, 27);
  EXPECT_EQ(form.Value(1), "Z   ");
  EXPECT_EQ(hooks.checked, (std::vector<int>{1, 1, 2, 1, 1}));
}

TEST_F(EntryFormTest, HooksMoveTheCursorAndFinish) {
  EntryForm form = Form();
  Hooks hooks;
  std::vector<int> visited;
  hooks.before = [&](EntryForm&, int i, int) {
    visited.push_back(i);
    return i == 2 ? FieldMove::GoTo(4) : FieldMove::Next();  // the choice is passed over
  };
  hooks.onKey = [](EntryForm&, int i, int key) {
    if (key == payroll::platform::keys::kExtendedBase + payroll::platform::keys::F(8)) return FieldMove::Finish();
    return i == 4 ? FieldMove::Stay() : FieldMove::Next();
  };
  const auto r = Edit(form, hooks, "{Enter} {Enter} {F8}");
  EXPECT_TRUE(r.save);
  EXPECT_EQ(visited, (std::vector<int>{1, 2, 4, 4}));
}

TEST_F(EntryFormTest, AHiddenFirstFieldIsPassedForwardEvenAfterUp) {
  EntryForm form;
  EntryField hidden;
  hidden.row = 5, hidden.column = 20, hidden.length = 3, hidden.letter = 'X';
  form.Add(hidden);
  EntryField text = hidden;
  text.row = 6, text.letter = 'k';
  form.Add(text);
  Hooks hooks;
  const auto r = Edit(form, hooks, "{Up} \"Q\" {Enter}");
  EXPECT_TRUE(r.save);
  EXPECT_EQ(form.Value(2), "Q  ");
}

TEST_F(EntryFormTest, EscEndsAtOnceWhereTheScreenSaysSo) {
  screens::EntryFormLayout layout;
  layout.escape = screens::EscapeRule::EndAtOnce;
  EntryForm form = Form(layout);
  Hooks hooks;
  const auto r = Edit(form, hooks, "\"X\" {Enter} {Esc}");
  EXPECT_FALSE(r.save);
  EXPECT_EQ(r.key, 27);
  EXPECT_EQ(form.Value(1), "X   ");  // the values stay as typed
}

}  // namespace
