#pragma once
// The protocol engine: every exchange with a meter (blocks, identification, logins,
// password changes, link test) is one request frame and one reply frame through here.
// Synchronous: each operation opens the link, sends, waits 100 ms, reads and closes.
// A reply that is not sound (its checksum does not match, it ends before the data its
// header announces, or it answers another command) is not used: the same request goes out
// again, up to the retry count, before the user is told. A meter that says nothing at all
// is not asked again.
#include "FrameObserver.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <optional>
#include <utility>

class CSerial;
class UserPrompt;
namespace blocks {
struct DeviceBlock;
}

// What identification returns.
struct DeviceIdentity {
    QByteArray version;    // "1.7.0 / 2.1.3" (cp1251)
    QByteArray modelName;  // "Ворант-ПКЭ-1.7" (cp1251)
    QByteArray serial;     // "12345"
    QByteArray details;    // the 31 raw detail bytes
};

// What the meter answered last: the request's command and sub-command and the reply's status.
struct ReplyStatus {
    std::uint8_t command = 0;
    std::uint8_t subCommand = 0;
    int status = 0;
};

// A block write the meter accepted, kept for the read-back of a verified write.
struct WrittenBlock {
    std::uint8_t command = 0;
    std::uint8_t subCommand = 0;
    QByteArray data;
};

class CProcessCommand {
public:
    explicit CProcessCommand(UserPrompt& prompt);

    void SetPortName(const QString& name) { m_portName = name; }
    void SetLinkParameter(std::uint32_t value) { m_linkParameter = value; }
    void SetDeviceAddress(std::uint16_t address) { m_deviceAddress = address; }
    void SetTransport(CSerial* link) { m_link = link; }

    // In: *length = data bytes expected. On success *length bytes are copied to destination
    // and *length becomes the number of bytes received minus 23 (data received plus two),
    // so a caller sees a short reply as a smaller length.
    bool ReadBlock(std::uint8_t command, std::uint8_t subCommand, std::uint8_t* destination,
                   std::uint16_t* length, const std::uint8_t* request = nullptr,
                   std::uint16_t requestLength = 0);
    // On success *status receives 0 (accepted), 2 (meter status 2 or 3) or 18.
    bool WriteBlock(std::uint8_t command, std::uint8_t subCommand, const std::uint8_t* data,
                    std::uint16_t length, std::uint8_t* status = nullptr);
    // How a page shows a reply shorter than its block: the same text "Сбой в процессе чтения
    // данных", in the box the page has always used for it.
    enum class ShortReadBox { Warning, Notice };
    // Reads block.size() data bytes into block; a short reply is reported in the page's box
    // and fails, so it never reaches the model.
    bool ReadWholeBlock(std::uint8_t command, std::uint8_t subCommand, QByteArray& block, ShortReadBox box);
    // Reads up to requested data bytes into block (resized and zeroed first); *reported gets
    // ReadBlock's length. For the blocks whose completeness test is not "every byte came".
    bool ReadBlockInto(std::uint8_t command, std::uint8_t subCommand, int requested, QByteArray& block,
                       int* reported = nullptr);
    // The same for a block of the catalogue: its read sub-command and whole length, and for a
    // write its write sub-command.
    bool ReadWholeBlock(const blocks::DeviceBlock& device, QByteArray& block, ShortReadBox box);
    bool ReadBlockInto(const blocks::DeviceBlock& device, QByteArray& block, int* reported = nullptr);
    bool WriteBlock(const blocks::DeviceBlock& device, QByteArrayView data, std::uint8_t* status = nullptr);
    bool TestLink();
    // Empty password: asks the user (level and password) through the authentication dialog.
    bool Login(const QByteArray& password);
    // levelIndex 0: first level, 1: second level.
    bool ChangePassword(int levelIndex, const QByteArray& oldPassword, const QByteArray& newPassword);
    bool Identify(DeviceIdentity* identity);

    // How often a request goes out again after a reply that was not sound (0..5).
    static constexpr int kDefaultRetries = 2;
    static constexpr int kMaxRetries = 5;
    void SetRetries(int retries) { m_retries = std::clamp(retries, 0, kMaxRetries); }
    int Retries() const { return m_retries; }
    // Off: a reply's checksum is not looked at, and a reply is judged only as the protocol's
    // first program judged it (for a meter that does not compute its reply checksum).
    void SetReplyCheck(bool on) { m_replyCheck = on; }
    bool ReplyCheck() const { return m_replyCheck; }
    // Once a reply came garbled, the line is taken to be noisy until this is called (the
    // meter connection calls it for every command): each reply there must be confirmed by
    // a second copy, or by most of its copies agreeing, before it is used.
    void ForgetLineFaults() { m_noisyLine = false; }
    bool NoisyLine() const { return m_noisyLine; }
    // On: every block write the meter accepts is kept until TakeWrittenBlocks, so the
    // caller can read back what the meter stored.
    void SetWriteVerification(bool on) { m_verifyWrites = on; m_written.clear(); }
    bool WriteVerification() const { return m_verifyWrites; }
    QList<WrittenBlock> TakeWrittenBlocks() { return std::exchange(m_written, {}); }

