#include "plugins/dataprovider/MivoDataProcess.h"

#include <algorithm>
#include <charconv>
#include <cstdio>

#include "base/Formatting.h"
#include "core/ComUtils.h"
#include "platform/xml/XmlParser.h"
#include "plugins/dataprovider/FundamentalDataBaseUnit.h"

namespace mivo::orvalis {

namespace {

double Num(const std::string& t) {
  if (t.empty() || SameText(t, "NAN")) return 0;
  double v = 0;
  const char* b = t.data();
  const char* e = b + t.size();
  if (*b == '+') ++b;
  auto r = std::from_chars(b, e, v);
  if (r.ec != std::errc() || r.ptr != e) throw EConvertError("'" + t + "' is not a valid floating point value");
  return v;
}

std::int64_t Int(const std::string& t) {
  if (t.empty() || SameText(t, "NAN")) return 0;
  std::int64_t v = 0;
  const char* b = t.data();
  const char* e = b + t.size();
  if (*b == '+') ++b;
  auto r = std::from_chars(b, e, v);
  if (r.ec != std::errc() || r.ptr != e) throw EConvertError("'" + t + "' is not a valid integer value");
  return v;
}

// Eight digits with a valid month and day, else 0.
TDateTime Date8(const std::string& t) { return YYYYMMDDToDateChecked(t.substr(0, 8), true); }

// yyyymmdd then hhmmss, directly or after a blank or "_".
TDateTime DateTime14(const std::string& t) {
  std::string s = t;
  if (s.size() > 8 && (s[8] == ' ' || s[8] == '_')) s.erase(8, 1);
  TDateTime d = Date8(s);
  if (d == 0 || s.size() < 14) return d;
  try {
    TDateTime tm = 0;
    if (TryEncodeTime(std::stoi(s.substr(8, 2)), std::stoi(s.substr(10, 2)), std::stoi(s.substr(12, 2)), 0, tm))
      d += tm;
  } catch (...) {
  }
  return d;
}

std::string Key(const TSymbolRec& s) { return s.Symbol + ";" + s.Exchange + ";" + std::to_string(s.Occurrence); }

bool HasSymbolKey(const TSymbolRec& s) { return !s.Symbol.empty() && !s.Exchange.empty() && s.Occurrence != 0; }

// The quote slot of a value tag, -1 for other tags.
int QuoteSlot(const std::string& n) {
  static const std::pair<const char*, int> slots[] = {
      {"d", qvTradeDateTime}, {"o", qvOpen}, {"h", qvHigh},         {"l", qvLow},
      {"c", qvLast},          {"b", qvBid},  {"a", qvAsk},          {"v", qvCumVolume},
      {"i", qvOpenInterest},  {"pc", qvPreviousClose},              {"q", qvExtra}};
  for (const auto& [tag, slot] : slots)
    if (n == tag) return slot;
  return -1;
}

void SetQuote(TQuoteValues& q, int slot, const std::string& v) {
  if (slot == qvTradeDateTime) q[qvTradeDateTime] = Date8(v);
  else if (slot == qvExtra) q[qvExtra] = DateTime14(v);
  else q[slot] = Num(v);
}

// Walks a reply: Start(name, parser), Value(name, text), End(name); a false
// answer ends the walk. Raises for a reply that does not parse.
struct TWalker {
  std::function<bool(const std::string&, const platform::TXmlParser&)> Start;
  std::function<bool(const std::string&, const std::string&)> Value;
  std::function<bool(const std::string&)> End;
  void Walk(const std::string& text) {
    platform::TXmlParser x(text);
    std::vector<std::string> open;
    while (x.Scan()) {
      switch (x.CurPartType()) {
        case platform::ptStartTag:
          open.push_back(LowerCase(x.CurName()));
          if (Start && !Start(open.back(), x)) return;
          break;
        case platform::ptEmptyTag:
          if (Start && !Start(LowerCase(x.CurName()), x)) return;
          if (End && !End(LowerCase(x.CurName()))) return;
          break;
        case platform::ptEndTag: {
          const std::string n = LowerCase(x.CurName());
          if (!open.empty()) open.pop_back();
          if (End && !End(n)) return;
          break;
        }
        case platform::ptContent:
          if (!open.empty() && Value && !Value(open.back(), x.CurContent())) return;
          break;
        default: break;
      }
    }
    if (x.Failed()) throw Exception("Invalid XMLSource.");
  }
  // Only the first row is read; true when it ended.
  bool WalkFirstRow(const std::string& text) {
    bool ended = false;
    End = [&](const std::string& n) { return !(n == "r" && (ended = true)); };
    Walk(text);
    return ended;
  }
};

constexpr std::int64_t kBrokenOff = -2;

// The opening tag of a history reply: its record count ("rc", bounded), or
// kBrokenOff when it names another symbol or occurrence or belongs to another
// verb; -1 for any other tag.
std::int64_t OpenHistory(const std::string& n, const platform::TXmlParser& x, const char* verb, const TRequest& R) {
  if (n == "multi" || n == "single") return kBrokenOff;
  if (n != verb) return -1;
  if (x.AttrValue("s") != R.Symbol.Symbol || x.AttrValue("u") != std::to_string(R.ServerOccurrence()))
    return kBrokenOff;
  return std::clamp<std::int64_t>(Int(x.AttrValue("rc")), 0, 1000000);
}

}  // namespace

std::string EncodeQueryValue(const std::string& Text) {
  static const char hex[] = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : Text) {
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
        c == '_' || c == '~') {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += hex[c >> 4];
      out += hex[c & 15];
    }
  }
  return out;
}

