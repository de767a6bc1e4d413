#include "online/OptionScanThread.h"

#include <algorithm>
#include <cctype>

#include "base/Formatting.h"
#include "core/GeneralUtils.h"
#include "platform/xml/XmlParser.h"

namespace mivo {

namespace {

// Tags compare as the vocabulary looks them up: letter case ignored.
std::string Lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// Numbers of the service's documents are written and read with a point.
const TFormatSettings& Point() { return TFormatSettings::Invariant(); }

bool Number(const std::string& text, double& value) { return TryStrToFloat(Trim(text), value, Point()); }
bool Whole(const std::string& text, std::int64_t& value) { return TryStrToInt(Trim(text), value); }

template <class T>
void SetWhole(const std::string& text, T& field) {
  std::int64_t v = 0;
  if (Whole(text, v)) field = static_cast<T>(v);
}
void SetNumber(const std::string& text, double& field) {
  double v = 0;
  if (Number(text, v)) field = v;
}

}  // namespace

TMivoOptionScanThread::TMivoOptionScanThread(bool createSuspended) : TMivoThread(true) {
  URL = ServiceURL(ServerAddress, "MivoScanWebSrvP", "RunOptionScan");
  // An option scan may run on the server for minutes: its client waits for
  // as long as the transport allows.
  ClientSettings.ReadTimeoutMs = 0;
  HTTPClient = std::make_unique<platform::THttpClient>(ClientSettings);
  if (!createSuspended) Resume();
}

TMivoOptionScanThread::~TMivoOptionScanThread() { StopThread(); }

void TMivoOptionScanThread::Execute() {
  Failed = true;
  ErrorCode = 0;
  ErrorMessage.clear();
  ScannedCount = TotalCount = 0;
  Options.Clear();
  Strategies.Clear();
  if (RefuseUnsafeFields()) return;
  std::string replyText;
  try {
    platform::THttpReply reply = PostLines(FormLines());
    ErrorCode = static_cast<std::int32_t>(StrToIntNaN(reply.Header("ErrorCode")));
    if (ErrorCode == 0) {
      replyText = std::move(reply.Body);  // the option scan's reply is never compressed
    } else if (ErrorCode == -101) {
      replyText = std::move(reply.Body);
      const std::string counts = reply.Header("ErrorMessage");
      const std::size_t bar = counts.find('|');
      ScannedCount = static_cast<std::int32_t>(StrToIntNaN(Trim(counts.substr(0, bar))));
      if (bar != std::string::npos)
        TotalCount = static_cast<std::int32_t>(StrToIntNaN(Trim(counts.substr(bar + 1)).substr(0, 999)));
    } else if (ErrorCode == -41) {
      return;  // refused without a message
    } else {
      ErrorMessage = reply.Header("ErrorMessage");
      return;
    }
  } catch (const std::exception& e) {
    HandleError(e);
    return;
  }
  if (Terminated()) return;
  if (replyText.empty()) {
    if (ErrorCode == 0) ErrorMessage = "The server sent an empty reply.";
    return;
  }
  if (StrategyMode)
    ReadStrategies(replyText);
  else
    ReadOptions(replyText);
}

void TMivoOptionScanThread::HandleError(const std::exception& error) {
  TMivoThread::HandleError(error);
  const auto* http = dynamic_cast<const platform::EHttpError*>(&error);
  if (http && http->Kind == platform::hekProtocol && http->Status != 0)
    ErrorCode = static_cast<std::int32_t>(http->Status);
}

void TMivoOptionScanThread::ReadOptions(const std::string& reply) {
  platform::TXmlParser parser;
  BeginWalk(parser, reply);
  const TParserReset reset{Parser};
  std::unique_ptr<TOptionBase> option;
  while (NextPart(parser)) {
    const auto type = parser.CurPartType();
    if ((type == platform::ptStartTag || type == platform::ptEmptyTag) && Lower(parser.CurName()) == "r") {
      option = std::make_unique<TOptionBase>();
      if (type == platform::ptEmptyTag) Options.AddOption(std::move(option));
    } else if (type == platform::ptEndTag && Lower(parser.CurName()) == "r" && option) {
      Options.AddOption(std::move(option));
    } else if ((type == platform::ptContent || type == platform::ptCData) && option) {
      ReadOptionContent(*option, Lower(ElementName()), parser.CurContent());
    }
  }
  // What was read stays; a reply cut short or damaged still counts as failed.
  Failed = !EndWalk(parser);
}

void TMivoOptionScanThread::ReadOptionContent(TOptionBase& o, const std::string& tag, const std::string& text) {
  auto day = [&](TDateTime& field) { field = static_cast<std::int32_t>(YYYYMMDDToDate(Trim(text), true)); };
  if (tag == "s") o.Symbol = text;
  else if (tag == "e") o.Exchange = text;
  else if (tag == "u") o.Occurrence = static_cast<std::int32_t>(YYYYMMDDToDate(Trim(text), true));
  else if (tag == "o") SetNumber(text, o.First);
  else if (tag == "h") SetNumber(text, o.High);
  else if (tag == "l") SetNumber(text, o.Low);
  else if (tag == "c") SetNumber(text, o.Last);
  else if (tag == "b") SetNumber(text, o.Bid);
  else if (tag == "a") SetNumber(text, o.Ask);
  else if (tag == "v") SetWhole(text, o.Volume);
  else if (tag == "i") SetWhole(text, o.OpenInterest);
  else if (tag == "d") day(o.QuoteDate);
  else if (tag == "q") {
    const TDateTime at = YYYYMMDDHHMMSSToDateTime(Trim(text), true);
    o.LastTradedDate = static_cast<std::int32_t>(at);
    o.LastTradedTime = at - o.LastTradedDate;
  } else if (tag == "y") o.SetSymbolText(text);
  else if (tag == "n") o.ExpiryDate = static_cast<std::int32_t>(YYYYMMDDToDate(Trim(text), true));
  else if (tag == "t") {
    double v = 0;
    if (Number(text, v)) o.SetStrike(v);
  } else if (tag == "j") day(o.FirstActive);
  else if (tag == "k") day(o.LastActive);
  else if (tag == "m") {
    std::int64_t v = 0;
    if (Whole(text, v)) o.SetMultiplier(static_cast<std::int32_t>(v));
  } else if (tag == "g") {
    std::int64_t v = 0;
    if (!Whole(text, v)) v = 0;
    o.SetOptionType(static_cast<TOptionType>(v));
  } else if (tag == "mp") SetNumber(text, o.ModelPrice);
  else if (tag == "sr_veg" || tag == "sr_the" || tag == "sr_gam" || tag == "sr_del") {
    double v = 0;
    if (!Number(text, v)) return;
    o.SetGreek(tag == "sr_del" ? 0 : tag == "sr_veg" ? 1 : tag == "sr_gam" ? 2 : 4, v);
  } else if (tag == "miv") SetNumber(text, o.Volatility);
  else if (tag == "mon") o.SetMoneyTypeText(Trim(text));
}

void TMivoOptionScanThread::ReadStrategies(const std::string& reply) {
  platform::TXmlParser parser;
  BeginWalk(parser, reply);
  const TParserReset reset{Parser};
  std::unique_ptr<TScanResult> result;
  auto finish = [&] {
    if (MergeMode)
      Strategies.AddRanked(std::move(result), SortKind, ResultLimit);  // one not taken is freed here
    else
      Strategies.Add(std::move(result));
    result.reset();
  };
  while (NextPart(parser)) {
    const auto type = parser.CurPartType();
    const std::string name = type == platform::ptContent || type == platform::ptCData ? Lower(ElementName())
                                                                                       : Lower(parser.CurName());
    if ((type == platform::ptStartTag || type == platform::ptEmptyTag) && name == "r") {
      result = std::make_unique<TScanResult>();
      if (type == platform::ptEmptyTag) finish();
    } else if ((type == platform::ptStartTag || type == platform::ptEmptyTag) && name == "sc_ss") {
      ContinuationSymbol.clear();
    } else if (type == platform::ptEndTag && name == "r" && result) {
      finish();
    } else if (type == platform::ptContent || type == platform::ptCData) {
      if (name == "sc_ss")
        ContinuationSymbol = parser.CurContent();
      else if (result)
        ReadStrategyContent(*result, name, parser.CurContent());
    }
  }
  Failed = !EndWalk(parser);
}

void TMivoOptionScanThread::ReadStrategyContent(TScanResult& r, const std::string& tag, const std::string& text) {
  struct TNumberTag {
    const char* Tag;
    double TScanResult::*Field;
  };
  static const TNumberTag numbers[] = {
      {"sr_pd", &TScanResult::ProfitDollars},
      {"sr_pp", &TScanResult::ProfitPercent},
      {"sr_v", &TScanResult::Volatility},
      {"sr_cost", &TScanResult::Cost},
      {"sr_mxp", &TScanResult::MaxProfit},
      {"sr_mxr", &TScanResult::MaxRisk},
      {"sr_odds", &TScanResult::Odds},
      {"sr_ovp", &TScanResult::OddsOverProbOdds},
      {"sr_ep", &TScanResult::ExpectedProfit},
      {"sr_pvr", &TScanResult::MaxProfitOverRisk},
      {"sr_pvc", &TScanResult::MaxProfitOverCost},
      {"sr_evr", &TScanResult::ExpectedProfitOverRisk},
      {"sr_avs", &TScanResult::AtmIvOverSv},
      {"sr_veg", &TScanResult::Vega},
      {"sr_the", &TScanResult::Theta},
      {"sr_gam", &TScanResult::Gamma},
      {"sr_del", &TScanResult::Delta},
      {"sr_atm", &TScanResult::AtmIvNearFar},
      {"sr_hatm", &TScanResult::HighAtmIv},
      {"sr_latm", &TScanResult::LowAtmIv},
      {"sr_sv", &TScanResult::Sv},
      {"sr_bs", &TScanResult::BuyIvSellIv},
      {"sr_mp", &TScanResult::ModelProfit},
      {"sr_svu", &TScanResult::NumOfSvsToUpsideBE},
      {"sr_svd", &TScanResult::NumOfSvsToDownsideBE},
      {"sr_rre", &TScanResult::ReturnRateToExpiration},
      {"sr_pcnttod", &TScanResult::PercentToDouble},
  };
  struct TWholeTag {
    const char* Tag;
    std::int32_t TScanResult::*Field;
  };
  static const TWholeTag wholes[] = {
      {"sr_o", &TScanResult::Order},       {"sr_lne", &TScanResult::LineId}, {"sr_r", &TScanResult::Rank},
      {"sr_sid", &TScanResult::StratId},   {"sr_size", &TScanResult::ContractSize},
      {"sr_days", &TScanResult::Days},     {"sr_mnoi", &TScanResult::MinOI},
  };
  for (const TNumberTag& n : numbers)
    if (tag == n.Tag) return SetNumber(text, r.*n.Field);
  for (const TWholeTag& w : wholes)
    if (tag == w.Tag) return SetWhole(text, r.*w.Field);
  double v = 0;
  if (tag == "sr_ac") {
    if (!Number(text, v)) return;
    r.AssetClose = v;
    r.SetStockPrice(v);
  } else if (tag == "sr_ar") {
    TSymbolRec rec;
    KeyToSymbolRec(Trim(text), rec);
    r.SetUnderlying(rec);
  } else if (tag == "sr_dis") r.ParseDisplay(text);
  else if (tag == "sr_vol") r.ParseImpliedVols(text);
  else if (tag == "sr_leg") r.ParseLegIds(text);
  else if (tag == "sr_rts") r.ParseResultTypes(text);
  else if (tag == "sr_ent") r.ParseEntryPrices(text);
  else if (tag == "sr_mnv") SetWhole(text, r.MinVolume);
  else if (tag == "sr_dbe") {
    if (Number(text, v)) r.SetDownsideBreakEven(v);
  } else if (tag == "sr_ube") {
    if (Number(text, v)) r.SetUpsideBreakEven(v);
  } else if (tag == "sr_rt") r.ResultType = ResultTypeOfName(Trim(text));
  else if (tag == "sr_sdesc") r.StratDesc = text;
  else if (tag == "sr_sl") r.SymbolList.AddFromKeys(text, true);
}

int TMivoOptionScanThread::HandOverStrategies(TScanResultList& Target) {
  int taken = 0;
  while (Strategies.Count() > 0) {
    std::unique_ptr<TScanResult> r = Strategies.Take(0);
    if (MergeMode) {
      if (!Target.AddRanked(std::move(r), SortKind, ResultLimit)) ++taken;
    } else {
      Target.Add(std::move(r));
      ++taken;
    }
  }
  return taken;
}

void TMivoOptionScanThread::HandOverOptions(TOptionBaseList& Target) {
  for (TOptionBase*& o : Options.Items()) {
    Target.Add(o);
    o = nullptr;
  }
  Options.Items().clear();
}

}  // namespace mivo
