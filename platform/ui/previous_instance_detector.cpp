#include "platform/ui/previous_instance_detector.h"

#include <QApplication>
#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QWidget>
#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/ui/text.h"

namespace ui {

namespace {

constexpr char kActivate[] = "activate\n";
// What a local socket's path may hold on Linux (sun_path less its end).
constexpr qsizetype kLongestSocketPath = 107;

void RaiseFirstWindow() {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget->isVisible()) {
            if (widget->isMinimized()) widget->showNormal();
            widget->raise();
            widget->activateWindow();
            return;
        }
    }
}

// A folder of this user's that no one else may enter or write to: what is
// in it cannot have been put there by another user.
bool IsPrivateFolder(const QByteArray& path) {
    struct stat facts {};
    return !path.isEmpty() && lstat(path.constData(), &facts) == 0 && S_ISDIR(facts.st_mode) &&
           facts.st_uid == getuid() && (facts.st_mode & 077) == 0;
}

// Where the socket lies: the user's runtime folder, or else a folder of our
// own in the temporary folder (mode 0700). In the shared temporary folder
// itself another user could take the name first and make every start end
// at once. Empty when neither is private.
QString PrivateSocketFolder() {
    const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    if (IsPrivateFolder(runtime)) {
        return QString::fromLocal8Bit(runtime);
    }
    const QByteArray own = QFile::encodeName(
        QDir::temp().filePath(QStringLiteral("korvane-%1").arg(getuid())));
    if (mkdir(own.constData(), 0700) != 0 && errno != EEXIST) {
        return QString();
    }
    return IsPrivateFolder(own) ? QFile::decodeName(own) : QString();
}

}  // namespace

CPreviousInstanceDetector::CPreviousInstanceDetector() { Reset(); }

CPreviousInstanceDetector::~CPreviousInstanceDetector() = default;

void CPreviousInstanceDetector::Reset() {
    search_text_.Empty();
    server_.reset();
}

bool CPreviousInstanceDetector::PrepareSearchText() {
    QString text = ToQString(search_text_);
    if (text.isEmpty()) {
        text = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
    }
    search_text_ = FromQStringAnsi(text.toLower());
    return !search_text_.IsEmpty();
}

CBrixString CPreviousInstanceDetector::GetServerName() const {
    const QString folder = PrivateSocketFolder();
    if (folder.isEmpty()) {
        return CBrixString();
    }
    QString name = ToQString(search_text_);
    for (QChar& c : name) {
        if (!c.isLetterOrNumber() && c != QLatin1Char('-') && c != QLatin1Char('_')) {
            c = QLatin1Char('_');
        }
    }
    // The scope is a folder of any length, so it and the display go into a
    // digest; with the program's name too when the path would pass the 107
    // bytes a socket's path may hold.
    const auto digest = [&](bool with_name) {
        QCryptographicHash hash(QCryptographicHash::Sha256);
        if (with_name) {
            hash.addData(name.toUtf8());
        }
        hash.addData(ToQString(scope_).toUtf8());
        for (const char* display : {"DISPLAY", "WAYLAND_DISPLAY"}) {
            hash.addData(QByteArrayLiteral("\n"));
            hash.addData(qgetenv(display));
        }
        return QString::fromLatin1(hash.result().left(8).toHex());
    };
    const QDir place(folder);
    QString path = place.filePath(
        QStringLiteral("korvane-%1-%2-%3").arg(name).arg(getuid()).arg(digest(false)));
    if (QFile::encodeName(path).size() > kLongestSocketPath) {
        path = place.filePath(QStringLiteral("korvane-%1-%2").arg(getuid()).arg(digest(true)));
    }
    return FromQString(path);
}

bool CPreviousInstanceDetector::ActivatePrevious() {
    if (!PrepareSearchText()) {
        return false;
    }
    const QString name = ToQString(GetServerName());
    if (name.isEmpty()) {
        // No private place for the socket: this start runs on its own.
        return false;
    }
    QLocalSocket socket;
    socket.connectToServer(name);
    if (socket.waitForConnected(timeout_ms_)) {
        socket.write(kActivate);
        const bool sent = socket.waitForBytesWritten(timeout_ms_);
        socket.disconnectFromServer();
        if (sent) {
            return true;
        }
    }
    Listen();
    return false;
}

bool CPreviousInstanceDetector::Listen() {
    server_ = std::make_unique<QLocalServer>();
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    const QString name = ToQString(GetServerName());
    if (!server_->listen(name)) {
        // Nobody answered on the name: what is there was left behind.
        QLocalServer::removeServer(name);
        if (!server_->listen(name)) {
            server_.reset();
            return false;
        }
    }
    QObject::connect(server_.get(), &QLocalServer::newConnection, server_.get(),
                     [this] { OnConnection(); });
    return true;
}

void CPreviousInstanceDetector::OnConnection() {
    while (QLocalSocket* socket = server_->nextPendingConnection()) {
        QObject::connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        QObject::connect(socket, &QLocalSocket::readyRead, socket, [this, socket] {
            if (!socket->canReadLine()) return;
            const QByteArray line = socket->readLine();
            if (line == kActivate) {
                if (handler_) {
                    handler_();
                } else {
                    RaiseFirstWindow();
                }
            }
        });
    }
}

bool CPreviousInstanceDetector::IsListening() const { return server_ && server_->isListening(); }

}  // namespace ui
