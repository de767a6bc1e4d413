#include "fundamentals/FundamentalKeyFigureBox.h"

#include <cstdio>
#include <cstdlib>
#include <exception>

#include "fundamentals/FundamentalDataClassUnit.h"
#include "fundamentals/FundamentalFieldText.h"
#include "fundamentals/SQLiteDataProvider.h"

namespace mivo {

const TKeyFigureInfo kKeyFigures[kKeyFigureCount] = {
    {2060, "Market Cap:", fkMoney, 0, 1},     {1210, "ROE:", fkPercent, 0, 3},  {2100, "Net Income:", fkMoney, 1, 1},
    {2230, "Div Yield:", fkPercent, 1, 3},    {1290, "Op. Margin:", fkPercent, 2, 1}, {2180, "PE:", fkPlain, 2, 3},
    {2390, "Beta:", fkPlain, 3, 1},           {2400, "Debt:", fkMoney, 3, 3},   {2130, "EPS:", fkDollarPlain, 4, 1},
    {2110, "Shares O/S:", fkMoney, 4, 3},     {2410, "Held by Inst.:", fkPercent, 5, 1},
};

const TKeyFigureInfo* KeyFigureInfo(int Item) {
  for (const TKeyFigureInfo& f : kKeyFigures)
    if (f.Item == Item) return &f;
  return nullptr;
}

TKeyFigureText KeyFigureText(TKeyFigureKind Kind, const std::string& Stored) {
  TKeyFigureText text;
  std::string value, unit;
  if (!ShortNumberParts(Stored, value, unit)) return text;
  if (Kind == fkMoney) {
    text.Value = "$" + value;
    text.Unit = unit;
    return text;
  }
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.2f", std::atof(Stored.c_str()));
  text.Value = (Kind == fkDollarPlain ? "$" : "") + std::string(buf);
  text.Unit = Kind == fkPercent ? "%" : "";
  return text;
}

const char* KeyFigureBoxSql() {
  return "select k.ReportItemId, i.DataFormat, k.TheValue from tblFundamentalKeys k"
         " left join tblFundamentalReportItems i on i.ReportTypeId = k.ReportTypeId and i.ReportItemId = k.ReportItemId"
         " where k.ReportItemId in (2130, 1290, 2100, 1210, 2400, 2110) and k.ReportId = (select max(r.ReportId)"
         " from tblFundamentalReports r join tblFundamentalPeriods p on p.PeriodId = r.PeriodId"
         " where r.IssuerId = :IID and r.DataType = 1 and p.AnnualType = :AT and p.PeriodType = 1)"
         " union select k.ReportItemId, ' ', k.TheValue from tblFundamentalKeys k"
         " where k.ReportItemId = 2410 and k.ReportId = (select max(r.ReportId) from tblFundamentalReports r"
         " join tblFundamentalPeriods p on p.PeriodId = r.PeriodId"
         " join tblFundamentalKeys h on h.ReportId = r.ReportId and h.ReportItemId = 2410"
         " where r.IssuerId = :IID and r.DataType = 1 and p.AnnualType = :AT and p.PeriodType = 3)"
         " union select k.ReportItemId, i.DataFormat, k.TheValue from tblFundamentalKeys k"
         " left join tblFundamentalReportItems i on i.ReportTypeId = k.ReportTypeId and i.ReportItemId = k.ReportItemId"
         " where k.ReportId = :IID and k.ReportItemId in (2060, 2390, 2180, 2230)";
}

TKeyFigureBox LoadKeyFigureBox(const TFundamentalData& Data, int Issuer, int AnnualType, int RankingAnalysis) {
  TKeyFigureBox box;
  if (Issuer <= 0 || AnnualType <= 0) return box;
  try {
    box.Score = Data.GetExpertScore(Issuer, RankingAnalysis);
  } catch (const std::exception&) {
    box.Score = -1;
  }
  if (box.Score != -1) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.1f", box.Score / 10.0);
    box.RankText = buf;
  }
  TSQLiteDataProvider q;
  q.DatabaseFile = TFundamentalDataProvider::GetDatabaseFile();
  q.SetSQL(KeyFigureBoxSql());
  q.Fields.Add("ReportItemId", TSQLiteFieldType::sqlGeneric, 50);
  q.Fields.Add("DataFormat", TSQLiteFieldType::sqlGeneric, 50);
  q.Fields.Add("TheValue", TSQLiteFieldType::sqlGeneric, 50);
  q.Params.CreateParam(TParamType::ftInteger, "IID").AsInteger(Issuer);
  q.Params.CreateParam(TParamType::ftInteger, "AT").AsInteger(AnnualType);
  TMemoryData rows;
  try {
    TMemoryData* got = q.GetData();
    if (!got) return box;
    rows = *got;
  } catch (const std::exception&) {
    return box;
  }
  for (int r = 0; r < rows.RecordCount(); ++r) {
    const int item = std::atoi(FieldText(rows.Value(r, "ReportItemId")).c_str());
    const TKeyFigureInfo* info = KeyFigureInfo(item);
    if (!info) continue;
    const TKeyFigureText text = KeyFigureText(info->Kind, FieldText(rows.Value(r, "TheValue")));
    // A later row that is no number empties a money figure and leaves the others.
    if (text.Value.empty() && info->Kind != fkMoney) continue;
    box.Figures[item] = text;
  }
  return box;
}

}  // namespace mivo
