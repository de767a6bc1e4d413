#include "options/WarrantCalculators.h"

#include "platform/Folders.h"
#include "platform/Modules.h"

namespace mivo {

TWarrantCalculator::TWarrantCalculator(const std::filesystem::path& ProgramFolder) : ProgramFolder_(ProgramFolder) {}

TWarrantCalculator::~TWarrantCalculator() { Unload(); }

bool TWarrantCalculator::Load() {
  if (Library_ || Entry_) return Entry_ != nullptr;
  // Only the library beside the program is run, by its absolute path: a
  // library of that name elsewhere on the search path is never picked up.
  const std::filesystem::path folder = ProgramFolder_.empty() ? platform::ProgramFolder() : ProgramFolder_;
  std::error_code ec;
  const std::filesystem::path path = std::filesystem::absolute(folder / "lib" / "libcaddrel.so", ec);
  if (ec || !std::filesystem::is_regular_file(path, ec)) return false;
  try {
    Library_ = platform::LoadLibrary(path);
    if (!Library_) return false;
    Entry_ = reinterpret_cast<TBarrierInstalmentWarrant>(platform::GetProcAddress(Library_, "barrier_instalment_warrant_C"));
  } catch (...) {
    Entry_ = nullptr;
  }
  return Entry_ != nullptr;
}

bool TWarrantCalculator::Calculate(std::int32_t Days, std::int32_t ResetLag, double StockPrice, double Strike,
                                   double Volatility, double Rate, double RebateRate, double Barrier,
                                   std::int32_t DaysPlusOne, double Constant, std::int32_t GridSize, double& Value,
                                   double& TimeValue, std::int32_t& Exercise) {
  if (!Entry_ && !Load()) return false;
  try {
    Entry_(Days, StockPrice, Strike, Volatility, Rate, RebateRate, Barrier, ResetLag, DaysPlusOne, Constant, GridSize,
           &Value, &TimeValue, &Exercise);
  } catch (...) {
    return false;
  }
  return true;
}

void TWarrantCalculator::Unload() {
  Entry_ = nullptr;
  if (Library_) platform::FreeLibrary(Library_);
  Library_ = nullptr;
}

}  // namespace mivo
