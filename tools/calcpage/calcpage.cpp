// calcpage: runs one pay rule for one employee and shows what it explains,
// prints and stores, for developers looking into a rule or a customer's
// figures.
//
//   calcpage COMPANY CODE RULE [ARGS] [OPTIONS]
//
// COMPANY is a company folder (PROG, MASTER and a period folder, as
// mkcompany builds it); CODE an employee code. The rule runs on a private
// copy of the company, which is removed at the end: the company itself is
// never written. The period record is prepared first, as the calculation
// does, unless the rule is the preparation itself; the provident fund,
// social security and the tax rules run after the items the calculation
// computes before them (without pages), so that their bases hold the
// period's amounts.
//
// RULE:
//   prepare                              the preparation of the period record
//   wage [current|old]                   the wage, or one of its parts
//   overtime 1|1.5|2|3 [current|old]     one overtime rate, or one part
//   items income|deduction regular|irregular      a group, with its list
//   item income|deduction regular|irregular K     item K of a group
//   loan                                 the loan repayment
//   base KIND [current|old]              a calculation base and its formula
//   brackets INCOME                      the tax of a year's net income
//   fund                                 the provident fund
//   socsec                               social security
//   income 1|2                           the annual income projection of a pass
//   annualtax 1|2                        the annual tax of a pass (after its projection)
//   tax                                  the withholding tax, with its explanation screen
//   contribution AMOUNT                  the company-contribution pop-up
//   totals KIND A1 A2 A3                 the income-totals pop-up
//
// OPTIONS:
//   --print           the pages are printed too; the printer's bytes are shown
//   --quiet           no page is shown (the view flag off)
//   --adjust          adjust mode (the list and the pop-ups take typed amounts)
//   --keys SCRIPT     the keys of the run (as PAYROLL_KEYS; default: Enter at
//                     every key wait, Esc for the tax)
//   --terminal        on this terminal instead of headless, to try the
//                     screens by hand (no windows are printed)
//   --period FOLDER   the period folder (default: the only Y????M?? folder)
//   --date DATE       the working date DD-MM-YYYY (default: the pay month's last day)
//   --english         English texts
//   --status N        the employment status the tax rules are given (11: leaves
//                     this month and is still paid; default 0)
//
// Output (UTF-8): each page's lines, numbered; each window as its cells; the
// printer's bytes; the result; the fields the rule stored, before and after.
// Exit status: 0 done, 1 refused or failed, 2 usage.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "calc/explanation_screen.hpp"
#include "frame/program_frame.hpp"
#include "lib/index.hpp"
#include "lib/satang.hpp"
#include "lib/windows.hpp"
#include "pay/annual_income.hpp"
#include "pay/annual_tax.hpp"
#include "pay/calculation_base.hpp"
#include "pay/overtime.hpp"
#include "pay/pay_items.hpp"
#include "pay/period_amounts.hpp"
#include "pay/provident_fund.hpp"
#include "pay/social_security.hpp"
#include "pay/tax_brackets.hpp"
#include "pay/wage.hpp"
#include "pay/withholding_tax.hpp"
#include "platform/files.hpp"
#include "platform/glyphs.hpp"
#include "platform/headless.hpp"
#include "platform/paths.hpp"
#include "platform/process.hpp"
#include "platform/settings.hpp"
#include "records/codec.hpp"
#include "text/basic.hpp"
#include "text/tis620.hpp"

