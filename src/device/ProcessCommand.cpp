#include "ProcessCommand.h"

#include "CSerial.h"
#include "DeviceBlocks.h"
#include "DeviceMessages.h"
#include "Frame.h"
#include "common/Cp1251.h"
#include "common/LittleEndian.h"
#include "common/UserPrompt.h"

#include <QThread>

#include <algorithm>
#include <cstring>

namespace {

constexpr int kReplyPauseMs = 100;
constexpr int kWrongPasswordPauseMs = 3000;
constexpr int kMaxLogins = 3;
constexpr int kMaxPasswordLength = 10;

// The status of a reply of at least a header's length.
int StatusOf(const QByteArray& reply)
{
    frame::Header header;
    frame::ParseHeader(reply, &header);
    return header.status;
}

} // namespace

CProcessCommand::CProcessCommand(UserPrompt& prompt)
    : m_prompt(prompt)
    , m_pause([](int ms) { QThread::msleep(static_cast<unsigned long>(ms)); })
{
}

void CProcessCommand::ShowOpenFailure() { m_prompt.Error(msg::OpenFailure(m_portName)); }
void CProcessCommand::ShowBadReply() { m_prompt.Error(msg::kBadReply); }
void CProcessCommand::ShowReadStatus(int status) { m_prompt.Error(msg::ReadStatus(status)); }
void CProcessCommand::ShowWriteStatus(int status) { m_prompt.Error(msg::WriteStatus(status)); }
void CProcessCommand::ShowAddressNotice() { m_prompt.PlainNotice(msg::kAddressRange); }

void CProcessCommand::CloseLink()
{
    if (m_link)
        m_link->Close();
    if (m_replyPending)
        TellReply();
}

void CProcessCommand::NoteSent(const QByteArray& request, std::uint32_t written)
{
    FrameEvent sent;
    sent.direction = FrameEvent::Direction::Sent;
    sent.time = std::chrono::steady_clock::now();
    sent.bytes = request.left(int(std::min<std::uint32_t>(written, std::uint32_t(request.size()))));
    m_observer->OnFrame(sent);
}

void CProcessCommand::NoteReply(const QByteArray& request, const QByteArray& reply, int awaited)
{
    m_reply.direction = FrameEvent::Direction::Received;
    m_reply.time = std::chrono::steady_clock::now();
    m_reply.bytes = reply;
    m_reply.request = request;
    m_reply.awaited = awaited;
    m_replyPending = true;
}

void CProcessCommand::TellReply()
{
    m_replyPending = false;
    if (m_observer)
        m_observer->OnFrame(m_reply);
    m_reply = FrameEvent();
}

CProcessCommand::ExchangeResult CProcessCommand::Exchange(const QByteArray& request, QByteArray& reply)
{
    if (m_replyPending)
        TellReply();
    if (m_link->IsOpen())
        m_link->Close();
    m_lastStatus.reset();
    if (!m_link->Open(m_portName, m_linkParameter))
        return ExchangeResult::OpenFailed;
    m_link->ClearTransmitQueue();
    m_link->ClearReceiveQueue();
    const std::uint32_t written
        = m_link->Write(reinterpret_cast<const std::uint8_t*>(request.constData()), std::uint32_t(request.size()));
    if (m_observer)
        NoteSent(request, written);
    m_pause(kReplyPauseMs);
    reply = QByteArray(frame::kReplyHeadSize, '\0');
    const std::uint32_t got = m_link->Read(reinterpret_cast<std::uint8_t*>(reply.data()), frame::kReplyHeadSize);
    reply.truncate(int(std::min<std::uint32_t>(got, frame::kReplyHeadSize)));
    if (reply.size() >= frame::kHeaderSize)
        m_lastStatus = ReplyStatus{std::uint8_t(request[frame::kCommandOffset]),
                                   std::uint8_t(request[frame::kSubCommandOffset]), StatusOf(reply)};
    if (m_observer)
        NoteReply(request, reply, frame::kReplyHeadSize);
    return ExchangeResult::Ok;
}

