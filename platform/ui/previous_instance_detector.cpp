#include "platform/ui/previous_instance_detector.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QWidget>
#include <unistd.h>

#include "platform/ui/text.h"

namespace ui {

namespace {

constexpr char kActivate[] = "activate\n";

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
    QString name = ToQString(search_text_);
    for (QChar& c : name) {
        if (!c.isLetterOrNumber() && c != QLatin1Char('-') && c != QLatin1Char('_')) {
            c = QLatin1Char('_');
        }
    }
    return FromQStringAnsi(QStringLiteral("korvane-%1-%2").arg(name).arg(getuid()));
}

bool CPreviousInstanceDetector::ActivatePrevious() {
    if (!PrepareSearchText()) {
        return false;
    }
    const QString name = ToQString(GetServerName());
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
