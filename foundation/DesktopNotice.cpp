#include "DesktopNotice.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QFileInfo>
#include <QGuiApplication>
#include <QVariantMap>

namespace sonvera {
namespace {

const QString kConnectionName = QStringLiteral("sonvera-desktop-notice");
constexpr int kExpireMs = 10000;

// The session bus's address, or an empty text when there is none. The address is looked up
// here rather than by the bus library, which may otherwise try to start a bus of its own.
QString sessionBusAddress() {
    const QString address = qEnvironmentVariable("DBUS_SESSION_BUS_ADDRESS");
    if (!address.isEmpty()) {
        return address;
    }
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (runtime.isEmpty()) {
        return {};
    }
    const QString socket = runtime + QStringLiteral("/bus");
    return QFileInfo::exists(socket) ? QStringLiteral("unix:path=") + socket : QString();
}

// The program's own connection to the session bus, made on first use and again after the
// bus went away.
QDBusConnection sessionBus() {
    QDBusConnection connection(kConnectionName);
    if (connection.isConnected()) {
        return connection;
    }
    QDBusConnection::disconnectFromBus(kConnectionName);
    const QString address = sessionBusAddress();
    if (address.isEmpty()) {
        return QDBusConnection(kConnectionName);
    }
    return QDBusConnection::connectToBus(address, kConnectionName);
}

} // namespace

bool announceJobEnd(const QString& summary, const QString& body, bool windowActive) {
    if (windowActive) {
        return false;
    }
    QDBusConnection bus = sessionBus();
    if (!bus.isConnected()) {
        return false;
    }
    const QString entry = QGuiApplication::desktopFileName();
    QVariantMap hints;
    if (!entry.isEmpty()) {
        hints.insert(QStringLiteral("desktop-entry"), entry);
    }
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.Notifications"),
        QStringLiteral("/org/freedesktop/Notifications"),
        QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("Notify"));
    call << QGuiApplication::applicationDisplayName() << quint32(0) << entry << summary << body
         << QStringList() << hints << qint32(kExpireMs);
    return bus.send(call);
}

} // namespace sonvera