namespace {

namespace fs = std::filesystem;
using namespace payroll;

constexpr const char* kUsage =
    "usage: calcpage COMPANY CODE RULE [ARGS] [--print] [--quiet] [--adjust] [--keys SCRIPT]\n"
    "                [--terminal] [--period FOLDER] [--date DD-MM-YYYY] [--english] [--status N]\n"
    "RULE: prepare | wage [current|old] | overtime 1|1.5|2|3 [current|old]\n"
    "      | items income|deduction regular|irregular | item income|deduction regular|irregular K\n"
    "      | loan | base KIND [current|old] | brackets INCOME | fund | socsec\n"
    "      | income 1|2 | annualtax 1|2 | tax\n"
    "      | contribution AMOUNT | totals KIND A1 A2 A3\n";

constexpr int kPersonFile = 3;
constexpr int kFileBase = 11;
constexpr int kIndexFile = 200;

struct Options {
  std::string company, code, rule;
  std::vector<std::string> args;
  bool print = false, quiet = false, adjust = false, terminal = false, english = false;
  std::string keys, period, date;
  int status = 0;
};

// The report, written out once the screen has been given back (with
// --terminal the program draws on the terminal while it runs).
std::ostringstream report;

struct UsageError {
  std::string what;
};

std::string Utf8(std::string_view tis) { return text::TisToUtf8(tis); }

// A text as it is shown in the report: UTF-8, control bytes as \xNN.
std::string Shown(std::string_view tis) {
  std::string out;
  for (unsigned char c : tis) {
    if (c < 32 || c == 127) {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\x%02X", c);
      out += buf;
    } else {
      out += Utf8(std::string(1, static_cast<char>(c)));
    }
  }
  return out;
}

Options Parse(int argc, char** argv) {
  Options o;
  std::vector<std::string> plain;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    auto value = [&]() -> std::string {
      if (i + 1 >= argc) throw UsageError{a + " needs a value"};
      return argv[++i];
    };
    if (a == "--print") o.print = true;
    else if (a == "--quiet") o.quiet = true;
    else if (a == "--adjust") o.adjust = true;
    else if (a == "--terminal") o.terminal = true;
    else if (a == "--english") o.english = true;
    else if (a == "--keys") o.keys = value();
    else if (a == "--period") o.period = value();
    else if (a == "--date") o.date = value();
    else if (a == "--status") o.status = static_cast<int>(text::Val(value()));
    else if (a == "--help" || a == "-h") throw UsageError{};
    else if (a.rfind("--", 0) == 0) throw UsageError{"unknown option " + a};
    else plain.push_back(a);
  }
  if (plain.size() < 3) throw UsageError{"COMPANY, CODE and RULE are needed"};
  o.company = plain[0];
  o.code = plain[1];
  o.rule = plain[2];
  o.args.assign(plain.begin() + 3, plain.end());
  return o;
}

// The only folder of the company named like a period ("Y2547M05").
std::string PeriodFolderOf(const fs::path& company) {
  std::vector<std::string> found;
  for (const auto& e : fs::directory_iterator(company)) {
    const std::string n = e.path().filename().string();
    if (e.is_directory() && n.size() == 8 && (n[0] == 'Y' || n[0] == 'y') && (n[5] == 'M' || n[5] == 'm'))
      found.push_back(n);
  }
  if (found.size() != 1) throw UsageError{"the company has " + std::to_string(found.size()) +
                                          " period folders; name one with --period"};
  return found[0];
}

// The employee's record number, from the code index.
std::int32_t PersonNumberOf(const std::string& codeUtf8) {
  auto code = text::Utf8ToTis(codeUtf8);
  if (!code) throw UsageError{"the code has a character without a TIS-620 byte"};
  auto& files = platform::CurrentFiles();
  if (!platform::Ok(files.Open(kIndexFile, "..\\MASTER\\J!Record.INX", platform::FileMode::ReadOnly,
                               lib::IndexRecordLength(9))) ||
      !platform::Ok(files.Open(kIndexFile + 1, "..\\MASTER\\J!Record.DAT", platform::FileMode::ReadOnly, 4)))
    throw std::runtime_error("the code index cannot be opened");
  std::int32_t entry = 0;
  std::int16_t status = 0;
  lib::IndexOp(kIndexFile, lib::kIndexFind, text::PadRight(*code, 9), entry, status);
  std::string bytes;
  const bool read = status == lib::kIndexDone && platform::Ok(files.Get(kIndexFile + 1, entry, bytes));
  files.Close(kIndexFile);
  files.Close(kIndexFile + 1);
  if (!read) throw std::runtime_error("no employee with the code " + codeUtf8);
  return records::Decode<records::RecordNumberEntry>(bytes).PersonNumber;
}

// The fields of a record as "name = value" texts, arrays element by element.
struct FieldLister {
  std::vector<std::pair<std::string, std::string>> fields;
  template <class T>
  void operator()(const char* name, const T& f) {
    if constexpr (records::detail::IsArray<T>::value) {
      for (std::size_t i = 0; i < f.size(); ++i) {
        FieldLister inner;
        inner(name, f[i]);
        fields.emplace_back(std::string(name) + "[" + std::to_string(i + 1) + "]", inner.fields.at(0).second);
      }
    } else if constexpr (records::detail::IsFixed<T>::value) {
      fields.emplace_back(name, "\"" + Shown(f.str()) + "\"");
    } else if constexpr (std::is_same_v<T, float>) {
      fields.emplace_back(name, text::NumberTextSingle(f));
    } else {
      fields.emplace_back(name, text::NumberText(static_cast<double>(f)));
    }
  }
};