std::string EncodeSymbolID(const std::string& Symbol) {
  std::string s = Symbol;
  for (char& c : s)
    if (c == ' ') c = '~';
  return EncodeQueryValue(s);
}

std::string QueryDate(TDateTime Date) { return TComUtils::FormatDateOrZero("yyyymmdd", Date); }

TMivoDataProcess::TMivoDataProcess(TDataProvider* Provider, std::string BaseAddress, std::string AccountName,
                                   std::string UniqueID, TMainCall Main, long ReadTimeoutMs)
    : Provider_(Provider),
      BaseAddress_(std::move(BaseAddress)),
      AccountName_(std::move(AccountName)),
      UniqueID_(std::move(UniqueID)),
      Main_(std::move(Main)),
      ReadTimeout_(ReadTimeoutMs) {
  Http_.Settings.ReadTimeoutMs = ReadTimeout_;
  Http_.Settings.ConnectTimeoutMs = ReadTimeout_;
  Retries = 0;
  RetryLimit = 3;
}

void TMivoDataProcess::AddRequest(std::unique_ptr<TRequest> Request) {
  std::lock_guard lock(Lock);
  Requests_.Add(std::move(Request));
}

bool TMivoDataProcess::HasRequests() const {
  std::lock_guard lock(Lock);
  return Requests_.Count() > 0;
}

bool TMivoDataProcess::HasMatching(const TSymbolRec& Symbol, std::uint8_t Kind, std::int32_t CallType,
                                   std::int32_t StartDate) const {
  std::lock_guard lock(Lock);
  for (int i = 0; i < Requests_.Count(); ++i) {
    const TRequest* r = Requests_.GetItem(i);
    if (r->Kind != Kind || !SameRequestSymbol(r->Symbol, Symbol)) continue;
    if (CallType >= 0 && r->CallType != CallType) continue;
    if (StartDate >= 0 && static_cast<std::int32_t>(r->StartDate) != StartDate) continue;
    return true;
  }
  return false;
}

void TMivoDataProcess::SetAccountName(const std::string& Name) {
  std::lock_guard lock(Lock);
  AccountName_ = Name;
}

std::string TMivoDataProcess::GetAccountName() const {
  std::lock_guard lock(Lock);
  return AccountName_;
}

// --- queries --------------------------------------------------------------------

std::string TMivoDataProcess::QueryFor(const TRequest& R) const {
  const std::string acc = EncodeQueryValue(GetAccountName());
  const std::string uid = EncodeQueryValue(UniqueID_);
  const std::string sym = EncodeSymbolID(R.Symbol.Symbol);
  const std::string exch = EncodeQueryValue(R.Symbol.Exchange);
  const std::string occ = std::to_string(R.ServerOccurrence());
  const std::string ver = "&FileVersion=" + EncodeQueryValue(R.Version.FileVersion) +
                          "&ProductVersion=" + EncodeQueryValue(R.Version.ProductVersion) +
                          "&ProductNumber=" + EncodeQueryValue(R.Version.ProductNumber);
  const std::string who = "AccountName=" + acc + "&UniqueID=" + uid;
  const std::string key = EncodeQueryValue(R.KeyText());
  switch (R.Kind) {
    case 0:
    case 1:
      switch (R.ChainKind) {
        case 1: return "optionchain?" + who + "&Underlying=" + key + "&DataDate=" + QueryDate(R.StartDate) + ver;
        case 4:
          return "futureoptionchain?" + who + "&RootSymbol=" + EncodeQueryValue(R.KeyText().substr(1)) +
                 "&DataDate=" + QueryDate(R.StartDate);
        case 2: return "futurechain?" + who + "&RootSymbol=" + EncodeQueryValue(R.KeyText().substr(1)) + "&DataDate=";
        case 128: return "WarrantQuotes?" + who + "&Underlying=" + key + "&DataDate=" + QueryDate(R.StartDate);
        case 8: return "symbolsearch";
        default:
          return "single?" + who + "&SymbolID=" + sym + "&Exchange=" + exch +
                 "&Instrument=" + EncodeQueryValue(R.SecurityType()) + "&Occurrence=" + occ + ver;
      }
    case 3:
      return "hist?" + who + "&SymbolID=" + sym + "&Exchange=" + exch + "&Instrument=" +
             EncodeQueryValue(R.SecurityType()) + "&Occurrence=" + occ + "&StartDate=" + QueryDate(R.StartDate) +
             "&EndDate=" + QueryDate(R.EndDate) + ver;
    case 6:
      return "fundhist?" + who + "&SymbolID=" + sym + "&Exchange=" + exch + "&Instrument=Fundamental&Occurrence=" +
             occ + "&StartDate=" + QueryDate(R.StartDate) + "&EndDate=" + QueryDate(R.EndDate);
    case 7:
    case 8:
    case 9:
    case 10:
      return "fundamentals?" + who + "&SymbolID=" + sym + "&ExchangeCode=" + exch +
             "&Instrument=Fundamental&Occurrence=" + occ + "&CallType=" + std::to_string(R.CallType) +
             "&StartDate=" + QueryDate(R.StartDate) + "&EndDate=" + QueryDate(R.EndDate) + "&IncExp=1" + ver;
    case 11: {
      std::string month = "0", year = "0";
      if (R.StartDate > 0) {
        month = std::to_string(MonthOf(R.StartDate));
        year = std::to_string(YearOf(R.StartDate));
      }
      return "stocksplits?month=" + month + "&year=" + year + "&symbol=" + EncodeQueryValue(R.Symbol.Symbol) +
             "&exchange=" + exch;
    }
    default: return {};
  }
}

