/*
 * The shared archive sub-page built for ArchiveKind::Day, under a fixed object name.
 */
#include "ArchiveDay.h"

CArchiveDay::CArchiveDay(QWidget* parent)
    : CArchiveSubPage(ArchiveKind::Day, parent)
{
    setObjectName(QStringLiteral("CArchiveDay"));
}
