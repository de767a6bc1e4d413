#pragma once
// What the chart windows do to a chart after the user chose a security or a
// study for it: replacing the chart's security, overlaying a second one on
// its prices, and adding an indicator or a HiLite. Both the chart window and
// the split-screen window go through these, each keeping the price data the
// chart draws through its own keeper.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "chart/MIVOCharter.h"
#include "core/SeriesData.h"
#include "core/SymbolListUnit.h"
#include "indicators/MIVOIndicator.h"

class QWidget;

namespace mivo {

class TVKTSecurity;
class TfrmNewChart;

// Takes over price data a chart is given and answers them as kept; the data
// must stay alive as long as any series of the chart may draw them.
using TSeriesDataKeeper = std::function<TSeriesData*(std::unique_ptr<TSeriesData>)>;

// The security's prices, described by its symbol record's description (the
// symbol when there is none), so that chart captions name the security.
std::unique_ptr<TSeriesData> SecurityPriceData(TVKTSecurity* Security);
// A series of the registered main-series kind with that caption, else a bar series.
std::unique_ptr<TSeries> CreateSeriesOfKind(const std::string& Kind);

// The chart shows the security instead: drawing tools freed, a new main
// series of the kind copying the old one's settings, every series that drew
// the old prices drawing the new ones, compression and periods kept, the
// chart scrolled to the security's last date. Answers the new main series.
TSeries* ReplaceChartSecurity(TCharter& Chart, TVKTSecurity* Security, const std::string& Kind,
                              const TSeriesDataKeeper& Keep);

// Swing charts have no dates of their own and cannot share a chart's dates.
bool IsSwingKind(const std::string& Kind);
// Overlay price-scale locations as the "Price Scale Location" dialog numbers them.
enum TOverlayScaleLocation { olDisplayOnLeft, olDisplayOnRight, olDoNotDisplay, olReplaceLeft, olReplaceRight };
// Adds a series of the security to the chart's first pane in the chart's next
// free series colour, its price scale on the location's axis.
TSeries* OverlaySecurity(TCharter& Chart, TVKTSecurity* Security, const std::string& Kind, int Location,
                         const TSeriesDataKeeper& Keep);
// The whole overlay command: swing kinds are refused with a message, then the
// location is asked; nullptr when refused or cancelled.
TSeries* OverlayChartSecurity(TCharter& Chart, TVKTSecurity* Security, const std::string& Kind,
                              const TSeriesDataKeeper& Keep, QWidget* Parent = nullptr);

// Indicators in their own pane are allowed while the chart has fewer panes.
inline constexpr int kMaxChartPanes = 5;
// Places an indicator that draws the main prices: in a new pane when it asks
// for one (the first pane gets the pane area, the others the chart height /
// 1.5), else over the prices in the first pane. Answers it, nullptr when no
// pane could be added.
TSeries* PlaceIndicator(TCharter& Chart, std::unique_ptr<TSeries> Indicator);
// The "Add Indicator" dialog and the placement; nullptr when cancelled.
TSeries* AddIndicatorToChart(TCharter& Chart, QWidget* Parent = nullptr);
// The "Add Hilite" dialog, the HiLite's properties, then the first pane.
TSeries* AddHiLiteToChart(TCharter& Chart, QWidget* Parent = nullptr);

// The security record of what the user typed in the new-chart dialog (occurrence
// 1); without an exchange, the record of the first local security of that code.
TSymbolRec ChosenSymbolRec(const std::string& Symbol, const std::string& Exchange);
// The local security of that choice, or nullptr. Kind is the data period the
// lookup compares (2 daily).
TVKTSecurity* FindChosenSecurity(const std::string& Symbol, const std::string& Exchange, std::uint8_t Kind = 2);
// The same for an accepted new-chart dialog: the security its lookup frame
// chose when there is one (so a code listed on several exchanges keeps the one
// picked), else what was typed.
TSymbolRec ChosenSymbolRec(const TfrmNewChart& Dialog);
TVKTSecurity* FindChosenSecurity(const TfrmNewChart& Dialog, std::uint8_t Kind = 2);

// The kind of data a security lookup compares for a period: 0 ticks, 1
// intraday, 2 daily and longer.
std::uint8_t SecurityKindOf(TDataCompression Compression);
// A security's records of that kind from the default database, for studies
// that read another period's prices (Pivot Points). A security without them
// is named in a box, once until another one is.
void ReadSecondaryPrices(const std::string& Code, const std::string& Exchange, std::uint8_t Kind,
                         TVKTDataRecordArray& Records, TSymbolRec& LastReported);
// Every study of the chart that reads another period's prices takes them from
// Source, for the security it draws, and is recalculated.
void BindSecondaryPrices(TCharter& Chart, const TGetSecondaryDataEvent& Source);

// "Actions for \"BHP\"" for a chart whose main series names a symbol, else "Actions for ...".
std::string ActionsForCaption(const TCharter* Chart);

}  // namespace mivo
