#include "shell/forms/InstanceChannel.h"

#include <sys/stat.h>
#include <unistd.h>

#include <QLocalSocket>

#include "platform/SingleInstance.h"
#include "shell/GlobalHousekeeping.h"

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
  if (line == kInstanceActivate) {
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

bool SendToRunningInstance(const std::filesystem::path& SocketPath, const std::string& Line, int TimeoutMs) {
  if (SocketPath.empty()) return false;
  QLocalSocket socket;
  socket.connectToServer(QString::fromStdString(SocketPath.string()));
  if (!socket.waitForConnected(TimeoutMs)) return false;
  // Only a copy of our own user hears from us.
  if (!platform::PeerIsSameUser(static_cast<int>(socket.socketDescriptor()))) {
    socket.abort();
    return false;
  }
  socket.write(QByteArray::fromStdString(Line + "\n"));
  bool sent = socket.waitForBytesWritten(TimeoutMs);
  socket.disconnectFromServer();
  if (socket.state() != QLocalSocket::UnconnectedState) socket.waitForDisconnected(TimeoutMs);
  return sent;
}

bool ActivateRunningInstance(const std::filesystem::path& SocketPath) {
  return SendToRunningInstance(SocketPath, kInstanceActivate);
}

bool PostToRunningInstance(const std::filesystem::path& SocketPath, std::int32_t Message) {
  return SendToRunningInstance(SocketPath, std::to_string(Message));
}

}  // namespace mivo
