// The indicator base with its plots and parameters: slots, minimum bars,
// Name=Value lists, documents, registry defaults, drawing and queries.
#include <gtest/gtest.h>

#include "platform/Registry.h"
#include "base/Formatting.h"
#include "core/ObjectFilers.h"
#include "indicators/MIVOIndicatorCalculations.h"
#include "tests/indicators/IndicatorTestSupport.h"

namespace mivo {
namespace {

using test::MakeRecords;

// A kind with one parameter of every type and two plots: the close, and the
// close from the third record on.
class TTestIndicator : public TIndicatorOf<TTestIndicator> {
public:
  TTestIndicator() { Initialise(); }
  void InitialiseIndicator() override {
    TIndicator::InitialiseIndicator();
    SetTypeName("Test Indicator");
    AddStyledPlot("Close Line", clNavy, clBlue, psSolid,
                  [](TPlot& p, const TMIVOPriceDataRecordArray& r, int last) {
                    for (int i = 0; i <= last; ++i) p.SetValue(r[i].Date, r[i].Close);
                  }, 1);
    AddStyledPlot("Late Line", clRed, clBlue, psHistogram,
                  [](TPlot& p, const TMIVOPriceDataRecordArray& r, int last) {
                    for (int i = 2; i <= last; ++i) p.SetValue(r[i].Date, r[i].Close - 12);
                  }, 2);
    AddNumericParameter("Periods", ptInteger, 14);
    AddNumericParameter("Level", ptFloat, 1.5);
    AddNumericParameter("Data Field", ptDataField, dfHigh);
    TIndicatorParameter* choice = AddNumericParameter("Method", ptChoice, 1);
    choice->Items = {"Simple", "Exponential"};
    AddNumericParameter("From", ptDate, 45010);
    AddNumericParameter("Flag", ptBoolean, 1);
    AddStringParameterValue("Symbol", "BHP");
    auto signal = std::make_unique<TSignal>();
    signal->Name = "Some Signal";
    signal->Bit = 1;
    signal->Color = signal->DefaultColor = clGreen;
    Signals.Signals.Add(std::move(signal));
  }
};

TEST(Plot, DailySlotsCoverEveryCalendarDay) {
  TTestIndicator ind;
  // Friday 2 January 2026 to Monday 5 January.
  const TDateTime friday = EncodeDate(2026, 1, 2), monday = EncodeDate(2026, 1, 5);
  TMIVOPriceDataRecordArray records = MakeRecords({10, 11});
  records[0].Date = friday;
  records[1].Date = monday;
  ind.CalculateRange(records, 1);
  const TPlot& p = *ind.Plots.GetItem(0);
  EXPECT_EQ(p.SlotCount(), 4);
  EXPECT_TRUE(p.HasValue(friday));
  EXPECT_FALSE(p.HasValue(friday + 1));
  EXPECT_EQ(p.GetValue(friday + 2), 0);
  EXPECT_EQ(p.GetValue(monday), 11);
  EXPECT_EQ(p.GetValue(friday - 1), 0);
  EXPECT_FALSE(p.HasValue(friday - 1));
  EXPECT_EQ(p.GetStartDate(), friday);
  EXPECT_EQ(p.GetEndDate(), monday);
  TPlot& q = *ind.Plots.GetItem(0);
  q.SetValue(monday + 5, 99);  // outside: ignored
  EXPECT_EQ(q.GetValue(monday + 5), 0);
  q.SetHasValue(monday, false);
  EXPECT_FALSE(q.HasValue(monday));
  EXPECT_EQ(q.GetValue(monday), 11);
}

TEST(Plot, IntradaySlotsAreBars) {
  auto data = std::make_unique<TSeriesData>();
  data->AddFieldNames({"Open", "High", "Low", "Close"});
  data->SetIntraday(true);
  data->InitCompression(dcMinute, 1);
  const TDateTime start = EncodeDate(2026, 3, 2) + EncodeTime(10, 0, 0, 0);
  const double minute = 1.0 / 1440;
  for (int i = 0; i < 5; ++i) data->AddValues({10.0 + i, 11.0 + i, 9.0 + i, 10.0 + i}, start + i * minute);
  TIMovingAverage ma;
  ma.Parameters.Find("Periods")->Value = 2;
  ma.SetSeriesData(data.get());
  const TPlot& p = *ma.Plots.GetItem(0);
  EXPECT_EQ(p.SlotCount(), 5);
  EXPECT_FALSE(p.HasValue(start + minute));
  EXPECT_DOUBLE_EQ(p.GetValue(start + 2 * minute), 11.5);  // bars 1 and 2
  EXPECT_DOUBLE_EQ(p.GetValue(start + 4 * minute), 13.5);
  EXPECT_EQ(p.GetStartDate(), data->GetFirstDate());
  EXPECT_EQ(p.GetEndDate(), data->GetLastDate());
}

TEST(Plot, StylesSetThePen) {
  TPlot p;
  const struct {
    std::uint8_t Style;
    TChartPenStyle Pen;
  } cases[] = {{psDashes, cpsDash}, {psSolid, cpsSolid}, {psDots, cpsDot}, {psSteps, cpsDot}, {psPoints, cpsSolid},
               {9, cpsSolid}, {psHistogram, cpsSolid}};
  for (const auto& c : cases) {
    p.SetStyle(c.Style);
    EXPECT_EQ(p.PenStyle, c.Pen) << int(c.Style);
  }
}

TEST(Parameter, TextParametersCloneAndRefuseNumericSources) {
  TIndicatorParameterString text;
  text.Name = "Symbol";
  text.Text = "CBA";
  auto copy = text.Clone();
  EXPECT_EQ(copy->GetValueText(), "CBA");
  TIndicatorParameter number;
  try {
    text.Assign(number);
    FAIL() << "no exception";
  } catch (const Exception& e) {
    EXPECT_STREQ(e.what(), "TIndicatorParameterString.Assign - Invalid Class: TIndicatorParameter");
  }
  number.Value = 2.5;
  EXPECT_EQ(number.GetValueText(), "2.5");
}

TEST(Indicator, MinimumBars) {
  TIMovingAverage ma;
  struct Case {
    bool HasPeriods;
    double Periods, Offset;
    int Expected;
  } cases[] = {{false, 0, 0, 10}, {true, 21, 0, 22}, {true, 200, 5, 206}, {true, 3, 0, 10}, {true, 20.5, 0, 22}};
  for (const Case& c : cases) {
    TIMovingAverage k;
    if (!c.HasPeriods) k.Parameters.Find("Periods")->Name = "Length";
    k.Parameters.GetItem(0)->Value = c.Periods;
    k.Parameters.Find("Day Offset")->Value = c.Offset;
    EXPECT_EQ(k.GetMinimumBars(), c.Expected) << c.Periods << " " << c.Offset;
  }
  EXPECT_EQ(ma.GetLookbackBars(), 22);  // factor 1
}

TEST(Indicator, ShortNameAppliesBackToAFreshIndicator) {
  TTestIndicator a;
  a.Parameters.Find("Periods")->Value = 30;
  a.Parameters.Find("Level")->Value = 0.25;
  a.Parameters.Find("Data Field")->Value = dfVolume;
  a.Parameters.Find("Method")->Value = 0;
  a.Parameters.Find("From")->Value = EncodeDate(2025, 3, 4);
  static_cast<TIndicatorParameterString*>(a.Parameters.Find("Symbol"))->Text = "NAB";
  const std::string text = a.GetShortName();
  EXPECT_EQ(text.rfind("\"SeriesName=Test Indicator\",\"Periods=30\",\"Level=0.25\",", 0), 0u) << text;
  EXPECT_EQ(text.back(), ',');
  TTestIndicator b;
  b.ApplyParameterText(text);
  for (int i = 0; i < a.Parameters.Count(); ++i)
    EXPECT_EQ(b.Parameters.GetItem(i)->GetValueText(), a.Parameters.GetItem(i)->GetValueText()) << i;
  // A text that does not convert resets its parameter; the others still apply.
  b.ApplyParameterText("\"Periods=abc\",\"Level=3\"");
  EXPECT_EQ(b.Parameters.Find("Periods")->Value, 14);
  EXPECT_EQ(b.Parameters.Find("Level")->Value, 3);
  EXPECT_EQ(b.GetTitle(), "Test Indicator [14, 3.000, Volume, Simple, " + DateToStr(EncodeDate(2025, 3, 4)) +
                              ", True, NAB]");
}

TEST(Indicator, DocumentRoundTripAppliesByNameInAnyOrder) {
  TTestIndicator a;
  a.Parameters.Find("Periods")->Value = 7;
  static_cast<TIndicatorParameterString*>(a.Parameters.Find("Symbol"))->Text = "WBC";
  a.Plots.GetItem(1)->Color = clLime;
  a.Plots.GetItem(1)->SetStyle(psDots);
  a.Plots.GetItem(1)->Weighting = 3;
  a.Plots.GetItem(0)->Visible = false;
  a.Signals.DrawMostRecentOnly = true;
  TObjectFiler filer;
  a.SaveToFiler(*filer.GetObject("Series"), false);
  // Reverse the stored parameter list and change a plot name's case.
  TObjectFilerObject* params = filer.GetObject("Series")->GetObject("ParameterList");
  TObjectFilerObject reversed("ParameterList");
  for (int i = params->Objects().Count() - 1; i >= 0; --i) reversed.Objects().Add(params->Objects().GetItem(i)->Clone());
  params->Objects().Clear();
  for (int i = 0; i < reversed.Objects().Count(); ++i) params->Objects().Add(reversed.Objects().GetItem(i)->Clone());
  filer.GetObject("Series")->GetObject("PlotList")->Objects().GetItem(1)->WriteString("PlotName", "LATE LINE");
  TObjectFiler loaded;
  loaded.LoadFromBytes(filer.SaveToBytes());
  TTestIndicator b;
  b.LoadFromFiler(nullptr, *loaded.GetObject("Series"));
  EXPECT_EQ(b.Parameters.Find("Periods")->Value, 7);
  EXPECT_EQ(b.Parameters.Find("Symbol")->GetValueText(), "WBC");
  EXPECT_EQ(b.Plots.GetItem(1)->Color, clLime);
  EXPECT_EQ(b.Plots.GetItem(1)->PenStyle, cpsDot);
  EXPECT_EQ(b.Plots.GetItem(1)->Weighting, 3);
  EXPECT_FALSE(b.Plots.GetItem(0)->Visible);
  EXPECT_TRUE(b.Signals.DrawMostRecentOnly);
}

TEST(Indicator, SignalListRoundTripsThroughTheFiler) {
  TIMovingAverage a;
  a.Signals.SelectSignal(1, true);
  a.Signals.Signals.GetItem(1)->Transparency = 35;
  TObjectFilerObject list("Signals");
  a.Signals.Signals.SaveToFiler(list);
  TObjectFiler filer;
  filer.Objects().Add(list.Clone());
  TObjectFiler loaded;
  loaded.LoadFromBytes(filer.SaveToBytes());
  TIMovingAverage b;
  b.Signals.Signals.LoadFromFiler(*loaded.GetObject("Signals"));
  EXPECT_EQ(b.Signals.SelectedNames(), "Bullish Displaced MA Cross");
  EXPECT_EQ(b.Signals.Signals.GetItem(1)->Transparency, 35);
}

TEST(Indicator, RegistryDefaultsRoundTrip) {
  test::TPrivateHive hive;
  {
    TTestIndicator a;
    a.Parameters.Find("Periods")->Value = 9;
    static_cast<TIndicatorParameterString*>(a.Parameters.Find("Symbol"))->Text = "RIO";
    a.Plots.GetItem(1)->Color = clTeal;
    a.Plots.GetItem(1)->UpperColor = clGreen;
    a.Plots.GetItem(1)->LowerColor = clMaroon;
    a.Plots.GetItem(1)->SetStyle(psPoints);
    a.Plots.GetItem(1)->Weighting = 4;
    a.Plots.GetItem(0)->Visible = false;
    a.Signals.Signals.GetItem(0)->Visible = true;
    a.Signals.Signals.GetItem(0)->Color = clPurple;
    a.Signals.Signals.GetItem(0)->Transparency = 10;
    a.Signals.DrawMostRecentOnly = true;
    a.LabelColor = clOlive;
    a.SetInverted(true);
    a.SaveDefaultSettings();
    a.SaveSignalDefaultSettings();
  }
  TTestIndicator b;  // reads the kind's defaults on creation
  EXPECT_EQ(b.Parameters.Find("Periods")->Value, 9);
  EXPECT_EQ(b.Parameters.Find("Symbol")->GetValueText(), "RIO");
  EXPECT_EQ(b.Plots.GetItem(1)->Color, clTeal);
  EXPECT_EQ(b.Plots.GetItem(1)->UpperColor, clGreen);
  EXPECT_EQ(b.Plots.GetItem(1)->LowerColor, clMaroon);
  EXPECT_EQ(b.Plots.GetItem(1)->Style, psPoints);
  EXPECT_EQ(b.Plots.GetItem(1)->Weighting, 4);
  EXPECT_FALSE(b.Plots.GetItem(0)->Visible);
  EXPECT_TRUE(b.Signals.Signals.GetItem(0)->Visible);
  EXPECT_EQ(b.Signals.Signals.GetItem(0)->Color, clPurple);
  EXPECT_EQ(b.Signals.Signals.GetItem(0)->Transparency, 10);
  EXPECT_TRUE(b.Signals.DrawMostRecentOnly);
  EXPECT_EQ(b.LabelColor, clOlive);
  EXPECT_TRUE(b.Inverted);
  // An unreadable value falls back to the built-in default.
  platform::TRegistry r(hive.Hive);
  ASSERT_TRUE(r.OpenKey("\\" + b.DefaultsKey() + "\\Late Line", false));
  r.WriteString("Weighting", "heavy");
  TTestIndicator c;
  EXPECT_EQ(c.Plots.GetItem(1)->Weighting, 2);
  EXPECT_EQ(c.Plots.GetItem(1)->Color, clTeal);
}

TEST(Indicator, ValuesAtDatesAndClipboardText) {
  TTestIndicator ind;
  const auto dates = test::Weekdays(EncodeDate(2026, 1, 5), 4);
  auto data = test::MakeSeries(dates, {10, 11, 12, 13});
  ind.SetSeriesData(data.get());
  EXPECT_EQ(ind.GetValueAtDate(dates[3] + 0.5), 13);
  EXPECT_EQ(ind.GetValueAtDate(dates[3] + 3), 13);  // after the end: the last value
  EXPECT_EQ(ind.GetValueAtDate(dates[0] - 1), 0);
  const std::string text = ind.ValuesText();
  const std::string d0 = DateToStr(dates[0]), d3 = DateToStr(dates[3]);
  EXPECT_EQ(text.rfind("Date\tClose Line\tLate Line\r\n" + d0 + "\t10.000\t\r\n", 0), 0u) << text;
  EXPECT_NE(text.find(d3 + "\t13.000\t1.000\r\n"), std::string::npos) << text;
  double hi, lo;
  ind.GetValueRange(hi, lo, dates[0], dates[3]);
  EXPECT_EQ(hi, 13);  // the late line is 0 at record 2: a gap, not a value
  EXPECT_EQ(lo, 1);
  ind.DrawZeroValues = true;
  ind.GetValueRange(hi, lo, dates[0], dates[3]);
  EXPECT_EQ(lo, 0);
}

TEST(Indicator, DrawsThroughTheChartCanvas) {
  const auto dates = test::Weekdays(EncodeDate(2026, 1, 5), 5);
  auto data = test::MakeSeries(dates, {10, 11, 12, 14, 11});
  TCharter chart;  // after the data: the chart lets go of it first
  chart.SetChartSize(300, 400);
  TSeries* ind = chart.GetChartWindows().GetWindow(0)->AddSeries(std::make_unique<TTestIndicator>());
  auto& t = static_cast<TTestIndicator&>(*ind);
  t.SetSeriesData(data.get());
  chart.SetBaseSeries(ind);
  chart.RecalculatePriceScales();
  t.SetCurrentDate(dates[4]);
  test::TRecordingCanvas canvas;
  t.DrawRange(canvas, chart.FirstVisibleIndex(), chart.RightIndex());
  // The line joins each bar to the previous one; the histogram (values 0, 2
  // and -1 at the last three bars; 0 is a gap) draws from the zero line.
  const int y12 = t.PriceToY(12), y14 = t.PriceToY(14), y11 = t.PriceToY(11);
  const int x3 = chart.DateToX(dates[3]), x4 = chart.DateToX(dates[4]);
  const auto& c = canvas.Calls;
  auto has = [&](const std::string& s) { return std::find(c.begin(), c.end(), s) != c.end(); };
  EXPECT_TRUE(has("MoveTo " + std::to_string(x3) + "," + std::to_string(y14)));
  EXPECT_TRUE(has("LineTo " + std::to_string(x4) + "," + std::to_string(y11)));
  const int zero = t.PriceToY(std::max(t.PriceScale()->Bottom(), std::min(0.0, t.PriceScale()->Top())));
  EXPECT_TRUE(has("MoveTo " + std::to_string(x4) + "," + std::to_string(zero)));
  // The histogram is drawn in its highlight colour at the current date (the
  // last bar) and in its upper colour elsewhere.
  EXPECT_TRUE(has("Pen " + std::to_string(clBlue) + " 2 0"));
  EXPECT_TRUE(has("Pen " + std::to_string(clRed) + " 2 0"));
  EXPECT_GE(canvas.Count("LineTo"), 4);
  // Hits: near the line's value; none well above every plot.
  EXPECT_TRUE(t.HitTestAt(0, y14 + 2, dates[3]));
  EXPECT_FALSE(t.HitTestAt(0, y14 - 50, dates[3]));
  // Record 2 of the second plot is 0, a gap: no hit at all on that bar.
  EXPECT_FALSE(t.HitTestAt(0, y12, dates[2]));
  EXPECT_EQ(t.GetYAtDate(dates[3]), y14);
}

TEST(Indicator, CloneAndAgentCopyTheSettings) {
  TIBollingerBands a;
  a.Parameters.Find("Standard Deviations")->Value = 2.5;
  a.Plots.GetItem(2)->Color = clGreen;
  a.Signals.DrawMostRecentOnly = true;
  std::unique_ptr<TIndicator> b = a.Clone();
  EXPECT_EQ(b->GetTypeName(), "Bollinger Bands");
  EXPECT_EQ(b->Parameters.Find("Standard Deviations")->Value, 2.5);
  EXPECT_EQ(b->Plots.GetItem(2)->Color, clGreen);
  EXPECT_TRUE(b->Signals.DrawMostRecentOnly);
  RegisterMovingAverageIndicators();
  for (const char* caption : {"Mov Avg - Simple", "Mov Avg - Exponential", "Mov Avg - Displaced",
                              "Mov Avg - Weighted", "Mov Avg - Bands", "Bollinger Bands"}) {
    TSeriesAgent* agent = OverlayIndicators().Find(caption);
    ASSERT_NE(agent, nullptr) << caption;
    EXPECT_EQ(agent->CreateSeries()->GetTypeName(), caption);
  }
  FreeChartRegistries();
}

TEST(IndicatorDetails, ListsFindAndSort) {
  TIndicatorDetailList list;
  list.Add(std::make_unique<TIndicatorDetail>("Weighted", std::make_unique<TIWeightedMA>()));
  auto fundamental = std::make_unique<TIWeightedMA>();
  fundamental->IsFundamental = true;
  list.Add(std::make_unique<TIndicatorDetail>("Alpha", std::move(fundamental)));
  list.Add(std::make_unique<TIndicatorDetail>("bands", std::make_unique<TIMovingAverageBands>()));
  list.GetItem(2)->Selected = true;
  EXPECT_TRUE(list.IsSelected("BANDS"));
  EXPECT_FALSE(list.IsSelected("Weighted"));
  EXPECT_TRUE(list.IsShown("weighted"));
  EXPECT_EQ(list.GetIndicator("None"), nullptr);
  list.Sort();
  EXPECT_EQ(list.GetItem(0)->Name, "bands");
  EXPECT_EQ(list.GetItem(1)->Name, "Weighted");
  EXPECT_EQ(list.GetItem(2)->Name, "Alpha");
}

}  // namespace
}  // namespace mivo
