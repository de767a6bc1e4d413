#include "broking/BrokingConversions.h"

#include <cmath>
#include <limits>
#include <utility>

#include <QXmlStreamReader>

#include "base/Formatting.h"

namespace mivo::broking {

TBCountry CountryFromCode(const std::string& text) {
  static const std::pair<const char*, TBCountry> codes[] = {
      {"AU", bcAU}, {"BR", bcBR}, {"CA", bcCA}, {"EU", bcEU}, {"FR", bcFR}, {"DE", bcDE}, {"NL", bcNL},
      {"HK", bcHK}, {"IN", bcIN}, {"IE", bcIE}, {"IT", bcIT}, {"JP", bcJP}, {"KR", bcKR}, {"MY", bcMY},
      {"NZ", bcNZ}, {"SG", bcSG}, {"ES", bcES}, {"SE", bcSE}, {"CH", bcCH}, {"UK", bcUK}, {"US", bcUS}};
  const std::string code = UpperCase(Trim(text));
  for (const auto& [c, country] : codes)
    if (code == c) return country;
  return bcNone;
}

TBExchange ExchangeFromCode(const std::string& text) {
  const std::string code = UpperCase(Trim(text));
  if (code.empty()) return beNone;
  for (int e = 1; e <= kLastExchange; ++e)
    if (ExchangeEnumName(e).substr(2) == code) return static_cast<TBExchange>(e);
  return beNone;
}

TBInstrumentType InstrumentTypeFromText(const std::string& text) {
  const std::string t = UpperCase(Trim(text));
  if (t == "STOCK" || t == "EQUITY") return biStock;
  if (t == "CFD") return biCFD;
  if (t == "FUTURE") return biFutures;
  if (t == "FX") return biFX;
  if (t == "OPTION") return biOption;
  if (t == "WARRANT") return biWarrant;
  if (t == "INDEX") return biIndex;
  return biNone;
}

TBCountry ExchangeCountry(TBExchange e) {
  switch (e) {
    case beASX: case beSFE: return bcAU;
    case beBSE: case beMCX: case beNCDEX: case beNSE: return bcIN;
    case beDFM: return bcUA;
    case beDTB: case beEUREX: return bcDE;
    case beEUNX: case beFRX: return bcEU;
    case beHKEX: return bcHK;
    case beICE: case beISE: case beLIFFE: case beLME: case beLSE: return bcUK;
    case beKLSE: case beMDEX: return bcMY;
    case beMATI: return bcFR;
    case beMONT: case beTSX: case beWCE: return bcCA;
    case beNZX: return bcNZ;
    case beSGX: return bcSG;
    case beTSE: return bcJP;
    case beXSSE: return bcSE;
    case beAMEX: case beCBOE: case beCBOT: case beCME: case beKCBT: case beNASD: case beNYBT: case beNYMX:
    case beNYSE: case beOPTS: case bePHLX: return bcUS;
    default: return bcNone;
  }
}

int LocaleTelephoneCode(const QLocale& locale) {
  static const std::pair<QLocale::Territory, int> codes[] = {
      {QLocale::Australia, 61},    {QLocale::UnitedStates, 1}, {QLocale::Canada, 2},        {QLocale::Netherlands, 31},
      {QLocale::France, 33},       {QLocale::Spain, 34},       {QLocale::Italy, 39},        {QLocale::Switzerland, 41},
      {QLocale::UnitedKingdom, 44}, {QLocale::Sweden, 46},     {QLocale::Germany, 49},      {QLocale::Brazil, 55},
      {QLocale::NewZealand, 64},   {QLocale::Japan, 81},       {QLocale::SouthKorea, 82},   {QLocale::Ireland, 353},
      {QLocale::India, 91},        {QLocale::HongKong, 852},   {QLocale::Singapore, 65},    {QLocale::Malaysia, 60}};
  const QLocale::Territory t = locale.territory();
  if (t == QLocale::AnyTerritory) return 1;  // unreadable: as the program has always read it
  for (const auto& [territory, code] : codes)
    if (territory == t) return code;
  return -1;
}

TBCountry CountryFromTelephoneCode(int code) {
  switch (code) {
    case 0: case 61: return bcAU;
    case 1: return bcUS;
    case 2: return bcCA;
    case 31: return bcNL;
    case 33: return bcFR;
    case 34: return bcES;
    case 39: return bcIT;
    case 41: return bcCH;
    case 44: return bcUK;
    case 46: return bcSE;
    case 49: return bcDE;
    case 55: return bcBR;
    case 64: return bcNZ;
    case 81: return bcJP;
    case 82: return bcKR;
    case 353: return bcIE;
    default: return bcNone;
  }
}

TBCountry DefaultCountryFromLocale(const QLocale& locale) { return CountryFromTelephoneCode(LocaleTelephoneCode(locale)); }

std::uint8_t StrategyFromText(const std::string& text) {
  const std::string t = UpperCase(Trim(text));
  const auto has = [&](const char* s) { return t.find(s) != std::string::npos; };
  if (has("SPREAD")) return bsSpread;
  if (has("COVERED CALL")) return bsCoveredCall;
  if (has("BUTTERFLY")) return bsButterfly;
  if (has("CONDOR")) return bsCondor;
  if (has("STRADDLE") || has("STRANGLE")) return bsStraddle;
  if (has("COLLAR")) return bsCollar;
  return bsNone;
}

int StrategyCount(TBOrderStrategySet strategies) {
  int n = 0;
  for (int s = 0; s <= bsCoveredCall; ++s) n += InSet(strategies, s) ? 1 : 0;
  return n;
}

double RoundPrice(double value) {
  // A nudge of a few units in the last place, so 1.005 (stored a little
  // below) still rounds up as the user reads it.
  const double scaled = std::fabs(value) * 100.0;
  return std::copysign(std::round(scaled + scaled * 8 * std::numeric_limits<double>::epsilon()) / 100.0, value);
}

TResultXML ParseResultXML(const std::string& text) {
  TResultXML r;
  if (Trim(text).empty()) return r;
  // The texts are fragments (several top elements): read inside one root.
  QString body = QString::fromStdString(text);
  if (body.trimmed().startsWith("<?xml")) body = body.mid(body.indexOf("?>") + 2);
  QXmlStreamReader xml("<result>" + body + "</result>");
  QString content;
  while (!xml.atEnd()) {
    const auto token = xml.readNext();
    if (token == QXmlStreamReader::StartElement) content.clear();
    else if (token == QXmlStreamReader::Characters) content += xml.text();
    else if (token == QXmlStreamReader::EndElement) {
      const QString name = xml.name().toString().toLower();
      const std::string value = Trim(content.simplified().toStdString());
      if (name == "error") r.Error = value == "1";
      else if (name == "errormsg") r.Message = value;
      else if (name == "recieptid") r.ReceiptId = value;
      else if (name == "symbol") r.Symbol = value;
      else if (name == "exchange") r.Exchange = value;
      else if (name == "instrument") r.Instrument = value;
      content.clear();
    }
  }
  return r;
}

}  // namespace mivo::broking