bool CProcessCommand::ReadyForBlocks(BlockDirection direction)
{
    if (m_deviceAddress == 0) {
        ShowAddressNotice();
        return false;
    }
    if (m_accessLevel == 0 && !Login(QByteArray()))
        return false;
    if (direction == BlockDirection::Write && m_accessLevel != 2)
        return m_prompt.AskYesNo(msg::kNeedSecondLevel) && Login(QByteArray());
    return true;
}

std::optional<CProcessCommand::BlockReply> CProcessCommand::BlockExchange(std::uint8_t command,
                                                                          std::uint8_t subCommand,
                                                                          BlockDirection direction,
                                                                          QByteArrayView data)
{
    if (!ReadyForBlocks(direction))
        return std::nullopt;
    const bool read = direction == BlockDirection::Read;
    BlockReply r;
    r.request = frame::BuildRequest(command, subCommand, m_deviceAddress, read ? frame::kKindOther : frame::kKindWrite,
                                    data);
    for (int logins = 0;;) {
        if (Exchange(r.request, r.head) == ExchangeResult::OpenFailed) {
            ShowOpenFailure();
            return std::nullopt;
        }
        // A write's reply is complete with its head; a read fetches the rest over the open link.
        if (!read)
            CloseLink();
        // Only a read checks that the reply answers its request.
        const bool answered = r.head.size() >= frame::kHeaderSize
            && (!read
                || (std::uint8_t(r.head[frame::kCommandOffset]) == command
                    && std::uint8_t(r.head[frame::kSubCommandOffset]) == subCommand));
        if (!answered) {
            if (read)
                CloseLink();
            ShowBadReply();
            return std::nullopt;
        }
        r.status = StatusOf(r.head);
        if (r.status != frame::kStatusPasswordRequired)
            return r;
        if (read)
            CloseLink();
        if (!Login(m_storedPassword))
            return std::nullopt;
        if (++logins < kMaxLogins)
            continue;
        // The meter still wants a password after three logins: nothing was read or written.
        if (read)
            ShowReadStatus(r.status);
        else
            ShowWriteStatus(r.status);
        return std::nullopt;
    }
}

bool CProcessCommand::ReadBlock(std::uint8_t command, std::uint8_t subCommand, std::uint8_t* destination,
                                std::uint16_t* length, const std::uint8_t* request, std::uint16_t requestLength)
{
    if (!m_link || !destination || !length || *length == 0)
        return false;
    const std::uint16_t requested = *length;
    const QByteArrayView requestData(reinterpret_cast<const char*>(request), request ? requestLength : 0);
    std::optional<BlockReply> r = BlockExchange(command, subCommand, BlockDirection::Read, requestData);
    if (!r)
        return false;
    QByteArray& reply = r->head;
    const int status = r->status;
    switch (status) {
    case frame::kStatusOk: {
        // The rest of the reply goes right behind what has arrived so far; the buffer
        // starts zeroed so a reply that ends early never delivers leftover bytes.
        const int total0 = int(reply.size());
        reply.resize(total0 + requested, '\0');
        const std::uint32_t more = m_link->Read(reinterpret_cast<std::uint8_t*>(reply.data()) + total0, requested);
        const int total = total0 + int(std::min<std::uint32_t>(more, requested));
        if (m_observer)
            NoteReply(r->request, reply.left(total), frame::kReplyHeadSize + requested);
        CloseLink();
        *length = std::uint16_t(total - (frame::kHeaderSize - 1));
        const int available = total - frame::kHeaderSize;
        const int copied = std::min<int>(requested, available);
        std::memset(destination, 0, requested);
        if (copied > 0)
            std::memcpy(destination, reply.constData() + frame::kHeaderSize, size_t(copied));
        return true;
    }
    case frame::kStatusRefused:
    case frame::kStatusRefusedToo:
        CloseLink();
        return false;
    case frame::kStatusBusy:
        CloseLink();
        m_prompt.PlainNotice(msg::kBusy);
        return false;
    default:
        CloseLink();
        ShowReadStatus(status);
        return false;
    }
}

