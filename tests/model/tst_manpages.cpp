// The manual pages against the programs: every command and option that `--help` lists is on
// the page, and every page renders without a formatter warning in the C and Russian locales.
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QSet>
#include <QTest>

namespace {

struct Run {
    int exitCode = -1;
    QString out;
    QString err;
};

// Runs a program to completion with the test's environment changes and collects its exit code and
// both output streams as UTF-8. If the program does not finish within 30 seconds, the returned Run
// keeps exitCode -1 and empty text, so any QCOMPARE against 0 fails instead of hanging.
Run Start(const QString& program, const QStringList& args, const QString& locale = QString())
{
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The offscreen platform lets the GUI program answer --help without a display.
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    // A 200-column width keeps each synopsis line of a page on one line, so it can be compared
    // whole with a line of --help.
    env.insert(QStringLiteral("MANWIDTH"), QStringLiteral("200"));
    if (!locale.isEmpty()) {
        // LC_ALL outranks LANG, but both are set so that no inherited locale variable wins.
        env.insert(QStringLiteral("LC_ALL"), locale);
        env.insert(QStringLiteral("LANG"), locale);
    }
    process.setProcessEnvironment(env);
    process.start(program, args);
    Run run;
    if (!process.waitForFinished(30000))
        return run;
    run.exitCode = process.exitCode();
    run.out = QString::fromUtf8(process.readAllStandardOutput());
    run.err = QString::fromUtf8(process.readAllStandardError());
    return run;
}

QString Page(const QString& name)
{
    // LADOGRAF_MAN_DIR is a string literal from the build, joined to "/" at compile time; a name
    // such as "ru/ladograf.1" reaches into a subdirectory.
    return QStringLiteral(LADOGRAF_MAN_DIR "/") + name;
}

// The page as `man` shows it; printing into a pipe, it leaves out bold and underline.
QString Rendered(const QString& page)
{
    // The page is always rendered in the C.UTF-8 locale here, whatever page it is.
    const Run run = Start(QStringLiteral("man"), {QStringLiteral("-l"), Page(page)}, QStringLiteral("C.UTF-8"));
    QString text = run.out;
    // Removes every character that is followed by a backspace, so an overstruck "a\ba" or "_\ba"
    // leaves just "a".
    text.remove(QRegularExpression(QStringLiteral(".\b")));
    text.replace(QChar(0x2010), QLatin1Char('-'));  // a hyphen that man draws as a Unicode one
    return text;
}

QString Simplified(const QString& line)
{
    // Collapses runs of spaces and tabs into one space and trims the ends, so the page's column
    // alignment and the help text's spacing compare equal.
    return line.simplified();
}

// The synopsis lines of a usage text or a page, each "PROGRAM WORD ..." simplified.
QSet<QString> CommandLines(const QString& text, const QString& program)
{
    QSet<QString> lines;
    // Matches a line that, after an optional "usage:" and any indentation, starts with the program
    // name and a space; for example "usage:   ladograf-cli report  FILE" yields "ladograf-cli
    // report FILE" after simplification.
    const QRegularExpression start(QStringLiteral("^(?:usage:)?\\s*(%1 .*)$").arg(QRegularExpression::escape(program)));
    for (const QString& line : text.split(QLatin1Char('\n'))) {
        const QRegularExpressionMatch match = start.match(line);
        if (match.hasMatch())
            lines.insert(Simplified(match.captured(1)));
    }
    return lines;
}

QSet<QString> Options(const QString& text)
{
    QSet<QString> options;
    QRegularExpressionMatchIterator it
        = QRegularExpression(QStringLiteral("(?<![\\w-])--[a-z][a-z0-9-]*")).globalMatch(text);
    while (it.hasNext())
        options.insert(it.next().captured(0));
    return options;
}

QString Section(const QString& page, const QString& heading)
{
    // The heading must stand alone on its line. The text returned starts at the newline before it
    // and runs up to the next all-capital Latin or Cyrillic line, or to the end; a missing heading
    // gives an empty string.
    const qsizetype from = page.indexOf(QLatin1Char('\n') + heading + QLatin1Char('\n'));
    if (from < 0)
        return QString();
    const QRegularExpression nextHeading(QStringLiteral("\n[A-ZА-Я][A-ZА-Я .]+\n"));
    // For "OPTIONS" (7 letters) the search starts 9 characters past the leading newline, just
    // after the heading's own line.
    const QRegularExpressionMatch next = nextHeading.match(page, from + heading.size() + 2);
    return page.mid(from, next.hasMatch() ? next.capturedStart() - from : -1);
}

QString Listed(QSet<QString> set)
{
    // Sorted, so a failure message lists the same names in the same order on every run, whatever
    // the set's iteration order.
    QStringList list(set.begin(), set.end());
    list.sort();
    return list.join(QStringLiteral("; "));
}

} // namespace

