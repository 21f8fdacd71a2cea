/*
 * Drives the meter protocol over one CSerial link. Each exchange reopens the link, sends a frame,
 * pauses and reads the reply head. ReadRestOfReply then reads any data behind the head, JudgeReply
 * classifies the result, and CheckedExchange resends and votes on copies. BlockExchange adds the
 * address and login checks and logs in again on "password required". ReadBlock, WriteBlock,
 * TestLink and the password methods turn statuses into prompts. A received frame is held in
 * m_reply until the next exchange or CloseLink, so an observer sees each reply once with all its
 * bytes.
 */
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
// Bounds the password attempts in Login and ChangePassword and the logins a single block exchange
// may trigger.
constexpr int kMaxLogins = 3;
constexpr int kMaxPasswordLength = 10;

// The status of a reply of at least a header's length.
int StatusOf(const QByteArray& reply)
{
    // ParseHeader's result is ignored: callers pass only replies JudgeReply accepted, which are at
    // least a header long.
    frame::Header header;
    frame::ParseHeader(reply, &header);
    return header.status;
}

} // namespace

// Pauses go through m_pause, which by default blocks the calling thread with QThread::msleep.
CProcessCommand::CProcessCommand(UserPrompt& prompt)
    : m_prompt(prompt)
    , m_pause([](int ms) { QThread::msleep(static_cast<unsigned long>(ms)); })
{
}

QString CProcessCommand::OpenFailureReason() const { return m_link ? m_link->OpenFailureReason() : QString(); }

void CProcessCommand::ShowOpenFailure() { m_prompt.Error(msg::OpenFailure(m_portName, OpenFailureReason())); }
void CProcessCommand::ShowBadReply() { m_prompt.Error(msg::kBadReply); }
void CProcessCommand::ShowReadStatus(int status) { m_prompt.Error(msg::ReadStatus(status)); }
void CProcessCommand::ShowWriteStatus(int status) { m_prompt.Error(msg::WriteStatus(status)); }
void CProcessCommand::ShowAddressNotice() { m_prompt.PlainNotice(msg::kAddressRange); }

// Closing also hands the held reply to the observer, so the logged reply includes whatever
// ReadRestOfReply added.
void CProcessCommand::CloseLink()
{
    if (m_link)
        m_link->Close();
    if (m_replyPending)
        TellReply();
}

void CProcessCommand::NoteSent(const QByteArray& request, std::uint32_t written, int resend)
{
    FrameEvent sent;
    sent.direction = FrameEvent::Direction::Sent;
    sent.time = std::chrono::steady_clock::now();
    // Only the bytes the link reports written are logged, so a short write shows as a shorter TX
    // frame.
    sent.bytes = request.left(int(std::min<std::uint32_t>(written, std::uint32_t(request.size()))));
    sent.resend = resend;
    m_observer->OnFrame(sent);
}

// Replaces the held reply without telling the observer. CheckedExchange calls this again after
// reading the rest, and only the last version is reported.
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

CProcessCommand::ExchangeResult CProcessCommand::Exchange(const QByteArray& request, QByteArray& reply, int resend)
{
    // A reply still held from the previous exchange is reported before the next request goes out,
    // which keeps TX and RX lines in order.
    if (m_replyPending)
        TellReply();
    // Each exchange reopens the link with the current port name and link value. It then clears
    // both queues, so no stale byte is read as part of this reply.
    if (m_link->IsOpen())
        m_link->Close();
    // Cleared up front so a failed exchange leaves no status from an earlier one.
    m_lastStatus.reset();
    if (!m_link->Open(m_portName, m_linkParameter))
        return ExchangeResult::OpenFailed;
    m_link->ClearTransmitQueue();
    m_link->ClearReceiveQueue();
    const std::uint32_t written
        = m_link->Write(reinterpret_cast<const std::uint8_t*>(request.constData()), std::uint32_t(request.size()));
    if (m_observer)
        NoteSent(request, written, resend);
    m_pause(kReplyPauseMs);
    // Only the reply head is read here. A missing or partial reply just ends up shorter, down to
    // empty, and Exchange still returns Ok, leaving the judgement to the caller.
    reply = QByteArray(frame::kReplyHeadSize, '\0');
    const std::uint32_t got = m_link->Read(reinterpret_cast<std::uint8_t*>(reply.data()), frame::kReplyHeadSize);
    reply.truncate(int(std::min<std::uint32_t>(got, frame::kReplyHeadSize)));
    if (m_observer)
        NoteReply(request, reply, frame::kReplyHeadSize);
    return ExchangeResult::Ok;
}