bool CProcessCommand::WriteBlock(std::uint8_t command, std::uint8_t subCommand, const std::uint8_t* data,
                                 std::uint16_t length, std::uint8_t* status)
{
    if (!m_link || !data || length == 0)
        return false;
    const QByteArrayView payload(reinterpret_cast<const char*>(data), length);
    const std::optional<BlockReply> r = BlockExchange(command, subCommand, BlockDirection::Write, payload);
    if (!r)
        return false;
    const int replyStatus = r->status;
    switch (replyStatus) {
    case frame::kStatusOk:
        if (status)
            *status = 0;
        return true;
    case frame::kStatusRefused:
    case frame::kStatusRefusedToo:
        if (status)
            *status = 2;
        return true;
    case frame::kStatusBusy:
        m_prompt.PlainNotice(msg::kBusy);
        return false;
    case frame::kStatusNotAllWritten:
        return m_prompt.AskOkCancel(msg::kNotAllWrittenContinue, QuestionIcon::Error);
    case frame::kStatusNotStopped:
        if (status)
            *status = 18;
        return true;
    default:
        ShowWriteStatus(replyStatus);
        return false;
    }
}

bool CProcessCommand::TestLink()
{
    if (!m_link)
        return false;
    const QByteArray request = frame::BuildRequest(frame::kCmdLinkTest, 0x00, m_deviceAddress, frame::kKindOther);
    const char sent = request.back();
    QByteArray reply;
    if (Exchange(request, reply) == ExchangeResult::OpenFailed) {
        m_prompt.Error(msg::kTestLinkOpenFailure);
        return false;
    }
    CloseLink();
    if (reply.size() < frame::kReplyHeadSize) {
        ShowBadReply();
        return false;
    }
    if (reply[frame::kHeaderSize] != sent) {
        m_prompt.Error(msg::kRateErrors);
        return false;
    }
    return true;
}

std::optional<int> CProcessCommand::PasswordExchange(const QByteArray& request)
{
    QByteArray reply;
    if (Exchange(request, reply) == ExchangeResult::OpenFailed) {
        ShowOpenFailure();
        return std::nullopt;
    }
    if (reply.size() < frame::kReplyHeadSize) {
        m_prompt.Notice(msg::kLoginChannelFailure);
        CloseLink();
        return std::nullopt;
    }
    // The link stays open: the caller closes it after its pause, question or notice.
    return StatusOf(reply);
}

bool CProcessCommand::Login(const QByteArray& password)
{
    if (!m_link)
        return false;
    for (int attempt = 0;; ++attempt) {
        QByteArray toSend;
        int level = 1;
        if (password.isEmpty()) {
            const std::optional<Credentials> typed = m_prompt.Authenticate();
            if (!typed)
                return false;
            m_storedPassword.clear();
            toSend = typed->password;
            level = typed->level == 2 ? 2 : 1;
        } else {
            toSend = password;
            level = m_accessLevel == 2 ? 2 : 1;
        }
        // The frame has room for ten characters; a longer password is refused rather than
        // cut, so the meter never sees a password the user did not type.
        if (toSend.size() > kMaxPasswordLength) {
            m_prompt.Notice(msg::kPasswordTooLong);
            return false;
        }
        QByteArray data = toSend;
        data.append('\0');
        const QByteArray request = frame::BuildRequest(
            frame::kCmdPassword, level == 1 ? frame::kSubLoginLevel1 : frame::kSubLoginLevel2, m_deviceAddress,
            frame::kKindOther, data);
        const std::optional<int> status = PasswordExchange(request);
        if (!status)
            return false;
        if (*status == frame::kStatusWrongPassword) {
            if (attempt == kMaxLogins - 1) {
                m_pause(kWrongPasswordPauseMs);
                CloseLink();
                return false;
            }
            if (!m_prompt.AskYesNo(msg::kLoginWrongPassword)) {
                CloseLink();
                return false;
            }
            continue;  // the next exchange closes the link first
        }
        if (*status == frame::kStatusOk) {
            m_accessLevel = std::uint8_t(level);
            m_storedPassword = toSend;
        }
        CloseLink();
        return true;
    }
}

