#include "research/RateCurveEditing.h"

#include <cctype>

#include "base/DateTime.h"
#include "core/MivoUtils.h"
#include "database/SymbolsDatabaseUnit.h"
#include "online/ReferenceDataThreads.h"
#include "options/UnderlyingAssets.h"
#include "platform/SystemUtils.h"
#include "settings/MIVOKelvarnGlobal.h"
#include "settings/MIVOKelvarnSettings.h"

namespace mivo {

double ReadRateText(const std::string& Text, const TFormatSettings& Fs) {
  std::string kept;
  kept.reserve(Text.size());
  for (char c : Text) {
    if (c == '$' || c == 'p' || c == 'P' || c == '%') continue;
    if (Fs.ThousandSeparator != '\0' && c == Fs.ThousandSeparator) continue;
    kept.push_back(c);
  }
  return StrToFloat(kept, Fs);
}

namespace {
char Unit(const std::string& Term) { return Term.empty() ? '\0' : Term[0]; }
std::string Count(const std::string& Term) { return Term.size() > 1 ? Term.substr(1, 1) : std::string(); }
}  // namespace

std::string TermCaption(const std::string& Term) {
  const std::string n = Count(Term);
  const char u = static_cast<char>(std::toupper(static_cast<unsigned char>(Unit(Term))));
  std::string caption;
  bool plural = n != "1";
  switch (u) {
    case 'Y': caption = n + " year"; break;
    case 'Z': caption = n + "0 year"; plural = true; break;
    case 'M': caption = n + " month"; break;
    case 'D': caption = "1" + n + " year"; plural = true; break;
    default: caption = n; break;
  }
  return plural ? caption + "s" : caption;
}

std::string TermLabel(const std::string& Term) {
  const std::string n = Count(Term);
  switch (std::toupper(static_cast<unsigned char>(Unit(Term)))) {
    case 'Y': return n + "y";
    case 'Z': return n + "0y";
    case 'M': return n + "m";
    case 'D': return "1" + n + "y";
    default: return n;
  }
}

int TermWeight(const std::string& Term) { return Unit(Term) == 'Z' || Unit(Term) == 'D' ? 2 : 1; }

bool SetCurveTermRate(TBondRate& Curve, const std::string& Term, double Rate, bool IsReal, bool OnlyWhenChanged) {
  if (OnlyWhenChanged) {
    const int at = Curve.IndexOfTerm(Term);
    if (at >= 0 && Curve.Terms[static_cast<std::size_t>(at)].Value == Rate) return false;
  }
  Curve.SetTermRate(Term, IsReal, Rate);
  Curve.ClearCache();
  Curve.DataDate = DayNumber(Today());
  return true;
}

TBondRateListList* ProgramRateCurves() { return SymbolsDatabase ? SymbolsDatabase->GetBondRates() : nullptr; }

void SaveRateCurves() {
  if (TBondRateListList* lists = ProgramRateCurves()) SymbolsDatabase->SaveBondRates(*lists);
}

void ReloadRateCurves() {
  if (TBondRateListList* lists = ProgramRateCurves()) SymbolsDatabase->LoadBondRates(*lists);
}

void RefreshRateUsers() {
  BeginHourglass();
  try {
    UnderlyingAssets().RefreshAll();
  } catch (...) {
    EndHourglass();
    throw;
  }
  EndHourglass();
}

TRateDownload::~TRateDownload() {
  if (!thread_) return;
  // The worker frees itself; it must not call back into a gone owner.
  thread_->OnTerminate = nullptr;
  thread_->Terminate();
  thread_ = nullptr;
}

bool TRateDownload::Start(bool Logged, std::function<void()> Done) {
  if (thread_) return false;
  auto* thread = new TMivoInterestRatesThread(true);
  thread->FreeOnTerminate = true;
  thread->OnTerminate = [this](TMivoThread* t) { Finished(t); };
  TMIVOKelvarnSettings* settings = KelvarnSettings();
  thread->AccountName = settings->GetLoginID(true);
  thread->Password = settings->GetLoginPassword(true);
  thread->UniqueID = platform::GetSystemDriveSerial();
  thread->RequestXML = "DataDate=0";
  logged_ = Logged;
  done_ = std::move(Done);
  if (Logged) {
    requestId_ = GlobalProperties()->NextSequenceNumber();
    rows_.Log({2, requestId_, false, "Interest Rates", "Rates", "", 0});
  }
  thread_ = thread;
  thread->Resume();
  return true;
}

void TRateDownload::Finished(TMivoThread* Thread) {
  thread_ = nullptr;
  if (logged_) LogRemoteAction({3, requestId_, Thread->Failed, "", "", Thread->ErrorMessage, Thread->ErrorCode});
  SaveRateCurves();
  RefreshRateUsers();
  if (done_) {
    // The handler may start the next download.
    auto done = std::move(done_);
    done_ = nullptr;
    done();
  }
}

bool FinishRateEditing(const TRateDownload& Download, bool Accepted) {
  if (Download.Running()) return false;
  if (Accepted) {
    SaveRateCurves();
    RefreshRateUsers();
  } else {
    ReloadRateCurves();
  }
  return true;
}

}  // namespace mivo