std::string TMivoDataProcess::MultiQuery(const std::vector<TRequest*>& Batch) const {
  std::string ids;
  for (const TRequest* r : Batch)
    ids += EncodeSymbolID(r->Symbol.Symbol) + "=" + EncodeQueryValue(r->Symbol.Exchange) + ";" +
           EncodeQueryValue(r->SecurityType()) + ";" + std::to_string(r->ServerOccurrence()) + ",";
  return "multi?AccountName=" + EncodeQueryValue(GetAccountName()) + "&UniqueID=" + EncodeQueryValue(UniqueID_) +
         "&SymbolID=" + ids;
}

// --- the exchange ---------------------------------------------------------------

std::string TMivoDataProcess::SendGet(const std::string& VerbAndQuery) {
  platform::THttpReply reply;
  if (VerbAndQuery == "symbolsearch") {
    const TRequest& r = *Current_;
    char xml[1024];
    std::snprintf(xml, sizeof xml,
                  "RequestXML=<ScanParams><S1><r co=|| s=|%s| e=|%s| inst=|%s| st=|0| sb=|0| md=|0| ocr=|%d|></S1>"
                  "<S2></S2></ScanParams>",
                  r.Symbol.Symbol.c_str(), r.Symbol.Exchange.c_str(), r.Symbol.Instrument.c_str(),
                  r.Symbol.Occurrence);
    const std::string body = "AccountName=" + GetAccountName() + "\r\nUniqueID=" + UniqueID_ + "\r\n" + xml;
    reply = Http_.PostRaw(BaseAddress_ + "symbolsearch", body);
  } else {
    reply = Http_.Get(BaseAddress_ + VerbAndQuery);
  }
  std::int64_t code = 0;
  try {
    code = Int(Trim(reply.Header("ErrorCode")));
  } catch (const Exception&) {
    code = 0;
  }
  if (code != 0) {
    const std::string message = reply.Header("ErrorMessage");
    if (Current_) {
      Current_->ErrorCode = static_cast<std::int32_t>(code);
      Current_->ErrorMessage = message;
    }
    throw EServerError(message.empty() ? "ErrorCode " + std::to_string(code) : message);
  }
  if (reply.Status >= 400) throw EZDecompressionError("HTTP status " + std::to_string(reply.Status));
  std::string body = std::move(reply.Body);
  TComUtils::DecompressStream(body);
  return body;
}

void TMivoDataProcess::Finish(TRequest* R, std::uint8_t Status) {
  if (!R) return;
  for (TRequest* f : Finished_)
    if (f == R) return;
  Finished_.push_back(R);
  R->Status = Status;
  OnMain([&] {
    if (Provider_->OnRequestFinished) Provider_->OnRequestFinished(Provider_, *R);
  });
}

void TMivoDataProcess::Fail(TRequest* R, const std::string& Status) {
  if (!Status.empty())
    OnMain([&] {
      if (Provider_->OnStatusText) Provider_->OnStatusText(Provider_, Status, R ? Key(R->Symbol) : std::string());
    });
  if (!R) return;
  OnMain([&] {
    if (Provider_->OnRequestDone) Provider_->OnRequestDone(Provider_, 66, R->KeyText());
  });
  Finish(R, rsEndedWithout);
}

void TMivoDataProcess::FinishLeft() {
  std::vector<TRequest*> left;
  {
    std::lock_guard lock(Lock);
    for (int i = 0; i < Requests_.Count(); ++i) left.push_back(Requests_.GetItem(i));
  }
  for (TRequest* r : left) Finish(r, rsEndedWithout);
  std::lock_guard lock(Lock);
  Requests_.Clear();
  Finished_.clear();
  Current_ = nullptr;
}

