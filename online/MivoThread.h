#pragma once
// The worker thread behind every request to the maker's web services: it
// posts a small form to one verb of one service script, checks the reply's
// "ErrorCode" header, inflates the body and walks the XML reply through
// overridable handlers. Descendants set the address and the request document
// and read their own replies.
//
// Life: create (suspended), set the fields and OnTerminate, Resume once. When
// Execute has returned, OnTerminate runs on the main thread (through the
// dispatcher) and then, with FreeOnTerminate, the worker deletes itself; so
// nothing may keep the pointer past OnTerminate. Terminate asks the worker to
// stop and cancels the running call; a reply walk that sees it stops early
// and leaves Failed true. Workers never show messages.
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/Http.h"
#include "platform/xml/XmlParser.h"

namespace mivo {

// The entries of the remote-action log (kind 2 start, 3 finish, 4 withdrawn:
// the entry leaves the log). They reach
// the main window's AddRemoteAction (the link it installs while it exists:
// captions as name and source, the error as description and detail), or the
// log set here in its place. Called on the main thread.
struct TRemoteActionEntry {
  std::int32_t Kind = 0;
  std::int32_t RequestId = 0;
  bool Failed = false;  // the status of a finish entry
  std::string Caption1, Caption2;
  std::string ErrorMessage;
  std::int32_t ErrorCode = 0;
};
void SetRemoteActionLog(std::function<void(const TRemoteActionEntry&)> log);
void LogRemoteAction(const TRemoteActionEntry& entry);

// The remote-action entries one asker (a window, or what a window owns)
// started: they leave the log when it goes, answered or not, so that the
// log lists the requests of the windows that are open. Main thread.
class TRemoteActionRows {
public:
  TRemoteActionRows() = default;
  ~TRemoteActionRows() { Withdraw(); }
  TRemoteActionRows(const TRemoteActionRows&) = delete;
  TRemoteActionRows& operator=(const TRemoteActionRows&) = delete;
  // LogRemoteAction; a start entry becomes one of these.
  void Log(const TRemoteActionEntry& entry);
  // An entry started elsewhere becomes one of these (and no other's).
  void Take(TRemoteActionRows& From, std::int32_t RequestId);
  // Every entry leaves the log now.
  void Withdraw();

private:
  std::vector<std::int32_t> ids_;
};

// The ProductVersion and FileVersion texts of the program file (empty when
// it carries none); read once.
const std::string& ProgramProductVersion();
const std::string& ProgramFileVersion();

class TMivoThread {
public:
  // Takes the server address from the main database's server list and the
  // proxy from the settings. Main thread.
  explicit TMivoThread(bool createSuspended = true);
  // As above, with RequestId from the program-wide sequence counter.
  static constexpr struct TWithRequestId {
  } WithRequestId{};
  TMivoThread(TWithRequestId, bool createSuspended = true);
  virtual ~TMivoThread();
  TMivoThread(const TMivoThread&) = delete;
  TMivoThread& operator=(const TMivoThread&) = delete;

  // Starts the thread; later calls do nothing.
  void Resume();
  void Terminate();
  bool Terminated() const { return terminated_; }
  // Waits until the worker has ended. On the main thread it keeps serving
  // the dispatcher and returns once OnTerminate has run (a FreeOnTerminate
  // worker is gone by then). At once when the worker was never started.
  void WaitFor();
  // How an owner frees the workers it still holds. Freeing one running
  // worker serves the dispatcher, where another's completion may be queued:
  // that completion must neither reach the owner nor free its worker again.
  static void FreeWorkers(const std::vector<TMivoThread*>& workers);

  // "<?xml version=|1.0| standalone=|yes| ?><ScanParams><General><r " +
  // attributes + " /></General></ScanParams>".
  static std::string MakeGeneralRequest(const std::string& attributes);
  // "https://" + server + "/" + scripts + script + ".dll/" + verb; a server
  // given with a scheme is used as given (and refused by PostLines unless
  // it is https).
  // Where the user changes the servers' addresses, as messages name it.
  static constexpr const char* kServersSetting = "the server's address (File > Settings > Servers)";
  static std::string ServiceURL(const std::string& server, const std::string& script, const std::string& verb,
                                bool capitalScripts = false);
  // The seven form lines of a request, in order.
  std::vector<std::string> FormLines() const;
  // Lines each followed by CR LF.
  static std::string JoinLines(const std::vector<std::string>& lines);
  // True when a text would add form lines of its own.
  static bool HasLineBreak(const std::string& text);

