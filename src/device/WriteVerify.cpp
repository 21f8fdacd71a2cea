#include "WriteVerify.h"

#include "DeviceBlocks.h"
#include "FrameTrace.h"
#include "common/LittleEndian.h"
#include "common/UserPrompt.h"

#include <QScopeGuard>

#include <algorithm>
#include <vector>

namespace {

// One block to read back: what the writes put into it, byte by byte.
struct Expected {
    const blocks::DeviceBlock* block = nullptr;
    QByteArray bytes;
    QList<bool> sent;  // which bytes a write carried
};

} // namespace

bool VerifyWrittenBlocks(CProcessCommand& engine, const QList<WrittenBlock>& written, const QString& pageCaption)
{
    std::vector<Expected> expected;
    for (const WrittenBlock& w : written) {
        const std::optional<blocks::ReadBack> back = blocks::ReadBackOf(w.command, w.subCommand);
        if (!back)
            continue;
        auto it = std::find_if(expected.begin(), expected.end(),
                               [&](const Expected& e) { return e.block == back->block; });
        if (it == expected.end()) {
            expected.push_back(Expected{back->block, QByteArray(back->block->length, '\0'),
                                        QList<bool>(back->block->length, false)});
            it = expected.end() - 1;
        }
        for (qsizetype i = 0; i < w.data.size() && back->offset + i < it->bytes.size(); ++i) {
            it->bytes[back->offset + i] = w.data[i];
            it->sent[back->offset + i] = true;
        }
    }

    // A page that gave the meter a new network address reads back from that address: the
    // meter no longer answers the old one.
    const std::uint16_t address = engine.DeviceAddress();
    for (const WrittenBlock& w : written) {
        if (w.command == blocks::kNetworkAddress.command && w.subCommand == blocks::kNetworkAddress.WriteSubCommand()
            && w.data.size() == blocks::kNetworkAddress.length && le::U16(QByteArrayView(w.data), 0) != 0)
            engine.SetDeviceAddress(le::U16(QByteArrayView(w.data), 0));
    }
    const auto restore = qScopeGuard([&engine, address] { engine.SetDeviceAddress(address); });

    for (const Expected& e : expected) {
        const QString name = QString::fromUtf16(e.block->description);
        const QString code = frametrace::CommandCode(e.block->command, e.block->ReadSubCommand());
        QByteArray stored;
        int reported = 0;
        // Every data byte must have come: a complete reply reports its length plus two.
        if (!engine.ReadBlockInto(*e.block, stored, &reported) || reported < e.block->length + 1) {
            engine.Prompt().Error(msg::WriteNotReadBack(pageCaption, name, code));
            return false;
        }
        for (qsizetype i = 0; i < e.bytes.size(); ++i) {
            if (e.sent[i] && stored[i] != e.bytes[i]) {
                engine.Prompt().Error(msg::WriteNotConfirmed(pageCaption, name, code, int(i),
                                                             std::uint8_t(e.bytes[i]), std::uint8_t(stored[i])));
                return false;
            }
        }
    }
    return true;
}
