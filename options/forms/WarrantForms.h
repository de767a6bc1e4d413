#pragma once
// The warrant windows the main frame opens by class caption: "Warrant
// Quotes" (the warrant chain), "Option Value" (the fair value calculator)
// and "Warrant Value" (the complex warrant calculator).
namespace mivo {

inline constexpr const char* kWarrantChainClass = "Warrant Quotes";
inline constexpr const char* kFairValueClass = "Option Value";
inline constexpr const char* kWarrantCalculatorClass = "Warrant Value";

void RegisterWarrantWindows();

}  // namespace mivo
