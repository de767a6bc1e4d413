#include "options/OptionsDatabaseCBUnit.h"

#include <cstdint>
#include <cstring>

#include <cmath>

#include "base/Formatting.h"
#include "database/CBFieldAccess.h"
#include "database/OptionsDataModule.h"
#include "database/PriceDataLink.h"
#include "options/SymbolContractMaker.h"
#include "portfolio/StoredRootKeys.h"

namespace mivo {

namespace {

TdmOptions& DM() {
  if (!dmOptions) throw EDatabaseError("The options data module has not been created");
  return *dmOptions;
}

using cb_fields::Int;
using cb_fields::Opened;
using cb_fields::Text;

// Selects the tag and seeks the number; true only on a row carrying it.
bool SeekNumber(TCBTable& t, const char* tag, const char* field, std::int64_t value) {
  if (!SameText(t.Tag(), tag)) t.SetTag(tag);
  return t.Seek(IntToStr(value)) && t.RecNo() != 0 && t.FieldByName(field).AsLargeInt() == value;
}

// Fills and posts the pending row, cancelling it when either fails.
template <class Fill>
void FillAndPost(TCBTable& t, Fill&& fill) {
  try {
    fill();
    t.Post();
  } catch (...) {
    t.Cancel();
    throw;
  }
}

// The OPTSTRAT row the table stands on into the template.
void ReadStrategyRow(TCBTable& t, TStrategyTemplate& s) {
  s.MarketBias = Text(t, "MKTBIAS");
  s.Volatility = Text(t, "VOLITILITY");
  s.TimeEffect = Text(t, "TIMEEFEFCT");
  s.UserDefined = t.FieldByName("USERDEF").AsBoolean();
  s.Desc = Text(t, "DESC");
  s.Desc1 = Text(t, "DESC1");
  s.Desc2 = Text(t, "DESC2");
  s.BreakEven = Text(t, "BREAK_EVN");
  s.Margins = Text(t, "MARGINS");
  s.MaxProfit = Text(t, "MAX_PROFIT");
  s.MaxLoss = Text(t, "MAX_LOSS");
  s.EntryPoint = Text(t, "ENTRY_PNT");
  s.StratType = Int(t, "STRAT_TYPE");
  s.Risk = Text(t, "RISK");
  s.GroupId = Int(t, "GROUP_ID");
  s.PriceType = TextToStrategyPricing(Text(t, "PRICE_TYPE"));
}

std::int32_t LoadLinesFiltered(TStrategyTemplate& strategy, const std::string& filter) {
  TCBTable& t = Opened(DM().cbtblStratLine);
  t.SetFiltered(false);
  t.First();
  t.SetFilter(filter);
  t.SetFiltered(true);
  for (t.First(); !t.Eof(); t.Next())
    strategy.AddLineLeg(Int(t, "LINEID"), Int(t, "LEGID"), Int(t, "ORDER"), t.FieldByName("USERDEF").AsBoolean(),
                        t.FieldByName("NATURAL").AsBoolean(), Text(t, "MONEY_TYPE"));
  t.SetFiltered(false);
  strategy.SortLines();
  return 1;
}

// The next number of the counter that no row of the table carries yet: the
// shipped templates and lines hold ids of their own that the counters do not
// know about.
std::int32_t UnusedNumber(TCBTable& t, const char* field, const char* counter) {
  if (!dmMain) throw EDatabaseError("The main data module has not been created");
  while (true) {
    const std::int32_t id = dmMain->NextUniqueNumber(counter);
    if (!SeekNumber(t, field, field, id)) return id;
  }
}

double Positive(double v) { return v < 0.0001 ? 0 : v; }

void CopyDatabaseValues(const TPriceRecordValues& r, TOptionPrices& o) {
  o.Date = r.Date;
  o.Open = Positive(r.Value("Open"));
  o.High = Positive(r.Value("High"));
  o.Low = Positive(r.Value("Low"));
  o.Close = Positive(r.Value("Close"));
  o.Bid = Positive(r.Value("Bid"));
  o.Ask = Positive(r.Value("Ask"));
  o.LastTradedPrice = r.Value("LastTraded");
  o.LastTradedTime = r.Value("LastTraded");
  o.CumSaleValue = r.Value("CumSaleValue");
  o.IntrinsicValue = r.Value("IntrinsicValue");
  o.Volume = static_cast<std::int64_t>(std::trunc(r.Value("Volume")));
  o.NumBuyers = static_cast<std::int32_t>(std::trunc(r.Value("NumBuyers")));
  o.NumSellers = static_cast<std::int32_t>(std::trunc(r.Value("NumSellers")));
  o.OpenInterest = static_cast<std::int32_t>(std::trunc(r.Value("Open Interest")));
}

TUnderlyingPriceRecord ToUnderlyingRecord(const TPriceRecordValues& r) {
  TUnderlyingPriceRecord p;
  p.Date = r.Date;
  p.Open = r.Value("Open");
  p.High = r.Value("High");
  p.Low = r.Value("Low");
  p.Close = r.Value("Close");
  p.Volume = r.Value("Volume");
  p.OpenInterest = r.Value("Open Interest");
  return p;
}

}  // namespace

// ---------------------------------------------------------------------------
// Strategies

std::int32_t TOptionsDatabaseCB::LoadStrategyTemplates(TStrategyTemplateList& list, const TStrategyGroupSet& groups) {
  TCBTable& t = Opened(DM().cbtblOptionStrat);
  t.SetFiltered(false);
  for (t.First(); !t.Eof(); t.Next()) {
    if (!groups.Contains(t.FieldByName("GROUP_ID").AsLargeInt())) continue;
    // Filled from the row the walk stands on, so the walk is not moved.
    auto s = std::make_unique<TStrategyTemplate>(Int(t, "ID"));
    ReadStrategyRow(t, *s);
    s->OST = SameText(Text(t, "OST"), "Y");
    s->MarketBiasSet = TStrategyTemplate::BiasFlagsOf(s->MarketBias);
    s->VolatilitySet = TStrategyTemplate::VolatilityFlagsOf(s->Volatility);
    list.Add(std::move(s));
  }
  list.SortByDescription();
  return 1;
}

std::int32_t TOptionsDatabaseCB::LoadStrategy(TStrategyTemplate& strategy) {
  TCBTable& t = Opened(DM().cbtblOptionStrat);
  t.SetFiltered(false);
  if (SeekNumber(t, "ID", "ID", strategy.ID)) ReadStrategyRow(t, strategy);
  return 1;
}

std::int32_t TOptionsDatabaseCB::SaveStrategy(TStrategyTemplate& strategy) {
  TCBTable& t = Opened(DM().cbtblOptionStrat);
  t.SetFiltered(false);
  const bool found = strategy.ID != -1 && SeekNumber(t, "ID", "ID", strategy.ID);
  const std::int32_t id = strategy.ID == -1 ? UnusedNumber(t, "ID", "OPT_STRAT") : strategy.ID;
  if (found)
    t.Edit();
  else
    t.Append();
  FillAndPost(t, [&] {
    t.FieldByName("ID").SetAsInteger(id);
    t.FieldByName("DESC").SetAsString(strategy.Desc);
    t.FieldByName("MKTBIAS").SetAsString(strategy.MarketBias);
    t.FieldByName("VOLITILITY").SetAsString(strategy.Volatility);
    t.FieldByName("TIMEEFEFCT").SetAsString(strategy.TimeEffect);
    t.FieldByName("GROUP_ID").SetAsInteger(strategy.GroupId);
    t.FieldByName("STRAT_TYPE").SetAsInteger(strategy.StratType);
  });
  if (strategy.ID == -1) strategy.ID = Int(t, "ID");
  return 1;
}

std::int32_t TOptionsDatabaseCB::DeleteStrategy(TStrategyTemplate& strategy) {
  for (const auto& line : strategy.Lines) DeleteStrategyLine(line->LineId);
  TCBTable& t = Opened(DM().cbtblOptionStrat);
  t.SetFiltered(false);
  if (SeekNumber(t, "ID", "ID", strategy.ID)) t.Delete();
  return 1;
}

// ---------------------------------------------------------------------------
// Lines

std::int32_t TOptionsDatabaseCB::LoadStrategyLines(TStrategyTemplate& strategy) {
  return LoadLinesFiltered(strategy, "STRATID=" + IntToStr(strategy.ID));
}

std::int32_t TOptionsDatabaseCB::LoadStrategyLine(TStrategyTemplate& strategy, std::int32_t lineId) {
  return LoadLinesFiltered(strategy, "LINEID=" + IntToStr(lineId));
}

std::int32_t TOptionsDatabaseCB::SaveStrategyLine(TStrategyLineBase& line) {
  DeleteStrategyLine(line.LineId);
  TCBTable& t = Opened(DM().cbtblStratLine);
  // A new line takes a number no stored line has; its rows all carry it.
  if (line.LineId == -1 && !line.Legs.empty()) {
    line.LineId = UnusedNumber(t, "LINEID", "STRAT_LINE");
    line.UserDefined = true;
  }
  for (std::size_t i = 0; i < line.Legs.size(); ++i) {
    t.Append();
    FillAndPost(t, [&] {
      t.FieldByName("STRATID").SetAsInteger(line.StratId);
      t.FieldByName("LINEID").SetAsInteger(line.LineId);
      t.FieldByName("LEGID").SetAsInteger(line.Legs[i]->Id);
      t.FieldByName("ORDER").SetAsInteger(static_cast<std::int64_t>(i));
      t.FieldByName("NATURAL").SetAsBoolean(line.Natural);
      t.FieldByName("USERDEF").SetAsBoolean(line.UserDefined);
      t.FieldByName("MONEY_TYPE").SetAsString(MoneyTypeName(line.Legs[i]->MoneyType));
    });
  }
  return 1;
}

std::int32_t TOptionsDatabaseCB::DeleteStrategyLine(std::int32_t lineId) {
  TCBTable& t = Opened(DM().cbtblStratLine);
  t.SetFiltered(false);
  for (t.First(); !t.Eof(); t.Next())
    if (Int(t, "LINEID") == lineId) t.Delete();
  return 1;
}

// ---------------------------------------------------------------------------
// Legs

std::int32_t TOptionsDatabaseCB::LoadStrategyLegs(std::vector<std::unique_ptr<TStrategyLeg>>& list) {
  TCBTable& t = Opened(DM().cbtblStratLeg);
  t.SetFiltered(false);
  for (t.First(); !t.Eof(); t.Next()) list.push_back(std::make_unique<TStrategyLeg>(Int(t, "ID"), -1, 0));
  return 1;
}

std::int32_t TOptionsDatabaseCB::LoadStrategyLeg(TStrategyLeg& leg) {
  TCBTable& t = Opened(DM().cbtblStratLeg);
  t.SetFiltered(false);
  if (!SeekNumber(t, "ID", "ID", leg.Id)) return 0;
  leg.OptionType = OptionTypeFromCode(Int(t, "OPT_TYPE"));
  leg.TransactionKind = Int(t, "TRANS_TYP");
  leg.Quantity = Int(t, "QUANTITY");
  leg.SetSymbolDescription(Text(t, "SYM_DESC"));
  leg.UserDefined = t.FieldByName("USERDEF").AsBoolean();
  leg.DateType = Int(t, "DATE_TYPE");
  return 1;
}

// ---------------------------------------------------------------------------
// Manual volatilities

namespace {

// Seeks the rows of one stored key; false when it has none.
bool SeekRootRows(TCBTable& t, const std::string& key) {
  if (!SameText(t.Tag(), "ROOT_SYM")) t.SetTag("ROOT_SYM");
  return !key.empty() && t.Seek(key) && !t.Eof() && Text(t, "ROOT_SYM") == key;
}

}  // namespace

std::int32_t TOptionsDatabaseCB::LoadManualVolatilities(TUnderlyingAsset& underlying) {
  underlying.ManualVolatilities.clear();
  TCBTable& t = Opened(DM().cbtblVolatility);
  t.SetFiltered(false);
  std::string key = StoredRootKey(underlying.Symbol);
  if (!SeekRootRows(t, key)) {
    // Rows an earlier version wrote for a long key under the cut key.
    const std::string cut = CutRootKey(underlying.Symbol);
    if (cut == key || !SeekRootRows(t, cut)) return 1;
    adoptedCutKeys_.insert(key);
    key = cut;
  }
  for (; !t.Eof() && Text(t, "ROOT_SYM") == key; t.Next()) {
    const TDateTime expiry = t.FieldByName("EXP_DATE").AsDateTime();
    if (expiry < underlying.FirstExpiryOfInterest) continue;
    underlying.ManualVolatilities.push_back({expiry, t.FieldByName("STRIKE").AsFloat(), t.FieldByName("VALUE").AsFloat()});
  }
  return 1;
}

std::int32_t TOptionsDatabaseCB::SaveManualVolatilities(TUnderlyingAsset& underlying) {
  TCBTable& t = Opened(DM().cbtblVolatility);
  t.SetFiltered(false);
  t.First();
  const std::string key = StoredRootKey(underlying.Symbol);
  // Only the rows of exactly this key go; cut rows only when this root was shown them.
  std::vector<std::string> replaced{key};
  if (adoptedCutKeys_.erase(key)) replaced.push_back(CutRootKey(underlying.Symbol));
  for (const std::string& k : replaced)
    if (SeekRootRows(t, k))
      for (; !t.Eof() && Text(t, "ROOT_SYM") == k; t.Next()) t.Delete();
  for (const TManualVolatility& v : underlying.ManualVolatilities) {
    t.Append();
    FillAndPost(t, [&] {
      t.FieldByName("ROOT_SYM").SetAsString(key);
      t.FieldByName("EXP_DATE").SetAsDateTime(v.ExpiryDate);
      t.FieldByName("STRIKE").SetAsFloat(v.Strike);
      t.FieldByName("VALUE").SetAsFloat(v.Volatility);
    });
  }
  return 1;
}

// ---------------------------------------------------------------------------
// Prices

double TOptionsDatabaseCB::GetCloseOnDate(const TSymbolRec& symbol, TDateTime date) {
  if (date <= 0 || !PriceDataLink().RecordAt) return 0;
  TPriceRecordValues record;
  if (!PriceDataLink().RecordAt(symbol, date, record)) return 0;
  return std::trunc(record.Date) == std::trunc(date) ? record.Value("Close") : 0;
}

double TOptionsDatabaseCB::GetCloseAtDate(const TSymbolRec& symbol, TDateTime date) {
  if (date <= 0 || !PriceDataLink().RecordAt) return 0;
  TPriceRecordValues record;
  if (!PriceDataLink().RecordAt(symbol, date, record)) return 0;
  return record.Value("Close");
}

bool TOptionsDatabaseCB::LoadOptionPrices(TOptionPrices& option, bool localOnly, TDateTime date) {
  option.ClearPrices();
  const TPriceDataLink& link = PriceDataLink();
  TPriceRecordValues record;
  const bool inDatabase = link.RecordAt && link.RecordAt(option.Symbol, date, record);
  if (localOnly) {
    if (!inDatabase) return false;
    CopyDatabaseValues(record, option);
    return true;
  }
  TPriceRecordValues quote;
  const bool quoted = link.LatestQuote && link.LatestQuote(option.Symbol, quote);
  if (quoted) {
    option.Date = quote.Date;
    option.Open = quote.Value("Open");
    option.High = quote.Value("High");
    option.Low = quote.Value("Low");
    option.Close = quote.Value("Close");
    option.Bid = quote.Value("Bid");
    option.Ask = quote.Value("Ask");
    option.Volume = static_cast<std::int64_t>(std::trunc(quote.Value("Volume")));
    option.OpenInterest = static_cast<std::int32_t>(std::trunc(quote.Value("Open Interest")));
    option.LastTradedPrice = quote.Value("LastTraded");
    option.LastTradedTime = quote.Value("LastTraded");
  }
  if (inDatabase && (!quoted || record.Date > quote.Date)) {
    CopyDatabaseValues(record, option);
    return true;
  }
  return quoted;
}

bool TOptionsDatabaseCB::LoadUnderlyingPrices(TUnderlyingAsset& underlying, bool keepQuote) {
  const TPriceDataLink& link = PriceDataLink();
  if (!link.HasSecurity) return false;
  const bool found = link.HasSecurity(underlying.Symbol);
  return LoadUnderlyingPricesFrom(underlying, found ? &underlying.Symbol : nullptr, keepQuote);
}

bool TOptionsDatabaseCB::LoadUnderlyingPricesFrom(TUnderlyingAsset& underlying, const TSymbolRec* security,
                                                  bool keepQuote) {
  if (!keepQuote && underlying.HasLiveQuote) {
    underlying.Price = underlying.LiveQuote;
    return true;
  }
  if (!security || !PriceDataLink().LastRecords) return true;
  std::string name;
  const std::vector<TPriceRecordValues> records = PriceDataLink().LastRecords(*security, underlying.ToDate, 2, name);
  underlying.Name = name;
  if (records.empty()) return true;
  const TPriceRecordValues& last = records.back();
  if (!keepQuote && underlying.CurrentPriceDate >= last.Date) return true;
  underlying.Price = ToUnderlyingRecord(last);
  if (records.size() > 1) underlying.Price.PreviousClose = records[records.size() - 2].Value("Close");
  underlying.CurrentPriceDate = last.Date;
  return true;
}

// ---------------------------------------------------------------------------

TOptionsDatabaseCB* OptionsDatabaseCB() {
  static TOptionsDatabaseCB instance;
  return &instance;
}

void InstallOptionsStore() {
  OptionsDatabase = OptionsDatabaseCB();
  InstallSymbolContractMaker();
}

}  // namespace mivo
