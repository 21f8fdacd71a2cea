/*
 * Simulates a meter that answers request frames. MeterSim keeps each readable block in a hash
 * keyed by command and read sub-command, tracks the login level and both passwords, and derives
 * its clock from a base time plus the time elapsed since it was set. Handle parses a request
 * header, records the request and takes the first matching queued fault. It then answers through
 * the link test, password, identification, block read or HandleWrite path, and applies any
 * reply-side fault and line noise last. ParseMeterFault turns command-line fault text into the
 * MeterFault that InjectFault queues. FrameAssembler buffers a byte stream and cuts whole frames
 * out of it using each header's length field.
 */
#include "MeterSim.h"

#include "common/LittleEndian.h"

#include "MeterSimConfig.h"
#include "device/DeviceBlocks.h"
#include "device/Frame.h"
#include "model/ConfigModel.h"
#include "setpoints/SetpointBlocks.h"

#include <QRegularExpression>

#include <algorithm>
#include <cmath>

namespace {

// Puts the command in the high byte and the sub-command, with bit 7 cleared, in the low byte, so a
// write sub-command shares its key with the matching read: command 0x09, sub-command 0x88 gives
// 0x0908.
constexpr int Key(std::uint8_t command, std::uint8_t subCommand)
{
    return (command << 8) | (subCommand & 0x7F);
}

// Mode, SetMode and ClockBlock all reach the stored clock block, and the operating-mode byte
// inside it, through this key.
constexpr int kClockKey = Key(blocks::kClock.command, blocks::kClock.ReadSubCommand());

// Status a meter gives a request it does not know.
constexpr int kStatusUnknownCommand = 4;

// A whole number in decimal or 0x hex within [low, high].
std::optional<int> FaultNumber(const QString& text, int low, int high)
{
    // Nine decimal digits or eight hex digits always fit a qlonglong, so the range check below
    // sees the true value; only the decimal form may be negative.
    static const QRegularExpression form(QStringLiteral("^(-?[0-9]{1,9}|0[xX][0-9A-Fa-f]{1,8})$"));
    if (!form.match(text).hasMatch())
        return std::nullopt;
    // Only the 0x form has an x at index 1, because a decimal form holds just digits and a leading
    // minus.
    const bool hex = text.size() > 1 && (text[1] == u'x' || text[1] == u'X');
    const qlonglong value = hex ? text.mid(2).toLongLong(nullptr, 16) : text.toLongLong(nullptr, 10);
    // The range is checked before narrowing to int: "0x1FF" with a high of 255 reads as 511 and is
    // refused.
    if (value < low || value > high)
        return std::nullopt;
    return int(value);
}

} // namespace

QString MeterFaultForm()
{
    return QStringLiteral("--fault KIND[=VALUE][@COMMAND[/SUB]][*COUNT], KIND one of status=N, short=N, silent, "
                          "hangup, badcheck, delay=MS, echo, garbage=N, corrupt, misstore=BYTE; for example "
                          "status=2@0x09/0x88*3; or --fault noise=BER (a bit error rate such as 1e-4)");
}