    int AccessLevel() const { return m_accessLevel; }
    const QByteArray& StoredPassword() const { return m_storedPassword; }
    const QString& PortName() const { return m_portName; }
    std::uint32_t LinkParameter() const { return m_linkParameter; }
    std::uint16_t DeviceAddress() const { return m_deviceAddress; }
    CSerial* Transport() const { return m_link; }
    UserPrompt& Prompt() const { return m_prompt; }
    // The last exchange's reply status, nullopt when its reply ended before the status (or
    // nothing was exchanged yet). Some refusals are silent here by design (a read refused
    // with status 2 or 3); a caller that must report every failure reads the cause here.
    std::optional<ReplyStatus> LastStatus() const { return m_lastStatus; }

    // The pauses of the protocol (100 ms after each request, 3 s after the third wrong
    // password). Tests replace it to record the pauses instead of sleeping.
    void SetPauseFunction(std::function<void(int milliseconds)> pause) { m_pause = std::move(pause); }

    // Told of every frame sent and every reply received from now on, rejected replies and
    // resends included; null detaches.
    void SetFrameObserver(FrameObserver* observer) { m_observer = observer; }
    FrameObserver* Observer() const { return m_observer; }

private:
    enum class ExchangeResult { Ok, OpenFailed };
    enum class BlockDirection { Read, Write };
    // What a reply must look like to be used.
    struct ReplyForm {
        enum class Kind { BlockRead, BlockWrite, LinkTest, Password };
        Kind kind = Kind::BlockRead;
        int requested = 0;  // a block read: the data bytes asked for
    };
    // What was wrong with the last reply of a checked exchange.
    enum class ReplyFault {
        None,
        Silent,      // nothing came at all
        Incomplete,  // it ended before its header, or before the data its header announces
        Echo,        // it answers another command or sub-command
        Checksum,    // its checksum does not match its bytes
        Unconfirmed, // sound, but on a line that garbled replies before, and no copy agreed
    };
    // What every block exchange checks first: an address to send to, a login when none was
    // made yet and, for a write, the second level. False once the user has been told.
    bool ReadyForBlocks(BlockDirection direction);
    struct BlockReply {
        QByteArray request;
        QByteArray reply;  // a read's data included
        int status = 0;
    };
    // One block request and its sound reply, after ReadyForBlocks; requested: a read's data
    // bytes. A reply with status 15 logs in with the stored password and sends the request
    // again, three logins at the most. nullopt once the user has been told (or a login was
    // refused). The link is closed.
    std::optional<BlockReply> BlockExchange(std::uint8_t command, std::uint8_t subCommand, BlockDirection direction,
                                            QByteArrayView data, int requested);
    // Why the link would not open, as the link tells it (empty when it does not know).
    QString OpenFailureReason() const;
    // Closes the link if open, opens it, clears the queues, writes the request, pauses,
    // reads the 25-byte head into reply. The link stays open (the caller closes it).
    ExchangeResult Exchange(const QByteArray& request, QByteArray& reply, int resend);
    // Exchange, then the rest of the reply the form expects (a read's data), then the
    // reply's test; a reply that fails it (but not silence) sends the request again, up to
    // the retry count. reply holds the last reply and *fault what was wrong with it. The
    // link stays open (the caller closes it); OpenFailed when it would not open.
    ExchangeResult CheckedExchange(const QByteArray& request, const ReplyForm& form, QByteArray& reply,
                                   ReplyFault* fault);
    // Returns how many bytes it waited for (0: the reply was complete with its head).
    // Nothing more is read behind a reply to another command.
    int ReadRestOfReply(const QByteArray& request, const ReplyForm& form, QByteArray& reply);
    ReplyFault JudgeReply(const QByteArray& request, const ReplyForm& form, const QByteArray& reply) const;
    // The message of a reply that stayed unusable through every try.
    void ShowReplyFault(ReplyFault fault);
    void ShowOpenFailure();
    void ShowBadReply();
    void ShowReadStatus(int status);
    void ShowWriteStatus(int status);
    void ShowAddressNotice();
    void CloseLink();
    // A login or password-change frame: the reply status with the link still open (the
    // caller closes it after its pause, question or notice), or nullopt once the
    // open-failure or channel message has been shown and the link closed.
    // A login or new-password frame for the password, or nullopt (with the notice) when the
    // password does not fit the frame.
    std::optional<QByteArray> PasswordRequest(std::uint8_t subCommand, const QByteArray& password);
    std::optional<int> PasswordExchange(const QByteArray& request);
    // The observer hooks. A reply is told once the exchange is over (the link closed or the
    // next exchange begun), so the two reads of a block reply make one frame.
    void NoteSent(const QByteArray& request, std::uint32_t written, int resend);
    void NoteReply(const QByteArray& request, const QByteArray& reply, int awaited);
    void TellReply();

    UserPrompt& m_prompt;
    std::uint8_t m_accessLevel = 0;
    CSerial* m_link = nullptr;
    QByteArray m_storedPassword;
    QString m_portName;
    std::uint32_t m_linkParameter = 0;
    std::uint16_t m_deviceAddress = 0;
    std::function<void(int)> m_pause;
    std::optional<ReplyStatus> m_lastStatus;
    FrameObserver* m_observer = nullptr;
    FrameEvent m_reply;
    bool m_replyPending = false;
    int m_retries = kDefaultRetries;
    bool m_replyCheck = true;
    bool m_noisyLine = false;
    bool m_verifyWrites = false;
    QList<WrittenBlock> m_written;
};
