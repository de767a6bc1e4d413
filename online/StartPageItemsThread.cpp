#include "online/StartPageItemsThread.h"

#include "base/MainThreadDispatcher.h"
#include "core/ComUtils.h"
#include "core/GeneralUtils.h"
#include "settings/MIVOKelvarnGlobal.h"

namespace mivo {

TStartPageItemsThread::TStartPageItemsThread(bool createSuspended) : TMivoThread(true) {
  FreeOnTerminate = false;
  if (!createSuspended) Resume();
}

TStartPageItemsThread::~TStartPageItemsThread() { StopThread(); }

void TStartPageItemsThread::Execute() {
  if (!Data) return;
  Failed = true;
  ErrorCode = 0;
  ErrorMessage.clear();
  RequestSequence = GlobalProperties()->NextSequenceNumber();
  RequestId = RequestSequence;
  auto& dispatcher = TMainThreadDispatcher::Instance();
  {
    TRemoteActionEntry start;
    start.Kind = 2;
    start.RequestId = RequestId;
    start.Failed = true;  // status 2: running
    start.Caption1 = "StartPage";
    start.Caption2 = "Mivo";
    dispatcher.Post([start, log = OnRemoteAction] { log ? log(start) : LogRemoteAction(start); });
  }
  URL = ServiceURL(ServerAddress, "MivoDODWebSrvP", "StartPageItems");
  std::string replyText;
  if (HasLineBreak(AccountName)) {
    ErrorCode = -1;
    ErrorMessage = "The login holds a line break; the request was not sent.";
  } else {
    try {
      platform::THttpReply reply =
          PostLines({"AccountName=" + AccountName,
                     "ProductNumber=" + std::to_string(TGlobalFunctions::GetProductNumber()),
                     "ProductVersion=" + ProgramProductVersion()});
      ErrorCode = static_cast<std::int32_t>(StrToIntNaN(reply.Header("ErrorCode")));
      if (ErrorCode == 0) {
        TComUtils::DecompressStream(reply.Body);
        replyText = std::move(reply.Body);
      } else if (ErrorCode != -41) {
        ErrorMessage = reply.Header("ErrorMessage");
      }
    } catch (const std::exception& e) {
      replyText.clear();
      HandleError(e);
    }
  }
  if (!Terminated() && !replyText.empty()) {
    try {
      ProcessReply(replyText);
    } catch (const std::exception& e) {
      Failed = true;  // a value that cannot be read ends the walk
      ErrorMessage = e.what();
    }
  }
  TRemoteActionEntry finish;
  finish.Kind = 3;
  finish.RequestId = RequestId;
  finish.Failed = Failed;
  finish.ErrorMessage = ErrorMessage;
  finish.ErrorCode = ErrorCode;
  dispatcher.Post([finish, log = OnRemoteAction] { log ? log(finish) : LogRemoteAction(finish); });
  if (!Failed && OnItemsLoaded) dispatcher.Synchronize([this] { OnItemsLoaded(this); });
}

void TStartPageItemsThread::ProcessReply(const std::string& reply) {
  platform::TXmlParser parser;
  BeginWalk(parser, reply);
  const TParserReset reset{Parser};
  TStartPageData read;
  while (NextPart(parser)) {
    const auto kind = parser.CurPartType();
    if (kind != platform::ptContent && kind != platform::ptCData) continue;
    const std::string& name = ElementName();
    const std::string& value = parser.CurContent();
    if (name == "FeaturedNewsID") read.FeaturedNewsID = static_cast<std::int32_t>(StrToInt(value));
    else if (name == "FeaturedArticleID") read.FeaturedArticleID = static_cast<std::int32_t>(StrToInt(value));
    else if (name == "MarketWrapURL") read.MarketWrapURL = value;
    else if (name == "Markets") {
      read.Markets.clear();
      SplitToStrings(value, ',', read.Markets);
    }
  }
  const bool complete = EndWalk(parser);
  if (!complete) return;
  *Data = std::move(read);  // the caller's record changes only after a whole reply
  Failed = false;
}

}  // namespace mivo