template <class R>
void ReportChanges(const char* file, const std::string& beforeBytes, const std::string& afterBytes, bool& any) {
  FieldLister before, after;
  const R was = records::Decode<R>(beforeBytes);
  const R is = records::Decode<R>(afterBytes);
  records::VisitFields(was, before);
  records::VisitFields(is, after);
  for (std::size_t i = 0; i < before.fields.size(); ++i) {
    if (before.fields[i].second == after.fields[i].second) continue;
    report << "  " << file << " " << before.fields[i].first << ": " << before.fields[i].second << " -> "
              << after.fields[i].second << "\n";
    any = true;
  }
}

std::string Record(const char* path, long k, int length) {
  std::string all;
  if (platform::TryReadWholeFile(path, all) != 0) return std::string(static_cast<std::size_t>(length), '\0');
  std::string rec = k >= 1 && static_cast<std::size_t>((k - 1) * length) < all.size()
                        ? all.substr(static_cast<std::size_t>((k - 1) * length), static_cast<std::size_t>(length))
                        : std::string();
  rec.resize(static_cast<std::size_t>(length), '\0');
  return rec;
}

// The pages shown and the windows they made.
class ReportingOutlet : public calc::ScreenExplanationOutlet {
 public:
  ReportingOutlet(int languageFlag, platform::HeadlessConsole* headless)
      : ScreenExplanationOutlet(languageFlag), headless_(headless) {}

  void Show(const pay::ExplanationPage& page, int margin) override {
    ++pages_;
    report << "--- page " << pages_ << ": \"" << Shown(page.Line(0)) << "\" (margin " << margin << ")\n";
    for (int i = 1; i <= pay::ExplanationPage::kLastLine; ++i)
      if (!page.Line(i).empty()) report << (i < 10 ? " " : "") << i << ": " << Shown(page.Line(i)) << "\n";
    if (page.DroppedWrites() > 0) report << "(" << page.DroppedWrites() << " lines outside the page dropped)\n";
    const int before = headless_ ? headless_->frames.Count() : 0;
    ScreenExplanationOutlet::Show(page, margin);
    if (!headless_) return;
    const calc::PageWindow w = calc::WindowOfPage(page, margin);
    const auto& frames = headless_->frames.Frames();
    if (!w.shown || static_cast<int>(frames.size()) <= before) return;
    report << "--- window " << pages_ << ": rows " << w.top << "-" << w.bottom << ", columns " << w.left << "-"
              << w.right << "\n";
    const platform::Screen& s = frames[static_cast<std::size_t>(before)].screen;
    for (int r = w.top; r <= w.bottom; ++r)
      report << platform::CellsText(s, r - 1, w.left - 1, w.right - w.left + 1) << "\n";
  }

  void RunTaxExplanation(pay::CalcRecordSet& set, pay::ExplanationSink& sink,
                         const pay::TaxExplanation& explanation) override {
    const int before = headless_ ? headless_->frames.Count() : 0;
    report << "--- the tax explanation: entries\n";
    for (int k = 1; k <= pay::TaxSummary::kEntries; ++k)
      if (!explanation.summary[k].empty()) report << "  " << k << ": " << Shown(explanation.summary[k]) << "\n";
    ScreenExplanationOutlet::RunTaxExplanation(set, sink, explanation);
    if (!headless_ || headless_->frames.Count() <= before) return;
    report << "--- the tax explanation screen\n";
    const platform::Screen& s = headless_->frames.Frames()[static_cast<std::size_t>(before)].screen;
    for (int r = 1; r <= 25; ++r) report << platform::CellsText(s, r - 1, 0, 80) << "\n";
  }

  void ShowInvalidTaxId() override {
    report << "--- the tax id is invalid: the box\n";
    ScreenExplanationOutlet::ShowInvalidTaxId();
  }

