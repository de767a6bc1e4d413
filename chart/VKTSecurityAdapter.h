#pragma once
// The chart's view of a security of a price database: a thin wrapper that
// forwards to the data-format contract's security object. The wrapper does
// not own the security; the database does.
#include "chart/VKTSecuritySource.h"
#include "core/VKTDataClasses.h"

namespace mivo {

class TVKTSecurityAdapter : public TVKTSecuritySource {
public:
  explicit TVKTSecurityAdapter(TVKTSecurity* Security) : Security_(Security) {}
  std::string GetSymbol() const override { return Security_->GetSymbol(); }
  std::string GetName() const override { return Security_->GetDescription(); }
  std::string GetExchange() const override { return Security_->GetExchange(); }
  std::int32_t GetOccurrence() const override { return Security_->GetOccurrence(); }
  TDateTime GetFirstDate() const override { return Security_->GetFirstDate(); }
  TDateTime GetLastDate() const override { return Security_->GetLastDate(); }
  std::uint8_t GetDataFrequency() const override { return Security_->GetPeriod(); }
  int GetRecordCount() const override { return Security_->GetRecordCount(); }
  int ReadRecords(std::vector<TVKTSecurityPriceRecord>& Records, int Count) override;
  void Release() override { Security_->Release(); }
  // The security's own observers hear its price changes.
  void Notify(std::int32_t Kind, const std::string& Data) override { Security_->Notify(Kind, Data); }
  void Attach(IObserver* Observer) override { Security_->Attach(Observer); }
  void Detach(IObserver* Observer) override { Security_->Detach(Observer); }
  void Update(std::int32_t Kind, const std::string& Data) override { Security_->Update(Kind, Data); }
  TVKTSecurity* Security() const { return Security_; }

private:
  TVKTSecurity* Security_;
};

}  // namespace mivo