void TMivoDataProcess::HandleError(const std::exception& E) {
  const auto* http = dynamic_cast<const platform::EHttpError*>(&E);
  if (http && (http->Kind == platform::hekTimeout || http->Kind == platform::hekConnect ||
               http->Kind == platform::hekProtocol)) {
    // Every call opens a fresh connection; the run is repeated while retries last.
    SetState(psRetry);
    if (State == psRetry) return;
    Fail(Current_, E.what());
    return;
  }
  if (http && http->Kind == platform::hekCancelled) {
    SetState(psFailed);
    return;
  }
  SetState(psFailed);
  Fail(Current_, E.what());
}

void TMivoDataProcess::Run() {
  std::vector<TRequest*> batch;
  {
    std::lock_guard lock(Lock);
    for (int i = 0; i < Requests_.Count(); ++i) batch.push_back(Requests_.GetItem(i));
  }
  if (batch.empty()) {
    State = psDone;
    return;
  }
  State = psDone;
  Current_ = batch.front();
  try {
    if (batch.size() > 1) {
      RunMulti(batch);
    } else {
      TRequest& r = *batch.front();
      switch (r.Kind) {
        case 0:
        case 1:
          switch (r.ChainKind) {
            case 8: RunSymbolSearch(r); break;
            case 1:
            case 2:
            case 4:
            case 128: RunChain(r); break;
            default: RunSingle(r); break;
          }
          break;
        case 3: RunHistory(r); break;
        case 6: RunFundamentalHistory(r); break;
        case 7:
        case 8:
        case 9:
        case 10: RunFundamentals(r); break;
        case 11: RunStockSplits(r); break;
        default: break;
      }
    }
  } catch (const std::exception& e) {
    try {
      HandleError(e);
    } catch (...) {
    }
  } catch (...) {
    SetState(psFailed);
  }
  if (State == psRetry) {
    // Nothing delivered yet counts; the run starts again from its requests.
    Finished_.clear();
    return;
  }
  FinishLeft();
  if (State == psPartial) State = psDone;
}

bool TMivoDataProcess::FieldLayout(const TRequest& R, const std::string& Instrument, std::int32_t& Count,
                                   TVKTFieldLayout& Layout) {
  Count = 0;
  Layout.fill(-1);
  OnMain([&] {
    if (Provider_->OnGetFieldLayout) Provider_->OnGetFieldLayout(Count, Instrument, R.Symbol.Exchange, 1, Layout);
  });
  return Count > 0;
}

// --- readers --------------------------------------------------------------------

void TMivoDataProcess::DeliverSingle(TRequest& R, std::int32_t Status, const std::string& KeyText,
                                     const TQuoteValues& Q) {
  OnMain([&] {
    TDataProvider& p = *Provider_;
    if (Status == 66 || Status == 68) {
      if (p.OnRequestDone) p.OnRequestDone(&p, Status, KeyText);
    } else if (HasSymbolKey(R.Symbol)) {
      if (p.OnQuote) p.OnQuote(&p, R.Symbol, Q);
      if (p.OnNotify) p.OnNotify(&p, Status, KeyText);
    }
  });
  Finish(&R, Status == 66 ? rsEndedWithout : rsEndedWithData);
}

void TMivoDataProcess::RunSingle(TRequest& R) {
  const std::string body = SendGet(QueryFor(R));
  const bool option = R.Symbol.Instrument == "Option";
  const std::string key = R.KeyText();
  if (body.empty()) {
    DeliverSingle(R, 66, key, TQuoteValues{});
    return;
  }
  TQuoteValues q{};
  std::string status;
  TWalker w;
  w.Start = [&](const std::string& n, const platform::TXmlParser&) { return n != "multi" && n != "hist"; };
  w.Value = [&](const std::string& n, const std::string& v) {
    if (n == "x") status = Trim(v);
    else if (int s = QuoteSlot(n); s >= 0) SetQuote(q, s, v);
    return true;
  };
  if (!w.WalkFirstRow(body)) return;  // ended without a row: finished without data
  if (q[qvExtra] == 0) q[qvExtra] = q[qvTradeDateTime];
  std::int32_t code = option ? 63 : 62;
  std::string k = option ? R.KeyPrefix + "|" + key : key;
  if (!status.empty()) {
    code = 66;
    k = key;
  }
  DeliverSingle(R, code, k, q);
}

