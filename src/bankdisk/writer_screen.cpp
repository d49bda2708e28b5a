/*
 * Turns a bank writer's list of field descriptions into an entry form, gives each field its
 * starting value, lets the user edit them and returns the values with the key that ended the
 * screen. The company record is read and its file closed before the first field is built, so
 * nothing stays open during the editing. While the form runs it calls back into a page object,
 * which judges each value and picks the field to go to next.
 */
#include "bankdisk/writer_screen.hpp"

#include <algorithm>

#include "lib/widgets.hpp"
#include "platform/clock.hpp"
#include "platform/console.hpp"
#include "platform/files.hpp"
#include "platform/keys.hpp"
#include "records/bank_run_records.hpp"
#include "text/basic.hpp"

namespace payroll::bankdisk {

namespace {

constexpr int kUp = platform::keys::kUp;
constexpr int kLabelOffset = 30;
constexpr int kCompanyFileOffset = 10;

std::string TodayChristian() {
  const platform::CivilDate d = platform::CurrentClock().Today();
  return text::ZeroPad(d.day, 2) + "-" + text::ZeroPad(d.month, 2) + "-" + text::ZeroPad(d.year, 4);
}

// The company record when "P!Comp.DAT" holds one in use.
std::optional<records::CompanyRecord> ReadCompany(const std::string& masterFolder, int fileNumber) {
  const std::string path = masterFolder + records::CompanyRecord::kFileName;
  // Tested before the open, so a missing file ends here as "no company" and the fields fall back
  // to blanks.
  if (!platform::FileExists(path)) return std::nullopt;
  auto& files = platform::CurrentFiles();
  std::optional<records::CompanyRecord> company;
  if (platform::Ok(files.Open(fileNumber, path, platform::FileMode::ReadOnly, records::CompanyRecord::kLength))) {
    std::string bytes;
    if (platform::Ok(files.Get(fileNumber, 1, bytes))) {
      auto r = records::Decode<records::CompanyRecord>(bytes);
      if (r.InUse[0] == '*') company = r;
    }
  }
  // Reached after a failed open or read as well, so the number is free again on every path past
  // the open.
  files.Close(fileNumber);
  return company;
}

// Exactly width bytes: a longer text loses its end, a shorter one gets blanks. With width 4,
// "ABCDEF" gives "ABCD" and "AB" gives "AB" and two blanks.
std::string Fitted(std::string_view text, int width) {
  return text::PadRight(text.substr(0, std::min<std::size_t>(text.size(), static_cast<std::size_t>(width))),
                        static_cast<std::size_t>(width));
}

// Keeps only a reference to the screen description, which must outlive the page.
class WriterScreenPage : public screens::EntryFormPage {
 public:
  WriterScreenPage(const WriterScreen& screen) : screen_(screen) {}

  bool CheckField(screens::EntryForm& form, int i) override {
    const WriterField& f = screen_.fields[static_cast<std::size_t>(i - 1)];
    // The padding counts too: a 3-letter code in a field of width 5 still holds two blanks and is
    // refused. The writer's check can therefore rely on a value without spaces here.
    if (!f.blanksAllowed && form.Value(i).find(' ') != std::string::npos) {
      platform::CurrentConsole().Beep();
      return false;
    }
    return !screen_.check || screen_.check(form, i);
  }
  screens::FieldMove OnRefused(screens::EntryForm&, int i, int key) override {
    return screens::FieldMove::GoTo(NextWriterField(i, true, key == kUp));
  }
  screens::FieldMove OnKey(screens::EntryForm&, int i, int key) override {
    return screens::FieldMove::GoTo(NextWriterField(i, false, key == kUp));
  }

 private:
  const WriterScreen& screen_;
};

}  // namespace

int NextWriterField(int field, bool refused, bool up) {
  // From field 3: accepted gives 4, accepted with Up 2, refused 3, refused with Up 1. From field
  // 1, Up gives 0, which the next line raises to 1.
  const int next = field + 1 - (refused ? 1 : 0) - (up ? 2 : 0);
  return std::max(next, 1);
}

WriterValues RunWriterScreen(const WriterScreen& screen, const std::string& masterFolder, int fileNumber) {
  screens::EntryFormLayout layout;
  layout.labels = {15, 0};
  layout.values = {15, 0};
  layout.escape = screens::EscapeRule::EndAtOnce;
  layout.help = screens::HelpKeyRule::LikeOthers;
  screens::EntryForm form(layout);
  const auto company = ReadCompany(masterFolder, fileNumber + kCompanyFileOffset);
  for (std::size_t k = 0; k < screen.fields.size(); ++k) {
    const WriterField& f = screen.fields[k];
    screens::EntryField e;
    e.row = 11 + static_cast<int>(k);
    e.column = screen.valueColumn;
    e.labelColumn = screen.valueColumn - kLabelOffset;
    e.length = f.width;
    e.kind = f.kind;
    e.label = f.label;
    const int i = form.Add(e);
    std::string& value = form.Value(i);
    switch (f.initial) {
      case Initial::Blanks:
        value = std::string(static_cast<std::size_t>(f.width), ' ');
        break;
      case Initial::Fixed:
        value = Fitted(f.fixed, f.width);
        break;
      case Initial::Today:
        value = Fitted(TodayChristian(), f.width);
        break;
      case Initial::CompanyCode:
      case Initial::CompanyName:
        value = std::string(static_cast<std::size_t>(f.width), ' ');
        if (company)
          value = Fitted(f.initial == Initial::CompanyCode ? company->CompanyCode.view()
                                                           : company->CompanyNameEnglish.view(),
                         f.width);
        break;
    }
  }
  WriterScreenPage page(screen);
  form.Draw(page);
  const screens::EntryFormResult r = form.Edit(page);
  WriterValues out;
  for (int i = 1; i <= form.Count(); ++i) out.values.push_back(form.Value(i));
  out.key = r.key;
  // After Esc on a field chosen stays 0. Otherwise the choice overwrites the form's key, so
  // Escaped() can still become true once all fields were accepted.
  if (screen.choice && !out.Escaped()) {
    int moved = 0;
    const WriterChoice& c = *screen.choice;
    out.chosen = lib::ChooseOption(c.items, static_cast<int>(c.items.size()), 1, c.row, c.column, out.key, moved);
  }
  return out;
}

}  // namespace payroll::bankdisk
