#pragma once
// A worker whose reply is a list of records, each one element holding text
// elements: the reader walks it and calls back per record and per value.
#include <functional>
#include <optional>
#include <string>

#include "core/ComUtils.h"
#include "core/GeneralUtils.h"
#include "online/MivoThread.h"

namespace mivo {

// The data service's login, read without reminding the user in a box ("" when none).
std::string QuietLoginID();

class TRecordReader : public TMivoThread {
public:
  // Why a failed request brought nothing, in a few plain words for a pane
  // ("could not connect to the server"); the service's own message when it
  // refused with one.
  std::string FailureReason() const {
    if (Transport) {
      switch (*Transport) {
        case platform::hekConnect: return "could not connect to the server";
        case platform::hekTimeout: return "the server did not answer in time";
        case platform::hekTls: return "the server's certificate was not accepted";
        case platform::hekCancelled: return "the request was cancelled";
        case platform::hekLocal:  // refused before sending, e.g. a plain http address
          return ErrorMessage.empty() ? "the request could not be sent" : ErrorMessage;
        case platform::hekProtocol:
          return HttpStatus ? "the server answered with status " + std::to_string(HttpStatus)
                            : "the server's reply was cut off";
      }
    }
    if (ErrorCode != 0 && ErrorCode != -1)
      return ErrorMessage.empty() ? "the service refused the request (code " + std::to_string(ErrorCode) + ")"
                                  : ErrorMessage;
    return "the server's reply could not be read";
  }

protected:
  // The kind of transport failure the request ended with, if any.
  void NoteTransport(const std::exception& Error) {
    if (const auto* http = dynamic_cast<const platform::EHttpError*>(&Error)) {
      Transport = http->Kind;
      HttpStatus = http->Status;
    }
  }
  std::optional<platform::THttpErrorKind> Transport;
  long HttpStatus = 0;
  // Read as the worker is made, on the main thread: the service answers
  // nothing without a login, so then nothing is sent (and no network
  // library is loaded for it).
  bool LoginSet = !QuietLoginID().empty();
  // True, with the reason kept, when there is no login to send.
  bool RefuseWithoutLogin() {
    if (LoginSet) return false;
    Failed = true;
    Transport = platform::hekLocal;
    ErrorCode = -1;
    ErrorMessage = "There is no login for the data service; the request was not sent.";
    return true;
  }

  // Posts the form lines and, for code 0, inflates the reply into Text. -41
  // is a quiet refusal (not failed); another code keeps "ErrorMessage".
  // True only with a code-0 reply. Without a login nothing is posted: code -1.
  bool PostForReply(const std::vector<std::string>& Lines, std::string& Text) {
    if (RefuseWithoutLogin()) return false;
    try {
      platform::THttpReply reply = PostLines(Lines);
      ErrorCode = static_cast<std::int32_t>(StrToIntNaN(reply.Header("ErrorCode")));
      if (ErrorCode == -41) {
        Failed = false;
        return false;
      }
      if (ErrorCode != 0) {
        ErrorMessage = reply.Header("ErrorMessage");
        return false;
      }
      TComUtils::DecompressStream(reply.Body);
      Text = std::move(reply.Body);
      return true;
    } catch (const std::exception& e) {
      NoteTransport(e);
      HandleError(e);
      return false;
    }
  }

  // Begin at each start tag Record, Field with each text inside one (the
  // element's name and its text), End at its end tag. True when the whole
  // reply was well-formed.
  bool ReadRecords(const std::string& Text, const std::string& Record, const std::function<void()>& Begin,
                   const std::function<void(const std::string& Element, const std::string& Value)>& Field,
                   const std::function<void()>& End) {
    platform::TXmlParser parser;
    BeginWalk(parser, Text);
    const TParserReset reset{Parser};
    bool open = false;
    while (NextPart(parser)) {
      const auto kind = parser.CurPartType();
      if (kind == platform::ptStartTag && parser.CurName() == Record) {
        Begin();
        open = true;
      } else if (kind == platform::ptEndTag && parser.CurName() == Record && open) {
        open = false;
        End();
      } else if ((kind == platform::ptContent || kind == platform::ptCData) && open) {
        Field(ElementName(), parser.CurContent());
      }
    }
    return EndWalk(parser);
  }
};

}  // namespace mivo