void TMivoDataProcess::RunMulti(std::vector<TRequest*>& Batch) {
  const std::string body = SendGet(MultiQuery(Batch));
  if (body.empty()) throw Exception("Invalid XMLSource.");
  struct Entry {
    TSymbolRec Symbol;
    TQuoteValues Values{};
  };
  std::vector<Entry> entries(Batch.size());
  TSymbolRec cur;
  TQuoteValues q{};
  std::string status;
  std::size_t row = 0;
  TWalker w;
  w.Start = [&](const std::string& n, const platform::TXmlParser&) { return n != "single" && n != "hist"; };
  w.Value = [&](const std::string& n, const std::string& v) {
    if (n == "s") cur.Symbol = v;
    else if (n == "e") cur.Exchange = v;
    else if (n == "u") cur.Occurrence = static_cast<std::int32_t>(Int(v));
    else if (n == "x") status = Trim(v);
    else if (int s = QuoteSlot(n); s >= 0 && s != 11) SetQuote(q, s, v);
    return true;
  };
  w.End = [&](const std::string& n) {
    if (n != "r") return true;
    if (row < entries.size()) {
      Entry& e = entries[row];
      if (SameText(status, "nodata") || SameText(status, "unauthorised")) {
        e.Symbol = cur;
        e.Symbol.Occurrence = 0;
        e.Values[0] = -1;
      } else {
        e.Symbol = cur;
        if (e.Symbol.Occurrence > 10000) e.Symbol.Occurrence += 2;
        e.Values = q;
      }
    }
    ++row;
    status.clear();
    return true;
  };
  w.Walk(body);
  TRequestList view;  // look-up only: the requests stay owned by the process
  for (std::size_t i = 0; i < entries.size() && i < row; ++i) {
    Entry& e = entries[i];
    TRequest* found = nullptr;
    for (TRequest* r : Batch) {
      const bool same = SameText(r->Symbol.Symbol, e.Symbol.Symbol) && SameText(r->Symbol.Exchange, e.Symbol.Exchange) &&
                        (e.Symbol.Occurrence == 0 || r->Symbol.Occurrence == e.Symbol.Occurrence);
      if (same) {
        found = r;
        break;
      }
    }
    OnMain([&] {
      TDataProvider& p = *Provider_;
      if (e.Values[0] != -1) {
        if (p.OnQuote) p.OnQuote(&p, e.Symbol, e.Values);
        if (p.OnNotify) p.OnNotify(&p, 62, Key(e.Symbol));
        if (found) found->Status = rsEndedWithData;
      } else if (found) {
        found->Status = rsEndedWithout;
        if (p.OnRequestDone) p.OnRequestDone(&p, 66, found->KeyText());
      }
    });
    if (found) Finish(found, found->Status);
  }
}

void TMivoDataProcess::RunHistory(TRequest& R) {
  const std::string query = QueryFor(R);
  std::int32_t count = 0;
  TVKTFieldLayout layout{};
  const std::string body = SendGet(query);
  if (!FieldLayout(R, R.Symbol.Instrument, count, layout)) {
    Finish(&R, rsEndedWithData);
    return;
  }
  if (body.empty()) throw Exception("Invalid XMLSource.");
  std::vector<TVKTPriceDataRecord> bars;
  std::size_t bar = 0;
  std::string status;
  bool broken = false;
  auto put = [&](int field, double v) {
    if (bar >= bars.size()) return;
    const int at = layout[field];
    if (at >= 0 && at < count) bars[bar].Values[at] = v;
  };
  TWalker w;
  w.Start = [&](const std::string& n, const platform::TXmlParser& x) {
    const std::int64_t rc = OpenHistory(n, x, "hist", R);
    if (rc == kBrokenOff) return !(broken = true);
    if (rc >= 0) bars.assign(static_cast<std::size_t>(rc), TVKTPriceDataRecord{0, std::vector<double>(count, 0.0)});
    return true;
  };
  w.Value = [&](const std::string& n, const std::string& v) {
    if (n == "x") status = Trim(v);
    else if (n == "d") {
      if (bar < bars.size()) {
        bars[bar].Date = Date8(v);
        if (layout[sfDataDate] >= 0 && layout[sfDataDate] < count) bars[bar].Values[layout[sfDataDate]] = bars[bar].Date;
      }
    } else if (n == "o") put(sfOpen, Num(v));
    else if (n == "h") put(sfHigh, Num(v));
    else if (n == "l") put(sfLow, Num(v));
    else if (n == "c") put(sfClose, Num(v));
    else if (n == "b") put(sfBid, Num(v));
    else if (n == "a") put(sfAsk, Num(v));
    else if (n == "v") put(sfVolume, static_cast<double>(Int(v)));
    else if (n == "i") put(sfOpenInterest, static_cast<double>(Int(v)));
    else if (n == "q") put(sfLastTraded, DateTime14(v));
    return true;
  };
  w.End = [&](const std::string& n) {
    if (n == "r" && status.empty() && bar < bars.size()) {
      put(sfOccurrence, R.Symbol.Occurrence);
      ++bar;
    }
    return true;
  };
  w.Walk(body);
  bars.resize(std::min(bar, bars.size()));
  // A reply without bars (a status, no rows, no "hist" element, another
  // symbol's reply) ends the request as failed, so nothing asks for it again at once.
  std::int32_t code = 60;
  if (SameText(status, "unauthorised")) code = 68;
  else if (!status.empty() || broken || bars.empty()) code = 66;
  const std::string key = R.KeyText();
  OnMain([&] {
    TDataProvider& p = *Provider_;
    if (code == 66 || code == 68) {
      if (p.OnRequestDone) p.OnRequestDone(&p, code, key);
    } else if (HasSymbolKey(R.Symbol)) {
      if (p.OnPriceData) p.OnPriceData(&p, bars, R.Symbol, code, key, pdDaily, false);
      if (p.OnNotify) p.OnNotify(&p, code, key);
    }
  });
  Finish(&R, code == 60 ? rsEndedWithData : rsEndedWithout);
}

