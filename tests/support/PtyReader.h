#pragma once
// What a program under test sent into a pseudo-terminal, read on the master side where the
// test plays the device. Header only: the tests that use it run where Pty exists.
#include "Pty.h"

#include <QByteArray>
#include <QTest>

// Waits (5 ms at a time, at most tries times in all, reads included) until count bytes have
// come.
inline QByteArray ReadFromPty(Pty& pty, int count, int tries = 200)
{
    QByteArray got;
    char buffer[4096];
    for (int i = 0; i < tries && got.size() < count; ++i) {
        const long n = pty.ReadSome(buffer, sizeof buffer);
        if (n > 0)
            got.append(buffer, n);
        else
            QTest::qWait(5);
    }
    return got;
}
