/*
 * Sets up a private D-Bus session for a test. It writes a bus configuration into a temporary
 * folder, starts dbus-daemon with it and reads the bus address from the daemon's first output
 * line. It then points DBUS_SESSION_BUS_ADDRESS at that bus and exports this object there as
 * org.freedesktop.Notifications, where each Notify call appends "summary|body". If any step fails,
 * isReady() stays false. The destructor drops the connection, stops the daemon and restores the
 * earlier address.
 */
#include "NoticeRecorder.h"

#include <QDBusConnection>
#include <QFile>

namespace sonvera::test {
namespace {
// A named connection, so the destructor can disconnect it by name.
const QString kConnection = QStringLiteral("test-notice-recorder");
}

NoticeRecorder::NoticeRecorder() {
    // Saved first so the destructor can restore it; an empty value means the variable is unset
    // again.
    m_oldAddress = qgetenv("DBUS_SESSION_BUS_ADDRESS");
    QFile config(m_dir.filePath(QStringLiteral("bus.conf")));
    if (!m_dir.isValid() || !config.open(QIODevice::WriteOnly)) {
        return;
    }
    // The policy lets any client own any name and send anywhere, so both the program and the
    // recorder may use the bus.
    config.write("<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration "
                 "1.0//EN\" \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
                 "<busconfig><type>session</type><listen>unix:path=" +
                 QFile::encodeName(m_dir.filePath(QStringLiteral("bus"))) +
                 "</listen><auth>EXTERNAL</auth><policy context=\"default\">"
                 "<allow send_destination=\"*\" eavesdrop=\"true\"/><allow eavesdrop=\"true\"/>"
                 "<allow own=\"*\"/></policy></busconfig>\n");
    config.close();
    m_bus.start(QStringLiteral("dbus-daemon"),
                {QStringLiteral("--config-file=") + config.fileName(), QStringLiteral("--nofork"),
                 QStringLiteral("--print-address")});
    if (!m_bus.waitForStarted(10000)) {
        return;
    }
    // Waits for the whole address line. The loop ends when a line is ready or the wait fails on
    // timeout or exit.
    while (!m_bus.canReadLine() && m_bus.waitForReadyRead(10000)) {
    }
    const QString address = QString::fromUtf8(m_bus.readLine()).trimmed();
    if (address.isEmpty()) {
        return;
    }
    // Connections opened from now on use the private bus.
    qputenv("DBUS_SESSION_BUS_ADDRESS", address.toUtf8());
    QDBusConnection service = QDBusConnection::connectToBus(address, kConnection);
    m_ready = service.registerObject(QStringLiteral("/org/freedesktop/Notifications"), this,
                                     QDBusConnection::ExportAllSlots) &&
              service.registerService(QStringLiteral("org.freedesktop.Notifications"));
}

NoticeRecorder::~NoticeRecorder() {
    QDBusConnection::disconnectFromBus(kConnection);
    // The daemon is asked to stop and is killed if it is still running after 5 s.
    if (m_bus.state() != QProcess::NotRunning) {
        m_bus.terminate();
        if (!m_bus.waitForFinished(5000)) {
            m_bus.kill();
            m_bus.waitForFinished();
        }
    }
    if (m_oldAddress.isEmpty()) {
        qunsetenv("DBUS_SESSION_BUS_ADDRESS");
    } else {
        qputenv("DBUS_SESSION_BUS_ADDRESS", m_oldAddress);
    }
}

uint NoticeRecorder::Notify(const QString&, uint, const QString&, const QString& summary,
                            const QString& body, const QStringList&, const QVariantMap&, int) {
    notices.append(summary + u'|' + body);
    // The notice ids are 1, 2, 3 and so on, matching the count of notices received.
    return uint(notices.size());
}

} // namespace sonvera::test
