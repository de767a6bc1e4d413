#include "scanner/ServerScanReply.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "base/Formatting.h"

namespace mivo {

namespace {
const std::string* Find(const TServerScanReplyReader::TAttributes& a, const char* name) {
  const auto at = a.find(name);
  return at == a.end() ? nullptr : &at->second;
}
bool ToInt(const std::string& text, int& value) {
  if (text.empty()) return false;
  char* end = nullptr;
  const long v = std::strtol(text.c_str(), &end, 10);
  if (!end || *end != '\0') return false;
  value = static_cast<int>(v);
  return true;
}
// "yyyymmdd" as a day number; "0" or text that is no date gives 0.
TDateTime ReplyDate(const std::string& text) {
  int y, m, d;
  if (text.size() < 8 || !ToInt(text.substr(0, 4), y) || !ToInt(text.substr(4, 2), m) || !ToInt(text.substr(6, 2), d))
    return 0;
  TDateTime date = 0;
  if (!TryEncodeDate(y, m, d, date)) return 0;
  if (text.size() >= 14) {
    int hh, nn, ss;
    if (ToInt(text.substr(8, 2), hh) && ToInt(text.substr(10, 2), nn) && ToInt(text.substr(12, 2), ss))
      date += (hh * 3600 + nn * 60 + ss) / 86400.0;
  }
  return date;
}
}  // namespace

bool ParseReplyBoolean(const std::string& Text, bool& Value) {
  for (const char* t : {"yes", "on", "true"})
    if (CompareText(Text, t) == 0) return Value = true;
  for (const char* f : {"no", "off", "false"})
    if (CompareText(Text, f) == 0) {
      Value = false;
      return true;
    }
  int n = 0;
  if (!ToInt(Text, n)) return false;
  Value = n != 0;
  return true;
}

TScannerResultItem* TServerScanReplyReader::RowFor(const TAttributes& a, bool Weekly, bool Lookup) {
  std::string symbol, exchange, instrument = DetailInstrument_;
  int occurrence = 0;
  if (const auto* v = Find(a, "s")) symbol = *v;
  if (const auto* v = Find(a, "e")) exchange = *v;
  if (const auto* v = Find(a, "u")) ToInt(*v, occurrence);
  if (const auto* v = Find(a, "inst"); v && !v->empty()) instrument = *v;
  if (Lookup) {
    if (symbol.empty() || exchange.empty() || occurrence <= 0) return nullptr;  // not a valid security
    TSymbolRec rec;
    rec.Symbol = symbol;
    rec.Exchange = exchange;
    rec.Occurrence = occurrence;
    const int at = Staged.AllRows.IndexOfSymbol(rec);
    if (at >= 0) return Staged.AllRows.GetItem(at);
  }
  if (CriteriaCount_ < 0) {
    // Without a count of its own the reply's columns give the row width.
    CriteriaCount_ = 0;
    for (int i = 0; i < Staged.Columns.Count(); ++i)
      if (Staged.Columns.GetItem(i)->Sequence >= 0) ++CriteriaCount_;
  }
  auto row = std::make_unique<TScannerResultItem>(CriteriaCount_);
  row->Symbol = symbol;
  row->Exchange = exchange;
  row->Occurrence = occurrence;
  row->Instrument = instrument;
  row->Compression = Weekly ? scWeekly : scDaily;
  bool optionable = false;
  if (const auto* v = Find(a, "ho"); v && ParseReplyBoolean(*v, optionable)) row->Optionable = optionable;
  if (const auto* v = Find(a, "rt")) row->ResultType = ResultTypeFromText(*v);
  if (const auto* v = Find(a, "tt")) row->TradeType = TradeTypeFromText(*v);
  TScannerResultItem* raw = row.get();
  Staged.AllRows.Add(std::move(row));
  return raw;
}

void TServerScanReplyReader::StartElement(const std::string& Name, const TAttributes& a) {
  if (Name == "scanner") {
    int type = 1;
    if (const auto* v = Find(a, "scantype"); v && ToInt(*v, type)) ScanType = type;
    bool ordered = false;
    if (const auto* v = Find(a, "ordered"); v && ParseReplyBoolean(*v, ordered)) Ordered = ordered;
  } else if (Name == "scaninfo") {
    if (const auto* v = Find(a, "d")) Staged.DataDate = ReplyDate(*v);
    if (const auto* v = Find(a, "dm")) Staged.ServerDate = ReplyDate(*v);
  } else if (Name == "detail") {
    int seq = -1;
    Seq_ = -1;
    if (const auto* v = Find(a, "seq"); v && ToInt(*v, seq)) Seq_ = seq;
    DetailInstrument_.clear();
    if (const auto* v = Find(a, "inst")) DetailInstrument_ = *v;
  } else if (Name == "r" || Name == "wr") {
    RowText_.clear();
    if (const auto* v = Find(a, "sr")) RowText_ = *v;
    RowSeq_ = Seq_;
    Row_ = ScanType == 2 ? RowFor(a, Name == "wr", false) : ScanType == 1 ? RowFor(a, false, true) : nullptr;
  } else if (Name == "val" && Row_ && ScanType == 2) {
    int seq = -1;
    const auto* s = Find(a, "seq");
    if (s && ToInt(*s, seq) && seq >= 0 && seq < static_cast<int>(Row_->Results.size())) {
      Row_->Results[static_cast<std::size_t>(seq)] = true;
      if (const auto* sr = Find(a, "sr")) Row_->Display[static_cast<std::size_t>(seq)] = *sr;
    }
  } else if (Name == "column") {
    auto c = std::make_unique<TScannerResultColumn>();
    c->Sequence = -1;
    c->Filter = 1;
    int seq = -1;
    if (const auto* v = Find(a, "seq"); v && ToInt(*v, seq)) c->Sequence = seq;
    if (const auto* v = Find(a, "name")) c->ColumnName = *v;
    if (const auto* v = Find(a, "hint")) c->ColumnHint = *v;
    Staged.Columns.Add(std::move(c));
  } else if (Name == "as" || Name == "rs") {
    SeriesName_.clear();
    SeriesParams_.clear();
    if (const auto* v = Find(a, "sn")) SeriesName_ = *v;
    if (const auto* v = Find(a, "sp")) SeriesParams_ = *v;
  }
}

void TServerScanReplyReader::Content(const std::string& Element, const std::string& Text) {
  if (Element == "sn") {
    SeriesName_ = Text;
    return;
  }
  if (Element == "sp") {
    SeriesParams_ = Text;
    return;
  }
  if (!Row_) return;
  TPrecomputedScanStrategy& s = Row_->Strategy;
  auto number = [&](std::int32_t& field) {
    int v = -1;
    field = ToInt(Trim(Text), v) ? v : -1;
  };
  if (Element == "sr_sid") {
    number(s.StratId);
    Staged.HasStrategies = true;
  } else if (Element == "sr_lne") number(s.LineId);
  else if (Element == "sr_sdesc") s.StratDesc = Text;
  else if (Element == "sr_leg") s.SetLegIDs(Text);
  else if (Element == "sr_sl") s.SetLegSymbols(Text);
  else if (Element == "sr_dis") s.SetLegDescriptions(Text);
  else if (Element == "sr_ent") s.SetLegEntryPrices(Text);
  else if (Element == "sr_v") s.SetLegVolumes(Text);
  else if (Element == "sr_cont") s.SetLegContracts(Text);
}

void TServerScanReplyReader::FinishSeries(bool Remove) {
  const std::string name = "\"SeriesName=" + SeriesName_ + "\"";
  if (Remove) {
    Staged.RemoveSeries += name + ",|";
    return;
  }
  std::string params = SeriesParams_;
  std::replace(params.begin(), params.end(), '|', '"');
  std::string text = name;
  if (text.back() != ',') text += ',';
  text += params;
  if (!params.empty() && params.back() != ',') text += ',';
  Staged.AdditionalSeries += text + "|";
}

void TServerScanReplyReader::EndElement(const std::string& Name) {
  if (Name == "detail") {
    Seq_ = -1;
    DetailInstrument_.clear();
  } else if (Name == "r" || Name == "wr") {
    if (ScanType == 1 && Row_ && RowSeq_ >= 0 && RowSeq_ < CriteriaCount_ &&
        RowSeq_ < static_cast<int>(Row_->Results.size())) {
      Row_->Results[static_cast<std::size_t>(RowSeq_)] = true;
      Row_->Display[static_cast<std::size_t>(RowSeq_)] = RowText_;
    }
    Row_ = nullptr;
  } else if (Name == "as" || Name == "rs") {
    FinishSeries(Name == "rs");
  }
}

void SortScanRows(TScanerResult& Result) {
  // The list owns its rows and keeps no way to reorder them: sort copies.
  std::vector<std::unique_ptr<TScannerResultItem>> rows;
  TScannerResultList& all = Result.AllRows;
  for (int i = 0; i < all.Count(); ++i) rows.push_back(std::make_unique<TScannerResultItem>(*all.GetItem(i)));
  std::stable_sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) {
    if (a->ResultType != b->ResultType) return a->ResultType < b->ResultType;
    return CompareText(a->Symbol, b->Symbol) < 0;
  });
  Result.ShownRows.Clear();
  all.Clear();
  for (auto& r : rows) all.Add(std::move(r));
}

void TServerScanReplyReader::ApplyTo(TScanerResult& Target,
                                     const std::function<std::string(const TSymbolRec&)>& Describe) {
  Target.DataDate = Staged.DataDate;
  Target.ServerDate = Staged.ServerDate;
  Target.HasStrategies = Target.HasStrategies || Staged.HasStrategies;
  Target.AdditionalSeries += Staged.AdditionalSeries;
  Target.RemoveSeries += Staged.RemoveSeries;
  for (int i = 0; i < Staged.Columns.Count(); ++i)
    Target.Columns.Add(std::make_unique<TScannerResultColumn>(*Staged.Columns.GetItem(i)));
  Staged.Columns.Clear();
  for (int i = 0; i < Staged.AllRows.Count(); ++i) {
    auto row = std::make_unique<TScannerResultItem>(*Staged.AllRows.GetItem(i));
    if (Describe) {
      TSymbolRec rec;
      row->GetSymbolRec(rec);
      row->Description = Describe(rec);
    }
    Target.AllRows.Add(std::move(row));
  }
  Staged.AllRows.Clear();
  if (!Ordered) SortScanRows(Target);
}

}  // namespace mivo
