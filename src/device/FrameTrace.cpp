/*
 * Turns the engine's frame events into readable facts and trace text. Examine parses a frame once
 * into FrameFacts, and Findings, Describe and TraceLine only read those facts, so a logged frame
 * keeps the judgement made when it arrived. TraceWriter writes each event to a device as it
 * happens. FrameLog keeps a bounded deque of events with their facts and renders lines when asked.
 * Both count seconds from a start time fixed at construction.
 */
#include "FrameTrace.h"

#include "DeviceBlocks.h"
#include "Frame.h"
#include "common/LittleEndian.h"

#include <QIODevice>
#include <QStringList>

namespace frametrace {
namespace {

// One fixed-name entry: a command and sub-command pair and the text shown for it, looked up before
// the block table.
struct Meaning {
    std::uint8_t command;
    std::uint8_t subCommand;
    const char16_t* text;
};

// Frames named as they are, without "чтение: " or "запись: ": the link test, the
// identification and the password frames.
constexpr Meaning kOtherFrames[] = {
    {frame::kCmdLinkTest, 0x00, u"проверка связи"},
    {blocks::kIdentity.command, blocks::kIdentity.subCommand, blocks::kIdentity.description},
    {frame::kCmdPassword, frame::kSubLoginLevel1, u"вход, первый уровень"},
    {frame::kCmdPassword, frame::kSubLoginLevel2, u"вход, второй уровень"},
    {frame::kCmdPassword, frame::kSubNewPasswordLevel1, u"смена пароля первого уровня"},
    {frame::kCmdPassword, frame::kSubNewPasswordLevel2, u"смена пароля второго уровня"},
};

// Two lower-case hex digits, zero-padded: 9 gives "09", 0xab gives "ab".
QString Hex2(int value) { return QStringLiteral("%1").arg(value, 2, 16, QLatin1Char('0')); }

} // namespace

// Header fields and the checksum state are filled only when the header parses. A sent frame stops
// after its resend count; a reply goes on to compare itself with the request it answers.
FrameFacts Examine(const FrameEvent& event)
{
    FrameFacts f;
    f.sent = event.direction == FrameEvent::Direction::Sent;
    f.size = int(event.bytes.size());
    frame::Header header;
    f.hasHeader = frame::ParseHeader(event.bytes, &header);
    if (f.hasHeader) {
        f.command = header.command;
        f.subCommand = header.subCommand;
        f.dataLength = header.length;
        f.status = header.status;
        f.checksum = frame::CheckChecksum(event.bytes);
    }
    if (f.sent) {
        f.resend = event.resend;
        return f;
    }

    f.awaited = event.awaited;
    // An empty reply is short too; Findings reports it as no answer instead.
    f.shortReply = f.size < event.awaited;
    frame::Header asked;
    // The request's code is kept even when the reply has no header, so Describe can still say what
    // the silence answered.
    if (frame::ParseHeader(event.request, &asked)) {
        f.requestCommand = asked.command;
        f.requestSubCommand = asked.subCommand;
        if (f.hasHeader) {
            // Compared only when both frames parse, so a headerless reply never counts as an echo
            // of another command.
            f.echoMismatch = f.command != asked.command || f.subCommand != asked.subCommand;
            // A link test answers with the checksum of its request right behind the header.
            if (asked.command == frame::kCmdLinkTest && f.size > frame::kHeaderSize && !event.request.isEmpty())
                f.linkEchoMismatch = event.bytes[frame::kHeaderSize] != event.request.back();
        }
    }
    return f;
}

QString CommandCode(std::uint8_t command, std::uint8_t subCommand)
{
    return Hex2(command) + QLatin1Char('/') + Hex2(subCommand);
}

QString CommandMeaning(std::uint8_t command, std::uint8_t subCommand)
{
    // The fixed names win over the block table, so the identification and password frames never
    // get a read or write prefix.
    for (const Meaning& m : kOtherFrames) {
        if (m.command == command && m.subCommand == subCommand)
            return QString::fromUtf16(m.text);
    }
    if (const blocks::DeviceBlock* block = blocks::Find(command, subCommand)) {
        const bool write = subCommand & frame::kWriteBit;
        return (write ? QStringLiteral("запись: ") : QStringLiteral("чтение: "))
            + QString::fromUtf16(block->description);
    }
    return QStringLiteral("неизвестная команда");
}

QString StatusMeaning(int status)
{
    // Both refusal statuses share one text. An unknown status gives an empty string, and Describe
    // then shows the bare number.
    switch (status) {
    case frame::kStatusOk:
        return QStringLiteral("выполнено");
    case frame::kStatusRefused:
    case frame::kStatusRefusedToo:
        return QStringLiteral("отказ");
    case frame::kStatusBusy:
        return QStringLiteral("прибор занят");
    case frame::kStatusPasswordRequired:
        return QStringLiteral("нужен пароль");
    case frame::kStatusNotAllWritten:
        return QStringLiteral("записаны не все данные");
    case frame::kStatusWrongPassword:
        return QStringLiteral("неверный пароль");
    case frame::kStatusNotStopped:
        return QStringLiteral("прибор не в режиме СТОП");
    default:
        return QString();
    }
}

QStringList Findings(const FrameFacts& f)
{
    QStringList out;
    if (f.sent && f.resend > 0)
        out << QStringLiteral("повтор %1").arg(f.resend);
    // A reply of zero bytes reports only the missing answer and stops, so it is not also counted
    // as a short reply.
    if (!f.sent && f.size == 0) {
        out << QStringLiteral("нет ответа");
        return out;
    }
    if (f.shortReply)
        out << QStringLiteral("короткий ответ: %1 из %2 байт").arg(f.size).arg(f.awaited);
    if (f.checksum == ChecksumState::Mismatch)
        out << QStringLiteral("контрольная сумма не совпадает");
    if (f.echoMismatch)
        out << QStringLiteral("ответ на другую команду (запрос %1)").arg(CommandCode(f.requestCommand, f.requestSubCommand));
    if (f.linkEchoMismatch)
        out << QStringLiteral("проверка связи вернула другую контрольную сумму");
    return out;
}

// A frame with a header gets its code and meaning, its length when data follow, and its status if
// it is a reply. A reply too short for a header is named by the request it answers. A sent frame
// without a header shows only its findings. Each finding is marked "! ", and all parts are joined
// by ", ".
QString Describe(const FrameFacts& f)
{
    QStringList parts;
    if (f.hasHeader) {
        parts << CommandCode(f.command, f.subCommand) + QLatin1Char(' ') + CommandMeaning(f.command, f.subCommand);
        if (!f.sent) {
            const QString meaning = StatusMeaning(f.status);
            parts << (meaning.isEmpty() ? QStringLiteral("статус %1").arg(f.status)
                                        : QStringLiteral("статус %1 (%2)").arg(f.status).arg(meaning));
        }
        if (f.dataLength > 0)
            parts << QStringLiteral("длина данных %1").arg(f.dataLength);
    } else if (!f.sent) {
        parts << QStringLiteral("ответ на ") + CommandCode(f.requestCommand, f.requestSubCommand) + QLatin1Char(' ')
                + CommandMeaning(f.requestCommand, f.requestSubCommand);
    }
    for (const QString& finding : Findings(f))
        parts << QStringLiteral("! ") + finding;
    return parts.join(QStringLiteral(", "));
}

QString HexPairs(QByteArrayView bytes)
{
    // toHex with a separator gives lower-case pairs split by single spaces: bytes 0x01 0xAB give
    // "01 ab".
    return QString::fromLatin1(bytes.toByteArray().toHex(' '));
}

QString TraceLine(double seconds, const FrameEvent& event, const FrameFacts& facts)
{
    // A request 1.5 s after the start gives "1.500 TX " followed by its hex pairs. "  # " and the
    // description follow only when there is one.
    QString line = QString::number(seconds, 'f', 3)
        + (event.direction == FrameEvent::Direction::Sent ? QStringLiteral(" TX ") : QStringLiteral(" RX "))
        + HexPairs(event.bytes);
    const QString description = Describe(facts);
    if (!description.isEmpty())
        line += QStringLiteral("  # ") + description;
    return line;
}

namespace {

double SecondsSince(std::chrono::steady_clock::time_point start, std::chrono::steady_clock::time_point at)
{
    return std::chrono::duration<double>(at - start).count();
}

} // namespace

TraceWriter::TraceWriter(QIODevice& out, std::chrono::steady_clock::time_point start)
    : m_out(out)
    , m_start(start)
{
}

void TraceWriter::OnFrame(const FrameEvent& event)
{
    const QString line = TraceLine(SecondsSince(m_start, event.time), event, Examine(event)) + QLatin1Char('\n');
    m_out.write(line.toUtf8());
}

// A capacity below one is raised to one. With zero, Full would hold even on an empty deque, and
// Append would loop forever because DropOldest does nothing then.
FrameLog::FrameLog(int capacity, std::chrono::steady_clock::time_point start)
    : m_capacity(capacity > 0 ? capacity : 1)
    , m_start(start)
{
}

void FrameLog::DropOldest()
{
    if (!m_frames.empty())
        m_frames.pop_front();
}

void FrameLog::Append(const FrameEvent& event)
{
    while (Full())
        DropOldest();
    // The facts are computed once on arrival and stored with the event, so Lines never re-examines
    // a frame.
    m_frames.push_back(LoggedFrame{SecondsSince(m_start, event.time), event, Examine(event)});
}

QString FrameLog::Lines(int first, int last) const
{
    QString out;
    // A first below zero starts at the oldest frame, and a last beyond the end stops at the
    // newest. A first after last yields an empty string.
    for (int i = std::max(0, first); i <= last && i < Size(); ++i) {
        const LoggedFrame& f = At(i);
        out += TraceLine(f.seconds, f.event, f.facts) + QLatin1Char('\n');
    }
    return out;
}

} // namespace frametrace
