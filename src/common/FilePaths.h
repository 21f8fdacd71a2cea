#pragma once
// Which file a path really names: where a save through it lands, and whether two paths of one
// command are the same file (so that writing one would destroy the other).
#include <QString>

// The file a save through path replaces: symbolic links followed to their last target (which
// need not exist yet), as an absolute path in its folder's canonical form. Empty when the
// links go round in a loop.
QString SaveTargetPath(const QString& path);

// True when a and b name one file: the same device and inode when both exist (hard links,
// symbolic links and different spellings included), the same save target when neither exists
// yet. A path that exists and one that does not are different files.
bool SameFile(const QString& a, const QString& b);