void TMivoDataProcess::RunFundamentalHistory(TRequest& R) {
  const std::string body = SendGet(QueryFor(R));
  std::int32_t count = 0;
  TVKTFieldLayout layout{};
  if (!FieldLayout(R, R.Symbol.Instrument, count, layout)) {
    Finish(&R, rsEndedWithData);
    return;
  }
  if (body.empty()) throw Exception("Invalid XMLSource.");
  TFundamentalRecordArray recs;
  std::size_t at = 0;
  std::string status;
  bool broken = false, delivered = false;
  auto cur = [&]() -> TFundamentalRecord* { return at < recs.size() ? &recs[at] : nullptr; };
  TWalker w;
  w.Start = [&](const std::string& n, const platform::TXmlParser& x) {
    const std::int64_t rc = OpenHistory(n, x, "fundhist", R);
    if (rc == kBrokenOff) return !(broken = true);
    if (rc >= 0) recs.assign(static_cast<std::size_t>(rc), {});
    else if (n == "r" && at < recs.size() && (recs[at].ItemId != 0 || recs[at].Date != 0)) {
      ++at;
    }
    return true;
  };
  w.Value = [&](const std::string& n, const std::string& v) {
    TFundamentalRecord* r = cur();
    if (n == "x") status = Trim(v);
    else if (!r) return true;
    else if (n == "d") r->Date = Date8(v);
    else if (n == "itmid") r->ItemId = static_cast<std::int32_t>(Int(v));
    else if (n == "val") r->Value = Num(v);
    else if (n == "ann") r->Annual = static_cast<std::uint8_t>(Int(v));
    else if (n == "mnths") r->Months = static_cast<std::uint8_t>(Int(v));
    return true;
  };
  w.End = [&](const std::string&) {
    if (!status.empty()) {
      delivered = true;
      return false;
    }
    return true;
  };
  w.Walk(body);
  (void)delivered;
  std::int32_t code = 60;
  if (SameText(status, "unauthorised")) code = 68;
  else if (SameText(status, "nodata")) code = 69;
  else if (!status.empty() || broken || recs.empty()) code = 66;
  const std::string key = R.KeyText();
  OnMain([&] {
    TDataProvider& p = *Provider_;
    if (code != 60) {
      if (p.OnRequestDone) p.OnRequestDone(&p, code, key);
    } else if (HasSymbolKey(R.Symbol)) {
      if (p.OnFundamentalHistory) p.OnFundamentalHistory(&p, recs, R.Symbol, code, key);
      if (p.OnNotify) p.OnNotify(&p, code, key);
    }
  });
  Finish(&R, code == 60 ? rsEndedWithData : rsEndedWithout);
}

void TMivoDataProcess::RunFundamentals(TRequest& R) {
  const std::string body = SendGet(QueryFor(R));
  if (body.empty()) throw Exception("Invalid XMLSource.");
  std::string script;
  TFundamentalDataBase().Convert(body, script, 0);
  const std::string key = R.KeyText();
  if (script == "ERROR") {
    OnMain([&] {
      if (Provider_->OnRequestDone) Provider_->OnRequestDone(Provider_, 66, key);
    });
    Finish(&R, rsEndedWithout);
    return;
  }
  OnMain([&] {
    TDataProvider& p = *Provider_;
    try {
      if (p.OnFundamentalScript)
        p.OnFundamentalScript(&p, script, R.Symbol, R.CallType, static_cast<std::int32_t>(R.StartDate), 93, key);
    } catch (const std::exception& e) {
      if (p.OnStatusText)
        p.OnStatusText(&p,
                       std::string("Error occured while processing fundamental data:\r\n") + e.what() +
                           "\r\n\r\nPlease, contact support department.",
                       key);
    }
    if (p.OnNotify) p.OnNotify(&p, 93, key);
  });
  Finish(&R, rsEndedWithData);
}