// Noise is taken whole first. Otherwise the parser cuts *COUNT at the first '*', then
// @COMMAND[/SUB] at the first '@', which leaves KIND[=VALUE]. For "status=2@0x09/0x88*3" this
// gives count 3, command 9, sub-command 0x88 and value 2. Because COUNT is cut first,
// "silent*3@0x09" fails: "3@0x09" is no number.
std::optional<MeterFault> ParseMeterFault(const QString& text, QString* error)
{
    auto fail = [&](const QString& why) -> std::optional<MeterFault> {
        if (error)
            *error = QStringLiteral("bad fault %1: %2").arg(text, why);
        return std::nullopt;
    };
    MeterFault f;
    if (text.startsWith(QLatin1String("noise"))) {
        // Noise is a property of the line, not of some replies: no target, no count.
        bool ok = false;
        const double rate = text.startsWith(QLatin1String("noise=")) ? text.mid(6).toDouble(&ok) : 0;
        if (!ok || !(rate > 0 && rate <= 1))
            return fail(QStringLiteral("noise needs a bit error rate above 0 and at most 1, such as 1e-4, "
                                       "and takes no @COMMAND or *COUNT"));
        f.kind = MeterFault::Kind::Noise;
        f.rate = rate;
        // InjectFault never queues a noise fault; it only keeps its rate, so this count is not
        // used.
        f.count = -1;
        return f;
    }
    QString rest = text;
    const int star = rest.indexOf(QLatin1Char('*'));
    if (star >= 0) {
        // The regex admits 0 and the range admits -1 up to a million, so zero is refused on its
        // own here.
        const std::optional<int> count = FaultNumber(rest.mid(star + 1), -1, 1000000);
        if (!count || *count == 0)
            return fail(QStringLiteral("COUNT is a positive number or -1, and comes last"));
        f.count = *count;
        rest.truncate(star);
    }
    const int at = rest.indexOf(QLatin1Char('@'));
    if (at >= 0) {
        // The target always has a first part, because splitting even an empty string yields one
        // element, and that part fails the number check; three or more parts are refused.
        const QStringList target = rest.mid(at + 1).split(QLatin1Char('/'));
        const std::optional<int> command = FaultNumber(target[0], 0, 255);
        const std::optional<int> sub = target.size() == 2 ? FaultNumber(target[1], 0, 255) : std::nullopt;
        if (!command || target.size() > 2 || (target.size() == 2 && !sub))
            return fail(QStringLiteral("COMMAND and SUB are bytes such as 0x09/0x88"));
        f.command = *command;
        if (sub)
            f.subCommand = *sub;
        rest.truncate(at);
    }
    struct KindEntry {
        MeterFault::Kind kind;
        int maxValue;  // 0: takes no value
    };
    static const QHash<QString, KindEntry> kinds = {
        {QStringLiteral("status"), {MeterFault::Kind::Status, 65535}},
        {QStringLiteral("short"), {MeterFault::Kind::Short, 65535}},
        {QStringLiteral("silent"), {MeterFault::Kind::Silent, 0}},
        {QStringLiteral("hangup"), {MeterFault::Kind::Hangup, 0}},
        {QStringLiteral("badcheck"), {MeterFault::Kind::BadLinkChecksum, 0}},
        {QStringLiteral("delay"), {MeterFault::Kind::Delay, 3600000}},
        {QStringLiteral("echo"), {MeterFault::Kind::EchoMismatch, 0}},
        {QStringLiteral("garbage"), {MeterFault::Kind::Garbage, 65535}},
        {QStringLiteral("corrupt"), {MeterFault::Kind::Corrupt, 0}},
        {QStringLiteral("misstore"), {MeterFault::Kind::Misstore, 65535}},
    };
    const int equals = rest.indexOf(QLatin1Char('='));
    // Without '=' the whole remainder is the kind: "delay=500" gives the kind "delay" and the
    // value text "500".
    const QString kind = equals < 0 ? rest : rest.left(equals);
    const auto it = kinds.constFind(kind);
    if (it == kinds.constEnd())
        return fail(QStringLiteral("unknown KIND \"%1\"").arg(kind));
    f.kind = it->kind;
    if (it->maxValue == 0) {
        if (equals >= 0)
            return fail(QStringLiteral("%1 takes no value").arg(kind));
    } else {
        // A kind that needs a value but has no '=' gets nullopt and is refused: plain "status"
        // fails.
        const std::optional<int> value = equals < 0 ? std::nullopt : FaultNumber(rest.mid(equals + 1), 0, it->maxValue);
        if (!value)
            return fail(QStringLiteral("%1 needs a value from 0 to %2").arg(kind).arg(it->maxValue));
        f.value = *value;
    }
    return f;
}

MeterSim::MeterSim()
    : MeterSim(Options())
{
}

