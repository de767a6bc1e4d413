#pragma once
// The program's look of a chart that a window fills itself: no border,
// white, panes the user can size, a 15-pixel date axis, the identity texts
// printed on charts and the user's chart defaults; on screens above 96
// pixels per inch (Scale above 1) 9-point axis fonts and date axes taller
// by the scale.
namespace mivo {

class TCharter;

void StyleProgramChart(TCharter& Chart, double Scale);

}  // namespace mivo