class TestManPages : public QObject {
    Q_OBJECT
private slots:
    void cliCommandsMatchItsPage()
    {
        const Run help = Start(QStringLiteral(LADOGRAF_CLI), {QStringLiteral("--help")});
        QCOMPARE(help.exitCode, 0);
        const QString page = Rendered(QStringLiteral("ladograf-cli.1"));
        const QSet<QString> helpCommands = CommandLines(help.out, QStringLiteral("ladograf-cli"));
        // Guards the equality below: if the pattern found nothing in either text, two empty sets
        // would compare equal.
        QVERIFY(helpCommands.size() > 10);
        const QSet<QString> pageCommands = CommandLines(Section(page, QStringLiteral("SYNOPSIS")),
                                                        QStringLiteral("ladograf-cli"));
        QVERIFY2(pageCommands == helpCommands,
                 qPrintable(QStringLiteral("only in --help: %1\nonly on the page: %2")
                                .arg(Listed(helpCommands - pageCommands), Listed(pageCommands - helpCommands))));
        // Only one way round: the page may describe options that --help does not list.
        const QSet<QString> missing = Options(help.out) - Options(Section(page, QStringLiteral("OPTIONS")));
        QVERIFY2(missing.isEmpty(), qPrintable(QStringLiteral("options not described: ") + Listed(missing)));
    }

    void programOptionsAreOnTheirPages_data()
    {
        QTest::addColumn<QString>("program");
        QTest::addColumn<QString>("page");
        QTest::addColumn<QString>("heading");
        QTest::newRow("meter-sim") << QStringLiteral(LADOGRAF_METER_SIM) << QStringLiteral("meter-sim.1")
                                   << QStringLiteral("OPTIONS");
        QTest::newRow("ladograf") << QStringLiteral(LADOGRAF_APP) << QStringLiteral("ladograf.1")
                                  << QStringLiteral("OPTIONS");
        QTest::newRow("ladograf, Russian") << QStringLiteral(LADOGRAF_APP) << QStringLiteral("ru/ladograf.1")
                                           << QStringLiteral("ПАРАМЕТРЫ");
    }

    void programOptionsAreOnTheirPages()
    {
        QFETCH(QString, program);
        QFETCH(QString, page);
        QFETCH(QString, heading);
        const Run help = Start(program, {QStringLiteral("--help")});
        QCOMPARE(help.exitCode, 0);
        const QSet<QString> options = Options(help.out);
        // Proves the option pattern read the help text at all before the set difference is taken.
        QVERIFY(options.contains(QStringLiteral("--help")));
        const QSet<QString> missing = options - Options(Section(Rendered(page), heading));
        QVERIFY2(missing.isEmpty(), qPrintable(QStringLiteral("options not described: ") + Listed(missing)));
    }

    void pagesRenderWithoutWarnings_data()
    {
        QTest::addColumn<QString>("page");
        QTest::addColumn<QString>("locale");
        for (const char* page : {"ladograf.1", "ru/ladograf.1", "ladograf-cli.1", "meter-sim.1"}) {
            for (const char* locale : {"C.UTF-8", "ru_RU.UTF-8"})
                QTest::addRow("%s, %s", page, locale) << QString::fromLatin1(page) << QString::fromLatin1(locale);
        }
    }

    void pagesRenderWithoutWarnings()
    {
        QFETCH(QString, page);
        QFETCH(QString, locale);
        const Run locales = Start(QStringLiteral("locale"), {QStringLiteral("-a")});
        // "locale -a" lists names like "ru_RU.utf8", so "ru_RU.UTF-8" is reduced to "ru_ru.utf8"
        // and compared against the lowered list.
        const QString wanted = QString(locale).remove(QLatin1Char('-')).toLower();
        QVERIFY2(locales.out.toLower().split(QLatin1Char('\n')).contains(wanted),
                 qPrintable(locale + QStringLiteral(" is not installed (scripts/install-deps.sh makes it)")));
        // With --warnings man has the formatter report problems on standard error, which must then
        // stay empty.
        const Run run = Start(QStringLiteral("man"), {QStringLiteral("--warnings"), QStringLiteral("-l"), Page(page)},
                              locale);
        QCOMPARE(run.exitCode, 0);
        QCOMPARE(run.err, QString());
        // Rules out a page that renders to almost nothing yet raises no warning.
        QVERIFY(run.out.size() > 500);
        // Russian letters come out as they are, in either locale.
        QVERIFY(run.out.contains(QStringLiteral("Ворант")));
    }
};

// Runs the tests under a core application, with no GUI objects created in this process.
QTEST_GUILESS_MAIN(TestManPages)
#include "tst_manpages.moc"
