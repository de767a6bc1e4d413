#include "fundamentals/FundamentalStatements.h"

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <set>

#include "base/DateTime.h"
#include "base/Formatting.h"
#include "fundamentals/FundamentalDataClassUnit.h"
#include "fundamentals/FundamentalDataModule.h"
#include "fundamentals/FundamentalFieldText.h"

namespace mivo {

namespace {

std::string Replaced(std::string Text, const std::string& From, const std::string& To) {
  for (std::size_t at = Text.find(From); at != std::string::npos; at = Text.find(From, at + To.size()))
    Text.replace(at, From.size(), To);
  return Text;
}

std::string Escaped(const std::string& Text) {
  std::string out;
  out.reserve(Text.size());
  for (char c : Text) {
    switch (c) {
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '&': out += "&amp;"; break;
      case '"': out += "&quot;"; break;
      default: out += c;
    }
  }
  return out;
}

// Every "%<digits>%" left in a column: the items without a row for the year.
std::string WithoutItemPlaceholders(const std::string& Text) {
  std::string out;
  for (std::size_t i = 0; i < Text.size();) {
    std::size_t j = i + 1;
    if (Text[i] == '%') {
      while (j < Text.size() && std::isdigit(static_cast<unsigned char>(Text[j]))) ++j;
      if (j > i + 1 && j < Text.size() && Text[j] == '%') {
        out += '-';
        i = j + 1;
        continue;
      }
    }
    out += Text[i];
    ++i;
  }
  return out;
}

}  // namespace

std::string StatementValueText(const TFieldValue& Value) {
  const std::string text = FieldText(Value);
  char* end = nullptr;
  const double v = std::strtod(text.c_str(), &end);
  if (text.empty() || !end || *end != '\0' || !std::isfinite(v) || v == 0) return "-";
  const std::string shown = FormatFloat("0.000", std::fabs(v) / 1e6);
  return v < 0 ? "(" + shown + ")" : shown;
}

TStatementData CollectStatement(int ReportTypeId, const TMemoryData& Report) {
  TStatementData s;
  s.Layout = StatementLayout(ReportTypeId);
  if (!s.Layout || Report.FieldIndex("PeriodYear") < 0) return s;
  std::set<std::string> years;  // sorted as texts
  for (int r = 0; r < Report.RecordCount(); ++r)
    if (Report.AsInteger(r, "PeriodYear") > 0) years.insert(std::to_string(Report.AsInteger(r, "PeriodYear")));
  s.Years.assign(years.rbegin(), years.rend());
  for (int r = 0; r < Report.RecordCount(); ++r) {
    const std::string year = std::to_string(Report.AsInteger(r, "PeriodYear"));
    if (!years.count(year)) continue;
    if (!Report.IsNull(r, "EndDate")) s.PeriodText[year] = FormatDateTime("ddddd", Report.AsFloat(r, "EndDate"));
    s.Values[year][Report.AsInteger(r, "ReportItemId")] = StatementValueText(Report.Value(r, "TheValue"));
  }
  return s;
}

std::string StatementPage(const TStatementData& S) {
  const TdmFundamental& dm = TdmFundamental::EnsureDataModule();
  if (!S.Layout || S.Years.empty()) return dm.Template("pcEmpty").Items.at(0);
  const TPersistentContainer& t = dm.Template(S.Layout->Name);
  std::string columns;
  int margin = S.Layout->LabelWidth + 12;
  for (const std::string& year : S.Years) {
    std::string c = Replaced(t.Items.at(1), "%MARGIN%", std::to_string(margin));
    auto period = S.PeriodText.find(year);
    c = Replaced(c, "%PERIOD%", period == S.PeriodText.end() ? std::string() : period->second);
    auto values = S.Values.find(year);
    if (values != S.Values.end())
      for (const auto& [item, text] : values->second) c = Replaced(c, "%" + std::to_string(item) + "%", text);
    // Other percent signs stay.
    c = WithoutItemPlaceholders(c);
    columns += (columns.empty() ? "" : " ") + c;
    margin += 88;
  }
  return t.Items.at(0) + columns + t.Items.at(2);
}

std::string StatementPrintPage(const TStatementData& S) {
  if (!S.Layout || S.Years.empty()) return "<p>No data to display...</p>";
  std::string h = "<h3>" + Escaped(S.Layout->Title) + "</h3><p><b>In millions</b></p>"
                  "<table cellspacing=\"0\" cellpadding=\"2\" border=\"1\" style=\"border-collapse:collapse\">"
                  "<tr style=\"background:#A8BEDF;font-weight:bold\"><td>PERIOD ENDING</td>";
  for (const std::string& y : S.Years) {
    auto p = S.PeriodText.find(y);
    h += "<td align=\"right\">" + Escaped(p == S.PeriodText.end() ? y : p->second) + "</td>";
  }
  h += "</tr>";
  for (const TStatementRow& row : S.Layout->Rows) {
    const std::string open = row.Bold ? "<b>" : "", close = row.Bold ? "</b>" : "";
    h += std::string("<tr") + (row.Item < 0 ? " style=\"background:#C0C0C0\"" : "") + "><td>" + open +
         Escaped(row.Label) + close + "</td>";
    for (const std::string& y : S.Years) {
      std::string text;
      if (row.Item == 0) text = "-";
      if (row.Item > 0) {
        auto values = S.Values.find(y);
        auto v = values == S.Values.end() ? decltype(values->second)::const_iterator() : values->second.find(row.Item);
        text = values != S.Values.end() && v != values->second.end() ? v->second : "-";
      }
      h += "<td align=\"right\">" + open + Escaped(text) + close + "</td>";
    }
    h += "</tr>";
  }
  return h + "</table>";
}

TStatementData LoadStatement(const TFundamentalData& Data, int ReportTypeId, const std::vector<std::string>& Years,
                             bool LastThreeYears) {
  TdmFundamental& dm = TdmFundamental::EnsureDataModule();
  TMemoryData& report = dm.mdReport();
  report.ClearFields();
  try {
    TSQLiteDataProvider* q = nullptr;
    if (LastThreeYears) {
      q = &dm.PrepareReport(">=", YearOf(Now()) - 3);
    } else {
      // Whole years only: a text that is no year never reaches the query.
      std::vector<int> years;
      for (const std::string& y : Years) {
        char* end = nullptr;
        const long v = std::strtol(y.c_str(), &end, 10);
        if (!y.empty() && end && *end == '\0' && v > 0 && v < 100000) years.push_back(static_cast<int>(v));
      }
      q = &dm.PrepareReportYears(years);
    }
    q->Params.ParamByName("IID").AsInteger(Data.Info.IssuerId);
    q->Params.ParamByName("RTI").AsInteger(ReportTypeId);
    q->Params.ParamByName("AT").AsInteger(Data.Info.AnnualType);
    if (TMemoryData* rows = q->GetData()) report = *rows;
  } catch (const std::exception&) {
    return {};
  }
  return CollectStatement(ReportTypeId, report);
}

}  // namespace mivo
