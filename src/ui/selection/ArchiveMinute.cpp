/*
 * Mode is cast straight to ArchiveKind, so each Mode value must equal its kind's value.
 */
#include "ArchiveMinute.h"

CArchiveMinute::CArchiveMinute(Mode mode, QWidget* parent)
    : CArchiveSubPage(static_cast<ArchiveKind>(mode), parent)
{
    setObjectName(QStringLiteral("CArchiveMinute%1").arg(int(mode)));
}