  // The read time-out of a new worker's client, and the one after a read
  // time-out. The first is a setting of the process (tests shorten it).
  static long DefaultReadTimeoutMs;
  static constexpr long RetryReadTimeoutMs = 5000;

  std::int32_t RequestId = 0;
  platform::TXmlParser* Parser = nullptr;  // only while ProcessReply walks
  std::string AccountName;
  std::string ServerAddress;
  bool Compressed = true;
  std::int32_t ErrorCode = 0;
  std::string ErrorMessage;
  std::unique_ptr<platform::THttpClient> HTTPClient;
  std::string RequestXML;
  std::string Password;
  bool Failed = true;
  std::string URL;
  std::string UniqueID;
  bool FreeOnTerminate = true;
  std::function<void(TMivoThread*)> OnTerminate;

  // The client's settings as a new client gets them (time-outs, proxy, trust).
  platform::THttpSettings ClientSettings;

protected:
  // The request: steps from the form to the reply walk. Never throws.
  virtual void Execute();
  virtual void HandleEmptyTag() {}
  virtual void HandleStartTag() {}
  virtual void HandleContent() {}
  virtual void HandleCData() {}
  virtual void HandleEndTag() {}
  virtual void HandleProcessingInstruction() {}
  // Walks the reply through the six handlers; Failed becomes false only
  // when the walk reached the end of a well-formed reply.
  virtual void ProcessReply(const std::string& reply);
  // The failure hook of a post: Failed; after a read time-out a new client
  // with a read time-out of RetryReadTimeoutMs.
  virtual void HandleError(const std::exception& error);

  // Posts the lines to URL, only over https; raises EHttpError, also for an
  // HTTP status other than 2xx (redirects are not followed). The request
  // text is wiped after the post.
  platform::THttpReply PostLines(const std::vector<std::string>& lines);
  // Refuses lines that hold account, password or id with line breaks:
  // Failed, ErrorCode -1 and a message; true when refused.
  bool RefuseUnsafeFields();
  // The element a content part belongs to (the innermost open element).
  const std::string& ElementName() const;
  // Asks a running worker to stop and waits for its thread (serving the
  // dispatcher on the main thread). Descendants call it first in their
  // destructors, so that the thread never sees their members go.
  void StopThread();
  // The walk every reader shares: BeginWalk loads the reply (white space
  // normalised) and sets Parser; NextPart moves to the next part, false at
  // the end or once the thread is asked to terminate; EndWalk clears Parser
  // and tells whether the walk reached the end of a whole, well-formed reply
  // (every element closed by its own end tag), else sets ErrorMessage.
  void BeginWalk(platform::TXmlParser& parser, const std::string& reply);
  bool NextPart(platform::TXmlParser& parser);
  bool EndWalk(platform::TXmlParser& parser);
  // Clears Parser also when a reader leaves by an error.
  struct TParserReset {
    platform::TXmlParser*& Target;
    ~TParserReset() { Target = nullptr; }
  };

private:
  struct TState {
    std::mutex m;
    std::condition_variable cv;
    bool executed = false;
    bool completed = false;
    bool destroyed = false;
  };
  void Init(bool createSuspended);
  void Run();
  void NewClient(long readTimeoutMs);

  std::atomic<bool> terminated_{false};
  std::mutex clientLock_;  // HTTPClient is replaced on the worker while Terminate may cancel it
  std::shared_ptr<TState> state_ = std::make_shared<TState>();
  std::thread thread_;
  bool started_ = false;
  std::vector<std::string> elements_;
  std::size_t depth_ = 0;
  bool stopped_ = false;
  bool mismatched_ = false;
};

// The one-shot exit message of the main window's close: posts account,
// password, machine id and versions to ExitMessage and ignores the reply
// and every error. Main thread; bounded by the client's time-outs.
void SendExitMessage();
// The same with the texts given (the settings and server list fill them).
void SendExitMessageTo(const std::string& server, const std::string& login, const std::string& password,
                       const std::string& uniqueId, const platform::THttpSettings& settings);

}  // namespace mivo