  void RunItemList(pay::CalcRecordSet& set, pay::ExplanationSink& sink, pay::PayItemList& list) override {
    const int before = headless_ ? headless_->frames.Count() : 0;
    ScreenExplanationOutlet::RunItemList(set, sink, list);
    if (!headless_ || headless_->frames.Count() <= before || list.items.empty()) return;
    const int top = 23 - static_cast<int>(list.items.size());
    report << "--- the list: rows " << top << "-23, columns 25-76\n";
    const platform::Screen& s = headless_->frames.Frames()[static_cast<std::size_t>(before)].screen;
    for (int r = top; r <= 23; ++r) report << platform::CellsText(s, r - 1, 24, 52) << "\n";
  }

 private:
  platform::HeadlessConsole* headless_;
  int pages_ = 0;
};

int PartOf(const std::vector<std::string>& args, std::size_t at) {
  if (args.size() <= at) return pay::kCurrentPart;
  if (args[at] == "current") return pay::kCurrentPart;
  if (args[at] == "old") return pay::kOldPart;
  throw UsageError{"a part is current or old"};
}

pay::ItemSide SideOf(const std::string& s) {
  if (s == "income") return pay::ItemSide::Income;
  if (s == "deduction") return pay::ItemSide::Deduction;
  throw UsageError{"income or deduction"};
}

records::ItemClass ClassOf(const std::string& s) {
  if (s == "regular") return records::ItemClass::Regular;
  if (s == "irregular") return records::ItemClass::Irregular;
  throw UsageError{"regular or irregular"};
}

double NumberOf(const std::vector<std::string>& args, std::size_t at, const char* what) {
  if (args.size() <= at) throw UsageError{std::string(what) + " is needed"};
  return text::Val(args[at]);
}

// A page that carries a pop-up's caption, for trying the pop-ups alone.
pay::ExplanationPage PopUpPage(bool contribution) {
  pay::ExplanationPage page;
  if (contribution) {
    page.SetLine(0, "<***กองทุนสำรองเลี้ยงชีพ***>  "_tis);
    page.SetLine(16, "บริษัท ออกเงินสมทบงวดนี้"_tis);
    page.SetLine(17, "  อัตราสมทบ      5 %"_tis);
    page.SetLine(18, "  ยอดเงินสมทบ  = "_tis);
  } else {
    page.SetLine(4, "รวมป.ค่าจ้าง"_tis);
    page.SetLine(5, "  เงินได้ประเภทค่าจ้าง ทั้งปี"_tis);
    page.SetLine(6, "  ยอดรวม     = "_tis);
    page.SetLine(9, "  เงินได้ประเภทรายปี"_tis);
    page.SetLine(10, "  ยอดรวม     = "_tis);
    page.SetLine(14, "รวมป.ครั้งคราว"_tis);
    page.SetLine(15, "  เงินได้ครั้งคราว"_tis);
    page.SetLine(16, "  ยอดรวม     = "_tis);
  }
  return page;
}

// The items the calculation computes before the rule, without pages: the
// wage, the four groups of items, overtime and the loan before the
// provident fund; the fund before social security; both before the tax.
void ComputeEarlierItems(pay::CalcRecordSet& set, const std::string& rule) {
  const bool fund = rule == "fund";
  const bool socsec = rule == "socsec";
  const bool tax = rule == "income" || rule == "annualtax" || rule == "tax";
  if (!fund && !socsec && !tax) return;
  pay::CalculateWage(set, 72, nullptr);
  for (auto side : {pay::ItemSide::Income, pay::ItemSide::Deduction})
    for (auto c : {records::ItemClass::Regular, records::ItemClass::Irregular})
      pay::CalculateIncomeDeductions(set, side, c, 72, nullptr);
  for (int rate : {1, 15, 2, 3}) pay::CalculateOvertime(set, rate, 72, nullptr);
  pay::CalculateLoanRepayment(set, 72, nullptr);
  if (socsec || tax) pay::CalculateProvidentFund(set, 72, nullptr);
  if (tax) pay::CalculateSocialSecurity(set, 72, nullptr);
}

