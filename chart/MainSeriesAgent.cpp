#include "chart/MainSeriesAgent.h"

#include "chart/MIVOCharterLineSeries.h"
#include "core/ExtRegistry.h"
#include "core/Formatting.h"
#include "platform/StringResources.h"

namespace mivo {

std::string ChartTypesKey() { return platform::LoadStr(300, "Software\\MIVO\\Mivo Desk\\") + "Chart Types\\"; }

TMainSeriesAgent::TMainSeriesAgent(TFactory Factory, std::string ClassName, std::string Caption)
    : TSeriesAgent(std::move(Factory)),
      Caption_(std::move(Caption)),
      MenuBitmap_(UpperCase(ClassName) + "_MENU_BITMAP") {}

std::unique_ptr<TSeries> TMainSeriesAgent::CreateSeries() {
  std::unique_ptr<TSeries> series = TSeriesAgent::CreateSeries();
  if (auto* main = dynamic_cast<TMainSeries*>(series.get())) {
    for (int i = 0; i < Parameters_.Count(); ++i) {
      TSeriesParameter* mine = Parameters_.GetItem(i);
      if (TSeriesParameter* theirs = main->Parameters().GetItem(i)) theirs->Value = mine->Value;
      mine->Value = mine->DefaultValue;
    }
  }
  return series;
}

void TMainSeriesAgent::LoadDefaultSettings() {
  TExtRegistry r(ChartRegistryHive());
  if (!r.OpenKey("\\" + ChartTypesKey() + Caption_, true)) return;
  for (int i = 0; i < Parameters_.Count(); ++i) {
    TSeriesParameter& p = *Parameters_.GetItem(i);
    switch (p.Kind) {
      case 0: p.DefaultValue = r.ReadBoolDef(p.Name, std::get_if<bool>(&p.DefaultValue) && std::get<bool>(p.DefaultValue)); break;
      case 1:
      case 2: {
        const std::string* s = std::get_if<std::string>(&p.DefaultValue);
        p.DefaultValue = r.ReadStringDef(p.Name, s ? *s : std::string());
        break;
      }
      case 3: {
        const std::int32_t* v = std::get_if<std::int32_t>(&p.DefaultValue);
        p.DefaultValue = r.ReadIntegerDef(p.Name, v ? *v : 0);
        break;
      }
      default: {
        const double* v = std::get_if<double>(&p.DefaultValue);
        p.DefaultValue = r.ReadFloatDef(p.Name, v ? *v : 0.0);
        break;
      }
    }
    p.Value = p.DefaultValue;
  }
}

TLineSeriesAgent::TLineSeriesAgent()
    : TMainSeriesAgent([] { return std::unique_ptr<TSeries>(new TLineSeries()); }, "TLineSeries", "Line") {
  Parameters_.Add(std::make_unique<TSeriesParameter>(1, "Data Field", std::string("Close")));
}

}  // namespace mivo
