#pragma once
// What the two interest-rate dialogs share: reading a typed rate, the term
// texts of the yield curve, setting a term of a curve, and the rates
// download with its request-log entries and its store steps (save the
// curves, let every option underlying take them again).
#include <cstdint>
#include <functional>
#include <string>

#include "base/Formatting.h"
#include "core/BondRates.h"
#include "online/MivoThread.h"

namespace mivo {

class TMivoThread;
class TBondRateListList;

// The rate of a typed text in percent: "$", "p" and "%" (any case) and the
// locale's thousands separator are dropped, then the locale's conversion
// reads it (EConvertError on anything else). A decimal comma stays a
// decimal comma.
double ReadRateText(const std::string& Text, const TFormatSettings& Fs);

// "3 months", "1 year", "10 years", "15 years" from "M3", "Y1", "Z1", "D5".
std::string TermCaption(const std::string& Term);
// "3m", "1y", "10y", "15y".
std::string TermLabel(const std::string& Term);
// 2 for the upper-case "Z" and "D" terms, else 1.
int TermWeight(const std::string& Term);

// Sets (or adds) the term and dates the curve today; with OnlyWhenChanged a
// rate equal to the term's current one changes nothing. True when it set.
bool SetCurveTermRate(TBondRate& Curve, const std::string& Term, double Rate, bool IsReal, bool OnlyWhenChanged);

// The program's curve lists (the symbols database's); nullptr without one.
TBondRateListList* ProgramRateCurves();
// Writes the curve lists to the BondRates table.
void SaveRateCurves();
// Reads them back from the table, dropping edits.
void ReloadRateCurves();
// Every option underlying takes the used curves again, under the hourglass.
void RefreshRateUsers();

// One download of the maker's rates ("interestrates", "DataDate=0") on its
// own worker. The login and password go only into the request's form
// fields. Logged downloads put a start (2) and a finish (3) entry in the
// request log ("Interest Rates", "Rates"). When the worker ends (main
// thread) the curves are saved and handed to the option underlyings, then
// Done runs.
class TRateDownload {
public:
  TRateDownload() = default;
  ~TRateDownload();
  TRateDownload(const TRateDownload&) = delete;
  TRateDownload& operator=(const TRateDownload&) = delete;

  // False (and nothing started) while one runs.
  bool Start(bool Logged, std::function<void()> Done);
  bool Running() const { return thread_ != nullptr; }

private:
  void Finished(TMivoThread* Thread);

  TMivoThread* thread_ = nullptr;  // frees itself when it ends
  bool logged_ = false;
  std::int32_t requestId_ = 0;
  std::function<void()> done_;
  // The download's remote-action entry; it goes with its dialog.
  TRemoteActionRows rows_;
};

// The end of a rate dialog: refused (false) while its download runs, since
// the download's end writes into the lists; OK saves the curves and hands
// them to the underlyings, any other close (Cancel, Escape, the window
// frame) reads them back, dropping the edits.
bool FinishRateEditing(const TRateDownload& Download, bool Accepted);

}  // namespace mivo