namespace {

// Compares the command and sub-command bytes. Both frames must reach past those offsets, which
// callers ensure by checking the header length first.
bool AnswersRequest(const QByteArray& request, const QByteArray& reply)
{
    return reply[frame::kCommandOffset] == request[frame::kCommandOffset]
        && reply[frame::kSubCommandOffset] == request[frame::kSubCommandOffset];
}

} // namespace

// Returns how many bytes it asked for, not how many came, and 0 when nothing more was read. A
// reply shorter than a header, or one echoing another command, gets nothing more. Example: a link
// test whose header announces 1 byte reads one more. A write reply whose header announces 5 reads
// none, because its limit is 0.
int CProcessCommand::ReadRestOfReply(const QByteArray& request, const ReplyForm& form, QByteArray& reply)
{
    if (reply.size() < frame::kHeaderSize || !AnswersRequest(request, reply))
        return 0;
    frame::Header header;
    frame::ParseHeader(reply, &header);
    int more = 0;
    if (form.kind == ReplyForm::Kind::BlockRead && header.status == frame::kStatusOk) {
        // A read's data come behind the head: as many as were asked for, whatever the
        // header says (the link then waits for no byte that is not due).
        more = form.requested;
    } else if (m_replyCheck && reply.size() == frame::kReplyHeadSize) {
        // Any other reply is complete with its head, the link test's (one data byte) but for
        // its checksum. A header announcing more than the request can bring back is judged
        // as it stands.
        const int most = form.kind == ReplyForm::Kind::BlockRead ? form.requested
            : form.kind == ReplyForm::Kind::LinkTest            ? 1
                                                                : 0;
        if (header.length <= most)
            more = header.length;
    }
    if (more <= 0)
        return 0;
    const int head = int(reply.size());
    reply.resize(head + more, '\0');
    const std::uint32_t got = m_link->Read(reinterpret_cast<std::uint8_t*>(reply.data()) + head, std::uint32_t(more));
    // Bytes that never arrive are cut off, so the reply's size shows exactly what came.
    reply.truncate(head + int(std::min<std::uint32_t>(got, std::uint32_t(more))));
    return more;
}

CProcessCommand::ReplyFault CProcessCommand::JudgeReply(const QByteArray& request, const ReplyForm& form,
                                                        const QByteArray& reply) const
{
    using Kind = ReplyForm::Kind;
    // The order matters: silence first, then too short for a header, then the echo, and only then
    // the checksum, so each reply gets its most basic fault.
    if (reply.isEmpty())
        return ReplyFault::Silent;
    if (reply.size() < frame::kHeaderSize)
        return ReplyFault::Incomplete;
    // Without the check a reply is judged as the protocol's first program judged it: a read
    // by its echo, the link test and the logins by a whole head.
    if (!m_replyCheck) {
        if (form.kind == Kind::BlockRead && !AnswersRequest(request, reply))
            return ReplyFault::Echo;
        if ((form.kind == Kind::LinkTest || form.kind == Kind::Password) && reply.size() < frame::kReplyHeadSize)
            return ReplyFault::Incomplete;
        return ReplyFault::None;
    }
    if (!AnswersRequest(request, reply))
        return ReplyFault::Echo;
    switch (frame::CheckChecksum(reply)) {
    case frame::ChecksumState::Missing:
        return ReplyFault::Incomplete;
    case frame::ChecksumState::Mismatch:
        return ReplyFault::Checksum;
    case frame::ChecksumState::Match:
        break;
    }
    return ReplyFault::None;
}

