#include "chart/SwingFunctions.h"

#include <algorithm>
#include <vector>

namespace mivo {

namespace {

struct TBarValues {
  TDateTime Date;
  double Open, High, Low, Close;
};

std::vector<TBarValues> ReadBars(TSeriesData& Source) {
  const int o = Source.IndexOfField("Open"), h = Source.IndexOfField("High"), l = Source.IndexOfField("Low"),
            c = Source.IndexOfField("Close");
  auto value = [&](int col) { return col < 0 ? 0.0 : Source.GetValue(col); };
  std::vector<TBarValues> bars;
  for (Source.First(); !Source.Eof(); Source.Next())
    bars.push_back({Source.CurrentDate(), value(o), value(h), value(l), value(c)});
  return bars;
}

std::size_t StartIndex(const std::vector<TBarValues>& Bars, int BarsBack) {
  if (BarsBack <= 0 || Bars.empty()) return 0;
  const std::size_t last = Bars.size() - 1;
  return static_cast<std::size_t>(BarsBack) > last ? 0 : last - static_cast<std::size_t>(BarsBack);
}

// Adds swings to the destination, giving it its date range with the first one.
class TSwingWriter {
public:
  TSwingWriter(TSeriesData& Destination, TDateTime SourceLast) : Dest_(Destination), SourceLast_(SourceLast) {}

  void Add(int Direction, double Low, double High, double Periods, TDateTime Date) {
    if (!Any_) {
      Any_ = true;
      First_ = Date;
      Dest_.SetDateRange(Date, std::max(Date, SourceLast_));
    }
    Last_ = Date;
    TValueArray values(static_cast<std::size_t>(std::max(4, Dest_.FieldCount())), 0.0);
    values[0] = Direction;
    values[1] = Low;
    values[2] = High;
    values[3] = Periods;
    Dest_.AddValues(values, Date);
  }