void TMivoDataProcess::RunStockSplits(TRequest& R) {
  const std::string body = SendGet(QueryFor(R));
  if (body.empty()) throw Exception("Invalid XMLSource!");
  TStockSplitsDataArray splits(1);
  std::string status;
  TWalker w;
  w.Start = [&](const std::string& n, const platform::TXmlParser&) {
    if (n == "r" && (splits.size() > 1 || !splits.back().Symbol.empty())) splits.emplace_back();
    return true;
  };
  w.Value = [&](const std::string& n, const std::string& v) {
    TStockSplitsDataRecord& s = splits.back();
    if (n == "x") status = Trim(v);
    else if (n == "ssgsmb") s.Symbol = v;
    else if (n == "ssgedt") s.ExDate = Date8(v);
    else if (n == "ssgopt") s.Option = static_cast<std::int32_t>(Int(v));
    else if (n == "ssgrt1") s.Ratio1 = static_cast<std::int32_t>(Int(v));
    else if (n == "ssgrt2") s.Ratio2 = static_cast<std::int32_t>(Int(v));
    else if (n == "ssgpay") s.Payable = Date8(v);
    else if (n == "ssgann") s.Announced = Date8(v);
    else if (n == "ssgadj") s.Adjusted = static_cast<std::int32_t>(Int(v));
    else if (n == "ssgcod") s.Code = v;
    else if (n == "ssgcnt") s.Country = v;
    else if (n == "ssgddt") s.ExtraDate = Date8(v);
    return true;
  };
  w.Walk(body);
  while (!splits.empty() && splits.back().Symbol.empty()) splits.pop_back();
  if (status.empty()) {
    const std::string key = R.KeyText();
    OnMain([&] {
      if (Provider_->OnStockSplits) Provider_->OnStockSplits(Provider_, splits, 94, key);
    });
  }
  Finish(&R, rsEndedWithData);
}

void TMivoDataProcess::RunSymbolSearch(TRequest& R) {
  std::string body;
  try {
    body = SendGet("symbolsearch");
  } catch (const platform::EHttpError& e) {
    if (e.Kind != platform::hekTimeout) throw;
  }
  TSymbolDataEx s;
  bool notFound = body.empty();
  bool done = body.empty();
  if (!body.empty()) {
    TSymbolRec rec;
    TWalker w;
    w.Value = [&](const std::string& n, const std::string& v) {
      if (n == "s") rec.Symbol = v;
      else if (n == "e") rec.Exchange = v;
      else if (n == "u") rec.Occurrence = static_cast<std::int32_t>(Int(v));
      else if (n == "inst") rec.Instrument = v;
      else if (n == "y") s.RootSymbol = v;
      else if (n == "n") s.ExpiryDate = Date8(v);
      else if (n == "f") s.ClassId = static_cast<std::int32_t>(Int(v));
      else if (n == "g") s.SecurityType = static_cast<std::int32_t>(Int(v));
      else if (n == "cl") s.Class = v;
      else if (n == "sc") s.SubClass = v;
      else if (n == "sd") s.ShortDesc = v;
      else if (n == "ad") s.AbbDesc = v;
      else if (n == "de") rec.Description = v;
      else if (n == "x" && SameText(Trim(v), "nodata")) notFound = true;
      return true;
    };
    done = w.WalkFirstRow(body);
    if (rec.Occurrence != 0) rec.Occurrence += 2;
    s.SetSymbolRec(rec);
  }
  if (!done) return;
  const std::int32_t code = notFound ? 201 : 200;
  const std::string key = R.KeyText();
  OnMain([&] {
    TDataProvider& p = *Provider_;
    if (code == 200 && p.OnStoreSymbol) p.OnStoreSymbol(s, true);
    if (p.OnNotify) p.OnNotify(&p, code, key);
  });
  Finish(&R, code == 201 ? rsEndedWithout : rsEndedWithData);
}

