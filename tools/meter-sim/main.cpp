// meter-sim: a virtual meter for a first run without hardware and for the tests.
//   meter-sim [--tcp HOST:PORT] [--pty PATH] [--config FILE.cfg] [--serial N]
//             [--firmware A.B.C/D.E.F] [--password1 P] [--password2 P] [--address N]
//             [--require-stop] [--fault KIND[=VALUE][@COMMAND[/SUB]][*COUNT]]...
//             [--fault noise=BER] [--seed N] [--record FILE] [--meters N]
//   meter-sim --help | --version
// It prints one line when it is ready and serves until it is stopped (SIGINT and SIGTERM
// stop it cleanly: its pseudo-terminal link goes with it). With --meters N it is N meters at
// once, each with its own blocks, serial number and TCP port, all of them on the
// pseudo-terminal at their own device addresses.
#include "MeterSim.h"
#include "MeterSimConfig.h"
#include "common/FilePaths.h"
#include "common/FilePlatform.h"
#include "common/Version.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QHostAddress>
#include <QHostInfo>
#include <QRegularExpression>
#include <QSocketNotifier>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#ifdef Q_OS_UNIX
#include "Pty.h"
#include "Termination.h"
#endif

#include <cstdio>
#include <memory>
#include <vector>

namespace {

const char kHelpText[] =
    "usage: meter-sim [--tcp HOST:PORT] [--pty PATH] [--config FILE.cfg] [--serial N]\n"
    "                 [--firmware A.B.C/D.E.F] [--password1 P] [--password2 P] [--address N]\n"
    "                 [--require-stop] [--fault KIND[=VALUE][@COMMAND[/SUB]][*COUNT]]...\n"
    "                 [--fault noise=BER] [--seed N] [--record FILE] [--meters N]\n"
    "       meter-sim --help | --version\n"
    "A virtual meter: serves TCP (default 127.0.0.1:5555) and/or a pseudo-terminal linked at PATH,\n"
    "prints one line \"meter-sim ready: ...\" and serves until stopped.\n"
    "Fault kinds: status=N, short=N, silent, hangup, badcheck, delay=MS, echo, garbage=N,\n"
    "corrupt (one byte of the reply changed), misstore=BYTE (a write kept with that byte changed).\n"
    "noise=BER flips each bit of every reply with that probability; --seed N makes it repeatable.\n"
    "--meters N serves N meters, each with its own blocks: serial numbers from --serial on, TCP ports\n"
    "PORT, PORT+1, ... (port 0: free ports), device addresses from --address on (on a pseudo-terminal\n"
    "without --address: 1, 2, ...); --fault I:KIND... gives a fault to meter I (from 1) alone.\n"
    "--record FILE writes every request received (RX) and every reply sent (TX) as hex, one a line.\n";

// --record: the frames as the meter saw them, one line each, written at once. The login
// frames carry the passwords: a new record is its owner's alone.
class FrameRecorder {
public:
    bool Open(const QString& path)
    {
        m_file.setFileName(path);
        return m_file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered,
                           QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }
    void Received(const QByteArray& bytes) { Write("RX ", bytes); }
    void Sent(const QByteArray& bytes) { Write("TX ", bytes); }
    QString ErrorString() const { return m_file.errorString(); }
    // A line did not reach the file: the record is incomplete.
    bool Failed() const { return m_failed; }

private:
    void Write(const char* direction, const QByteArray& bytes)
    {
        if (!m_file.isOpen() || bytes.isEmpty() || m_failed)
            return;
        const QByteArray line = direction + bytes.toHex(' ') + '\n';
        if (m_file.write(line) != line.size())
            m_failed = true;
    }
    QFile m_file;
    bool m_failed = false;
};

FrameRecorder recorder;
QString recordPath;

[[noreturn]] void Fail(const QString& text)
{
    std::fprintf(stderr, "meter-sim: %s\n", text.toLocal8Bit().constData());
    std::exit(2);
}

QString NextValue(const QStringList& args, int& i)
{
    if (i + 1 >= args.size())
        Fail(QStringLiteral("option %1 needs a value").arg(args[i]));
    return args[++i];
}

MeterFault ParseFault(const QString& text)
{
    QString error;
    const std::optional<MeterFault> fault = ParseMeterFault(text, &error);
    if (!fault)
        Fail(error + QStringLiteral("\nusage: ") + MeterFaultForm());
    return *fault;
}

// A record that lost a line ends the run once the reply that was due has gone out: a record
// with gaps would pass for the whole exchange.
void StopWhenRecordFailed()
{
    if (!recorder.Failed())
        return;
    std::fprintf(stderr, "meter-sim: cannot write %s: %s\n", qPrintable(recordPath), qPrintable(recorder.ErrorString()));
    QCoreApplication::exit(1);
}

void Send(QTcpSocket* socket, const MeterReply& reply)
{
    // A reply that comes after the peer has gone is never sent.
    if (!reply.bytes.isEmpty() && socket->state() == QAbstractSocket::ConnectedState && socket->write(reply.bytes) >= 0) {
        socket->flush();
        recorder.Sent(reply.bytes);
    }
    if (reply.hangup)
        socket->disconnectFromHost();
    StopWhenRecordFailed();
}

// --tcp HOST:PORT as an address to listen on: an address as given ("[::1]" for IPv6), or a
// host name resolved (a loopback name to the IPv4 loopback when it has one). Never a wider
// address than asked: a host that is empty or cannot be resolved is refused.
QHostAddress ListenAddress(const QString& tcp, quint16* port)
{
    const qsizetype colon = tcp.lastIndexOf(QLatin1Char(':'));
    bool ok = false;
    const uint number = colon < 0 ? 0 : tcp.mid(colon + 1).toUInt(&ok);
    if (colon < 0 || !ok || number > 65535 || tcp.mid(colon + 1).startsWith(QLatin1Char('+')))
        Fail(QStringLiteral("--tcp takes HOST:PORT"));
    *port = quint16(number);
    QString host = tcp.left(colon);
    if (host.startsWith(QLatin1Char('[')) && host.endsWith(QLatin1Char(']')))
        host = host.mid(1, host.size() - 2);
    if (host.isEmpty())
        Fail(QStringLiteral("--tcp needs a host to listen on (127.0.0.1 for this machine only)"));
    QHostAddress address;
    if (address.setAddress(host))
        return address;
    const QHostInfo info = QHostInfo::fromName(host);
    const QList<QHostAddress> found = info.addresses();
    if (info.error() != QHostInfo::NoError || found.isEmpty())
        Fail(QStringLiteral("cannot resolve host %1").arg(host));
    for (const QHostAddress& candidate : found) {
        if (candidate.protocol() == QAbstractSocket::IPv4Protocol)
            return candidate;
    }
    return found.first();
}

// The most meters one run serves: far beyond any bus, still a bounded number of ports.
constexpr int kMaxMeters = 1000;

// A whole number within [low, high], or the run ends with a usage error naming the option.
int BoundedNumber(const QString& option, const QString& text, int low, int high)
{
    bool ok = false;
    const int value = text.toInt(&ok);
    if (!ok || value < low || value > high || text.startsWith(QLatin1Char('+')))
        Fail(QStringLiteral("%1 takes a number from %2 to %3").arg(option).arg(low).arg(high));
    return value;
}

// A fault, and the meter it is for (0: every meter): "I:KIND..." is for meter I alone.
struct MeterFaultFor {
    int meter = 0;
    MeterFault fault;
};

MeterFaultFor ParseFaultFor(const QString& text)
{
    static const QRegularExpression prefix(QStringLiteral("^([0-9]{1,4}):"));
    const QRegularExpressionMatch match = prefix.match(text);
    if (!match.hasMatch())
        return {0, ParseFault(text)};
    const int meter = match.captured(1).toInt();
    if (meter < 1)
        Fail(QStringLiteral("--fault I:KIND... counts the meters from 1"));
    return {meter, ParseFault(text.mid(match.capturedLength(0)))};
}

// One meter's TCP service: every connection talks to that meter alone.
void Serve(QTcpServer& server, MeterSim& meter)
{
    QObject::connect(&server, &QTcpServer::newConnection, &server, [&server, &meter] {
        while (QTcpSocket* socket = server.nextPendingConnection()) {
            auto assembler = std::make_shared<FrameAssembler>();
            QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            QObject::connect(socket, &QTcpSocket::readyRead, socket, [socket, assembler, &meter] {
                assembler->Append(socket->readAll());
                while (const auto request = assembler->Next()) {
                    recorder.Received(*request);
                    const MeterReply reply = meter.Handle(*request);
                    if (reply.delayMs > 0)
                        QTimer::singleShot(reply.delayMs, socket, [socket, reply] { Send(socket, reply); });
                    else
                        Send(socket, reply);
                }
            });
        }
    });
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
#ifdef Q_OS_UNIX
    // Stopped by a signal, the meter still runs its destructors: the link it made goes away.
    QString signalError;
    if (!QuitOnTerminationSignals(&signalError))
        Fail(signalError);
#endif

    MeterSim::Options options;
    QString tcp, ptyPath, config;
    QList<MeterFaultFor> faults;
    int meterCount = 1;
    bool addressGiven = false;
    for (int i = 1; i < args.size(); ++i) {
        const QString& a = args[i];
        if (a == QLatin1String("--tcp")) {
            tcp = NextValue(args, i);
        } else if (a == QLatin1String("--pty")) {
            ptyPath = NextValue(args, i);
        } else if (a == QLatin1String("--config")) {
            config = NextValue(args, i);
        } else if (a == QLatin1String("--serial")) {
            options.serial = std::uint16_t(NextValue(args, i).toUInt());
        } else if (a == QLatin1String("--help") || a == QLatin1String("-h")) {
            std::fputs(kHelpText, stdout);
            return 0;
        } else if (a == QLatin1String("--version") || a == QLatin1String("-v")) {
            std::printf("meter-sim %s\n", kProgramVersion);
            return 0;
        } else if (a == QLatin1String("--firmware")) {
            const QStringList parts = NextValue(args, i).split(QLatin1Char('/'));
            if (parts.size() != 2)
                Fail(QStringLiteral("--firmware takes A.B.C/D.E.F"));
            options.version1 = parts[0].trimmed().toLatin1();
            options.version2 = parts[1].trimmed().toLatin1();
        } else if (a == QLatin1String("--password1")) {
            options.password1 = NextValue(args, i).toLatin1();
        } else if (a == QLatin1String("--password2")) {
            options.password2 = NextValue(args, i).toLatin1();
        } else if (a == QLatin1String("--address")) {
            options.address = std::uint16_t(NextValue(args, i).toUInt());
            addressGiven = options.address != 0;
        } else if (a == QLatin1String("--seed")) {
            bool ok = false;
            options.seed = NextValue(args, i).toULongLong(&ok);
            if (!ok)
                Fail(QStringLiteral("--seed takes a whole number"));
        } else if (a == QLatin1String("--require-stop")) {
            options.requireStop = true;
        } else if (a == QLatin1String("--record")) {
            recordPath = NextValue(args, i);
        } else if (a == QLatin1String("--fault")) {
            faults.append(ParseFaultFor(NextValue(args, i)));
        } else if (a == QLatin1String("--meters")) {
            meterCount = BoundedNumber(a, NextValue(args, i), 1, kMaxMeters);
        } else {
            Fail(QStringLiteral("unknown option %1").arg(a));
        }
    }
    if (tcp.isEmpty() && ptyPath.isEmpty())
        tcp = QStringLiteral("127.0.0.1:5555");
    // Before anything is opened: the record or the terminal's link made over the
    // configuration (or over each other) would destroy it.
    const QList<std::pair<QString, QString>> paths = {
        {QStringLiteral("--config"), config}, {QStringLiteral("--record"), recordPath}, {QStringLiteral("--pty"), ptyPath}};
    for (qsizetype x = 0; x < paths.size(); ++x) {
        for (qsizetype y = x + 1; y < paths.size(); ++y) {
            if (SameFile(paths[x].second, paths[y].second))
                Fail(QStringLiteral("%1 and %2 name the same file %3").arg(paths[x].first, paths[y].first, paths[y].second));
        }
    }
    // Each meter of a fleet is told apart by its serial number, and on a shared line by its
    // address: neither may run past its 16 bits.
    if (options.serial + meterCount - 1 > 65535)
        Fail(QStringLiteral("--serial N with --meters %1 needs N up to %2").arg(meterCount).arg(65536 - meterCount));
    const bool ownAddresses = addressGiven || (meterCount > 1 && !ptyPath.isEmpty());
    const int firstAddress = addressGiven ? options.address : 1;
    if (ownAddresses && firstAddress + meterCount - 1 > 65535)
        Fail(QStringLiteral("--address N with --meters %1 needs N up to %2").arg(meterCount).arg(65536 - meterCount));
    for (const MeterFaultFor& f : std::as_const(faults)) {
        if (f.meter > meterCount)
            Fail(QStringLiteral("--fault %1:... names a meter beyond --meters %2").arg(f.meter).arg(meterCount));
    }
    if (!recordPath.isEmpty() && !recorder.Open(recordPath))
        Fail(QStringLiteral("cannot write %1: %2").arg(recordPath, recorder.ErrorString()));

    std::vector<std::unique_ptr<MeterSim>> meters;
    for (int m = 0; m < meterCount; ++m) {
        MeterSim::Options own = options;
        own.serial = std::uint16_t(options.serial + m);
        own.address = ownAddresses ? std::uint16_t(firstAddress + m) : 0;
        auto meter = std::make_unique<MeterSim>(own);
        for (const MeterFaultFor& f : std::as_const(faults)) {
            if (f.meter == 0 || f.meter == m + 1)
                meter->InjectFault(f.fault);
        }
        if (!config.isEmpty()) {
            QString error;
            if (!LoadMeterConfig(*meter, config, &error))
                Fail(error);
        }
        meters.push_back(std::move(meter));
    }

    QStringList ready;
    std::vector<std::unique_ptr<QTcpServer>> servers;
    if (!tcp.isEmpty()) {
        quint16 port = 0;
        const QHostAddress address = ListenAddress(tcp, &port);
        if (port != 0 && port + meterCount - 1 > 65535)
            Fail(QStringLiteral("--tcp HOST:PORT with --meters %1 needs PORT up to %2").arg(meterCount).arg(65536 - meterCount));
        for (int m = 0; m < meterCount; ++m) {
            auto server = std::make_unique<QTcpServer>();
            const quint16 own = port == 0 ? 0 : quint16(port + m);
            if (!server->listen(address, own))
                Fail(QStringLiteral("cannot listen on %1:%2: %3").arg(address.toString()).arg(own).arg(server->errorString()));
            Serve(*server, *meters[std::size_t(m)]);
            ready << QStringLiteral("tcp %1:%2").arg(server->serverAddress().toString()).arg(server->serverPort());
            servers.push_back(std::move(server));
        }
    }

#ifdef Q_OS_UNIX
    Pty pty;
    std::unique_ptr<QSocketNotifier> notifier;
    FrameAssembler ptyAssembler;
    QElapsedTimer sinceLastByte;
    if (!ptyPath.isEmpty()) {
        QString error;
        if (!pty.Create(ptyPath, &error))
            Fail(error);
        notifier = std::make_unique<QSocketNotifier>(pty.MasterFd(), QSocketNotifier::Read);
        sinceLastByte.start();
        QObject::connect(notifier.get(), &QSocketNotifier::activated, [&] {
            char buffer[4096];
            const long n = pty.ReadSome(buffer, sizeof buffer);
            if (n <= 0)
                return;
            // A pause of half a second means a new request; drop a half-received one.
            if (sinceLastByte.restart() > 500)
                ptyAssembler.Reset();
            ptyAssembler.Append(QByteArrayView(buffer, n));
            while (const auto request = ptyAssembler.Next()) {
                recorder.Received(*request);
                // Every meter on the line hears the frame; only the one it is addressed to
                // answers.
                for (const std::unique_ptr<MeterSim>& meter : meters) {
                    const MeterReply reply = meter->Handle(*request);
                    if (reply.bytes.isEmpty())
                        continue;
                    auto send = [&pty, reply] {
                        pty.WriteAll(reply.bytes.constData(), reply.bytes.size());
                        recorder.Sent(reply.bytes);
                        StopWhenRecordFailed();
                    };
                    if (reply.delayMs > 0)
                        QTimer::singleShot(reply.delayMs, send);
                    else
                        send();
                }
            }
        });
        QString where = QStringLiteral("pty %1").arg(ptyPath);
        if (meterCount > 1)
            where += QStringLiteral(" (addresses %1-%2)").arg(firstAddress).arg(firstAddress + meterCount - 1);
        ready << where;
    }
#else
    if (!ptyPath.isEmpty())
        Fail(QStringLiteral("--pty needs a POSIX system"));
#endif

    // Whoever started the meter waits for this line: without it nobody knows where it serves.
    if (std::printf("meter-sim ready: %s\n", ready.join(QStringLiteral(", ")).toLocal8Bit().constData()) < 0
        || std::fflush(stdout) != 0) {
        std::fprintf(stderr, "meter-sim: cannot write standard output: %s\n", qPrintable(platform::LastErrorText()));
        return 1;
    }
    return app.exec();
}
