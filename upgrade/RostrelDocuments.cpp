// The document rewrites: criteria and series renamed, compressions named,
// counters and columns completed, bare references made full paths, futures
// moved to their new exchanges.
#include <algorithm>
#include <cctype>
#include <functional>
#include <map>
#include <memory>

#include "base/Formatting.h"
#include "core/ObjectFilers.h"
#include "upgrade/Rostrel.h"

namespace mivo::rostrel {
namespace fs = std::filesystem;

namespace {

const std::map<std::string, std::string>& CriteriaNames() {
  static const std::map<std::string, std::string> names = {
      {"Simple MA", "Mov Avg - Displaced"},
      {"Exponential MA", "Mov Avg - Exponential"},
      {"Multiple EMA", "Mov Avg - Exponential"},
      {"Moving Average Bands", "Mov Avg - Bands"},
      {"Weighted MA", "Mov Avg - Weighted"},
      {"Multiple MA", "Mov Avg - Simple"},
      {"Volume (With MA)", "Volume"},
      {"MACD Histogram", "MACD"},
      {"MACD Line", "MACD"},
      {"Historical Volatility", "Statistical Volatility"},
      {"Book Value per Share Growth - Annual Avg", ""},
      {"Capital Expenditure % - Sales - Annual Avg", "CapEx/Sales"},
      {"Capital Expenditure % Total Assets - Annual Avg", "CapEx/Total Assets"},
      {"Current Ratio - Annual Avg", "Current Ratio"},
      {"Total Debt % Total Assets - Annual Avg", "Debt/Assets Ratio"},
      {"Total Debt % Common Equity - Annual Avg", "Debt/Equity Ratio"},
      {"Dividend Payout (%Earnings) - Total Dollar - Annual Avg", ""},
      {"Dividend Payout per Share", "Dividend Payout Ratio"},
      {"Dividend Yield - Close", "Dividend Yield"},
      {"Dividend Yield - Current", "Dividend Yield"},
      {"Dividends per Share Growth - Annual Avg", "Dividend Growth"},
      {"Earnings per Share Growth - Annual Avg", "Earnings Growth"},
      {"Earnings Yield - Close", "Earnings Yield"},
      {"EBIT / Total Interest Expense Ratio - Annual", "Interest Cover"},
      {"EBIT / Total Interest Expense Ratio - Annual Avg", "Interest Cover"},
      {"Gross Profit Margin - Annual Avg", "Gross Profit Margin"},
      {"Inventories - Days Held - Annual Avg", ""},
      {"Inventory Turnover - Annual Avg", "Inventory Turnover"},
      {"Long Term Debt % Common Equity - Annual Avg", ""},
      {"Long Term Debt % Total Capital - Annual Avg", ""},
      {"Market Capitalization", "Market Cap"},
      {"Net Income / Starting Line", "Net Income"},
      {"Net Margin Growth - Annual Avg", "Net Margin Growth"},
      {"Net Sales or Revenues", "Net Sales/Revenues"},
      {"Net Sales/Revenues Growth - Annual Avg", "Net Sales/Revenues Growth"},
      {"Operating Profit Margin - Annual Avg", "Operating Profit Margin"},
      {"Pretax Margin - 5 Year Avg", ""},
      {"Price/Book Value Ratio - Close", "Price/Book Value Ratio"},
      {"Price/Earning Ratio - Close", "Price/Earnings Ratio"},
      {"Price/Sales per Share Ratio", "Price/Sales Ratio"},
      {"Quick Ratio - Annual Avg", "Quick Ratio"},
      {"Research & Development Expense", ""},
      {"Research & Development/Sales - Annual Avg", "R & D/Sales"},
      {"Return on Assets - Annual Avg", "Return on Assets"},
      {"Return on Equity - Total (%) - Annual Avg", "Return on Equity"},
      {"Return on Invested Capital - Annual Avg", "Return on Invested Capital"},
  };
  return names;
}

// Every document of the list loaded, changed and saved over itself; the
// first error ends the routine with false.
bool EachDocument(const std::vector<fs::path>& files, const std::function<bool(TObjectFiler&)>& change) {
  try {
    for (const fs::path& file : files) {
      std::error_code ec;
      if (!fs::is_regular_file(file, ec)) continue;
      TObjectFiler filer;
      LoadDocument(filer, file);
      if (change(filer)) filer.SaveToFile(file.string());
    }
    return true;
  } catch (...) {
    return false;
  }
}

std::vector<fs::path> Join(std::vector<fs::path> a, const std::vector<fs::path>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// The charts of a chart document: the "Chart" children of a "ChartList" of
// more than one, else the single "Chart".
std::vector<TObjectFilerObject*> Charts(TObjectFiler& filer) {
  std::vector<TObjectFilerObject*> out;
  TObjectFilerObject* list = filer.GetObject("ChartList");
  if (list->Objects().Count() > 1) {
    for (int i = 0; i < list->Objects().Count(); ++i)
      if (list->Objects().GetItem(i)->Name() == "Chart") out.push_back(list->Objects().GetItem(i));
  } else {
    out.push_back(filer.GetObject("Chart"));
  }
  return out;
}

void CompleteScanReferences(const std::string& folder, TObjectFilerObject* scan) {
  for (int i = 0; i < scan->Properties().Count(); ++i) {
    const std::string name = UpperCase(scan->Properties().GetItem(i)->Name());
    if (name != "WATCHLIST" && name != "SCANRESULT") continue;
    const bool quoteList = name == "WATCHLIST";
    const std::string value = scan->Properties().GetItem(i)->GetString();
    scan->WriteString(quoteList ? "WatchList" : "ScanResult", CompleteReference(folder, value, quoteList));
  }
}

// Numbers and flags of `from`, property by property, into the properties at
// the same positions of `to`.
void GiveValues(const TObjectFilerObject& from, TObjectFilerObject& to) {
  for (int i = 0; i < from.Properties().Count() && i < to.Properties().Count(); ++i) {
    const TObjectProperty& s = *from.Properties().GetItem(i);
    TObjectProperty& t = *to.Properties().GetItem(i);
    switch (s.Kind()) {
      case pkBoolean: t.SetBoolean(s.GetBoolean()); break;
      case pkFloat: t.SetFloat(s.GetFloat()); break;
      case pkInteger: t.SetInteger(s.GetInteger()); break;
      default: break;
    }
  }
}

TObjectFilerObject* ParameterNamed(TObjectFilerObject& list, const std::string& name) {
  for (int i = 0; i < list.Objects().Count(); ++i)
    if (list.Objects().GetItem(i)->ReadString("ParameterName", "") == name) return list.Objects().GetItem(i);
  return nullptr;
}

// "Multiple MA" and "Multiple EMA" items become the two-average form.
void ConvertMultipleAverage(TObjectFilerObject& item) {
  TObjectFilerObject* params = item.GetObject("IndicatorParameterList");
  bool converted = false;
  for (int series = 1; series <= 2; ++series) {
    const std::string s = "Series" + std::to_string(series);
    if (item.ReadInteger(s + "Type", 0) != 1) continue;
    converted = true;
    const int n = item.ReadInteger(s, 0);
    item.WriteInteger(s, series - 1);
    const int at = (series - 1) * 2;
    const std::pair<const char*, int> parts[] = {{"Periods", at}, {"Data Field", at + 1}};
    for (const auto& [prefix, position] : parts) {
      TObjectFilerObject* from = ParameterNamed(*params, prefix + std::to_string(n + 1));
      if (from && position < params->Objects().Count()) GiveValues(*from, *params->Objects().GetItem(position));
    }
  }
  if (converted)
    while (params->Objects().Count() > 4) params->Objects().Delete(params->Objects().Count() - 1);
}

void ExchangeRule(TObjectFilerObject* security) {
  const std::string exchange = security->ReadString("Exchange", "");
  const std::string moved = MovedExchange(security->ReadString("Symbol", ""), exchange);
  if (moved != exchange) security->WriteString("Exchange", moved);
}

}  // namespace

std::vector<fs::path> DeepSearch(const fs::path& Folder, const std::string& Extension, bool WithFolders) {
  std::vector<fs::path> out;
  std::error_code ec;
  std::vector<fs::path> files, folders;
  for (const fs::directory_entry& e : fs::directory_iterator(Folder, ec)) {
    const std::string name = e.path().filename().string();
    const bool match = UpperCase(e.path().extension().string()) == UpperCase(Extension);
    if (e.is_directory(ec) && !e.is_symlink(ec)) {
      if (WithFolders && match) files.push_back(e.path());
      if (!name.empty() && name[0] != '.') folders.push_back(e.path());
    } else if (e.is_regular_file(ec) && match) {
      files.push_back(e.path());
    }
  }
  std::sort(files.begin(), files.end());
  std::sort(folders.begin(), folders.end());
  out = files;
  for (const fs::path& f : folders) out = Join(std::move(out), DeepSearch(f, Extension, WithFolders));
  return out;
}

std::string RenameCriterion(const std::string& Name) {
  if (Name.empty()) return std::string();
  const auto& names = CriteriaNames();
  const auto it = names.find(Name);
  return it == names.end() ? Name : it->second;
}

std::string CompressionName(std::int32_t n) {
  switch (n) {
    case 0: return "dcTick";
    case 1: case 2: return "dcMinute";
    case 3: case 4: return "dcHourly";
    case 7: case 8: return "dcWeekly";
    case 9: case 10: return "dcMonthly";
    case 11: case 12: return "dcQuarterly";
    case 13: case 14: return "dcYearly";
    default: return "dcDaily";
  }
}

std::string MovedExchange(const std::string& Symbol, const std::string& Exchange) {
  const std::string exchange = UpperCase(Exchange);
  if (exchange != "CEC" && exchange != "HKFE") return Exchange;
  const std::string symbol = UpperCase(Symbol);
  for (const char* code : {"CO", "CT", "DX", "EU", "KC", "OJ", "SB", "YF", "YM", "YP", "YU", "YY"})
    if (symbol.rfind(std::string(code) + "-", 0) == 0) return "NYBT";
  if (symbol.rfind("HHA-", 0) == 0) return "HKEX";
  return Exchange;
}

std::string CompleteReference(const std::string& Folder, const std::string& Value, bool QuoteList) {
  if (Value.empty() || Value.find_first_of("/\\") != std::string::npos) return Value;
  const std::string file = Value + (QuoteList ? ".mql" : ".msr");
  const fs::path kindFolder = fs::path(NormalFolder(Folder)) / (QuoteList ? "Quote Lists" : "Market Scan Results");
  for (const fs::path& f : DeepSearch(kindFolder, QuoteList ? ".mql" : ".msr"))
    if (f.filename() == file) return f.string();
  return std::string();
}

bool UpgradeQuoteLists(const std::string& Folder) {
  return EachDocument(DeepSearch(NormalFolder(Folder), ".mql"), [](TObjectFiler& f) {
    TObjectFilerObject* desc = f.GetObject("FileDesc");
    std::int32_t count = desc->ReadInteger("ContentsCount", -1);
    if (count == -1) count = f.GetObject("WatchList")->GetObject("ItemList")->Objects().Count() - 1;
    desc->WriteInteger("ContentsCount", count);
    return true;
  });
}

bool UpgradeAlerts(const std::string& Folder) {
  return EachDocument(DeepSearch(NormalFolder(Folder), ".mal"), [](TObjectFiler& f) {
    for (int i = f.Objects().Count() - 1; i >= 0; --i) {
      TObjectFilerObject* alert = f.Objects().GetItem(i);
      if (alert->Name() != "Alert" && alert->Name() != "ActivatedAlert") continue;
      TObjectFilerObject* item = alert->GetObject("ScannerItem");
      const std::string renamed = RenameCriterion(item->ReadString("ItemName", ""));
      if (renamed.empty())
        f.Objects().Delete(i);
      else
        item->WriteString("ItemName", renamed);
    }
    return true;
  });
}

bool UpgradeVolatilityPlots(const std::string& Folder) {
  return EachDocument(DeepSearch(NormalFolder(Folder), ".vch"), [](TObjectFiler& f) {
    for (int i = 0; i < f.Objects().Count(); ++i) {
      TObjectFilerObject* o = f.Objects().GetItem(i);
      if (o->ReadString("VolatilityType", "") == "IV 0 to 30 days") o->WriteString("VolatilityType", "IV 7 to 30 days");
    }
    return true;
  });
}

bool UpgradeMarketScans(const std::string& Folder) {
  const std::string folder = NormalFolder(Folder);
  return EachDocument(DeepSearch(folder, ".mks"), [&](TObjectFiler& f) {
    for (int s = 0; s < f.Objects().Count(); ++s) {
      TObjectFilerObject* scan = f.Objects().GetItem(s);
      CompleteScanReferences(folder, scan);
      for (int c = 0; c < scan->Objects().Count(); ++c) {
        TObjectFilerObject* criteria = scan->Objects().GetItem(c);
        for (int i = criteria->Objects().Count() - 1; i >= 0; --i) {
          TObjectFilerObject* item = criteria->Objects().GetItem(i);
          const std::string name = item->ReadString("ItemName", "");
          if (!Trim(name).empty()) item->WriteString("ItemName", RenameFundExpertItem(name));
        }
        for (int i = criteria->Objects().Count() - 1; i >= 0; --i) {
          TObjectFilerObject* item = criteria->Objects().GetItem(i);
          const std::string old = item->ReadString("ItemName", "");
          const std::string renamed = RenameCriterion(old);
          if (renamed.empty()) {
            criteria->Objects().Delete(i);
            continue;
          }
          item->WriteString("ItemName", renamed);
          if (old == "Multiple EMA" || old == "Multiple MA") ConvertMultipleAverage(*item);
        }
      }
    }
    return true;
  });
}

bool UpgradeMarketScanResults(const std::string& Folder) {
  return EachDocument(DeepSearch(NormalFolder(Folder), ".msr"), [](TObjectFiler& f) {
    // The description and the scanner count belong to the list, not to its parent.
    TObjectFilerObject* list = f.GetObject("ScanResults")->GetObject("ResultsList");
    list->WriteString("ScanDescription", ReplaceFundExperts(list->ReadString("ScanDescription", "")));
    const std::int32_t n = list->ReadInteger("NumberOfScanners", 0);
    for (int i = 0; i < list->Objects().Count(); ++i) {
      TObjectFilerObject* r = list->Objects().GetItem(i);
      if (r->ReadInteger("ResultsCtr", -1) == -1) {
        r->WriteInteger("ResultsCtr", n);
        r->WriteInteger("DisplayCtr", n);
      }
    }
    TObjectFilerObject* columns = f.GetObject("Columns");
    if (columns->Objects().Count() > 0) {
      for (int i = 0; i < columns->Objects().Count(); ++i) {
        TObjectFilerObject* c = columns->Objects().GetItem(i);
        const std::string renamed = ReplaceFundExperts(c->ReadString("ColumnName", ""));
        c->WriteString("ColumnName", renamed);
        c->WriteString("ColumnHint", renamed);
      }
    } else {
      auto column = std::make_unique<TObjectFilerObject>("Column");
      column->WriteString("ColumnName", "Symbol");
      column->WriteString("ColumnHint", "");
      column->WriteInteger("Sequence", -1);
      columns->Objects().Add(std::move(column));
    }
    return true;
  });
}

bool UpgradeSystemTests(const std::string& Folder) {
  const std::string folder = NormalFolder(Folder);
  return EachDocument(DeepSearch(folder, ".tds"), [&](TObjectFiler& f) {
    for (int t = 0; t < f.Objects().Count(); ++t) {
      TObjectFilerObject* top = f.Objects().GetItem(t);
      for (int c = 0; c < top->Objects().Count(); ++c) {
        TObjectFilerObject* list = top->Objects().GetItem(c);
        if (UpperCase(list->Name()) != "SYSTEMTESTLIST") continue;
        for (int e = 0; e < list->Objects().Count(); ++e) {
          TObjectFilerObject* entry = list->Objects().GetItem(e);
          const TObjectProperty* type = nullptr;
          for (int p = 0; p < entry->Properties().Count(); ++p)
            if (entry->Properties().GetItem(p)->Name() == "SearchType") type = entry->Properties().GetItem(p);
          if (!type || type->Kind() != pkInteger) continue;
          const int kind = type->GetInteger();
          if (kind != 2 && kind != 3) continue;
          entry->WriteString("SearchGroupName",
                             CompleteReference(folder, entry->ReadString("SearchGroupName", ""), kind == 2));
        }
      }
    }
    return true;
  });
}

bool UpgradeTradeScans(const std::string& Folder) {
  const std::string folder = NormalFolder(Folder);
  return EachDocument(DeepSearch(folder, ".trs"), [&](TObjectFiler& f) {
    for (int t = 0; t < f.Objects().Count(); ++t) CompleteScanReferences(folder, f.Objects().GetItem(t));
    return true;
  });
}

bool UpgradeCompressions(const std::string& Folder) {
  const std::string folder = NormalFolder(Folder);
  std::vector<fs::path> files = Join(FlatSearch(folder, ".msp"), FlatSearch(folder, ".mct"));
  files = Join(std::move(files), FlatSearch(folder + "Chart Pages", ".mcp"));
  files = Join(std::move(files), FlatSearch(folder + "Chart Pages", ".mcs"));
  return EachDocument(files, [](TObjectFiler& f) {
    for (TObjectFilerObject* chart : Charts(f)) {
      if (const TObjectProperty* p = chart->Properties().FindByName("Compression"); p && p->Kind() == pkInteger)
        chart->WriteString("Compression", CompressionName(p->GetInteger()));
      TObjectFilerObjectList& windows = chart->GetObject("WindowList")->Objects();
      for (int w = windows.Count() - 1; w >= 0; --w) {
        TObjectFilerObjectList& series = windows.GetItem(w)->GetObject("SeriesList")->Objects();
        const bool hadSeries = series.Count() > 0;
        for (int s = series.Count() - 1; s >= 0; --s) {
          const std::string renamed = RenameCriterion(series.GetItem(s)->ReadString("SeriesName", ""));
          if (renamed.empty())
            series.Delete(s);
          else
            series.GetItem(s)->WriteString("SeriesName", renamed);
        }
        if (hadSeries && series.Count() == 0) windows.Delete(w);
      }
      // Windows that show the same single series again, and empty ones, go.
      for (int w = windows.Count() - 1; w >= 0; --w) {
        if (w >= windows.Count()) continue;
        TObjectFilerObjectList& series = windows.GetItem(w)->GetObject("SeriesList")->Objects();
        if (series.Count() == 0) {
          windows.Delete(w);
          continue;
        }
        if (series.Count() != 1) continue;
        const std::string name = series.GetItem(0)->ReadString("SeriesName", "");
        TObjectFilerObject* keep = windows.GetItem(w);
        for (int o = windows.Count() - 1; o >= 0; --o) {
          TObjectFilerObject* other = windows.GetItem(o);
          if (other == keep) continue;
          TObjectFilerObjectList& os = other->GetObject("SeriesList")->Objects();
          if (os.Count() == 0 || (os.Count() == 1 && os.GetItem(0)->ReadString("SeriesName", "") == name))
            windows.Delete(o);
        }
        for (int i = 0; i < windows.Count(); ++i)
          if (windows.GetItem(i) == keep) w = i;
      }
    }
    return true;
  });
}

bool UpdateChartsExchanges(const std::string& Folder) {
  const std::string folder = NormalFolder(Folder);
  std::vector<fs::path> files;
  for (const char* e : {".msp", ".mct", ".mcp", ".mcs"}) files = Join(std::move(files), DeepSearch(folder, e, true));
  return EachDocument(files, [](TObjectFiler& f) {
    for (TObjectFilerObject* chart : Charts(f)) {
      ExchangeRule(chart->GetObject("BaseSeries"));
      TObjectFilerObjectList& windows = chart->GetObject("WindowList")->Objects();
      for (int w = 0; w < windows.Count(); ++w) {
        TObjectFilerObjectList& series = windows.GetItem(w)->GetObject("SeriesList")->Objects();
        for (int s = 0; s < series.Count(); ++s) ExchangeRule(series.GetItem(s));
      }
    }
    return true;
  });
}

bool UpdateQuotesExchanges(const std::string& Folder) {
  return EachDocument(DeepSearch(NormalFolder(Folder), ".mql", true), [](TObjectFiler& f) {
    TObjectFilerObjectList& items = f.GetObject("WatchList")->GetObject("ItemList")->Objects();
    for (int i = 0; i < items.Count(); ++i)
      if (items.GetItem(i)->ReadInteger("Group", 0) >= 1) ExchangeRule(items.GetItem(i));
    return true;
  });
}

bool FixSymbolRecs(const std::string& Folder) {
  return EachDocument(FlatSearch(NormalFolder(Folder), ".msp"), [](TObjectFiler& f) {
    return f.GetObject("Chart")->GetObject("BaseSeries")->ReadString("Symbol", "") == "Template";
  });
}

}  // namespace mivo::rostrel