CProcessCommand::ExchangeResult CProcessCommand::CheckedExchange(const QByteArray& request, const ReplyForm& form,
                                                                 QByteArray& reply, ReplyFault* fault)
{
    // On a line that has already garbled a reply, one sound-looking reply is not enough: a
    // burst of errors can leave the 8-bit checksum matching. There a reply counts once a
    // second copy agrees with it, or once most copies agree byte for byte on a sound frame
    // (which also mends scattered errors). A clean line never pays for this.
    const bool trusted = !m_noisyLine || !m_replyCheck;
    QList<QByteArray> copies;  // the whole replies so far, sound or garbled
    // Up to m_retries + 1 tries: with m_retries 2 the request goes out with resend 0, 1 and 2.
    for (int resend = 0;; ++resend) {
        if (Exchange(request, reply, resend) == ExchangeResult::OpenFailed)
            return ExchangeResult::OpenFailed;
        const int more = ReadRestOfReply(request, form, reply);
        // The held reply is replaced by the whole frame, with the awaited count raised to head
        // plus data.
        if (m_observer && more > 0)
            NoteReply(request, reply, frame::kReplyHeadSize + more);
        *fault = JudgeReply(request, form, reply);
        if (m_replyCheck && (*fault == ReplyFault::None || *fault == ReplyFault::Checksum)) {
            if (*fault == ReplyFault::Checksum)
                m_noisyLine = true;
            // Only copies of the latest reply's length take part in the vote; a copy of another
            // length never does.
            QList<QByteArray> sameSize;
            copies.append(reply);
            for (const QByteArray& c : std::as_const(copies)) {
                if (c.size() == reply.size())
                    sameSize.append(c);
            }
            const std::optional<QByteArray> voted = frame::MajorityVote(sameSize);
            // With no retries at all, a lone sound reply is accepted even on a noisy line, since
            // no second try could confirm it.
            const bool lastTry = resend >= m_retries;
            // A voted frame is used only if it is itself sound. It then replaces the latest reply,
            // which may have had a checksum fault.
            if (voted && JudgeReply(request, form, *voted) == ReplyFault::None) {
                reply = *voted;
                *fault = ReplyFault::None;
            } else if (*fault == ReplyFault::None && !trusted && !(lastTry && m_retries == 0)) {
                // Sound but alone on a noisy line: ask again for a copy to agree with.
                *fault = ReplyFault::Unconfirmed;
            }
        } else if (*fault != ReplyFault::None && *fault != ReplyFault::Silent) {
            // Echo and incomplete replies also mark the line noisy. Silence does not, since it
            // points to an absent meter rather than a garbled line.
            m_noisyLine = true;
        }
        if (*fault == ReplyFault::None) {
            // The request's command pair and reply status are recorded only on acceptance;
            // Exchange cleared them at the start of each try.
            m_lastStatus = ReplyStatus{std::uint8_t(request[frame::kCommandOffset]),
                                       std::uint8_t(request[frame::kSubCommandOffset]), StatusOf(reply)};
            return ExchangeResult::Ok;
        }
        // Silence is an absent meter: asking again only makes the user wait longer.
        if (*fault == ReplyFault::Silent || resend >= m_retries)
            return ExchangeResult::Ok;
        // Closing between tries also reports the rejected reply to the observer before the
        // resend's TX line.
        CloseLink();
    }
}

void CProcessCommand::ShowReplyFault(ReplyFault fault)
{
    // A checksum that never matched (or replies that never agreed) is a noisy line; anything
    // else, no meter that answers.
    if (fault == ReplyFault::Checksum || fault == ReplyFault::Unconfirmed)
        m_prompt.Error(msg::kRateErrors);
    else
        ShowBadReply();
}

bool CProcessCommand::ReadyForBlocks(BlockDirection direction)
{
    // MeterConnection::Apply sets address 0 for an out-of-range address, and block exchanges
    // refuse it with a notice.
    if (m_deviceAddress == 0) {
        ShowAddressNotice();
        return false;
    }
    // With no access level yet, a login comes first and the user types the password. A write below
    // the second level asks whether to log in again.
    if (m_accessLevel == 0 && !Login(QByteArray()))
        return false;
    if (direction == BlockDirection::Write && m_accessLevel != 2)
        return m_prompt.AskYesNo(msg::kNeedSecondLevel) && Login(QByteArray());
    return true;
}

