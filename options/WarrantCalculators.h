#pragma once
// The binding of the maker's complex-warrant pricing library: found at run
// time as lib/libcaddrel.so of the program folder (never along the library
// search path) and called through its one entry point. Without the library
// the calculator simply has no answer.
#include <cstdint>
#include <filesystem>

namespace mivo {

// barrier_instalment_warrant_C: days, stock price, strike, volatility,
// risk-free rate, rebate interest rate, barrier, early reset lag, days plus
// one, a constant 0.0, grid size; out value, time value, exercise (above 0
// means exercise).
using TBarrierInstalmentWarrant = void (*)(std::int32_t, double, double, double, double, double, double,
                                           std::int32_t, std::int32_t, double, std::int32_t, double*, double*,
                                           std::int32_t*);

class TWarrantCalculator {
public:
  // ProgramFolder: where lib/ holds the library; the running program's
  // folder when empty. Nothing is loaded yet.
  explicit TWarrantCalculator(const std::filesystem::path& ProgramFolder = {});
  ~TWarrantCalculator();
  TWarrantCalculator(const TWarrantCalculator&) = delete;
  TWarrantCalculator& operator=(const TWarrantCalculator&) = delete;

  // Binds the library when needed; false when it or its entry is missing.
  bool Load();
  // True when the library computed the three outputs.
  bool Calculate(std::int32_t Days, std::int32_t ResetLag, double StockPrice, double Strike, double Volatility,
                 double Rate, double RebateRate, double Barrier, std::int32_t DaysPlusOne, double Constant,
                 std::int32_t GridSize, double& Value, double& TimeValue, std::int32_t& Exercise);
  void Unload();
  bool Loaded() const { return Entry_ != nullptr; }

private:
  std::filesystem::path ProgramFolder_;
  void* Library_ = nullptr;
  TBarrierInstalmentWarrant Entry_ = nullptr;
};

}  // namespace mivo
