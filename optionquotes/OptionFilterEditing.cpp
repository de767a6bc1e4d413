#include "optionquotes/OptionFilterEditing.h"

#include <cmath>

#include "base/Formatting.h"

namespace mivo {

namespace {

std::string Without(std::string Text, const std::string& Part) {
  for (std::size_t at; (at = Text.find(Part)) != std::string::npos;) Text.erase(at, Part.size());
  return Text;
}

// Empty and "NAN" are nothing; anything else must be a number.
double NumberOf(const std::string& Text) {
  const std::string t = Trim(Text);
  if (t.empty() || SameText(t, "NAN")) return 0;
  return StrToFloat(t);
}

std::string WithoutDays(const std::string& Text) {
  std::string t = Text;
  for (std::size_t at; (at = UpperCase(t).find("DAYS")) != std::string::npos;) t.erase(at, 4);
  return Trim(t);
}

}  // namespace

std::string FilterValueText(int Criterion, int Operator, double Value) {
  switch (Criterion) {
    case 2:
      return FormatFloat("$0.00", Value);
    case 3:
      return FormatFloat("0.##", Value * 100) + "%";
    case 4:
    case 5:
      return FormatFloat("0", Value);
    case 6:
      return Operator == otWithin ? FormatFloat("0.##", Value * 100) + "%" : FormatFloat("$0.00", Value);
    case 7:
      return FormatFloat("0", Value) + " days";
    default:
      return FloatToStr(Value);
  }
}

std::string RewriteStrikeText(const std::string& Text, int Operator) {
  const double n = NumberOf(Without(Without(Text, "$"), "%"));
  return Operator == otWithin ? FormatFloat("0.##", n) + "%" : FormatFloat("$0.00", n);
}

TFilterControls LoadFilterControls(const TOptionFilter& Filter, TDateTime Today) {
  TFilterControls c;
  c.OkEnabled = !Filter.Name.empty();
  c.DeleteEnabled = c.OkEnabled;
  for (int i = 0; i < kFilterValueCount; ++i) {
    const TFilterCriterion& f = Filter.Criteria[static_cast<std::size_t>(kFilterValueFirst + i)];
    auto& v = c.Values[static_cast<std::size_t>(i)];
    v.Active = f.Active;
    // Only the strike offers "within"; an unknown operator shows the first.
    const int last = kFilterValueFirst + i == 6 ? otWithin : otLessThan;
    v.Operator = f.Operator <= last ? int{f.Operator} : int{otEquals};
    v.Text = FilterValueText(kFilterValueFirst + i, v.Operator, f.Value);
  }
  c.TradedActive = Filter.Criteria[7].Active;
  c.TradedText = FilterValueText(7, otWithin, Filter.Criteria[7].Value);
  c.Date1 = c.Date2 = Today;
  c.ExpiryMode = Filter.DateType >= dtBetween && Filter.DateType <= dtAfter ? Filter.DateType : 0;
  c.MonthsNext = Filter.MonthsNext;
  c.MonthsAfter = Filter.MonthsAfter;
  if (c.ExpiryMode == dtBetween) {
    c.Date1 = Filter.Criteria[1].Value + 1;
    c.Date2 = Filter.Criteria[0].Value - 1;
  }
  return c;
}

void StoreFilterControls(const TFilterControls& c, TOptionFilter& Filter, TDateTime Today) {
  for (int i = 0; i < kFilterValueCount; ++i) {
    TFilterCriterion& f = Filter.Criteria[static_cast<std::size_t>(kFilterValueFirst + i)];
    f.Active = c.Values[static_cast<std::size_t>(i)].Active;
    f.Operator = static_cast<std::uint8_t>(c.Values[static_cast<std::size_t>(i)].Operator);
  }
  Filter.Criteria[7].Active = c.TradedActive;
  Filter.Criteria[7].Operator = otWithin;
  const auto text = [&c](int Criterion) { return c.Values[static_cast<std::size_t>(Criterion - kFilterValueFirst)].Text; };
  Filter.Criteria[2].Value = NumberOf(Without(text(2), "$"));
  Filter.Criteria[3].Value = NumberOf(Without(text(3), "%")) / 100;
  Filter.Criteria[4].Value = NumberOf(text(4));
  Filter.Criteria[5].Value = NumberOf(text(5));
  Filter.Criteria[6].Value = Filter.Criteria[6].Operator == otWithin ? NumberOf(Without(text(6), "%")) / 100
                                                                      : NumberOf(Without(text(6), "$"));
  Filter.Criteria[7].Value = NumberOf(WithoutDays(c.TradedText));
  const int mode = c.ExpiryMode;
  Filter.Criteria[0].Active = mode == dtBetween || mode == dtNext;
  Filter.Criteria[0].Operator = otLessThan;
  Filter.Criteria[1].Active = mode == dtBetween || mode == dtAfter;
  Filter.Criteria[1].Operator = otGreaterThan;
  Filter.MonthsAfter = c.MonthsAfter;
  Filter.MonthsNext = c.MonthsNext;
  Filter.DateType = static_cast<std::uint8_t>(mode >= dtBetween && mode <= dtAfter ? mode : dtAll);
  // Whole days: the bounds sit one day outside the chosen dates.
  if (mode == dtBetween) {
    Filter.Criteria[1].Value = std::floor(c.Date1) - 1;
    Filter.Criteria[0].Value = std::floor(c.Date2) + 1;
  } else if (mode == dtNext) {
    Filter.Criteria[0].Value = IncMonth(std::floor(Today), c.MonthsNext);
  } else if (mode == dtAfter) {
    Filter.Criteria[1].Value = IncMonth(std::floor(Today), c.MonthsAfter);
  }
}

std::string CheckFilterName(const TOptionFilterList& List, const std::string& Name) {
  if (Trim(Name).empty()) return "Please enter a valid filter name.";
  if (List.IndexOfName(Trim(Name)) >= 0) return "A filter with that name already exists. Please use another.";
  return "";
}

std::string AppliedFilterText(const TOptionFilter& Filter) {
  return Filter.PreviousName.empty() ? Filter.Name : Filter.PreviousName + ";" + Filter.Name;
}

}  // namespace mivo
