#include "startpage/MarketWrapClasses.h"

#include <QLocale>

#include "base/Formatting.h"

namespace mivo {

bool ReadServiceReal(const std::string& Text, double& Value) {
  if (TryStrToFloat(Text, Value, TFormatSettings::Invariant())) return true;
  const QString point = QLocale().decimalPoint();
  if (point.size() != 1 || point[0].unicode() > 0x7F || point[0] == QLatin1Char('.')) return false;
  TFormatSettings machine = TFormatSettings::Invariant();
  machine.DecimalSeparator = static_cast<char>(point[0].unicode());
  machine.ThousandSeparator = machine.DecimalSeparator == ',' ? '.' : ',';
  return TryStrToFloat(Text, Value, machine);
}

TMarketWrapThread::TMarketWrapThread() : TArticleThread("MarketSnapshot", "Market Wrap") {
  Fields = {"AccountName=" + AccountName};
}

TMarketWrapThread::~TMarketWrapThread() { StopThread(); }

void TMarketWrapThread::Parse(const std::string& Text) {
  std::vector<TMarketWrapItem> read;
  TMarketWrapItem item;
  const bool whole = ReadRecords(
      Text, "r", [&] { item = TMarketWrapItem(); },
      [&](const std::string& element, const std::string& value) {
        if (element == "s") item.Symbol = value;
        else if (element == "e") item.Exchange = value;
        else if (element == "mar") item.Market = value;
        else if (element == "cap") item.Caption = value;
        else if (element == "x") item.ErrorText = value.empty() ? "Error" : value;
        else if (element == "u") {
          std::int64_t n = 0;
          if (TryStrToInt(value, n)) item.Occurrence = static_cast<std::int32_t>(n);
          else item.ErrorText = "Convert Error";
        } else if (element == "c" || element == "pm") {
          double v = 0;
          if (!ReadServiceReal(value, v)) item.ErrorText = "Convert Error";
          else (element == "c" ? item.Close : item.Change) = v;
        }
      },
      [&] {
        if (!item.ErrorText.empty()) return;
        item.SetDirection();
        read.push_back(item);
      });
  if (!whole) return;
  Items = std::move(read);
  Parsed = true;
  Failed = false;
}

void TMarketWrapItemList::Refresh() {
  workers_.Start(new TMarketWrapThread(), [this](TArticleThread* t) {
    auto* w = static_cast<TMarketWrapThread*>(t);
    if (!w->Parsed) return;
    Items.clear();
    for (const TMarketWrapItem& i : w->Items) {
      if (w->Terminated()) break;
      Items.push_back(i);
    }
    if (OnChange) OnChange();
  });
}

}  // namespace mivo
