#include "chart/VKTSecuritySeriesData.h"

#include <algorithm>

namespace mivo {

namespace {
// Turns change notifications back on however Reload leaves.
class TNotificationsOff {
public:
  explicit TNotificationsOff(TSeriesData& data) : data_(data) { data_.SetNotifyEnabled(false); }
  ~TNotificationsOff() { data_.SetNotifyEnabled(true); }
  TNotificationsOff(const TNotificationsOff&) = delete;
  TNotificationsOff& operator=(const TNotificationsOff&) = delete;

private:
  TSeriesData& data_;
};
}  // namespace

TVKTSecuritySeriesData::TVKTSecuritySeriesData(TVKTSecuritySource* Security) : Security_(Security) {
  SetSymbol(Security_->GetSymbol());
  SetDescription(Security_->GetName());
  SetExchange(Security_->GetExchange());
  SetOccurrence(Security_->GetOccurrence());
  Security_->Attach(this);
  AddFieldNames({"Open", "High", "Low", "Close", "Volume", "Open Interest"});
  switch (Security_->GetDataFrequency() & 0x7F) {
    case kFrequencyTick:
      SetIntraday(true);
      InitCompression(dcTick, 1);
      break;
    case kFrequencyMinute:
      // Intraday records of one day would overwrite one another by day.
      SetIntraday(true);
      InitCompression(dcMinute, 1);
      break;
    case kFrequencyDaily: InitCompression(dcDaily, 1); break;
    case kFrequencyWeekly: InitCompression(dcWeekly, 1); break;
    case kFrequencyMonthly: InitCompression(dcMonthly, 1); break;
    case kFrequencyYearly: InitCompression(dcYearly, 1); break;
    default: break;
  }
  Reload();
}

TVKTSecuritySeriesData::~TVKTSecuritySeriesData() {
  Security_->Detach(this);
  Security_->Release();
}

void TVKTSecuritySeriesData::Reload() {
  TNotificationsOff off(*this);
  const int count = Security_->GetRecordCount();
  if (count <= 0) return;
  std::vector<TVKTSecurityPriceRecord> records(static_cast<std::size_t>(count));
  const int read = std::clamp(Security_->ReadRecords(records, count), 0, count);
  if (read == 0) return;
  records.resize(static_cast<std::size_t>(read));
  if (Intraday()) {
    // Time-ordered storage takes records only in ascending order.
    std::stable_sort(records.begin(), records.end(),
                     [](const TVKTSecurityPriceRecord& a, const TVKTSecurityPriceRecord& b) { return a.Date < b.Date; });
  }
  const auto [lo, hi] = std::minmax_element(
      records.begin(), records.end(),
      [](const TVKTSecurityPriceRecord& a, const TVKTSecurityPriceRecord& b) { return a.Date < b.Date; });
  SetDateRange(lo->Date, hi->Date);
  for (const TVKTSecurityPriceRecord& r : records)
    AddValues({r.Open, r.High, r.Low, r.Close, static_cast<double>(r.Volume), r.OpenInterest}, r.Date);
}

void TVKTSecuritySeriesData::Update(std::int32_t Kind, const std::string& Data) {
  if (Kind == kNotifyPricesChanged && Security_->GetRecordCount() >= 1) {
    Clear();
    Reload();
    Notify(kNotifyPricesChanged, "");
  }
  TSeriesData::Update(Kind, Data);
}

}  // namespace mivo