int Run(const Options& o) {
  const fs::path source = fs::absolute(o.company);
  if (!fs::is_directory(source / "PROG") || !fs::is_directory(source / "MASTER"))
    throw UsageError{o.company + " is no company folder (PROG and MASTER)"};
  const std::string period = o.period.empty() ? PeriodFolderOf(source) : o.period;

  // The private copy, the program folder its current folder.
  std::string tmpl = (fs::temp_directory_path() / "calcpage-XXXXXX").string();
  if (!::mkdtemp(tmpl.data())) throw std::runtime_error("no temporary folder");
  const fs::path work = tmpl;
  struct Remove {
    fs::path p;
    ~Remove() {
      std::error_code ec;
      fs::current_path(fs::temp_directory_path(), ec);
      fs::remove_all(p, ec);
    }
  } remove{work};
  fs::copy(source, work / "company", fs::copy_options::recursive);
  fs::current_path(work / "company" / "PROG");
  platform::Settings settings;
  settings.LoadFile(platform::MatchEntry(".", "PAYROLL.INI"));
  settings.Set("printer", "..\\calcpage.prn");  // never the company's printer
  settings.Set("printer_command", "");
  platform::ResetCurrentSettings(settings);

  std::optional<platform::HeadlessConsole> headless;
  if (!o.terminal) {
    headless.emplace();
    if (o.keys.empty()) {
      // Enter at every key wait; the tax explanation, which Enter only
      // steps through, is left with Esc.
      const auto key = o.rule == "tax" ? platform::keys::Esc : platform::keys::Enter;
      for (int i = 0; i < 500; ++i) headless->keys.AddKey(key);
    } else {
      std::string error;
      auto keys = platform::ParseKeyScript(o.keys, &error);
      if (!keys) throw UsageError{"--keys: " + error};
      headless->keys.AddKeys(*keys);
    }
  }
  lib::InitWindowSystem(1);
  const int language = o.english ? 1 : 0;
  lib::CurrentFrame().LanguageFlag = static_cast<std::int16_t>(language);
  lib::CurrentFrame().DisplayMode = 1;

  const std::int32_t person = PersonNumberOf(o.code);
  pay::CalcContext ctx;
  ctx.periodFolder = "..\\" + period + "\\";
  const std::string payMonth = frame::PayMonthOfPeriodCode(period);
  ctx.workDate = o.date.empty() ? frame::LastDayOfPayMonth(payMonth) : o.date;
  ctx.roundingSetting = "0";
  ctx.languageFlag = language;
  pay::CalcRecordSet set(ctx);
  auto& files = platform::CurrentFiles();
  if (!platform::Ok(files.Open(kPersonFile, "..\\MASTER\\J!Person.DAT", platform::FileMode::Random, 150)))
    throw std::runtime_error("J!Person.DAT cannot be opened");
  pay::CalcOpen request;
  request.fileBase = kFileBase;
  request.personFile = kPersonFile;
  request.personNumber = person;
  const pay::OpenResult opened = set.Open(request);
  if (!opened.Opened()) {
    report << "refused: " << Utf8(opened.message) << "\n";
    return 1;
  }
  const auto& terms = set.terms();
  report << "employee " << o.code << " (record " << person << "): " << Utf8(set.person.ThaiName.trimmed())
            << "; pay type " << terms.PayType << ", " << text::NumberTextSingle(terms.DaysPerMonth) << " days of "
            << text::NumberTextSingle(terms.HoursPerDay) << " hours; pay group " << set.group.PayGroupCode.str()
            << ": " << Utf8(set.payGroupCheck().text) << "\n";
  report << "working date " << ctx.workDate << ", calculation mark \"" << Shown(std::string(1, set.calcFlag()))
            << "\", amounts " << (set.AmountsStand() ? "stand" : "to be computed") << "\n";

  if (o.rule != "prepare" && !platform::Ok(pay::PreparePeriodRecord(set))) {
    report << "the preparation was given up\n";
    return 1;
  }
  ComputeEarlierItems(set, o.rule);
  if (!platform::Ok(set.Store())) {
    report << "the store was given up\n";
    return 1;
  }
  const std::string periodBefore = Record("..\\MASTER\\P!Pay.DAT", person, records::PeriodPayRecord::kLength);
  const std::string payrollBefore = Record("..\\MASTER\\P!Roll.DAT", person, records::PayrollRecord::kLength);
  const long adjNo = set.period.AdjustmentRecordNumber();
  const std::string adjBefore = Record("..\\MASTER\\P!PayADJ.DAT", adjNo, records::PayAdjustmentRecord::kLength);

  ReportingOutlet outlet(language, headless ? &*headless : nullptr);
  pay::ExplanationSink sink;
  sink.view = o.quiet ? 0 : 1;
  sink.print = o.print ? 1 : 0;
  sink.stepMode = o.adjust ? 1 : 0;
  sink.languageFlag = language;
  sink.outlet = &outlet;
  const auto& a = o.args;
  report << "rule: " << o.rule;
  for (const auto& x : a) report << " " << x;
  report << "\n";

  std::ostringstream result;
  auto amount = [&](double v) { result << lib::FormatAmount(v, 1, 102); };
  if (o.rule == "prepare") {
    if (!platform::Ok(pay::PreparePeriodRecord(set))) return 1;
    result << "status \"" << set.period.RecordStatus.str() << "\", WorkDays "
           << text::NumberTextSingle(set.period.WorkDays) << ", loan " << text::NumberText(set.period.LoanRepayment);
  } else if (o.rule == "wage") {
    amount(a.empty() ? pay::CalculateWage(set, 72, &sink) : pay::CalculateWagePart(set, PartOf(a, 0), 72, &sink));
  } else if (o.rule == "overtime") {
    if (a.empty()) throw UsageError{"overtime needs its rate: 1, 1.5, 2 or 3"};
    const int code = a[0] == "1" ? 1 : a[0] == "1.5" ? 15 : a[0] == "2" ? 2 : a[0] == "3" ? 3 : 0;
    if (code == 0) throw UsageError{"the rates are 1, 1.5, 2 and 3"};
    amount(a.size() < 2 ? pay::CalculateOvertime(set, code, 72, &sink)
                        : pay::CalculateOvertimePart(set, code, PartOf(a, 1), 72, &sink));
  } else if (o.rule == "items" || o.rule == "item") {
    if (a.size() < (o.rule == "item" ? 3u : 2u)) throw UsageError{o.rule + " needs its side and class"};
    if (o.rule == "items") {
      auto g = pay::CalculateIncomeDeductions(set, SideOf(a[0]), ClassOf(a[1]), 72, &sink);
      for (const auto& e : g.list.items) report << "  " << Shown(e.label) << " " << e.text << " (slot " << e.slot << ")\n";
      amount(g.total);
      result << (g.changed ? ", slots changed" : ", no slot changed");
    } else {
      amount(pay::CalculateIncomeDeductionItem(set, SideOf(a[0]), ClassOf(a[1]),
                                               static_cast<int>(NumberOf(a, 2, "K")), 72, &sink));
    }
  } else if (o.rule == "loan") {
    amount(pay::CalculateLoanRepayment(set, 72, &sink));
  } else if (o.rule == "base") {
    pay::BaseTexts texts;
    amount(pay::BuildCalculationBase(set, static_cast<int>(NumberOf(a, 0, "KIND")), PartOf(a, 1), &texts));
    report << "names:   " << Utf8(texts.names) << "\namounts: " << texts.amounts << "\n";
  } else if (o.rule == "brackets") {
    const double income = NumberOf(a, 0, "INCOME");
    if (!platform::Ok(files.Open(kFileBase + 50, ctx.periodFolder + "P!Tax.DAT", platform::FileMode::ReadOnly, 173)))
      return 1;
    pay::TaxBracketRows rows;
    const bool read = platform::Ok(pay::ReadTaxBracketRows(kFileBase + 50, rows));
    files.Close(kFileBase + 50);
    if (!read) return 1;
    amount(pay::TaxFromBrackets(income, rows, &sink));
  } else if (o.rule == "fund") {
    amount(pay::CalculateProvidentFund(set, 72, &sink));
  } else if (o.rule == "socsec") {
    int age = 0;
    amount(pay::CalculateSocialSecurity(set, 72, &sink, &age));
    result << ", age " << age;
  } else if (o.rule == "income" || o.rule == "annualtax") {
    const int pass = static_cast<int>(NumberOf(a, 0, "PASS"));
    if (pass != 1 && pass != 2) throw UsageError{"the passes are 1 and 2"};
    pay::TaxRun run;
    if (o.rule == "income") {
      const pay::IncomeProjection r = pay::ProjectAnnualIncome(set, pass, o.status, &sink, &run);
      amount(r.income);
      result << ", remaining periods " << r.remaining << (r.zeroIncome ? ", no regular income" : "");
    } else {
      // The pass's inputs, as the withholding tax gives them.
      pay::TaxPassInput in;
      for (int k = 1; k <= pass; ++k) {
        const pay::IncomeProjection r = pay::ProjectAnnualIncome(set, k, o.status, nullptr);
        in.pass = k;
        in.income = r.income;
        in.remaining = r.remaining;
        in.zeroIncome = r.zeroIncome;
        in.employmentStatus = o.status;
        if (k < pass) in.pass1AnnualTax = pay::CalculateAnnualTax(set, in, nullptr).annualTax;
      }
      const pay::TaxPassResult r = pay::CalculateAnnualTax(set, in, &sink, &run);
      amount(r.periodTax);
      result << ", annual tax ";
      amount(r.annualTax);
      if (r.cycles > 0) result << ", " << r.cycles << " cycles" << (r.bounded ? " (the bound)" : "");
    }
    if (o.print && !run.printout.empty()) (void)outlet.PrintBytes(run.printout);
    for (int k = 1; k <= pay::TaxSummary::kEntries; ++k)
      if (!run.summary[k].empty()) report << "  entry " << k << ": " << Shown(run.summary[k]) << "\n";
  } else if (o.rule == "tax") {
    amount(pay::CalculateWithholdingTax(set, 72, o.status, &sink));
  } else if (o.rule == "contribution") {
    double v = NumberOf(a, 0, "AMOUNT");
    outlet.ShowCompanyContribution(PopUpPage(true), v, sink.stepMode);
    amount(v);
  } else if (o.rule == "totals") {
    std::array<double, 3> v{NumberOf(a, 1, "A1"), NumberOf(a, 2, "A2"), NumberOf(a, 3, "A3")};
    outlet.ShowIncomeTotals(PopUpPage(false), v, sink.stepMode, static_cast<int>(NumberOf(a, 0, "KIND")));
    for (double x : v) amount(x);
  } else {
    throw UsageError{"no rule " + o.rule};
  }

  if (!platform::Ok(set.Store())) {
    report << "the store was given up\n";
    return 1;
  }
  std::string printed;
  if (o.print && platform::TryReadWholeFile("..\\calcpage.prn", printed) == 0) {
    report << "--- printer (" << printed.size() << " bytes)\n";
    std::size_t at = 0;
    while (at < printed.size()) {
      std::size_t end = printed.find("\r\n", at);
      if (end == std::string::npos) end = printed.size();
      report << Shown(printed.substr(at, end - at)) << (end < printed.size() ? "\\r\\n" : "") << "\n";
      at = end + 2;
    }
  }
  report << "result: " << result.str() << "\n";
  report << "stored:\n";
  bool any = false;
  ReportChanges<records::PeriodPayRecord>(
      "P!Pay.DAT", periodBefore, Record("..\\MASTER\\P!Pay.DAT", person, records::PeriodPayRecord::kLength), any);
  ReportChanges<records::PayrollRecord>(
      "P!Roll.DAT", payrollBefore, Record("..\\MASTER\\P!Roll.DAT", person, records::PayrollRecord::kLength), any);
  if (adjNo > 0)
    ReportChanges<records::PayAdjustmentRecord>(
        "P!PayADJ.DAT", adjBefore,
        Record("..\\MASTER\\P!PayADJ.DAT", adjNo, records::PayAdjustmentRecord::kLength), any);
  if (!any) report << "  nothing\n";
  set.Close();
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  Options o;
  try {
    o = Parse(argc, argv);
  } catch (const UsageError& e) {
    if (!e.what.empty()) std::fprintf(stderr, "calcpage: %s\n", e.what.c_str());
    std::fputs(kUsage, stderr);
    return 2;
  }
  int status = 1;
  const int end = platform::RunProgramMain([&]() -> int {
    try {
      status = Run(o);
    } catch (const UsageError& e) {
      std::fprintf(stderr, "calcpage: %s\n%s", e.what.c_str(), kUsage);
      status = 2;
    } catch (const std::exception& e) {
      std::fprintf(stderr, "calcpage: %s\n", e.what());
      status = 1;
    }
    return status;
  });
  std::fputs(report.str().c_str(), stdout);
  return end == 0 ? status : end;
}
