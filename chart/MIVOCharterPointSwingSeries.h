#pragma once
// "Point Swing": swings that turn only on a move of a given number of points.
#include "chart/MIVOCharterMainSwingSeries.h"

namespace mivo {

class TPointSwingSeries : public TSwingSeries {
public:
  TPointSwingSeries();
  int GetHelpContext() const override { return 1686; }
  std::string GetShortName() const override;
  std::string GetTypeName() const override { return "Point Swing"; }
  std::string GetTitle() const override;
  void CalculateSwings() override;

  double Points() const { return ParameterNumber(0); }
};

class TPointSwingSeriesAgent : public TMainSeriesAgent {
public:
  TPointSwingSeriesAgent();
};

// The first swing parameter of the point form: "Points", a float.
void MakePointsParameter(TSeriesParameterList& List);

// Registers "Point Swing" once.
void RegisterPointSwingSeries();

}  // namespace mivo
