#include "pricing/pricora/Pricora.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <new>
#include <vector>

namespace {

// The message of the last check or warning, bounded to the caller's buffer.
struct TStatus {
  std::int16_t Code = 0;
  char Text[kPricoraMessageSize] = {};

  template <typename... A>
  void Set(std::int16_t code, const char* format, A... args) {
    Code = code;
    if constexpr (sizeof...(A) == 0)
      std::snprintf(Text, sizeof Text, "%s", format);
    else
      std::snprintf(Text, sizeof Text, format, args...);
  }
};

struct TInputs {
  std::int32_t Days;
  double Spot, Strike, Volatility, Rate, Yield;
  bool Discrete;
  std::int32_t DividendCount;
  const std::int32_t* DividendDays;
  const double* DividendAmounts;
  bool Put, American;
  std::int32_t Steps;
};

struct TOutputs {
  double Price = 0, TimeValue = 0, Delta = 0, Gamma = 0, Theta = 0;
  std::int16_t ExerciseFlag = 0;
  bool TimeValueSet = false;
};

double Exercise(bool put, double node, double strike) { return put ? std::fmax(strike - node, 0) : std::fmax(node - strike, 0); }

// One pricing. Method is shared with the caller's later pricings: a fall-back
// to the equal-probability lattice holds for them too.
void PriceOnLattice(const TInputs& in, std::int16_t& method, TStatus& status, TOutputs& out) {
  const int n = in.Steps;
  const double dt = in.Days / 365.0 / n;
  if (in.Days < 0) {
    out.Price = out.Delta = out.Gamma = out.Theta = 0;
    status.Set(-7, "Option has expired.");
    return;
  }
  if (in.Days == 0) {
    const bool inTheMoney = in.Put ? in.Spot < in.Strike : in.Spot > in.Strike;
    out.Price = inTheMoney ? (in.Put ? in.Strike - in.Spot : in.Spot - in.Strike) : 0;
    out.Delta = inTheMoney ? (in.Put ? -1 : 1) : 0;
    out.Gamma = out.Theta = 0;
    status.Set(-6, "Valuing option at maturity.");
    return;
  }
  const double r = in.Rate, sigma = in.Volatility;
  const double q = in.Discrete ? 0 : in.Yield;

  // The escrowed amount of each step: the value then of the dividends still to come.
  std::vector<double> escrow(static_cast<std::size_t>(n) + 1, 0.0);
  if (in.Discrete && in.DividendCount > 0) {
    std::vector<double> taken(static_cast<std::size_t>(n) + 1, 0.0);  // present values taken in at each step
    for (int i = 0; i < in.DividendCount; ++i) {
      const std::int64_t day = in.DividendDays[i];
      const double t = day / 365.0;
      std::int64_t step;
      if (day == in.Days) {
        step = n;
        status.Set(-8, "Discrete dividend occurs at maturity date.");
      } else {
        // The step j with j dt < t <= (j + 1) dt, in whole numbers: t / dt = day n / days.
        step = (day * n + in.Days - 1) / in.Days - 1;
      }
      taken[static_cast<std::size_t>(step)] += in.DividendAmounts[i] * std::exp(-r * t);
    }
    double sum = 0;
    for (int j = n; j >= 0; --j) {
      sum += taken[static_cast<std::size_t>(j)];
      escrow[static_cast<std::size_t>(j)] = sum == 0 ? 0 : std::exp(r * j * dt) * sum;
    }
  }

  const double g = std::exp((r - q) * dt);
  double u = std::exp(sigma * std::sqrt(dt));
  double d = 1 / u;
  double p = (g - d) / (u - d);
  double drift = 1;  // D of the equal-probability lattice
  if (std::fabs(u - d) <= 1e-14 || !(p >= 1e-9) || !(p <= 0.999999999) || method == 1) {
    p = 0.5;
    drift = g * std::exp(-0.5 * sigma * sigma * dt);
    if (method == 0) {
      method = 1;
      status.Set(-1, "Volatility too low to define up/down spot shifts - using equal prob. method.");
    }
  }
  const bool equalProbability = method == 1;
  const double sStar = in.Spot - escrow[0];

  // u^(2k - j) for 2k - j from -n to n.
  std::vector<double> up(2 * static_cast<std::size_t>(n) + 1);
  up[static_cast<std::size_t>(n)] = 1;
  for (int i = 1; i <= n; ++i) {
    up[static_cast<std::size_t>(n + i)] = up[static_cast<std::size_t>(n + i - 1)] * u;
    up[static_cast<std::size_t>(n - i)] = up[static_cast<std::size_t>(n - i + 1)] * d;
  }
  std::vector<double> driftPow(static_cast<std::size_t>(n) + 1, 1.0);
  if (equalProbability)
    for (int j = 1; j <= n; ++j) driftPow[static_cast<std::size_t>(j)] = driftPow[static_cast<std::size_t>(j - 1)] * drift;
  auto node = [&](int j, int k) {
    double s = sStar * up[static_cast<std::size_t>(n + 2 * k - j)] * driftPow[static_cast<std::size_t>(j)];
    return j < n ? s + escrow[static_cast<std::size_t>(j)] : s;
  };

  std::vector<double> value(static_cast<std::size_t>(n) + 1);
  for (int k = 0; k <= n; ++k) value[static_cast<std::size_t>(k)] = Exercise(in.Put, node(n, k), in.Strike);
  const double disc = std::exp(-r * dt);
  const double pu = disc * p, pd = disc * (1 - p);
  double v2[3] = {}, v1[2] = {};
  double holding0 = 0;
  for (int j = n - 1; j >= 0; --j) {
    double* v = value.data();
    if (in.American) {
      const double base = sStar * driftPow[static_cast<std::size_t>(j)];
      const double e = escrow[static_cast<std::size_t>(j)];
      const double* pw = up.data() + (n - j);
      for (int k = 0; k <= j; ++k) {
        const double hold = pu * v[k + 1] + pd * v[k];
        const double ex = Exercise(in.Put, base * pw[2 * k] + e, in.Strike);
        if (j == 0) holding0 = hold;
        v[k] = hold > ex ? hold : ex;
      }
    } else {
      for (int k = 0; k <= j; ++k) v[k] = pu * v[k + 1] + pd * v[k];
      if (j == 0) holding0 = v[0];
    }
    if (j == 2) std::memcpy(v2, v, sizeof v2);
    if (j == 1) std::memcpy(v1, v, sizeof v1);
  }

  out.Price = value[0];
  const double s10 = node(1, 0), s11 = node(1, 1);
  if (s11 - s10 <= 1e-14) {
    out.Delta = 0;
    status.Set(-2, "Market parameters too small for Delta calculation.");
  } else {
    out.Delta = (v1[1] - v1[0]) / (s11 - s10);
  }
  const double s20 = node(2, 0), s21 = node(2, 1), s22 = node(2, 2);
  const double h = (s22 - s20) / 2;
  if (h <= 1e-14 || s22 - s21 <= 1e-14 || s21 - s20 <= 1e-14) {
    out.Gamma = 0;
    status.Set(-3, "Market parameters too small for Gamma calculation.");
  } else {
    out.Gamma = ((v2[2] - v2[1]) / (s22 - s21) - (v2[1] - v2[0]) / (s21 - s20)) / h;
  }
  if (!equalProbability) out.Theta = (v2[1] - value[0]) / (2 * dt);
  const double exercise0 = Exercise(in.Put, node(0, 0), in.Strike);
  out.TimeValue = out.Price - exercise0;
  out.TimeValueSet = true;
  out.ExerciseFlag = in.Put && holding0 < exercise0 ? 1 : 0;
}

void CopyMessage(char* to, const char* from) {
  std::snprintf(to, kPricoraMessageSize, "%s", from);
}

}  // namespace