  bool Any() const { return Any_; }
  TDateTime First() const { return First_; }
  TDateTime Last() const { return Last_; }
  void SetRange(TDateTime From, TDateTime To) { Dest_.SetDateRange(From, To); }

private:
  TSeriesData& Dest_;
  TDateTime SourceLast_;
  bool Any_ = false;
  TDateTime First_ = 0;
  TDateTime Last_ = 0;
};

// Change notifications stay off while the destination is filled.
class TQuietFill {
public:
  explicit TQuietFill(TSeriesData& Data) : Data_(Data), Was_(Data.NotifyEnabled()) { Data_.SetNotifyEnabled(false); }
  ~TQuietFill() { Data_.SetNotifyEnabled(Was_); }

private:
  TSeriesData& Data_;
  bool Was_;
};

// --- one-period swings ---------------------------------------------------------------------

void OnePeriodSwings(const std::vector<TBarValues>& Bars, std::size_t Start, TSwingWriter& W, bool UseClose) {
  if (Start >= Bars.size()) {
    return;
  }
  struct TQueued {
    TDateTime Date;
    double High, Low;
    int Count;
  };
  struct TSnapshot {
    double SL = 0, SH = 0;
    TDateTime SD = 0;
    int S = 0;
    int Periods = 0;
  };

  const TBarValues& first = Bars[Start];
  int s = 0;
  double SL = first.Low, SH = first.High;
  TDateTime SD = first.Date;
  int B = 1, E = 0, I = 0;
  TDateTime OD = 0;
  std::vector<TQueued> queue;
  bool queueOpen = false;
  TSnapshot snap;
  double pH = first.High, pL = first.Low;

  // Two swings never share a date: the second moves a fifth of a day on.
  auto dateRule = [&] {
    if (SD == OD) SD = OD + 0.2;
  };

  // Links the queued outside bars into alternating swings, oldest first.
  auto resolveQueue = [&](bool Up, const TBarValues& Bar) {
    const std::size_t m = queue.size();
    // Direction of the swing ending at queued bar j: the newest ends one
    // against the resolving move, and they alternate backwards.
    auto endsUp = [&](std::size_t j) { return ((m - 1 - j) % 2 == 0) ? !Up : Up; };
    const bool snapUp = snap.S == 1;
    const TQueued& q0 = queue.front();
    int formed = 0;
    if (endsUp(0) == snapUp) {
      if (snapUp)
        W.Add(1, snap.SL, std::max(q0.High, snap.SH), q0.Count + snap.Periods, q0.Date);
      else
        W.Add(0, std::min(q0.Low, snap.SL), snap.SH, q0.Count + snap.Periods, q0.Date);
      formed = 1;
    } else {
      W.Add(snapUp ? 1 : 0, snap.SL, snap.SH, snap.Periods, snap.SD);
      if (snapUp)
        W.Add(0, q0.Low, snap.SH, q0.Count, q0.Date);
      else
        W.Add(1, snap.SL, q0.High, q0.Count, q0.Date);
      formed = 2;
    }
    for (std::size_t j = 1; j < m; ++j) {
      const TQueued& q = queue[j];
      const TQueued& p = queue[j - 1];
      if (endsUp(j))
        W.Add(1, p.Low, q.High, q.Count, q.Date);
      else
        W.Add(0, q.Low, p.High, q.Count, q.Date);
      ++formed;
    }
    const TQueued& newest = queue.back();
    double high = newest.High, low = newest.Low;
    if (formed == 1) {
      high = std::max(high, snap.SH);
      low = std::min(low, snap.SL);
    }
    if (Up) {
      SL = low;
      SH = Bar.High;
    } else {
      SH = high;
      SL = Bar.Low;
    }
    queue.clear();
    queueOpen = false;
    B = I + 1;
    SD = Bar.Date;
    E = 0;
  };

  std::size_t read = 0;
  for (std::size_t i = Start; i < Bars.size(); ++i, ++read) {
    const TBarValues& bar = Bars[i];
    switch (TSwingFunctions::ClassifyBar(pH, pL, bar.High, bar.Low)) {
      case sbcUp:
        ++E;
        if (queueOpen) {
          resolveQueue(true, bar);
        } else if (s == 2) {
          dateRule();
          W.Add(0, SL, SH, B - E, SD);
          SH = bar.High;
          B = E;
          SD = bar.Date;
          E = 0;
        }
        if (bar.High > SH) {
          SH = bar.High;
          SD = bar.Date;
          E = 0;
        }
        s = 1;
        I = 0;
        break;
      case sbcDown:
        ++E;
        if (queueOpen) {
          resolveQueue(false, bar);
        } else if (s == 1) {
          dateRule();
          W.Add(1, SL, SH, B - E, SD);
          SL = bar.Low;
          B = E;
          SD = bar.Date;
          E = 0;
        }
        if (bar.Low < SL) {
          SL = bar.Low;
          SD = bar.Date;
          E = 0;
        }
        s = 2;
        I = 0;
        break;
      case sbcOutside:
        if (!UseClose) {
          ++E;
          if (!queueOpen) snap = {SL, SH, SD, s, B - E};
          queue.push_back({bar.Date, bar.High, bar.Low, I + 1});
          queueOpen = true;
          I = 0;
        } else {
          dateRule();
          const bool closesUp =
              bar.Close > bar.Open || (bar.Close == bar.Open && bar.Close >= bar.Low + (bar.High - bar.Low) / 2);
          if (closesUp && s == 1) {
            W.Add(1, SL, SH, B + 1, SD);
            W.Add(0, bar.Low, SH, 1, bar.Date);
            OD = bar.Date;
            SL = bar.Low;
          } else if (closesUp) {
            W.Add(0, std::min(bar.Low, SL), SH, B + 1, SD);
            OD = SD;
            SL = std::min(bar.Low, SL);
            s = 1;
          } else if (s == 1) {
            W.Add(1, SL, std::max(bar.High, SH), B + 1, SD);
            OD = SD;
            SH = std::max(bar.High, SH);
            s = 2;
          } else {
            W.Add(0, SL, SH, B + 1, SD);
            W.Add(1, SL, bar.High, 1, bar.Date);
            OD = bar.Date;
            SH = bar.High;
          }
          if (closesUp)
            SH = bar.High;
          else
            SL = bar.Low;
          B = 1;
          SD = bar.Date;
        }
        break;
      default:
        ++I;
        ++E;
        break;
    }
    ++B;
    pH = bar.High;
    pL = bar.Low;
  }

  if (read > 0) {
    const TBarValues& last = Bars.back();
    B = B - E - 1 + I;
    dateRule();
    if (s == 1) {
      if (last.High > SH) {
        SH = last.High;
        SD = last.Date;
      }
      W.Add(1, SL, SH, B, SD);
    } else if (s == 2) {
      if (last.Low < SL) {
        SL = last.Low;
        SD = last.Date;
      }
      W.Add(0, SL, SH, B, SD);
    }
  }
}

// --- multi-period swings -------------------------------------------------------------------

void MultiPeriodSwings(const std::vector<TBarValues>& Bars, std::size_t Start, TSwingWriter& W, int N,
                       bool Gann) {
  if (Start >= Bars.size()) return;
  int s = 0;
  double SL = Bars[Start].Low, SH = Bars[Start].High;
  int U = 0, D = 0, C = 0;
  std::size_t read = 0;
  for (std::size_t i = Start + 1; i < Bars.size(); ++i, ++read) {
    const TBarValues& bar = Bars[i];
    const TBarValues& prev = Bars[i - 1];
    const TSwingBarClass cls = TSwingFunctions::ClassifyBar(prev.High, prev.Low, bar.High, bar.Low);
    const bool outside = cls == sbcOutside;
    ++C;
    auto upRule = [&] {
      ++U;
      if (s != 1 && U >= N) {
        if (outside) {
          SH = std::max(SH, bar.High);
          SL = std::min(SL, bar.Low);
        }
        W.Add(0, SL, SH, C, prev.Date);
        D = 0;
        C = 0;
        SH = bar.High;
        s = 1;
      } else if (s == 2 && Gann && bar.High > SH) {
        W.Add(0, SL, SH, C, prev.Date);
        C = 1;
        SH = bar.High;
        s = 1;
        D = 0;
      } else if (s == 1 && bar.High > SH) {
        SH = bar.High;
      }
      if (!outside) D = 0;
    };
    auto downRule = [&] {
      ++D;
      if (s != 2 && D >= N) {
        if (outside) {
          SH = std::max(SH, bar.High);
          SL = std::min(SL, bar.Low);
        }
        W.Add(1, SL, SH, C, prev.Date);
        U = 0;
        C = 0;
        SL = bar.Low;
        s = 2;
      } else if (s == 1 && Gann && bar.Low < SL) {
        W.Add(1, SL, SH, C, prev.Date);
        C = 1;
        SL = bar.Low;
        s = 2;
        U = 0;
      } else if (s == 2 && bar.Low < SL) {
        SL = bar.Low;
      }
      if (!outside) U = 0;
    };
    switch (cls) {
      case sbcUp: upRule(); break;
      case sbcDown: downRule(); break;
      case sbcOutside:
        if (bar.Open > bar.Close) {
          upRule();
          downRule();
        } else if (bar.Open < bar.Close) {
          downRule();
          upRule();
        }
        break;
      default: break;
    }
  }
  if (read > 0) {
    const TDateTime last = Bars.back().Date;
    W.Add(s == 1 ? 1 : 0, SL, SH, std::max(C, 1), last);
  }
}

}  // namespace

TSwingBarClass TSwingFunctions::ClassifyBar(double pH, double pL, double H, double L) {
  if (H > pH && L >= pL) return sbcUp;
  if (H <= pH && L < pL) return sbcDown;
  if (H > pH && L < pL) return sbcOutside;
  if (H < pH && L > pL) return sbcInside;
  return sbcInsideEdge;
}

void TSwingFunctions::CalculateSwings(int Periods, TSeriesData* Source, TSeriesData* Destination,
                                      bool UseCloseOfOutsideDay, bool GannsException, int BarsBack) {
  if (!Source || !Destination) return;
  Destination->Clear();
  TQuietFill quiet(*Destination);
  const std::vector<TBarValues> bars = ReadBars(*Source);
  const TDateTime sourceLast = bars.empty() ? 0 : bars.back().Date;
  TSwingWriter w(*Destination, sourceLast);
  const std::size_t start = StartIndex(bars, BarsBack);
  if (Periods <= 1) {
    OnePeriodSwings(bars, start, w, UseCloseOfOutsideDay);
    if (w.Any())
      w.SetRange(w.First(), std::max(sourceLast, w.Last()));
    else if (!bars.empty())
      w.SetRange(sourceLast, sourceLast);
  } else {
    MultiPeriodSwings(bars, start, w, Periods, GannsException);
    if (w.Any()) w.SetRange(w.First(), sourceLast);
  }
}

void TSwingFunctions::CalculatePointSwings(TSeriesData* Source, TSeriesData* Destination, double Points,
                                           int /*BarsBack*/) {
  if (!Source || !Destination) return;
  Destination->Clear();
  TQuietFill quiet(*Destination);

  TSeriesData one;
  one.AddFieldNames({"Direction", "Low", "High", "Periods"});
  one.SetIntraday(Source->Intraday());
  CalculateSwings(1, Source, &one, false, false, 0);

  TSwingWriter w(*Destination, Source->RecordCount() > 0 ? Source->GetLastDate() : 0);
  one.First();
  if (one.Eof() || one.RecordCount() == 0) return;
  const int cl = 1, ch = 2;
  double RH = one.GetValue(ch), RL = one.GetValue(cl);
  double UL = RL, DH = RH;
  TDateTime XD = one.CurrentDate();
  int s = 0, K = 1, M = 0;
  for (; !one.Eof(); one.Next()) {
    const double h = one.GetValue(ch), l = one.GetValue(cl);
    const TDateTime d = one.CurrentDate();
    ++M;
    if (s == 1) {
      if (RH - l >= Points) {
        w.Add(1, UL, RH, K - M, XD);
        K = M;
        M = 0;
        XD = d;
        DH = RH;
        RL = l;
        s = 2;
      } else if (h > RH) {
        RH = h;
        XD = d;
        M = 0;
      }
    } else if (s == 2) {
      if (h - RL >= Points) {
        w.Add(0, RL, DH, K - M, XD);
        K = M;
        M = 0;
        XD = d;
        UL = RL;
        RH = h;
        s = 1;
      } else if (l < RL) {
        RL = l;
        XD = d;
        M = 0;
      }
    } else {
      if (h - RL >= Points)
        s = 1;
      else if (RH - l >= Points)
        s = 2;
      if (l < RL) {
        RL = l;
        XD = d;
        M = 0;
      }
      if (h > RH) {
        RH = h;
        XD = d;
        M = 0;
      }
    }
    ++K;
  }
  if (s == 1)
    w.Add(1, UL, RH, K, XD);
  else
    w.Add(0, RL, DH, K, XD);
  w.SetRange(w.First(), w.Last());
}

}  // namespace mivo
