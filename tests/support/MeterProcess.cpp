/*
 * Starts the meter-sim program and waits for its first output line, taking from that line every
 * TCP port it reports. Terminate asks the program to stop and reads its exit code; the destructor
 * kills it if it is still running. RunProgram runs any program to its end and collects its output.
 */
#include "MeterProcess.h"

#include <QRegularExpression>

MeterProcess::~MeterProcess()
{
    if (m_process.state() != QProcess::NotRunning) {
        m_process.kill();
        m_process.waitForFinished(3000);
    }
}

bool MeterProcess::Start(const QStringList& arguments)
{
    // Only standard error is forwarded, so standard output stays readable for the ready line.
    m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_process.start(QStringLiteral(METER_SIM_PATH), arguments);
    if (!m_process.waitForStarted(5000))
        return false;
    while (!m_process.canReadLine()) {
        if (!m_process.waitForReadyRead(5000))
            return false;
    }
    m_ready = QString::fromUtf8(m_process.readLine()).trimmed();
    // Each "tcp address:port" in the line adds its port, in order, so TcpPorts gets one entry per
    // meter.
    QRegularExpressionMatchIterator it = QRegularExpression(QStringLiteral("tcp [0-9.]+:(\\d+)")).globalMatch(m_ready);
    while (it.hasNext())
        m_ports << quint16(it.next().captured(1).toUInt());
    return m_ready.startsWith(QLatin1String("meter-sim ready"));
}

int MeterProcess::Terminate()
{
    m_process.terminate();
    if (!m_process.waitForFinished(5000))
        return -1;
    // A crash, or a process still running after 5 s, gives -1 instead of an exit code.
    return m_process.exitStatus() == QProcess::NormalExit ? m_process.exitCode() : -1;
}

int RunProgram(const QString& program, const QStringList& arguments, QString* out, QString* err)
{
    QProcess p;
    p.start(program, arguments);
    if (!p.waitForFinished(60000))
        return -1;
    if (out)
        *out = QString::fromUtf8(p.readAllStandardOutput());
    if (err)
        *err = QString::fromUtf8(p.readAllStandardError());
    return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
}
