#pragma once
// A verified write: after a page is written, the blocks the meter keeps as written are read
// back and compared byte for byte with what was sent, so "written" means "stored".
#include "ProcessCommand.h"

#include <QList>
#include <QString>

namespace msg {

// page: the page's caption; block: the catalogue's name of the block read back; code: its
// command and sub-command ("09/02"); offset and the two bytes: the first difference.
inline QString WriteNotConfirmed(const QString& page, const QString& block, const QString& code, int offset,
                                 int written, int stored)
{
    return QStringLiteral("Запись не подтверждена: страница '%1', блок '%2' (%3): прибор хранит не то, что записано "
                          "(байт %4: записано 0x%5, в приборе 0x%6).")
        .arg(page, block, code)
        .arg(offset)
        .arg(written, 2, 16, QLatin1Char('0'))
        .arg(stored, 2, 16, QLatin1Char('0'));
}

inline QString WriteNotReadBack(const QString& page, const QString& block, const QString& code)
{
    return QStringLiteral("Запись не подтверждена: страница '%1', блок '%2' (%3) не удалось считать для проверки.")
        .arg(page, block, code);
}

} // namespace msg

// Reads back each block the meter keeps of those written (once per block, in the order
// they were first written; a later write of the same bytes counts) and compares what was
// sent with what it holds. False once the user has been told: a read-back that failed or a
// difference, naming the page and the block.
bool VerifyWrittenBlocks(CProcessCommand& engine, const QList<WrittenBlock>& written, const QString& pageCaption);
