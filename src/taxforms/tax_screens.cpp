/*
 * Holds the screens of the tax media export and printouts: titles, instructions, the withholder
 * form, the questions before a file is replaced or paper is used, and the list of employees left
 * out. The questions return true to go on and false to stop, and the form fills its header only
 * when it is not left with Esc. LeftOutList gathers its texts during the walk and draws them in
 * one box when Show is called. Colours are set back to 7 on 0 after coloured text, since later
 * plain prints rely on the current colour.
 */
#include "taxforms/tax_screens.hpp"

#include <algorithm>
#include <utility>

#include "frame/program_frame.hpp"
#include "lib/module_screen.hpp"
#include "lib/widgets.hpp"
#include "lib/windows.hpp"
#include "platform/console.hpp"
#include "platform/files.hpp"
#include "platform/keys.hpp"
#include "platform/paths.hpp"
#include "platform/settings.hpp"
#include "screens/entry_form.hpp"
#include "text/basic.hpp"
#include "text/tis620.hpp"

namespace payroll::taxforms {

namespace {

using platform::Locate;
using platform::Print;

void PrintAt(int row, int column, std::string_view text) {
  Locate(row, column);
  Print(text);
}
void PrintIn(int row, int column, int foreground, int background, std::string_view text) {
  lib::SetScreenColor(foreground, background);
  PrintAt(row, column, text);
  lib::SetScreenColor(7, 0);
}
void Blank(int row, int column, int width) { PrintAt(row, column, std::string(static_cast<std::size_t>(width), ' ')); }

constexpr auto kPressAnyKey = "กดคีย์ใดๆ เพื่อทำงานต่อ"_tis;

// The withholder's form: its checks on the engine.
class WithholderPage : public screens::EntryFormPage {
 public:
  bool CheckField(screens::EntryForm& form, int i) override {
    // Fields 1 to 3 are the tax number, the branch and the payment date, in the order
    // EditWithholderHeader adds them; a blank in one is refused with a beep. The period and the
    // tax rate may hold blanks. Reordering the form means changing this limit.
    if (i <= 3 && form.Value(i).find(' ') != std::string::npos) {
      platform::CurrentConsole().Beep();
      return false;
    }
    return true;
  }
};

}  // namespace

void ShowExportTitle(TaxFileKind kind) {
  switch (kind) {
    case TaxFileKind::Pnd1:
      PrintAt(4, 22, "    นำข้อมูล ภ.ง.ด. 1 ลงแผ่น Disk  "_tis);
      break;
    case TaxFileKind::Pnd1K:
      PrintAt(4, 22, "    นำข้อมูล ภ.ง.ด. 1ก ลงแผ่น Disk  "_tis);
      break;
    case TaxFileKind::Pnd91:
      PrintAt(4, 22, "    นำข้อมูล ภ.ง.ด. 91 ลงแผ่น Disk "_tis);
      break;
  }
}

void ShowExportInstructions(TaxFileKind kind) {
  // The two PND 1 kinds share one set of instructions, as both are written to pnd1.txt.
  const bool pnd91 = kind == TaxFileKind::Pnd91;
  lib::ClearWindow(7, 3, 20, 78);
  PrintAt(7, 9, "ข้อแนะนำการใช้(หลังจาก save ข้อมูลเรียบร้อย)"_tis);
  PrintAt(8, 4, "      1.ดูในแผ่นที่ save ว่าได้ file ที่ถูกต้องหรือไม่"_tis);
  PrintAt(9, 4, pnd91 ? "        **ต้องได้ชื่อ file ดังนี้ pnd91.txt"_tis.view() : "        **ต้องได้ชื่อ file ดังนี้ pnd1.txt"_tis.view());
  PrintAt(10, 4, "      2.นำแผ่น diskket ใส่ใน drive ที่เลือก"_tis);
  if (pnd91) {
    PrintAt(11, 4, "      3.เข้า Website ของสรรพากร "_tis.str() + platform::CurrentSettings().Text("tax_web_site") + " ");
    PrintAt(12, 4, "        เข้าหัวข้อยื่นแบบผ่านอินเทอร์เน็ต"_tis);
    PrintAt(13, 4, "      4.เข้าขั้นตอนการยื่นแบบ ภ.ง.ด. 91 กรณีนายจ้างยื่นแบบแทน"_tis);
  } else {
    PrintAt(11, 4, "      3.ทำการเปิดโปรแกรมบันทึกข้อมูล ภ.ง.ด. 1,1ก สำหรับการยื่นแบบด้วยสื่อ"_tis);
    PrintAt(12, 4, "        Version 2.0X ที่ได้รับของกรมสรรพากร"_tis);
    PrintAt(13, 4, "      4.เลือกหัวข้อนำข้อมูล IMPORT เข้าระบบเพื่อตรวจสอบ"_tis);
  }
  PrintAt(14, 4, "      5.ทำตามขั้นตอนที่กรมสรรพากรกำหนด"_tis);
  PrintAt(15, 4, "      6.เมื่อโปรแกรมตรวจสอบข้อมูลถูกต้องแล้ว ผู้ใช้จึงสามารถนำส่งได้"_tis);
  PrintIn(17, 9, 15, 0,
          pnd91 ? "**บริษัทฯ ใดที่ต้องการส่ง ภ.ง.ด.91 ด้วยสื่อ กรุณาติดต่อกับทาง"_tis.view()
                : "**บริษัทฯ ใดที่ต้องการส่ง ภ.ง.ด.1,1ก ด้วยสื่อ กรุณาติดต่อกับทาง"_tis.view());
  PrintIn(18, 9, 15, 0, "สำนักงานเขตสรรพากรของท่าน เพื่อทำการ Register ก่อนนำส่ง **"_tis);
  PrintIn(20, 30, 7, 0, kPressAnyKey);
  (void)platform::CurrentConsole().ReadKey();
}

bool EditWithholderHeader(WithholderHeader& header, std::string_view workDate) {
  for (int row : {13, 14, 15, 16, 17, 18, 20}) Blank(row, 3, 70);
  screens::EntryFormLayout layout;
  layout.labelColumn = 5;
  layout.escape = screens::EscapeRule::EndAtOnce;
  screens::EntryForm form(layout);
  // Adds one field and its starting value. The order of the calls fixes the field numbers used by
  // CheckField and by the reading of the values below.
  const auto field = [&](int row, int length, int kind, std::string label, std::string value) {
    screens::EntryField f;
    f.row = row;
    f.column = 40;
    f.length = length;
    f.kind = kind;
    f.label = std::move(label);
    const int i = form.Add(std::move(f));
    form.Value(i) = std::move(value);
  };
  // Starting with zeros rather than blanks lets an untouched number pass CheckField; the tax rate
  // can start blank because that check skips it.
  field(8, 10, 2, "เลขภาษีผู้หัก"_tis, std::string(10, '0'));
  // The branch is four characters, in the form as in the line.
  field(9, 4, 2, "ลำดับที่สาขา"_tis, std::string(4, '0'));
  field(10, 10, 11, "วันที่จ่าย (dd-mm-yyyy)"_tis, std::string(workDate));
  // The last seven characters of a "DD-MM-YYYY" working date are its "MM-YYYY", offered as the
  // period.
  field(11, 7, 1, "งวดประจำเดือน/ปี (mm-yyyy)"_tis, text::Right(workDate, 7));
  field(12, 3, 1, "อัตราภาษี"_tis, std::string(3, ' '));
  lib::ClearWindow(7, 2, 13, 78);
  lib::DrawFrame(5, 0, 13, 79, 1, 0x70);
  WithholderPage page;
  form.Draw(page);
  const screens::EntryFormResult result = form.Edit(page);
  // Esc returns before the assignment, so the caller's header keeps its former values.
  if (result.key == platform::keys::kEsc) return false;
  // The values are matched to the members by position, so this order must follow the declaration
  // of WithholderHeader.
  header = {form.Value(1), form.Value(2), form.Value(3), form.Value(4), form.Value(5)};
  return true;
}

bool MayReplaceTaxFile(const std::string& dosPath, std::string_view fileName) {
  // A drive that is not ready is said, and may be tried again, before the
  // look: a diskette put in at the retry is looked at like any other, so
  // that its file is never replaced unasked.
  frame::Require(platform::Guarded("open", dosPath, [&] { return platform::MapPath(dosPath).error; }));
  if (!platform::FileExists(dosPath)) return true;
  // Looked at read only: nothing is created. A file that cannot be read
  // counts as holding data, so that it is never replaced unasked.
  auto& files = platform::CurrentFiles();
  // A file number apart from those the run uses, so that the look disturbs none of its open files.
  constexpr int kTest = 100;
  bool holdsData = true;
  // A result of 0 means the file was opened. Only then can holdsData become false, for a file of
  // length 0, which is replaced without a question.
  if (files.TryOpen(kTest, dosPath, platform::FileMode::ReadOnly, 10) == 0) {
    holdsData = files.Length(kTest) > 0;
    files.Close(kTest);
  }
  if (!holdsData) return true;
  lib::ClearWindow(7, 3, 12, 78);
  lib::DrawFrame(7, 10, 11, 70, 1, 0x70);
  PrintIn(10, 20, 10, 0, " พบข้อผิดพลาด มี "_tis.str() + std::string(fileName) + " อยู่ต้องการบันทึกกด Y "_tis.str());
  int position = 0;
  std::string key;
  lib::WaitForKeyIn("YN", position, key);
  // The position is that of the key within "YN", so 1 is Y and anything else keeps the existing
  // file.
  if (position != 1) return false;
  platform::CurrentConsole().Play("cdefgab>c");
  lib::SetScreenColor(7, 0);
  return true;
}

bool AskForPaper() {
  auto& console = platform::CurrentConsole();
  for (;;) {
    console.Beep();
    Blank(22, 6, 70);
    PrintIn(22, 20, 15, 0, "        นำกระดาษใส่เครื่องพิมพ์ (กด Y/N)  "_tis);
    const platform::Key key = console.ReadKey();
    Blank(22, 6, 70);
    console.Beep();
    // Extended keys are passed over before their character is looked at, and the question is asked
    // again, as it is after any key other than Y, N or Esc.
    if (key.IsExtended()) continue;
    if (key.ch == 'Y' || key.ch == 'y') return true;
    if (key.ch == 'N' || key.ch == 'n' || key.ch == platform::keys::kEsc) return false;
  }
}

void ShowTaxNotDefined() {
  platform::CurrentConsole().Beep();
  PrintAt(1, 1, "ยังไม่ได้กำหนดภาษี"_tis);
  (void)platform::CurrentConsole().ReadKey();
}

void LeftOutList::AddText(std::string text) {
  // The count goes on rising after the stored texts reach kShown, so Show can tell how many are
  // not listed.
  ++count_;
  if (shown_.size() < kShown) shown_.push_back(std::move(text));
}
void LeftOutList::AddCode(std::string_view code) { AddText(std::string(text::RTrim(code))); }
// An entry that could not be tied to an employee has no code to show, so its place in the list
// stands in, as "#12".
void LeftOutList::AddEntry(long position) { AddText("#" + std::to_string(position)); }

std::string IncompleteTitle(bool printRun, int languageFlag) {
  // Any flag other than 0 selects English here and in MoreText.
  if (languageFlag != 0) return printRun ? "INCOMPLETE: NOT PRINTED" : "INCOMPLETE: NOT IN THE FILE";
  return printRun ? "ไม่ครบ: รายชื่อที่ไม่ได้พิมพ์"_tis.str() : "ไม่ครบ: รายชื่อที่ไม่ได้นำลงแฟ้ม"_tis.str();
}

std::string MoreText(long more, int languageFlag) {
  if (languageFlag != 0) return "AND " + std::to_string(more) + " MORE";
  return "และอีก "_tis.str() + std::to_string(more) + " รายการ"_tis.str();
}

void LeftOutList::Show(bool printRun, int languageFlag) const {
  if (count_ == 0) return;
  constexpr int kTop = 7, kLeft = 5, kBottom = 18, kRight = 76;
  constexpr int kPerRow = 6, kCell = 11;
  // The box is handled in pairs: "I" here and "O" after the key press must be given the same
  // corners.
  lib::SaveRestoreScreenBox(kTop, kLeft, kBottom, kRight, "I");
  PrintIn(kTop + 2, kLeft + 3, 15, 4, " " + IncompleteTitle(printRun, languageFlag) + " ");
  // When the codes do not all fit, the last place goes to the count of
  // the rest.
  const long all = count_;
  // With kShown + 3 left out, kShown - 1 are listed and the closing text counts the other 4. With
  // exactly kShown, all are listed and no such text appears.
  const std::size_t listed = all > static_cast<long>(kShown) ? kShown - 1 : shown_.size();
  lib::SetScreenColor(15, 0);
  // Places fill row by row: k = 8 lands on row 12, column 30. Rows 11 to 16 hold 36 texts before
  // the closing row 17, so a kShown above 36 would run into it, and a text longer than 10
  // characters would touch its neighbour.
  for (std::size_t k = 0; k < listed; ++k)
    PrintAt(kTop + 4 + static_cast<int>(k) / kPerRow, kLeft + 3 + (static_cast<int>(k) % kPerRow) * kCell, shown_[k]);
  if (all > static_cast<long>(listed)) PrintAt(kBottom - 1, kLeft + 3, MoreText(all - static_cast<long>(listed), languageFlag));
  PrintAt(kBottom - 1, kRight - 26, languageFlag != 0 ? std::string("PRESS ANY KEY") : std::string(kPressAnyKey));
  lib::SetScreenColor(7, 0);
  (void)platform::CurrentConsole().ReadKey();
  lib::SaveRestoreScreenBox(kTop, kLeft, kBottom, kRight, "O");
}

}  // namespace payroll::taxforms
