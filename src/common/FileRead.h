#pragma once
// Reading a whole input file with a bound. A configuration, a rules text, a control code and
// a term dictionary are small; a path that names something endless (/dev/zero) or huge must
// be refused at once, not read until the memory runs out.
#include <QByteArray>
#include <QString>

// 1 MiB: a configuration is about 3 KB, a control code 512 bytes, the dictionary 20 KB.
inline constexpr qint64 kMaxInputFileSize = 1024 * 1024;

struct FileRead {
    enum Outcome { Read, CannotOpen, TooLarge, ReadFailed };
    Outcome outcome = CannotOpen;
    QByteArray bytes;  // everything, when Read
    QString error;     // the system's reason, for CannotOpen and ReadFailed
};

// Reads the file at path whole when it holds at most limit bytes. A regular file is judged by
// its size before anything is read; a device or a pipe is read until its end or until it has
// given more than limit bytes.
FileRead ReadFileAtMost(const QString& path, qint64 limit = kMaxInputFileSize);

// "Файл NAME слишком велик для WHAT (больше N байт)." (without the name when path is empty);
// what is in the genitive: "конфигурации", "текста правил".
QString FileTooLargeText(const QString& path, const QString& what, qint64 limit = kMaxInputFileSize);