// Option chains (ChainKind 1 and 4), futures chains (2) and warrants (128):
// rows of one security each, stored when unknown and delivered one by one.
void TMivoDataProcess::RunChain(TRequest& R) {
  enum { Options, Futures, Warrants } kind = R.ChainKind == 2 ? Futures : R.ChainKind == 128 ? Warrants : Options;
  const bool futureRoot = R.ChainKind == 4;
  if (kind == Options && !Provider_->OnIsSymbolKnown)
    throw Exception(futureRoot ? "TMivoDataProcess.ProcessFutureOptionChainRequest: can not check for option"
                               : "TMivoDataProcess.ProcessStockOptionChainRequest: can not check for option");
  std::int32_t count = 0;
  TVKTFieldLayout layout{};
  layout.fill(-1);
  const bool dated = kind == Options && R.StartDate > 0;
  if (dated && !FieldLayout(R, "Option", count, layout)) return;
  const std::string body = SendGet(QueryFor(R));
  if (body.empty()) throw Exception("Invalid XMLSource.");
  const double strikeScale =
      kind == Options && (SameText(R.Symbol.Symbol, "@KC") || SameText(R.Symbol.Symbol, "@SB")) ? 0.1 : 1.0;
  static const struct {
    const char* instrument;
    const char* endTag;
    std::int32_t noData, none, some;
  } kinds[] = {{"Option", nullptr, 205, 204, 203}, {"Future", "futurechain", 208, 210, 209},
               {"Warrant", "warrantquote", 212, 214, 213}};
  const auto& k = kinds[kind];
  const std::string endTag = k.endTag ? k.endTag : (futureRoot ? "futureoptionchain" : "optionquote");
  TSymbolDataEx s;
  TSymbolRec rec;
  rec.Instrument = k.instrument;
  TQuoteValues q{};
  std::string status;
  int kept = 0;
  std::int32_t endCode = 0;
  TWalker w;
  w.Value = [&](const std::string& n, const std::string& v) {
    if (n == "s") rec.Symbol = v;
    else if (n == "e") rec.Exchange = v;
    else if (n == "u") {
      rec.Occurrence = static_cast<std::int32_t>(Int(v));
      if (rec.Occurrence >= 10001) rec.Occurrence += 2;
    } else if (n == "y") s.RootSymbol = v;
    else if (n == "n") s.ExpiryDate = Date8(v);
    else if (n == "t") s.Strike = Num(v) * strikeScale;
    else if (n == "g") s.SecurityType = static_cast<std::int32_t>(Int(v));
    else if (n == "x") status = Trim(v);
    else if (n == "j") s.FirstActive = Date8(v);
    else if (n == "k") s.LastActive = Date8(v);
    else if (n == "m") s.Multiplier = static_cast<std::int32_t>(Int(v));
    else if (n == "f") s.ClassId = static_cast<std::int32_t>(Int(v));
    else if (n == "cl") s.Class = v;
    else if (n == "sc") s.SubClass = v;
    else if (n == "sd") s.ShortDesc = v;
    else if (n == "ad") s.AbbDesc = v;
    else if (n == "de") rec.Description = v;
    else if (int slot = QuoteSlot(n); slot >= 0 && !(kind == Warrants && slot == 11)) SetQuote(q, slot, v);
    return true;
  };
  w.End = [&](const std::string& n) {
    if (n == endTag) {
      endCode = dated ? 207 : (kept == 0 ? k.none : k.some);
      return false;
    }
    if (n != "r") return true;
    if (SameText(status, "nodata")) {
      if (s.RootSymbol == R.KeyText()) {
        endCode = k.noData;
        return false;
      }
    } else {
      if (kind == Options) s.LastActive = s.ExpiryDate;
      if (rec.Occurrence == 0) rec.Occurrence = static_cast<std::int32_t>(s.ExpiryDate);
      if (kind == Futures) rec.Description = rec.Symbol;
      char desc[160] = "";
      if (kind == Options) {
        std::snprintf(desc, sizeof desc, "%s %s %s", s.RootSymbol.c_str(), s.SecurityType == 90 ? "Call" : "Put",
                      FixedTwo(s.Strike).c_str());
        rec.Description = desc;
      }
      s.SetSymbolRec(rec);
      bool stored = true;
      OnMain([&] {
        TDataProvider& p = *Provider_;
        const bool known = p.OnIsSymbolKnown && p.OnIsSymbolKnown(rec, s.RootSymbol);
        if (!known) {
          if (kind == Options) s.AbbDesc = s.ShortDesc = desc;
          const auto& store = kind == Warrants ? p.OnStoreWarrant : p.OnStoreSymbol;
          stored = store ? store(s, false) : false;
        }
        if (!stored) return;
        ++kept;
        if (kind == Futures) {
          if (p.OnQuote) p.OnQuote(&p, rec, q);
          if (p.OnNotify) p.OnNotify(&p, 62, Key(rec));
          return;
        }
        const std::string key = kind == Warrants ? R.KeyText() + "|" + Key(rec) : s.RootSymbol + "|" + Key(rec);
        if (dated) {
          TVKTPriceDataRecord bar{q[qvTradeDateTime], std::vector<double>(count, 0.0)};
          const std::pair<int, int> map[] = {{sfDataDate, qvTradeDateTime}, {sfOpen, qvOpen},
                                             {sfHigh, qvHigh},               {sfLow, qvLow},
                                             {sfClose, qvLast},              {sfBid, qvBid},
                                             {sfAsk, qvAsk},                 {sfVolume, qvCumVolume},
                                             {sfOpenInterest, qvOpenInterest}, {sfLastTraded, qvExtra}};
          for (auto [f, slot] : map)
            if (layout[f] >= 0 && layout[f] < count) bar.Values[layout[f]] = q[slot];
          if (p.OnPriceData) p.OnPriceData(&p, {bar}, rec, 63, key, pdSnapshot, false);
        } else if (p.OnQuote) {
          p.OnQuote(&p, rec, q);
        }
        if (p.OnNotify) p.OnNotify(&p, kind == Warrants ? 95 : 63, key);
      });
      if (stored) ++R.Count;
    }
    q = TQuoteValues{};
    status.clear();
    return true;
  };
  w.Walk(body);
  if (endCode == 0) return;
  const std::string key = endCode == 207 ? R.KeyText() + "|" + QueryDate(R.StartDate) : R.KeyText();
  OnMain([&] {
    if (Provider_->OnNotify) Provider_->OnNotify(Provider_, endCode, key);
  });
  Finish(&R, rsEndedWithData);
}

}  // namespace mivo::orvalis