// The seed becomes the splitmix state, so equal seeds give the same noise.
MeterSim::MeterSim(const Options& options)
    : m_options(options)
    , m_password1(options.password1)
    , m_password2(options.password2)
    , m_random(options.seed)
{
    // Every block a meter gives on reading, the identification aside: it is made up from
    // the options.
    for (const blocks::DeviceBlock* b : blocks::kAll) {
        // The identity block is left out because IdentityBlock rebuilds it from the options on
        // every request, and Handle answers it before looking in the hash.
        if (!b->IsRead() || b == &blocks::kIdentity)
            continue;
        // The control-code block starts filled with 0xFF bytes and every other block with zeros,
        // until the new-configuration blocks below overwrite them.
        const char fill = b == &blocks::kControlCode ? char(0xFF) : '\0';
        m_blocks.insert(Key(b->command, b->ReadSubCommand()), QByteArray(b->length, fill));
    }
    // A meter fresh from the factory holds the blocks of a new configuration.
    SetMeterBlocks(*this, NewConfigModel());
    SetClock(QDateTime::currentDateTime());
}

void MeterSim::InjectFault(const MeterFault& fault)
{
    // Only one bit error rate is kept, so a second noise fault replaces the first.
    if (fault.kind == MeterFault::Kind::Noise)
        m_bitErrorRate = fault.rate;
    else
        m_faults.append(fault);
}

void MeterSim::ClearFaults()
{
    m_faults.clear();
    m_bitErrorRate = 0;
}

