#include "online/SymbolSearchThread.h"

#include <memory>

#include "base/DateTime.h"
#include "base/Formatting.h"
#include "core/ComUtils.h"
#include "core/GeneralUtils.h"
#include "core/MivoUtils.h"

namespace mivo {

namespace {

constexpr const char* kConvertError = "Convert Error";

// Tag positions of the vocabulary that the reader switches on.
enum : int {
  tgS = 0, tgE = 1, tgU = 2, tgX = 11, tgY = 14, tgN = 15, tgT = 16, tgJ = 17, tgK = 18, tgM = 19,
  tgF = 20, tgG = 21, tgInst = 27, tgSdt = 82, tgCl = 83, tgSc = 84, tgSd = 85, tgAd = 86, tgDe = 87,
  tgDd = 99, tgUc = 100, tgEt = 101, tgDp = 111, tgPs = 112, tgFrBdo = 113, tgFrM0 = 121, tgFrM1 = 122,
  tgFrM12 = 133, tgFrO = 134, tgFrOe = 135, tgFrU = 136,
};

std::int32_t ToInt(const std::string& v) { return static_cast<std::int32_t>(StrToInt(v)); }
std::int32_t ToIntNaN(const std::string& v) { return static_cast<std::int32_t>(StrToIntNaN(v)); }
std::int32_t IntOrMinusOne(const std::string& v) {
  std::int64_t n = 0;
  return TryStrToInt(v, n) ? static_cast<std::int32_t>(n) : -1;
}

TDateTime ExpiryOf(const std::string& v) { return YYYYMMDDToDateChecked(v, true); }

// Stores a value of a security record; false for a tag it does not hold.
bool StoreSecurity(TSymbolDataEx& r, std::string& error, int tag, const std::string& v) {
  switch (tag) {
    case tgS: r.Symbol = v; break;
    case tgE: r.Exchange = v; break;
    case tgU: r.Occurrence = ToInt(v); break;
    case tgX: error = v; break;
    case tgY: r.RootSymbol = v; break;
    case tgN:
    case tgSdt: r.ExpiryDate = ExpiryOf(v); break;
    case tgT: r.Strike = StrToFloatNaN(v, TFormatSettings::Invariant()); break;
    case tgJ: r.FirstActive = TComUtils::TextToDate(v); break;
    case tgK: r.LastActive = TComUtils::TextToDate(v); break;
    case tgM: r.Multiplier = ToIntNaN(v); break;
    case tgF: r.ClassId = ToIntNaN(v); break;
    case tgG: r.SecurityType = ToIntNaN(v); break;
    case tgInst: r.Instrument = v; break;
    case tgCl: r.Class = v; break;
    case tgSc: r.SubClass = v; break;
    case tgSd: r.ShortDesc = v; break;
    case tgAd: r.AbbDesc = v; break;
    case tgDe: r.Description = v; break;
    case tgDd: r.DateDeleted = TComUtils::TextToDate(v); break;
    case tgUc: r.RootCode = v; break;
    case tgEt: r.ExerciseType = v; break;
    case tgDp: r.ProviderName = v; break;
    case tgPs: r.ProviderSymbol = v; break;
    default: return false;
  }
  return true;
}

// Futures-root values: y the root symbol, n the expiry rule, fr_o the
// weekday occurrence, fr_oe the option expiry, fr_m0 the month offset.
bool StoreFuture(TFutureDataEx& r, std::string& error, int tag, const std::string& v) {
  if (tag >= tgFrM1 && tag <= tgFrM12) {
    r.Months[tag - tgFrM1] = ParseBoolean(v, true);
    return true;
  }
  switch (tag) {
    case tgE: r.Exchange = v; break;
    case tgU: r.Occurrence = ToInt(v); break;
    case tgX: error = v; break;
    case tgY: r.Symbol = v; break;
    case tgN: r.ExpiryCalculation = v; break;
    case tgCl: r.Class = v; break;
    case tgDe: r.Description = v; break;
    case tgFrBdo: r.BusinessDayOffset = v; break;
    case tgFrBdo + 1: r.DayOffset = v; break;
    case tgFrBdo + 2: r.DayOfMonth = v; break;
    case tgFrBdo + 3: r.DayOfWeek = v; break;
    case tgFrBdo + 4: r.Group = v; break;
    case tgFrBdo + 5: r.MinFluctuation = v; break;
    case tgFrBdo + 6: r.MinFluctuationValue = v; break;
    case tgFrBdo + 7: r.MinFluctuationCurrency = v; break;
    case tgFrM0: r.MonthOffset = v; break;
    case tgFrO: r.WeekdayOccurrence = v; break;
    case tgFrOe: r.OptionExpiry = v; break;
    case tgFrU: r.Units = v; break;
    default: return false;
  }
  return true;
}

bool IsSecurityTag(int tag) {
  switch (tag) {
    case tgS: case tgE: case tgU: case tgX: case tgY: case tgN: case tgT: case tgJ: case tgK: case tgM:
    case tgF: case tgG: case tgInst: case tgSdt: case tgCl: case tgSc: case tgSd: case tgAd: case tgDe:
    case tgDd: case tgUc: case tgEt: case tgDp: case tgPs:
      return true;
    default:
      return false;
  }
}

// Classification values by name; false for a name it does not hold.
bool StoreClassification(TSymbolClassification& c, const std::string& name, const std::string& v) {
  if (SameText(name, "clid")) c.ClassId = IntOrMinusOne(v);
  else if (SameText(name, "sid")) c.SymbolId = IntOrMinusOne(v);
  else if (SameText(name, "eid")) c.ExchangeId = IntOrMinusOne(v);
  else if (SameText(name, "clo")) c.Occurrence = IntOrMinusOne(v);
  else if (SameText(name, "clt")) c.ClassTypeId = IntOrMinusOne(v);
  else if (SameText(name, "uts")) c.UpdatedTS = TComUtils::TextToDateStrict(v);
  else if (SameText(name, "cls")) c.Symbol = v;
  else if (SameText(name, "cln")) c.ClassType = v;
  else if (SameText(name, "ctr")) c.Country = v;
  else if (SameText(name, "ctexcode")) c.ExchangeCode = v;
  else if (SameText(name, "cinst")) c.Instrument = v == "Equity" ? std::string("Stock") : v;
  else return false;
  return true;
}

}  // namespace

TMivoSymbolSearchThread::TMivoSymbolSearchThread(bool createSuspended) : TMivoThread(true) {
  URL = ServiceURL(ServerAddress, "MivoDODWebSrvP", "symbolsearch");
  if (!createSuspended) Resume();
}

TMivoSymbolSearchThread::~TMivoSymbolSearchThread() { StopThread(); }

std::string TMivoSymbolSearchThread::MakeRequest(const std::string& criteria, const std::string& s2Part) {
  return "<?xml version=|1.0| standalone=|yes| ?><ScanParams><S1>" + criteria + "</S1>" + s2Part + "</ScanParams>";
}

void TMivoSymbolSearchThread::ProcessReply(const std::string& reply) {
  if (!FuturesList || !SecurityList || !ProviderList || reply.empty()) return;
  Today = DayNumber(mivo::Today());
  platform::TXmlParser parser;
  BeginWalk(parser, reply);
  const TParserReset reset{Parser};
  std::unique_ptr<TSymbolDataEx> security;
  std::unique_ptr<TFutureDataEx> future;
  std::unique_ptr<TSymbolClassification> classification;
  std::string error;  // of the open record
  while (NextPart(parser)) {
    switch (parser.CurPartType()) {
      case platform::ptStartTag:
      case platform::ptEmptyTag: {
        const std::string& name = parser.CurName();
        if (name == "r") {
          security = std::make_unique<TSymbolDataEx>();
          future.reset();
          error.clear();
        } else if (name == "fr") {
          future = std::make_unique<TFutureDataEx>();
          security.reset();
          error.clear();
        } else if (Classifications && SameText(name, "scl")) {
          classification = std::make_unique<TSymbolClassification>();
        }
        break;
      }
      case platform::ptContent:
      case platform::ptCData: {
        const std::string& name = ElementName();
        const std::string& value = parser.CurContent();
        try {
          if (classification && StoreClassification(*classification, name, value)) break;
        } catch (const Exception&) {
          break;  // a classification date that cannot be read stays 0
        }
        const int tag = TComUtils::TagIndex(name);
        if (tag < 0) break;
        try {
          if (security) {
            StoreSecurity(*security, error, tag, value);
          } else if (future) {
            if (!StoreFuture(*future, error, tag, value) && IsSecurityTag(tag)) error = kConvertError;
          }
        } catch (const Exception&) {
          error = kConvertError;
        }
        break;
      }
      case platform::ptEndTag: {
        const std::string& name = parser.CurName();
        if (name == "fr" && future) {
          if (error.empty()) FuturesList->Add(std::move(future));
          future.reset();
          error.clear();
        } else if (SameText(name, "scl") && classification) {
          Classifications->Add(std::move(classification));
        } else if (name == "r" && security) {
          TSymbolDataEx& r = *security;
          if (InstrumentTypeFromText(r.Instrument) == itOption) {
            r.Occurrence = DayNumber(r.ExpiryDate);
            TSymbolRec root;
            KeyToSymbolRec(r.RootSymbol, root);
            const int rootKind = InstrumentTypeFromText(root.Instrument);
            const bool points = rootKind == itFuture || rootKind == itIndex;
            const bool call = r.SecurityType == 90;
            r.ShortDesc = FormatOptionCode(call, points, r.ExpiryDate, r.Strike);
            r.AbbDesc = FormatShortOptionName(call, points, r.ExpiryDate, r.Strike);
            r.Description = FormatOptionDescription(call, points, r.ExpiryDate, r.Strike);
          }
          if (!r.ProviderName.empty() || !r.ProviderSymbol.empty()) ProviderList->Add(std::move(security));
          else if (error.empty()) SecurityList->Add(std::move(security));
          security.reset();
          error.clear();
        }
        break;
      }
      default:
        break;
    }
  }
  const bool complete = EndWalk(parser);
  if (complete) Failed = false;
}

}  // namespace mivo
