#include "reports/AlertProcessor.h"

#include <algorithm>
#include <exception>

#include "core/VKTDataClasses.h"
#include "settings/MIVOKelvarnGlobal.h"

namespace mivo {

namespace {

bool SameActivation(const TActivatedAlert& a, const TAlert& alert, TDateTime date, const std::string& description) {
  if (a.Symbol.Symbol != alert.Symbol.Symbol || a.Symbol.Exchange != alert.Symbol.Exchange ||
      a.Symbol.Occurrence != alert.Symbol.Occurrence || a.DateActivated != date)
    return false;
  const TScannerCriteriaItem& item = *alert.ScannerItem;
  if (a.ScannerItem->GroupName != item.GroupName || a.ScannerItem->ItemName != item.ItemName) return false;
  std::string other;
  a.ScannerItem->GetDescription(other);
  return other == description;
}

// The Count latest records up to and including Last, oldest first.
TMIVOPriceDataRecordArray ReadLastRecords(TVKTSecurity& security, int count, TDateTime last) {
  TMIVOPriceDataRecordArray out;
  if (count <= 0 || last <= 0 || !security.LocateOnOrBefore(last)) return out;
  TVKTDataRecordArray buffer(static_cast<std::size_t>(count));
  int got = 0;
  security.GetRecordsUpTo(buffer, count - 1, security.CurrentDate(), got);
  got = std::clamp(got, 0, count);
  for (int i = 0; i < got; ++i) {
    const TVKTDataRecord& r = buffer[static_cast<std::size_t>(i)];
    // The stored 32-bit open interest is widened for the criteria.
    out.push_back({r.Date, r.Open, r.High, r.Low, r.Close, r.Bid, r.Ask, r.Volume,
                   static_cast<std::int64_t>(r.OpenInterest)});
  }
  return out;
}

}  // namespace

TAlertSecuritySource& AlertSecuritySource() {
  static TAlertSecuritySource source{
      [] { return TGlobalFunctions::CurrentDefaultDatabase(); },
      [](TMIVODatabase& db, const TSymbolRec& rec) { return db.FindSecurity(rec, kPeriodDaily); }};
  return source;
}

std::function<void(TAlertProcessor&)> TAlertProcessor::ShowStatus;

int TAlertProcessor::Execute() {
  NewCount = 0;
  ErrorText.clear();
  if (ShowStatus) {
    ShowStatus(*this);
  } else {
    struct TSilent : IAlertProgress {
      void ShowProgress(int, const std::string&) override {}
      bool Cancelled() const override { return cancelled; }
      void Cancel() override { cancelled = true; }
      bool cancelled = false;
    } silent;
    ProcessAlerts(silent);
  }
  return NewCount;
}

void TAlertProcessor::ProcessAlerts(IAlertProgress& Progress) {
  if (!Alerts || !ActivatedAlerts) return;
  const int total = Alerts->Count();
  try {
    for (int i = 0; i < total; ++i) {
      TAlert& alert = *Alerts->GetItem(i);
      if (!alert.Active || !alert.ScannerItem) continue;
      TMIVODatabase* db = AlertSecuritySource().Database ? AlertSecuritySource().Database() : nullptr;
      if (!db) {
        Progress.Cancel();
        return;
      }
      if (alert.Symbol.Symbol.empty()) continue;
      TVKTSecurity* security = AlertSecuritySource().Find(*db, alert.Symbol);
      if (!security) continue;

      TScannerCriteriaItem& item = *alert.ScannerItem;
      Progress.ShowProgress(static_cast<int>((i + 1) * 100.0 / total),
                            alert.Symbol.Symbol + "/" + item.GroupName + ":" + item.ItemName);
      if (Progress.Cancelled()) return;

      const TDateTime last = security->GetLastDate();
      TMIVOPriceDataRecordArray records = ReadLastRecords(*security, item.GetRequiredBars(), last);
      if (records.empty()) continue;
      const int lastIndex = static_cast<int>(records.size()) - 1;
      std::string text;
      const bool fired = item.EvaluatePriceData(records, lastIndex, alert.Symbol.Symbol, last, text) ||
                         item.EvaluateSymbol(records, lastIndex, alert.Symbol, last, text);
      if (!fired) continue;

      std::string description;
      item.GetDescription(description);
      bool known = false;
      for (int k = 0; k < ActivatedAlerts->Count() && !known; ++k)
        known = SameActivation(*ActivatedAlerts->GetItem(k), alert, last, description);
      if (known) continue;
      auto activated = std::make_unique<TActivatedAlert>();
      activated->SetSymbol(alert.Symbol);
      activated->DateActivated = last;
      activated->ScannerItem = item.Clone();
      ActivatedAlerts->Insert(0, std::move(activated));
      ++NewCount;
    }
  } catch (const std::exception& e) {
    ErrorText = e.what();
    Progress.Cancel();
  }
}

}  // namespace mivo
