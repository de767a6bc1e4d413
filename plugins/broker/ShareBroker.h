#pragma once
// What Quillon (shares) and Sarvik (CFDs) share: the binding of their
// outside shim around every call, the account's queueing, worker and
// completion frames, the login dialog step and the log-out.
#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "broking/BrokerClasses.h"
#include "plugins/broker/ShareBrokerReaders.h"
#include "platform/Modules.h"

namespace mivo::broking {

using TShimBool = std::uint8_t;
using TShimFree = TShimBool (*)(char** reply, std::int32_t length);

// The folder the shims are looked for in: the plug-in's own (the program
// folder) unless a test sets another.
std::string ShimFolder();
void SetShimFolder(const std::string& folder);

// One load of the shim by full path; unloaded when it goes.
class TShim {
public:
  explicit TShim(const std::string& file);  // raises "Could not load <file>"
  ~TShim();
  TShim(const TShim&) = delete;
  TShim& operator=(const TShim&) = delete;
  void* Export(const char* name) const;  // nullptr when missing
  template <class F> F Get(const char* name) const { return reinterpret_cast<F>(Export(name)); }

private:
  platform::TModuleHandle FHandle;
};

// A price as the shims take it: ten-thousandths, rounded.
inline std::int64_t Fixed(double value) { return static_cast<std::int64_t>(std::llround(value * 10000.0)); }
// An export as the function it is.
template <class F> F As(void* fn) { return reinterpret_cast<F>(fn); }

// What the login dialog shows before each logon.
struct TCMCLogonPrompt {
  bool Cfd = false;  // Sarvik's dialog
  std::string AccountName;
  bool ProductionBuild = false;
  std::string Username;
  std::string FailureText;         // the shim's message after a failed logon
  std::vector<std::uint8_t> Logo;  // the image file bytes of the broker's logo
};

// The plug-ins' dialogs, installed by their windows when the plug-in is
// initialised. Logon gives True with the typed password, False when
// cancelled (and a logon without it counts as cancelled); EditAccountSettings
// is the account settings dialog of both brokers, True when stored.
struct TCMCDialogs {
  std::function<bool(const TCMCLogonPrompt& prompt, std::string& password)> Logon;
  std::function<bool(bool cfd, TBroker* broker, TBrokerAccount* account)> EditAccountSettings;
};
TCMCDialogs& CMCDialogs();

// The display name of the program, for the notes sent with orders.
std::string HostTitle();

// The worker's part around one shim call: load, look up the export and
// WSFreeMemory, call with Reply and ReplyLength, copy the answer, free it,
// unload. A missing export fails the request naming it; False fails it with
// the shim's text. `read` gets the (optionally trimmed) answer on True.
void ShimCall(const std::string& file, TBrokerAsyncState& state, const char* exportName, bool trim,
              const std::function<TShimBool(void* fn, char** reply, std::int32_t* length)>& call,
              const std::function<void(const std::string&)>& read);

class TShareBrokerAccount;

// The entry and exit lines of one operation in the debug trace.
class TTraceFrame {
public:
  TTraceFrame(const TShareBrokerAccount& account, const char* name);
  ~TTraceFrame();

private:
  const TShareBrokerAccount& account_;
  std::string name_;
};

class TShareBrokerAccount : public TBrokerAccount {
public:
  TShareBrokerAccount(TBroker* broker, const std::string& name, std::string shimFile, std::string className, bool cfd);
  ~TShareBrokerAccount() override;

  bool EnsureLoggedIn() override {
    FReady = 2;
    return true;
  }
  bool ResetLoginState() override {
    FReady = 0;
    return true;
  }
  void LoadFromFiler(TObjectFilerObject* filer) override;
  void SaveToFiler(TObjectFilerObject* filer) override;
  void Authenticate() override;
  void UnAuthenticate(void* context) override;
  void Login(TPoolComplete completion) override;
  bool IsOrderSupported(TBrokerOrder* order) override;
  // Share accounts report no position price, CFD accounts do.
  void ConfigurePositionsView(void* view) override;

  // The queueing frame (main thread). `work` runs on the pool thread under
  // CallLock after the session is there; `done` runs on the main thread,
  // told whether the login was cancelled. False when nothing was queued.
  bool Queue(const char* traceName, std::unique_ptr<TBrokerAsyncState> state, TBrokerDataState* dataState,
             std::function<void(TBrokerAsyncState&)> work, std::function<void(TBrokerAsyncState&, bool)> done);
  void Call(TBrokerAsyncState& state, const char* exportName, bool trim,
            const std::function<TShimBool(void*, char**, std::int32_t*)>& call,
            const std::function<void(const std::string&)>& read) {
    ShimCall(FShimFile, state, exportName, trim, call, read);
  }
  // The data completion: a failure shows `failure` + the message and keeps
  // the data; a cancelled login empties it; otherwise `take` replaces it.
  void DataDone(TBrokerAsyncState& state, bool abandoned, const char* traceName, const std::string& failure,
                TBrokerDataState& dataState, const std::function<void()>& take, std::int32_t notification);
  // The completions both plug-ins share.
  void BalancesDone(TBrokerAsyncState& state, bool abandoned);
  void PositionsDone(TBrokerAsyncState& state, bool abandoned);
  void TakeOrders(std::vector<std::unique_ptr<TBrokerOrder>>& orders, bool events);
  // A placed order joins the account's orders as With Broker.
  void PlacedDone(const char* traceName, TCMCPlaceOrderRequest& request, const TBrokerOrder& placed,
                  const std::string& brokerId);
  // The order whose reference is `cancelled` is being cancelled.
  void CancelDone(TBrokerAsyncState& state, const std::string& cancelled);
  // The manager hears the orders of one instrument.
  void AnswerOrdersAndFills(TCMCOrdersRequest& request);
  // A quote request for a copy of the instrument; the caller keeps `given`.
  std::unique_ptr<TCMCQuoteRequest> QuoteRequestFor(TBrokerInstrument* given);
  // The result text of an action request, notified under `kind`.
  void NotifyResult(TBrokerAsyncState& state, std::int32_t kind);
  // The orders whose first-leg symbol and exchange are those asked for.
  static void NarrowToInstrument(std::vector<std::unique_ptr<TBrokerOrder>>& orders, const TSymbolRec& symbol);
  void CopyInstrumentOrders(std::vector<std::unique_ptr<TBrokerOrder>>& into, const TSymbolRec& symbol) const;
  // Open portfolio from balances and positions; cash from the first line the
  // predicate accepts.
  void BuildPortfolio(const std::function<bool(const std::string& label)>& cashLine, bool cfd);

  std::string Cls(const char* method) const { return FClassName + "." + method; }

  std::string AccountNumber;
  std::mutex CallLock;
  std::string FShimFile;
  std::string FClassName;
  bool FCfd;  // Sarvik's account

protected:
  virtual void LogOff() = 0;  // pool thread, under CallLock
  virtual std::string LogoutTraceName() const { return "LogOut"; }
  // Main thread: the log-out's completion, retried until the lock is free.
  void LogOutDone();
};

}  // namespace mivo::broking