std::optional<CProcessCommand::BlockReply> CProcessCommand::BlockExchange(std::uint8_t command,
                                                                          std::uint8_t subCommand,
                                                                          BlockDirection direction,
                                                                          QByteArrayView data, int requested)
{
    if (!ReadyForBlocks(direction))
        return std::nullopt;
    const bool read = direction == BlockDirection::Read;
    BlockReply r;
    // Reads go out with the other kind byte and their optional request data. Writes go out with
    // the write kind and their payload.
    r.request = frame::BuildRequest(command, subCommand, m_deviceAddress, read ? frame::kKindOther : frame::kKindWrite,
                                    data);
    const ReplyForm form{read ? ReplyForm::Kind::BlockRead : ReplyForm::Kind::BlockWrite, requested};
    // A "password required" status triggers a login with the stored password, and an empty stored
    // password makes Login ask the user. The same request then goes out again. After the third
    // such login the status is reported instead: three exchanges, three logins, nothing done.
    for (int logins = 0;;) {
        ReplyFault fault = ReplyFault::None;
        if (CheckedExchange(r.request, form, r.reply, &fault) == ExchangeResult::OpenFailed) {
            ShowOpenFailure();
            return std::nullopt;
        }
        // The link is closed before any prompt or login, and closing also reports the held reply.
        CloseLink();
        if (fault != ReplyFault::None) {
            ShowReplyFault(fault);
            return std::nullopt;
        }
        r.status = StatusOf(r.reply);
        if (r.status != frame::kStatusPasswordRequired)
            return r;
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
    // length is both input and output: the data length wanted on entry, the length the meter sent
    // on return.
    if (!m_link || !destination || !length || *length == 0)
        return false;
    const std::uint16_t requested = *length;
    // A null request pointer gives empty request data whatever requestLength says.
    const QByteArrayView requestData(reinterpret_cast<const char*>(request), request ? requestLength : 0);
    const std::optional<BlockReply> r = BlockExchange(command, subCommand, BlockDirection::Read, requestData, requested);
    if (!r)
        return false;
    switch (r->status) {
    case frame::kStatusOk: {
        // The length counts every byte received behind the 23rd; the destination gets the
        // data that came and zeros for any that did not, never leftover bytes.
        const int total = int(r->reply.size());
        *length = std::uint16_t(total - (frame::kHeaderSize - 1));
        // Example: requested 10 and a reply of 34 bytes give *length 34 - 23 = 11 and copied
        // min(10, 10) = 10. A reply of only the 24-byte header gives length 1 and an all-zero
        // destination.
        const int copied = std::min<int>(requested, total - frame::kHeaderSize);
        std::memset(destination, 0, requested);
        if (copied > 0)
            std::memcpy(destination, r->reply.constData() + frame::kHeaderSize, size_t(copied));
        return true;
    }
    // A refusal fails the read without a message.
    case frame::kStatusRefused:
    case frame::kStatusRefusedToo:
        return false;
    case frame::kStatusBusy:
        m_prompt.PlainNotice(msg::kBusy);
        return false;
    default:
        ShowReadStatus(r->status);
        return false;
    }
}

bool CProcessCommand::WriteBlock(std::uint8_t command, std::uint8_t subCommand, const std::uint8_t* data,
                                 std::uint16_t length, std::uint8_t* status)
{
    if (!m_link || !data || length == 0)
        return false;
    const QByteArrayView payload(reinterpret_cast<const char*>(data), length);
    const std::optional<BlockReply> r = BlockExchange(command, subCommand, BlockDirection::Write, payload, 0);
    if (!r)
        return false;
    // Refused and not-stopped statuses still return true, and only *status tells them apart: 0
    // accepted, 2 refused, 18 not stopped. WriteAccepted turns these into the user's error.
    // Without a status pointer, a refusal returns the same true as an accepted write.
    const int replyStatus = r->status;
    switch (replyStatus) {
    case frame::kStatusOk:
        if (status)
            *status = 0;
        // With write verification on, each accepted block is kept in m_written with its bytes, to
        // be read back and compared later.
        if (m_verifyWrites)
            m_written.append(WrittenBlock{command, subCommand, QByteArray(payload.data(), payload.size())});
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
        // The user decides here: OK continues as if written, cancel fails the write. *status is
        // left as it was.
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
    // The meter answers a link test with the request's checksum, its last byte, placed right
    // behind the header.
    const QByteArray request = frame::BuildRequest(frame::kCmdLinkTest, 0x00, m_deviceAddress, frame::kKindOther);
    const char sent = request.back();
    QByteArray reply;
    ReplyFault fault = ReplyFault::None;
    if (CheckedExchange(request, ReplyForm{ReplyForm::Kind::LinkTest, 0}, reply, &fault)
        == ExchangeResult::OpenFailed) {
        m_prompt.Error(msg::TestLinkOpenFailure(OpenFailureReason()));
        return false;
    }
    CloseLink();
    if (fault != ReplyFault::None) {
        ShowReplyFault(fault);
        return false;
    }
    // A sound reply that echoes another checksum: the meter heard the request wrong.
    if (reply[frame::kHeaderSize] != sent) {
        m_prompt.Error(msg::kRateErrors);
        return false;
    }
    return true;
}

std::optional<QByteArray> CProcessCommand::PasswordRequest(std::uint8_t subCommand, const QByteArray& password)
{
    // The frame has room for ten characters; a longer password is refused rather than cut,
    // so the meter never sees a password the user did not type.
    if (password.size() > kMaxPasswordLength) {
        m_prompt.Notice(msg::kPasswordTooLong);
        return std::nullopt;
    }
    QByteArray data = password;
    data.append('\0');
    return frame::BuildRequest(frame::kCmdPassword, subCommand, m_deviceAddress, frame::kKindOther, data);
}

std::optional<int> CProcessCommand::PasswordExchange(const QByteArray& request)
{
    QByteArray reply;
    ReplyFault fault = ReplyFault::None;
    // Any fault of the exchange reads as a channel failure during login, whatever its kind.
    if (CheckedExchange(request, ReplyForm{ReplyForm::Kind::Password, 0}, reply, &fault)
        == ExchangeResult::OpenFailed) {
        ShowOpenFailure();
        return std::nullopt;
    }
    if (fault != ReplyFault::None) {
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
    // Allows up to kMaxLogins attempts. An empty password means asking the user each time, which
    // also forgets the stored password. A given password is sent again unchanged, at the second
    // level only if that level was already reached.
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
        const std::optional<QByteArray> request
            = PasswordRequest(level == 1 ? frame::kSubLoginLevel1 : frame::kSubLoginLevel2, toSend);
        if (!request)
            return false;
        const std::optional<int> status = PasswordExchange(*request);
        if (!status)
            return false;
        // On the third wrong password the engine waits 3 s before failing; earlier ones ask
        // whether to try again.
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
        // Only status OK raises the level and stores the password. Any other status still ends in
        // true and leaves both as they were.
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
    // The level is set before the old-password login because Login picks the second-level
    // sub-command only when the level already is 2; levelIndex 1 therefore logs in at level 2.
    m_accessLevel = std::uint8_t(levelIndex + 1);
    // An empty old password skips the login and sends the change right away.
    if (!oldPassword.isEmpty() && !Login(oldPassword))
        return false;
    const std::optional<QByteArray> request = PasswordRequest(
        levelIndex == 0 ? frame::kSubNewPasswordLevel1 : frame::kSubNewPasswordLevel2, newPassword);
    if (!request)
        return false;
    for (int attempt = 0;;) {
        const std::optional<int> status = PasswordExchange(*request);
        if (!status)
            return false;
        // Any status but OK is a refusal. The same frame goes out at most three times, and each
        // retry happens only after the user agrees.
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
    // The block is zero-filled to the requested size, and ReadBlock also zeroes what did not
    // arrive, so a short read never leaves old bytes.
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
    // The block counts as whole when the reported length reaches its size. Otherwise the caller's
    // choice of box shows the read failure.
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
    // Sized from the block table, so the whole block's length is requested.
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
        // The two version fields are joined as "A / B". The model name adds the version's first
        // three characters to a CP1251 prefix. The serial is a little-endian 16-bit number written
        // as decimal text.
        identity->version
            = block.first(id::kVersionSize) + " / " + block.sliced(id::kSecondVersionOffset, id::kVersionSize);
        identity->modelName = cp1251::Encode(u"Ворант-ПКЭ-") + identity->version.left(3);
        identity->serial = QByteArray::number(le::U16(QByteArrayView(block), id::kSerialOffset));
        identity->details = block.sliced(id::kDetailsOffset, id::kDetailsSize);
    }
    return true;
}
