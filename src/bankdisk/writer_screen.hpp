// The input screen of a bank writer: the company's data of the transfer
// (company code, credit date, name, ...) asked once, at the writer's first
// call, on the suite's one entry-form engine (screens::EntryForm).
//
// Field i (from 1) has its label at row 10 + i, 30 columns left of the
// value column, and its value in "[" "]" from the value column. A value
// starts as blanks of its width, as a fixed text, as today's Christian-era
// date from the clock ("DD-MM-YYYY", a date field of kind 12, whatever the
// working date is) or, when "P!Comp.DAT" holds a record in use, as the
// first characters of the company's code or English name, blank-padded.
//
// Keys: Esc ends the screen at once, the values as they are. A value with
// a blank in a field that may not hold one is refused with a beep; then the
// writer's own check runs. A refused value is edited again; Up goes to the
// field before; the two combine (NextWriterField). After the last field the
// screen ends, or, for a screen with a choice, the choice follows (Left and
// Right between its texts, the first one current): the key that ends it is
// the screen's key, so Esc there is Esc of the screen. Esc on a field ends
// the screen without the choice.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "lib/field_editor.hpp"
#include "screens/entry_form.hpp"

namespace payroll::bankdisk {

enum class Initial {
  Blanks,       // blanks of the width
  Fixed,        // the field's fixed text
  Today,        // today's date, Christian era, "DD-MM-YYYY"
  CompanyCode,  // the first characters of CompanyCode (blanks without a record)
  CompanyName,  // the first characters of CompanyNameEnglish
};

struct WriterField {
  std::string label;  // TIS-620, byte for byte as the format gives it
  int width = 0;
  int kind = 2;       // EditField's type: 2 a code, 12 a date, 10 a digits date, 0 free text
  Initial initial = Initial::Blanks;
  std::string fixed;  // Initial::Fixed
  bool blanksAllowed = false;
};

// A choice between texts after the fields (lib::ChooseOption).
struct WriterChoice {
  int row = 0, column = 0;
  std::vector<std::string> items;  // TIS-620
};

struct WriterScreen {
  int valueColumn = 40;
  std::vector<WriterField> fields;  // 1 to 5
  // The writer's own check of field i, after the blank rule: false refuses
  // the value (the check beeps or not itself). It may change the value and
  // show the field again (form.DrawField(i)).
  std::function<bool(screens::EntryForm& form, int i)> check;
  std::optional<WriterChoice> choice;
};

struct WriterValues {
  std::vector<std::string> values;  // field i at [i - 1]
  int key = 0;                      // the key that ended the screen
  int chosen = 0;                   // the choice's text (from 1); 0: none was made
  bool Escaped() const { return key == 27; }
  const std::string& operator[](int i) const { return values[static_cast<std::size_t>(i - 1)]; }
};

// The field after field i was left: the next one; with Up the one before;
// refused, the same one again; refused and Up, two before. Never before 1;
// past the last field the screen ends.
int NextWriterField(int field, bool refused, bool up);

// Shows the screen and edits it. "P!Comp.DAT" of the master folder is read
// on fileNumber + 10 (a missing file gives no defaults and is not made).
WriterValues RunWriterScreen(const WriterScreen& screen, const std::string& masterFolder, int fileNumber);

}  // namespace payroll::bankdisk