extern "C" __attribute__((visibility("default"))) char* pricora_C(
    std::int32_t Days, double Spot, double Strike, double Volatility, double Rate, double Yield,
    std::int16_t DividendType, std::int32_t DividendCount, const std::int32_t* DividendDays,
    const double* DividendAmounts, std::int16_t OptionType, std::int16_t Style, std::int32_t Steps,
    std::int32_t Repetitions, double* Price, double* TimeValue, std::int16_t* ExerciseFlag, double* Delta,
    double* Gamma, double* Rho, double* Theta, double* Vega, std::int16_t GreekSwitch, std::int16_t* Method,
    std::int16_t* Status, char* Message) {
  if (!Status) return Message;
  TStatus check;
  // Every check runs; the last failing one is reported. NaN fails the sign checks too.
  if (!(Spot >= 0)) check.Set(1, "Spot should be positive.");
  if (!(Strike >= 0)) check.Set(2, "Strike should be positive.");
  if (!(Rate >= 0)) check.Set(3, "Interest rate should be positive.");
  if (!(Volatility >= 0)) check.Set(4, "Volatility should be positive.");
  if (Steps < 3) check.Set(5, "Number of time steps too small. Must be at least 3.");
  if (Repetitions < 1) check.Set(6, "Should be at least one repetition.");
  if (DividendType == 0 && !(Yield >= 0)) check.Set(7, "Dividend yield should be positive.");
  bool dividendsReadable = true;
  if (DividendType == 1) {
    if (DividendCount < 0) {
      check.Set(8, "Number of discrete dividends cannot be -ve");
    } else if (DividendCount > 0 && (!DividendDays || !DividendAmounts)) {
      dividendsReadable = false;
    } else {
      for (std::int32_t i = 0; i < DividendCount; ++i) {
        const std::int32_t previous = i == 0 ? 0 : DividendDays[i - 1];
        if (DividendDays[i] < 1) check.Set(8, "%dth dividend date not in future.", i);
        if (DividendDays[i] <= previous) check.Set(8, "%dth dividend occurs before or at %dth.", i, i - 1);
        if (DividendDays[i] > Days) check.Set(8, "%dth dividend occurs after maturity.", i);
        if (!(DividendAmounts[i] >= 0)) check.Set(8, "%dth dividend should be positive.", i);
      }
    }
  }
  if (DividendType != 0 && DividendType != 1)
    check.Set(9, "Incorrect setting for dividend type switch (should be 0 or 1).");
  if (OptionType != 0 && OptionType != 1)
    check.Set(10, "Incorrect setting for option type switch (should be 0 or 1).");
  if (Style != 0 && Style != 1) check.Set(11, "Incorrect setting for option style switch (should be 0 or 1).");
  if (GreekSwitch != 0 && GreekSwitch != 1)
    check.Set(12, "Incorrect setting for Greek calculation switch (should be 0 or 1).");
  if (Method && *Method != 0 && *Method != 1)
    check.Set(13, "Incorrect setting for method type switch (should be 0 or 1).");
  if (!Price || !TimeValue || !ExerciseFlag || !Delta || !Gamma || !Rho || !Theta || !Vega || !Method ||
      !dividendsReadable)
    check.Set(14, "A required argument is missing.");
  if (!(std::isfinite(Spot) && std::isfinite(Strike) && std::isfinite(Rate) && std::isfinite(Volatility) &&
        std::isfinite(Yield)) && check.Code == 0)
    check.Set(15, "Market parameters must be finite numbers.");
  if (check.Code > 0) {
    *Status = check.Code;
    if (Message) CopyMessage(Message, check.Text);
    return Message;
  }

  TInputs in{Days, Spot, Strike, Volatility, Rate, Yield, DividendType == 1, DividendCount,
             DividendDays, DividendAmounts, OptionType == 1, Style == 1, Steps};
  TStatus status;
  std::int16_t method = *Method;
  try {
    const double sigmaUp = std::fmax(1.0002 * Volatility, 0.000001);
    const double rateUp = std::fmax(1.0002 * Rate, 0.000001);
    const bool greeks = GreekSwitch == 1;
    TOutputs atSigma, atRate, out;
    if (greeks) {
      TInputs bumped = in;
      bumped.Volatility = sigmaUp;
      PriceOnLattice(bumped, method, status, atSigma);
      bumped = in;
      bumped.Rate = rateUp;
      PriceOnLattice(bumped, method, status, atRate);
    }
    for (std::int32_t i = 0; i < Repetitions; ++i) {
      out = TOutputs{};
      PriceOnLattice(in, method, status, out);
    }
    *Price = out.Price;
    *Delta = out.Delta;
    *Gamma = out.Gamma;
    *Theta = out.Theta;
    if (out.TimeValueSet) {
      *TimeValue = out.TimeValue;
      *ExerciseFlag = out.ExerciseFlag;
    }
    if (greeks) {
      if (sigmaUp - Volatility > 1e-14) {
        *Vega = (atSigma.Price - out.Price) / (sigmaUp - Volatility);
      } else {
        *Vega = 0;
        status.Set(-4, "Market variables too small for Vega calculation");
      }
      if (rateUp - Rate > 1e-14) {
        *Rho = (atRate.Price - out.Price) / (rateUp - Rate);
      } else {
        *Rho = 0;
        status.Set(-5, "Market variables too small for Rho calculation");
      }
      if (method == 1) {
        TInputs later = in;
        later.Days = Days + 1;
        TOutputs atLater;
        PriceOnLattice(later, method, status, atLater);
        *Theta = (out.Price - atLater.Price) * 365;
      }
    }
  } catch (const std::bad_alloc&) {
    status.Set(16, "Not enough memory for the number of time steps.");
  }
  *Method = method;
  *Status = status.Code;
  if (status.Code != 0 && Message) CopyMessage(Message, status.Text);
  return Message;
}

extern "C" __attribute__((visibility("default"))) char* pricora_C_Debug(
    std::int32_t, double, double, double, double, double, std::int16_t, std::int32_t, const std::int32_t*,
    const double*, std::int16_t, std::int16_t, std::int32_t, std::int32_t, double*, double*, std::int16_t*, double*,
    double*, double*, double*, double*, std::int16_t, std::int16_t*, std::int16_t*, char* Message) {
  return Message;
}