// The state advances by a fixed odd step and is mixed; the top 53 bits are then scaled into [0,
// 1).
double MeterSim::NextUniform()
{
    // splitmix64: small, fast, and the same sequence on every platform for one seed.
    std::uint64_t z = (m_random += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    z ^= z >> 31;
    return double(z >> 11) * (1.0 / 9007199254740992.0);
}

void MeterSim::AddNoise(QByteArray& bytes)
{
    if (m_bitErrorRate <= 0 || bytes.isEmpty())
        return;
    // Each draw gives the number of unflipped bits before the next error. At a rate of 1e-4, keep
    // is about -1e-4, and a uniform value of 0.5 gives log1p(-0.5)/keep, about 6931, so the next
    // flipped bit lies about 6932 bits on. Capping the rate just below 1 keeps keep finite,
    // because log1p(-1) is minus infinity.
    const qint64 bits = qint64(bytes.size()) * 8;
    // The gaps between flipped bits are geometric: one draw per error, not one per bit.
    const double keep = std::log1p(-std::min(m_bitErrorRate, 1.0 - 1e-12));
    for (qint64 bit = -1;;) {
        bit += 1 + qint64(std::floor(std::log1p(-NextUniform()) / keep));
        if (bit >= bits || bit < 0)
            return;
        // Bit n flips bit n%8 of byte n/8: bit 13 is bit 5 of byte 1.
        bytes[bit / 8] = char(bytes[bit / 8] ^ (1 << (bit % 8)));
    }
}

std::uint8_t MeterSim::Mode() const
{
    const QByteArray clock = m_blocks.value(kClockKey);
    // A clock block too short to hold the mode byte reads as mode 0.
    return clock.size() > setpoints::kClockModeOffset ? std::uint8_t(clock[setpoints::kClockModeOffset]) : 0;
}

void MeterSim::SetMode(std::uint8_t mode)
{
    QByteArray& clock = m_blocks[kClockKey];
    // The clock block is created, or grown to its full length, so the mode offset exists before it
    // is written.
    if (clock.size() < blocks::kClock.length)
        clock.resize(blocks::kClock.length, '\0');
    clock[setpoints::kClockModeOffset] = char(mode);
}

QDateTime MeterSim::Clock() const
{
    // The clock runs on by the milliseconds elapsed since the last SetClock; a timer that was
    // never started adds nothing.
    return m_clockBase.addMSecs(m_clockRunning.isValid() ? m_clockRunning.elapsed() : 0);
}

void MeterSim::SetClock(const QDateTime& time)
{
    m_clockBase = time;
    m_clockRunning.start();
}

int MeterSim::HandleWrite(std::uint8_t command, std::uint8_t subCommand, const QByteArray& data)
{
    const std::uint8_t sub = subCommand & 0x7F;
    // These writes are refused while requireStop is set and the meter is not stopped. The
    // operating-mode write is not among them, so a stop can always be written.
    const bool setpointWrite = command == frame::kCmdSetpoints || command == frame::kCmdClockCorrection
        || command == frame::kCmdInterfaces || command == frame::kCmdRapidVoltageChange
        || (command == blocks::kClockSet.command && subCommand == blocks::kClockSet.WriteSubCommand());
    if (setpointWrite && m_options.requireStop && Mode() != setpoints::kModeStop)
        return frame::kStatusNotStopped;

    if (command == blocks::kClockSet.command && subCommand == blocks::kClockSet.WriteSubCommand()
        && data.size() == blocks::kClockSet.length) {
        const auto byte = [&data](int i) { return int(std::uint8_t(data[i])); };
        // The clock-set bytes are ordered day, month, year past 2000, hour, minute, second.
        const QDate date(2000 + byte(2), byte(1), byte(0));
        const QTime time(byte(3), byte(4), byte(5));
        // An impossible date or time, such as month 13, is refused and leaves the clock unchanged.
        if (!date.isValid() || !time.isValid())
            return frame::kStatusRefused;
        SetClock(QDateTime(date, time));
        return frame::kStatusOk;
    }
    if (command == blocks::kOperatingMode.command && subCommand == blocks::kOperatingMode.WriteSubCommand()
        && data.size() == blocks::kOperatingMode.length) {
        // A reset clears the meter and leaves it stopped.
        const std::uint8_t code = std::uint8_t(data[0]);
        // A reset is stored as stop, so Mode never reports the reset code afterwards.
        SetMode(code == setpoints::kModeReset ? setpoints::kModeStop : code);
        return frame::kStatusOk;
    }
    // A block written alone and read back inside another (each clock correction).
    for (const blocks::WrittenPart& part : blocks::kWrittenParts) {
        const blocks::DeviceBlock& one = *part.written;
        if (command != one.command || subCommand != one.WriteSubCommand() || data.size() != one.length)
            continue;
        const blocks::DeviceBlock& whole = *part.readBack.block;
        // The read-back block is grown to its full length first, so writing the part at its offset
        // always lands inside it.
        QByteArray& stored = m_blocks[Key(whole.command, whole.ReadSubCommand())];
        if (stored.size() < whole.length)
            stored.resize(whole.length, '\0');
        stored.replace(part.readBack.offset, one.length, data);
        return frame::kStatusOk;
    }
    // Only the command and length are compared here, so any sub-command matches. The new address
    // becomes the frame filter only when the meter already filters; a meter with address 0 keeps
    // answering every address.
    if (command == blocks::kNetworkAddress.command && data.size() == blocks::kNetworkAddress.length) {
        m_networkAddress = le::U16(data, 0);
        if (m_options.address != 0)
            m_options.address = m_networkAddress;
        return frame::kStatusOk;
    }
    const int expected = BlockLength(command, sub);
    // Clock writes are answered as unknown, because the clock changes only through the clock-set
    // block above.
    if (expected == 0 || command == frame::kCmdClock)
        return kStatusUnknownCommand;
    if (expected != data.size())
        return frame::kStatusRefused;
    // The data is stored under the read key, so the next read returns exactly these bytes.
    m_blocks.insert(Key(command, sub), data);
    return frame::kStatusOk;
}

int MeterSim::BlockLength(std::uint8_t command, std::uint8_t subCommand)
{
    const blocks::DeviceBlock* block = blocks::FindRead(command, subCommand & 0x7F);
    return block ? block->length : 0;
}

QByteArray MeterSim::Block(std::uint8_t command, std::uint8_t subCommand) const
{
    return m_blocks.value(Key(command, subCommand));
}

void MeterSim::SetBlock(std::uint8_t command, std::uint8_t subCommand, const QByteArray& bytes)
{
    m_blocks.insert(Key(command, subCommand), bytes);
}

QByteArray MeterSim::IdentityBlock() const
{
    namespace id = blocks::identity;
    QByteArray block(blocks::kIdentity.length, '\0');
    // Each version string is padded with spaces or truncated to the field size; the details field
    // holds the bytes 1, 2, 3 and onward.
    block.replace(0, id::kVersionSize, m_options.version1.leftJustified(id::kVersionSize, ' ', true));
    block.replace(id::kSecondVersionOffset, id::kVersionSize,
                  m_options.version2.leftJustified(id::kVersionSize, ' ', true));
    le::PutU16(block, id::kSerialOffset, m_options.serial);
    for (int i = 0; i < id::kDetailsSize; ++i)
        block[id::kDetailsOffset + i] = char(i + 1);
    return block;
}

QByteArray MeterSim::ClockBlock() const
{
    QByteArray block = m_blocks.value(kClockKey);
    const QByteArray now = setpoints::EncodeClockSetBlock(Clock());
    // The running time replaces the leading bytes, and the rest, including the mode byte, stays as
    // stored. A stored block shorter than the encoded time is returned unchanged.
    if (block.size() >= now.size())
        block.replace(0, now.size(), now);
    return block;
}

QByteArray MeterSim::Reply(const QByteArray& request, int status, QByteArrayView data) const
{
    frame::Header h;
    // The reply keeps the request header's parsed fields, such as address and command, and sets
    // only length, kind and status.
    frame::ParseHeader(request, &h);
    h.length = std::uint16_t(data.size());
    h.kind = frame::kKindOther;
    h.status = std::uint16_t(status);
    return frame::Build(h, data);
}

std::optional<MeterFault> MeterSim::TakeFault(std::uint8_t command, std::uint8_t subCommand)
{
    for (int i = 0; i < m_faults.size(); ++i) {
        MeterFault& f = m_faults[i];
        // Faults are tried in queue order, and a field of -1 matches anything. A misstore is
        // passed over on reads, so it waits for a write to its target. The copy is taken before
        // the count drops; a fault with count -1 never drops and stays for good.
        if ((f.command >= 0 && f.command != command) || (f.subCommand >= 0 && f.subCommand != subCommand))
            continue;
        // Only a write can be stored wrong.
        if (f.kind == MeterFault::Kind::Misstore && !(subCommand & frame::kWriteBit))
            continue;
        const MeterFault taken = f;
        if (f.count > 0 && --f.count == 0)
            m_faults.removeAt(i);
        return taken;
    }
    return std::nullopt;
}

MeterReply MeterSim::Handle(const QByteArray& request)
{
    MeterReply out;
    frame::Header h;
    if (!frame::ParseHeader(request, &h))
        return out;
    // Frames are recorded before the address check, so Requests also holds frames meant for other
    // meters.
    if (m_requests.size() >= kMaxRecordedRequests)
        m_requests.removeFirst();
    m_requests.append(request);
    if (m_options.address != 0 && h.address != m_options.address)
        return out;  // another meter's frame: a meter on a shared line keeps quiet

    QByteArray data = request.mid(frame::kHeaderSize, h.length);
    // The faults below return before any state changes, so a faulted login or write is not
    // applied.
    const std::optional<MeterFault> fault = TakeFault(h.command, h.subCommand);
    if (fault) {
        switch (fault->kind) {
        case MeterFault::Kind::Status:
            out.bytes = Reply(request, fault->value);
            return out;
        case MeterFault::Kind::Silent:
            return out;
        case MeterFault::Kind::Hangup:
            out.hangup = true;
            return out;
        case MeterFault::Kind::Garbage:
            for (int i = 0; i < fault->value; ++i)
                out.bytes.append(char((i * 37 + 11) & 0xFF));
            return out;
        default:
            break;
        }
    }

    const std::uint8_t sub = h.subCommand;
    const bool write = sub & frame::kWriteBit;
    if (h.command == frame::kCmdLinkTest) {
        // The link test answers with the request's last byte, which the BadLinkChecksum fault
        // inverts.
        char echoed = request.back();
        if (fault && fault->kind == MeterFault::Kind::BadLinkChecksum)
            echoed = char(~echoed);
        out.bytes = Reply(request, frame::kStatusOk, QByteArrayView(&echoed, 1));
    } else if (h.command == frame::kCmdPassword) {
        // The password runs up to the first NUL byte, or over the whole payload if there is none.
        const QByteArray password = data.left(data.indexOf('\0') < 0 ? data.size() : data.indexOf('\0'));
        int status = frame::kStatusWrongPassword;
        if (sub == frame::kSubLoginLevel1 || sub == frame::kSubLoginLevel2) {
            const int level = sub == frame::kSubLoginLevel1 ? 1 : 2;
            // A wrong login answers with the wrong-password status and leaves the current level as
            // it was.
            if (password == Password(level)) {
                m_level = level;
                status = frame::kStatusOk;
            }
        } else if (sub == frame::kSubNewPasswordLevel1 || sub == frame::kSubNewPasswordLevel2) {
            const int level = sub == frame::kSubNewPasswordLevel1 ? 1 : 2;
            // A password may be changed only at that level or above, so a level-2 login can change
            // both passwords.
            if (m_level >= level) {
                (level == 1 ? m_password1 : m_password2) = password;
                status = frame::kStatusOk;
            }
        } else {
            status = kStatusUnknownCommand;
        }
        out.bytes = Reply(request, status);
    } else if (h.command == blocks::kIdentity.command && sub == blocks::kIdentity.ReadSubCommand()) {
        out.bytes = m_level >= 1 ? Reply(request, frame::kStatusOk, IdentityBlock())
                                 : Reply(request, frame::kStatusPasswordRequired);
    } else if (!write) {
        const auto it = m_blocks.constFind(Key(h.command, sub));
        // An unknown block answers status 4 even before login, because that check comes before the
        // password check.
        if (it == m_blocks.constEnd())
            out.bytes = Reply(request, kStatusUnknownCommand);
        else if (m_level < 1)
            out.bytes = Reply(request, frame::kStatusPasswordRequired);
        else if (h.command == frame::kCmdClock)
            out.bytes = Reply(request, frame::kStatusOk, ClockBlock());
        else
            out.bytes = Reply(request, frame::kStatusOk, *it);
    } else {
        if (m_level < 2) {
            out.bytes = Reply(request, frame::kStatusPasswordRequired);
        } else {
            if (fault && fault->kind == MeterFault::Kind::Misstore && !data.isEmpty()) {
                // Bit 0 of data byte `value` is flipped, or of the last byte if `value` lies
                // beyond the data. HandleWrite then stores the changed bytes and gives its usual
                // status.
                const qsizetype at = std::min<qsizetype>(fault->value, data.size() - 1);
                data[at] = char(data[at] ^ 0x01);
            }
            out.bytes = Reply(request, HandleWrite(h.command, sub, data));
        }
    }

    if (fault) {
        switch (fault->kind) {
        case MeterFault::Kind::Short:
            out.bytes.truncate(fault->value);
            out.hangup = true;
            break;
        case MeterFault::Kind::Delay:
            out.delayMs = fault->value;
            break;
        case MeterFault::Kind::EchoMismatch:
            // A confused meter: the frame is sound, only for another command.
            out.bytes[frame::kCommandOffset] = char(out.bytes[frame::kCommandOffset] ^ 0x40);
            out.bytes.back() = char(frame::Checksum(QByteArrayView(out.bytes).chopped(frame::kChecksumSize)));
            break;
        case MeterFault::Kind::Corrupt: {
            // One bit of one byte, as a line error would: the middle data byte, or the
            // checksum of a reply without data.
            frame::Header reply;
            frame::ParseHeader(out.bytes, &reply);
            // With 10 data bytes the flipped byte is kHeaderSize + 5; a reply without data has its
            // last byte flipped.
            const qsizetype at = reply.length > 0 ? frame::kHeaderSize + reply.length / 2 : out.bytes.size() - 1;
            out.bytes[at] = char(out.bytes[at] ^ 0x01);
            break;
        }
        default:
            break;
        }
    }
    // Noise reaches every reply that comes this far, but not the early fault replies that returned
    // above.
    AddNoise(out.bytes);
    return out;
}

std::optional<QByteArray> FrameAssembler::Next()
{
    // Next waits for a whole header, then for header, data and checksum. It returns one frame and
    // keeps the remaining bytes, so callers loop until it returns nullopt.
    if (m_buffer.size() < frame::kHeaderSize)
        return std::nullopt;
    frame::Header h;
    frame::ParseHeader(m_buffer, &h);
    const int total = frame::kHeaderSize + h.length + frame::kChecksumSize;
    if (m_buffer.size() < total)
        return std::nullopt;
    QByteArray one = m_buffer.left(total);
    m_buffer.remove(0, total);
    return one;
}
