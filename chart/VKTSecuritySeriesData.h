#pragma once
// Price series bound to one security: copies its identity, loads all of its
// records, observes it and reloads whenever it reports reloaded prices.
// Minute and tick securities are kept in time order at their own
// compression, so that every intraday record of a day is kept.
#include "chart/VKTSecuritySource.h"
#include "core/SeriesData.h"

namespace mivo {

class TVKTSecuritySeriesData : public TSeriesData {
public:
  // The security is not owned; it must outlive this series.
  explicit TVKTSecuritySeriesData(TVKTSecuritySource* Security);
  ~TVKTSecuritySeriesData() override;

  void Update(std::int32_t Kind, const std::string& Data) override;
  virtual void Reload();

  TVKTSecuritySource* Security() const { return Security_; }

private:
  TVKTSecuritySource* Security_;
};

}  // namespace mivo