bool CProcessCommand::ChangePassword(int levelIndex, const QByteArray& oldPassword, const QByteArray& newPassword)
{
    if (!m_link)
        return false;
    if (m_deviceAddress == 0) {
        ShowAddressNotice();
        return false;
    }
    m_accessLevel = std::uint8_t(levelIndex + 1);
    if (!oldPassword.isEmpty() && !Login(oldPassword))
        return false;
    if (newPassword.size() > kMaxPasswordLength) {
        m_prompt.Notice(msg::kPasswordTooLong);
        return false;
    }
    QByteArray data = newPassword;
    data.append('\0');
    const QByteArray request = frame::BuildRequest(
        frame::kCmdPassword, levelIndex == 0 ? frame::kSubNewPasswordLevel1 : frame::kSubNewPasswordLevel2,
        m_deviceAddress, frame::kKindOther, data);
    for (int attempt = 0;;) {
        const std::optional<int> status = PasswordExchange(request);
        if (!status)
            return false;
        if (*status != frame::kStatusOk) {
            if (!m_prompt.AskYesNo(msg::kChangeWrongPassword)) {
                CloseLink();
                return false;
            }
            if (++attempt < kMaxLogins)
                continue;  // the same frame again; the exchange closes the link first
            // Three refusals: the meter never took the new password.
            CloseLink();
            return false;
        }
        m_accessLevel = std::uint8_t(levelIndex + 1);
        m_prompt.Notice(msg::PasswordChanged(levelIndex + 1));
        m_storedPassword = newPassword;
        CloseLink();
        return true;
    }
}

bool CProcessCommand::ReadBlockInto(std::uint8_t command, std::uint8_t subCommand, int requested, QByteArray& block,
                                    int* reported)
{
    block = QByteArray(requested, '\0');
    std::uint16_t length = std::uint16_t(requested);
    if (!ReadBlock(command, subCommand, reinterpret_cast<std::uint8_t*>(block.data()), &length))
        return false;
    if (reported)
        *reported = length;
    return true;
}

bool CProcessCommand::ReadWholeBlock(std::uint8_t command, std::uint8_t subCommand, QByteArray& block,
                                     ShortReadBox box)
{
    int reported = 0;
    if (!ReadBlockInto(command, subCommand, int(block.size()), block, &reported))
        return false;
    if (reported < block.size()) {
        if (box == ShortReadBox::Warning)
            m_prompt.Warning(msg::kReadFailure);
        else
            m_prompt.Notice(msg::kReadFailure);
        return false;
    }
    return true;
}

bool CProcessCommand::ReadWholeBlock(const blocks::DeviceBlock& device, QByteArray& block, ShortReadBox box)
{
    block = QByteArray(device.length, '\0');
    return ReadWholeBlock(device.command, device.ReadSubCommand(), block, box);
}

bool CProcessCommand::ReadBlockInto(const blocks::DeviceBlock& device, QByteArray& block, int* reported)
{
    return ReadBlockInto(device.command, device.ReadSubCommand(), device.length, block, reported);
}

bool CProcessCommand::WriteBlock(const blocks::DeviceBlock& device, QByteArrayView data, std::uint8_t* status)
{
    return WriteBlock(device.command, device.WriteSubCommand(), reinterpret_cast<const std::uint8_t*>(data.data()),
                      std::uint16_t(data.size()), status);
}

bool CProcessCommand::Identify(DeviceIdentity* identity)
{
    namespace id = blocks::identity;
    QByteArray block;
    if (!ReadWholeBlock(blocks::kIdentity, block, ShortReadBox::Notice))
        return false;
    if (identity) {
        identity->version
            = block.first(id::kVersionSize) + " / " + block.sliced(id::kSecondVersionOffset, id::kVersionSize);
        identity->modelName = cp1251::Encode(u"Ворант-ПКЭ-") + identity->version.left(3);
        identity->serial = QByteArray::number(le::U16(QByteArrayView(block), id::kSerialOffset));
        identity->details = block.sliced(id::kDetailsOffset, id::kDetailsSize);
    }
    return true;
}
