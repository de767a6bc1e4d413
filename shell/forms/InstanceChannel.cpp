#include "shell/forms/InstanceChannel.h"

#include <sys/stat.h>
#include <unistd.h>

#include <QLocalSocket>

#include "platform/SingleInstance.h"
#include "platform/qt/WindowUtils.h"
#include "settings/GlobalHousekeeping.h"

namespace mivo {

namespace {
// A line longer than this is no message of ours.
constexpr qsizetype kMaxLine = 64;
}  // namespace

TInstanceServer::TInstanceServer(QObject* parent) : QLocalServer(parent) {
  setSocketOptions(QLocalServer::UserAccessOption);
}

bool TInstanceServer::Start(const std::filesystem::path& SocketPath) {
  if (SocketPath.empty()) return false;
  QString name = QString::fromStdString(SocketPath.string());
  QLocalServer::removeServer(name);
  if (!listen(name)) return false;
  // Read and write for this user; nobody else may even connect.
  ::chmod(SocketPath.c_str(), 0600);
  return true;
}

void TInstanceServer::ActivateOnRequest(const std::string& MainWindowClass, const std::string& Title) {
  connect(this, &TInstanceServer::activateRequested, this,
          [MainWindowClass, Title] { platform::ActivateMainWindow(MainWindowClass, Title); });
}

void TInstanceServer::incomingConnection(quintptr socketDescriptor) {
  const int fd = static_cast<int>(socketDescriptor);
  if (!platform::PeerIsSameUser(fd)) {
    ++refused_;
    DebugTrace("Instance socket: connection of another user refused");
    ::close(fd);
    return;
  }
  auto* s = new QLocalSocket(this);
  if (!s->setSocketDescriptor(socketDescriptor)) {
    ::close(fd);
    delete s;
    return;
  }
  connect(s, &QLocalSocket::disconnected, s, &QObject::deleteLater);
  connect(s, &QLocalSocket::readyRead, this, [this, s] {
    while (s->canReadLine()) Handle(s->readLine(kMaxLine + 2).trimmed());
    if (s->bytesAvailable() > kMaxLine) s->abort();
  });
}

void TInstanceServer::Handle(const QByteArray& line) {
  if (line == platform::kInstanceActivate) {
    DebugTrace("Instance socket: activation requested");
    emit activateRequested();
    return;
  }
  bool ok = false;
  int message = line.toInt(&ok);
  if (ok && (message == 700 || message == 701)) {
    DebugTrace("Instance socket: message " + std::to_string(message));
    emit messageReceived(message);
  }
}

}  // namespace mivo
