#pragma once
// The pictures of the README: with LADOGRAF_SCREENSHOTS set to a folder, a GUI test saves a
// widget there under name. Header only; for the tests that link the UI library.
#include <QString>
#include <QTest>
#include <QWidget>

inline void SaveShot(QWidget& widget, const QString& name)
{
    const QString folder = qEnvironmentVariable("LADOGRAF_SCREENSHOTS");
    if (!folder.isEmpty())
        QVERIFY(widget.grab().save(folder + QLatin1Char('/') + name));
}
