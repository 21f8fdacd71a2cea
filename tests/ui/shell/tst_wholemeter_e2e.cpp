// The whole-meter commands and the comparisons of the main window against the virtual meter:
// "Считать всё из прибора" gives the file the command line's read all gives, a comparison
// lists exactly what was changed in the meter, "Взять из прибора" and "Записать в прибор" make
// it empty (the write sending only the pages that differed), and a cancelled read leaves the
// document as it was. With LADOGRAF_SCREENSHOTS set to a folder it also saves the pictures the
// README shows.
#include "LimitSlots.h"
#include "MeterProcess.h"
#include "Screenshots.h"
#include "ScriptedPrompt.h"
#include "TestFiles.h"
#include "WindowFixture.h"
#include "captions/CaptionedDiff.h"
#include "device/Frame.h"
#include "document/ConfigDoc.h"
#include "model/ConfigFile.h"
#include "model/ModelChanged.h"
#include "ui/setpoints/SetpointsPage.h"
#include "ui/shell/CompareWindow.h"
#include "ui/shell/ConfigView.h"
#include "ui/shell/MainFrame.h"
#include "ui/shell/WorkProgressDialog.h"

#include <QAccessible>
#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <QTest>
#include <QTreeWidget>


namespace {

const QString kLevel2 = QStringLiteral("2222");

// What the meter starts with: a new configuration with one deviation limit, made for the
// address the window talks to.
ConfigModel BaseModel()
{
    ConfigModel m = NewConfigModel();
    m.connection_address = 1;
    m.device_address = 1;
    PutSlot(m.deviation_limits.data(), 0, 9, 1, 1.5f, -0.25f);
    return m;
}

// The (command, sub-command) of every request the meter received after offset in its record.
QList<QPair<int, int>> RequestsAfter(const QString& record, qsizetype offset)
{
    QList<QPair<int, int>> requests;
    for (const QByteArray& line : FileBytes(record).mid(offset).split('\n')) {
        if (!line.startsWith("RX "))
            continue;
        frame::Header header;
        if (frame::ParseHeader(QByteArray::fromHex(line.mid(3)), &header))
            requests.append({header.command, header.subCommand});
    }
    return requests;
}

} // namespace

class WholeMeterEndToEndTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void readAllGivesTheFileOfTheCommandLine();
    void aPageCommandLeavesTheWindowTurning();
    void comparisonListsWhatChangedInTheMeterAndTakesIt();
    void writeSendsOnlyTheDifferingPages();
    void cancelledReadLeavesTheDocument();
    void cancelledWriteSaysWhichPagesWereWritten();
    void comparisonWithAFile();

private:
    QString Path(const QString& name) const { return m_dir.filePath(name); }
    QString Save(const QString& name, const ConfigModel& model);
    int Cli(const QStringList& args, QString* out = nullptr);
    QStringList LinkOptions(int level) const;
    CCompareWindow* Compare();
    QList<CaptionedDifference> Differing(const CCompareWindow& window) const;

    QTemporaryDir m_dir;
    MeterProcess m_meter;
    QString m_record;
    ScriptedPrompt m_prompt;
    std::unique_ptr<CMainFrame> m_frame;
};

void WholeMeterEndToEndTest::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    QVERIFY(m_dir.isValid());
    m_record = Path(QStringLiteral("record.txt"));
    QVERIFY(m_meter.Start({QStringLiteral("--tcp"), QStringLiteral("127.0.0.1:0"), QStringLiteral("--config"),
                           Save(QStringLiteral("base.cfg"), BaseModel()), QStringLiteral("--record"), m_record}));
}

void WholeMeterEndToEndTest::init()
{
    m_prompt.clear();
    m_frame = MakeTestWindow(m_prompt, Path(QStringLiteral("settings.ini")));
    PointAtMeter(*m_frame->View().ConnectionPage(), m_meter.TcpPort());
}

void WholeMeterEndToEndTest::cleanup()
{
    m_frame.reset();
}

QString WholeMeterEndToEndTest::Save(const QString& name, const ConfigModel& model)
{
    QString error;
    if (!SaveConfigFile(Path(name), model, &error))
        qWarning() << error;
    return Path(name);
}

int WholeMeterEndToEndTest::Cli(const QStringList& args, QString* out)
{
    QString err;
    const int code = RunProgram(QStringLiteral(LADOGRAF_CLI_PATH), args, out, &err);
    if (code != 0 && code != 1)
        qWarning() << args << err;
    return code;
}

QStringList WholeMeterEndToEndTest::LinkOptions(int level) const
{
    return {QStringLiteral("--tcp"), QStringLiteral("127.0.0.1:%1").arg(m_meter.TcpPort()), QStringLiteral("--address"),
            QStringLiteral("1"), QStringLiteral("--level"), QString::number(level), QStringLiteral("--password"),
            level == 2 ? kLevel2 : QStringLiteral("1111"), QStringLiteral("--yes")};
}

CCompareWindow* WholeMeterEndToEndTest::Compare()
{
    m_prompt.LoginNext(1, "1111");
    m_frame->Action(command::kCompareWithMeter)->trigger();
    return m_frame->View().CompareWindow();
}

QList<CaptionedDifference> WholeMeterEndToEndTest::Differing(const CCompareWindow& window) const
{
    QList<CaptionedDifference> rows = window.Rows();
    rows.removeIf([](const CaptionedDifference& row) { return !row.differs; });
    return rows;
}

void WholeMeterEndToEndTest::readAllGivesTheFileOfTheCommandLine()
{
    QVERIFY(!modelChanged().IsSet());
    m_prompt.LoginNext(1, "1111");
    m_frame->Action(command::kReadAll)->trigger();
    QCOMPARE(m_prompt.kinds(), QStringList{QStringLiteral("auth")});
    QVERIFY(modelChanged().IsSet());
    // The pages show what was read.
    QCOMPARE(m_frame->View().SetpointPage()->findChild<QLineEdit*>(QStringLiteral("nominalFrequency"))->text(),
             QStringLiteral("50.00"));
    // The document as the read left it; a save would first store the pages, which keep the
    // voltages and limits as they show them ("381.051" for the meter's 381.0509948...).
    Save(QStringLiteral("gui.cfg"), m_frame->Document().Model());

    // The command line reads into a new configuration with the address the page holds.
    const QString cli = Path(QStringLiteral("cli.cfg"));
    QCOMPARE(Cli({QStringLiteral("new"), cli}), 0);
    QCOMPARE(Cli({QStringLiteral("set"), cli, QStringLiteral("connection_address=1")}), 0);
    QCOMPARE(Cli(QStringList{QStringLiteral("read"), QStringLiteral("all")} + LinkOptions(1)
                 + QStringList{QStringLiteral("--cfg"), cli}),
             0);
    QString out;
    Cli({QStringLiteral("diff"), Path(QStringLiteral("gui.cfg")), cli}, &out);
    // The meter's clock runs on between the two reads.
    for (const QString& line : out.split(u'\n', Qt::SkipEmptyParts))
        QVERIFY2(line.startsWith(QLatin1String("set_")), qPrintable(line));
}

void WholeMeterEndToEndTest::aPageCommandLeavesTheWindowTurning()
{
    // While the setpoints are read the window's loop turns, the progress moves and the pages
    // and commands take no input.
    m_frame->View().SetCurrentTab(PageId::Setpoints);
    int ticks = 0;
    bool blocked = true;
    QSet<int> progress;
    QTimer timer;
    timer.setInterval(10);
    connect(&timer, &QTimer::timeout, this, [&] {
        ++ticks;
        blocked = blocked && !m_frame->View().isEnabled() && !m_frame->Action(command::kFileSave)->isEnabled()
            && !m_frame->Action(command::kReadAll)->isEnabled();
        if (auto* bar = m_frame->MessagePane()->findChild<QProgressBar*>())
            progress << bar->value();
    });
    connect(&m_frame->View(), &CConfigView::DeviceWorkStarted, &timer, qOverload<>(&QTimer::start));
    connect(&m_frame->View(), &CConfigView::DeviceWorkFinished, &timer, &QTimer::stop);
    m_prompt.LoginNext(1, "1111");
    m_frame->Action(command::kReadFromDevice)->trigger();
    QCOMPARE(m_prompt.kinds(), QStringList{QStringLiteral("auth")});
    QVERIFY2(ticks >= 20, qPrintable(QString::number(ticks)));
    QVERIFY(blocked);
    QVERIFY2(progress.size() >= 3, qPrintable(QString::number(progress.size())));
    QVERIFY(m_frame->View().isEnabled());
    QVERIFY(m_frame->Action(command::kFileSave)->isEnabled());
    QVERIFY(modelChanged().IsSet());
}

void WholeMeterEndToEndTest::comparisonListsWhatChangedInTheMeterAndTakesIt()
{
    // The document as the meter started: nothing differs.
    QVERIFY(m_frame->Document().OnOpenDocument(Save(QStringLiteral("doc.cfg"), BaseModel())));
    QVERIFY(!Compare());
    QCOMPARE(m_prompt.kinds(), (QStringList{QStringLiteral("auth"), QStringLiteral("information")}));
    QCOMPARE(m_prompt.texts().last(), kMeterMatchesText);
    QVERIFY(!modelChanged().IsSet());

    // One setpoint, one group entry and one limit change in the meter.
    ConfigModel changed = BaseModel();
    changed.f_nom = 60000;
    changed.groups[4].count = 1;
    changed.groups[4].parameters[0] = ParameterId{8, 1, 0};
    PutSlot(changed.deviation_limits.data(), 0, 9, 1, 2.5f, -0.25f);
    const QString file = Save(QStringLiteral("changed.cfg"), changed);
    for (const char* page : {"setpoints", "groups", "limits"})
        QCOMPARE(Cli(QStringList{QStringLiteral("write"), QLatin1String(page)} + LinkOptions(2)
                     + QStringList{QStringLiteral("--cfg"), file}),
                 0);

    m_prompt.clear();
    CCompareWindow* window = Compare();
    QVERIFY(window);
    QStringList lines;
    for (const CaptionedDifference& row : Differing(*window))
        lines << row.FullCaption() + QStringLiteral(": ") + SideText(row.a) + QStringLiteral(" -> ") + SideText(row.b);
    QCOMPARE(lines, (QStringList{
                        "Уставки / Частота / Номинальная частота, Гц: 50.00 -> 60.00",
                        "Группы / Группа 5 «Группа 5»: Коэффициент гармоники 2 фазы B: — -> № 1",
                        "Отклонения / Коэффициент гармоники 3 фазы B: верхний предел: 1.50 -> 2.50",
                    }));
    QVERIFY(window->OnlyDifferences()->isChecked());
    QCOMPARE(window->Table()->headerItem()->text(2), QStringLiteral("В приборе"));
    QVERIFY(window->TakeButton()->isVisible());
    SaveShot(*window, "compare-window.png");

    // A differing row says so to a screen reader, not only by its colour.
    QAccessibleInterface* table = QAccessible::queryAccessibleInterface(window->Table());
    QVERIFY(table && table->tableInterface());
    QCOMPARE(table->text(QAccessible::Name), QStringLiteral("Сравнение"));
    bool said = false;
    for (int r = 0; r < table->tableInterface()->rowCount(); ++r) {
        QAccessibleInterface* cell = table->tableInterface()->cellAt(r, 0);
        said = said || (cell && cell->text(QAccessible::Name) == QStringLiteral("Номинальная частота, Гц, отличается"));
    }
    QVERIFY(said);

    // Every row shows when the box is unticked, the differing ones only when it is ticked.
    const auto item = [&](const char* caption) {
        const QList<QTreeWidgetItem*> found = window->Table()->findItems(
            QString::fromUtf8(caption), Qt::MatchExactly | Qt::MatchRecursive, 0);
        return found.size() == 1 ? found.first() : nullptr;
    };
    QVERIFY(item("Номинальная частота, Гц") && !item("Номинальная частота, Гц")->isHidden());
    QVERIFY(item("ΔFпред в,Гц") && item("ΔFпред в,Гц")->isHidden());
    window->OnlyDifferences()->setChecked(false);
    QVERIFY(!item("ΔFпред в,Гц")->isHidden());
    window->OnlyDifferences()->setChecked(true);
    QVERIFY(item("ΔFпред в,Гц")->isHidden());

    // The rows as a spreadsheet opens them.
    const QString csv = Path(QStringLiteral("comparison.csv"));
    m_frame->View().SetComparisonSaveAsker([&] { return csv; });
    window->SaveButton()->click();
    const QByteArray saved = FileBytes(csv);
    QVERIFY(saved.startsWith("\xEF\xBB\xBF" "Страница;Подстраница;Параметр;В документе;В приборе;"));
    QCOMPARE(saved.count("\r\n"), 4);
    QVERIFY(saved.contains(QStringLiteral("Уставки;Частота;Номинальная частота, Гц;50.00;60.00;Гц;отличается;f_nom\r\n")
                               .toUtf8()));

    // "Взять из прибора": the pages show the meter's values and nothing differs any more.
    window->TakeButton()->click();
    QVERIFY(Differing(*window).isEmpty());
    QCOMPARE(window->Status()->text(), kMeterMatchesText);
    QVERIFY(!window->TakeButton()->isEnabled());
    QVERIFY(modelChanged().IsSet());
    QCOMPARE(m_frame->Document().Model().f_nom, quint16(60000));
    QCOMPARE(m_frame->View().SetpointPage()->findChild<QLineEdit*>(QStringLiteral("nominalFrequency"))->text(),
             QStringLiteral("60.00"));
    window->close();
    m_prompt.clear();
    QVERIFY(!Compare());
    QCOMPARE(m_prompt.texts().last(), kMeterMatchesText);
}

void WholeMeterEndToEndTest::writeSendsOnlyTheDifferingPages()
{
    // The meter holds the changes of the comparison above; the document is what it started with.
    QVERIFY(m_frame->Document().OnOpenDocument(Save(QStringLiteral("doc.cfg"), BaseModel())));
    CCompareWindow* window = Compare();
    QVERIFY(window);
    QCOMPARE(Differing(*window).size(), 3);

    const qsizetype before = FileBytes(m_record).size();
    m_prompt.clear();
    m_prompt.LoginNext(2, "2222");
    window->WriteButton()->click();
    QCOMPARE(m_prompt.kinds(), QStringList{QStringLiteral("auth")});
    QVERIFY(Differing(*window).isEmpty());
    QSet<int> commands;
    for (const auto& [command, sub] : RequestsAfter(m_record, before)) {
        if (sub & frame::kWriteBit)
            commands.insert(command);
    }
    QVERIFY(commands.contains(frame::kCmdSetpoints));
    QVERIFY(commands.contains(frame::kCmdGroups));
    QVERIFY(commands.contains(frame::kCmdDeviationLimits));
    QVERIFY(!commands.contains(frame::kCmdArchive));
    QVERIFY(!commands.contains(frame::kCmdControlCode));
    window->close();

    // The meter holds the document again.
    m_prompt.clear();
    QVERIFY(!Compare());
    QCOMPARE(m_prompt.texts().last(), kMeterMatchesText);
}

void WholeMeterEndToEndTest::cancelledReadLeavesTheDocument()
{
    ConfigModel document = BaseModel();
    document.f_nom = 55000;
    const QString file = Save(QStringLiteral("cancel.cfg"), document);
    QVERIFY(m_frame->Document().OnOpenDocument(file));
    const ConfigModel opened = m_frame->Document().Model();

    QList<PageId> started;
    connect(&m_frame->View(), &CConfigView::WholeMeterPageStarted, this, [&](PageId page) {
        started << page;
        CWorkProgressDialog* window = m_frame->View().ProgressWindow();
        QVERIFY(window && window->isVisible());
        // The window keeps painting and says which page is in work.
        QCOMPARE(window->PageLabel()->text().contains(Page(page).Caption()), true);
        if (page == PageId::Groups) {
            QVERIFY(window->Bar()->value() > 0);
            const auto name = [](QWidget* w) { return QAccessible::queryAccessibleInterface(w)->text(QAccessible::Name); };
            QCOMPARE(name(window->CancelButton()), QStringLiteral("Отмена"));
            QCOMPARE(name(window->Bar()), QStringLiteral("Считать всё из прибора"));
            QCOMPARE(window->windowTitle(), QStringLiteral("Считать всё из прибора"));
            SaveShot(*window, "progress-window.png");
            window->CancelButton()->click();
        }
    });
    m_prompt.LoginNext(1, "1111");
    m_frame->Action(command::kReadAll)->trigger();
    QCOMPARE(started, (QList<PageId>{PageId::Setpoints, PageId::Groups}));
    // No message about the exchange that did not happen.
    QCOMPARE(m_prompt.kinds(), QStringList{QStringLiteral("auth")});
    QVERIFY(m_frame->Document().Model() == opened);
    QVERIFY(!modelChanged().IsSet());
    QCOMPARE(FileBytes(Save(QStringLiteral("after-cancel.cfg"), m_frame->Document().Model())), FileBytes(file));
    // Nor do the pages show what came before the cancel: storing them changes nothing.
    m_frame->View().CollectPages();
    QCOMPARE(m_frame->Document().Model().f_nom, quint16(55000));
    QCOMPARE(m_frame->View().SetpointPage()->findChild<QLineEdit*>(QStringLiteral("nominalFrequency"))->text(),
             QStringLiteral("55.00"));
    QVERIFY(!m_frame->View().ProgressWindow());
    QVERIFY(m_frame->Action(command::kReadAll)->isEnabled());
}

void WholeMeterEndToEndTest::cancelledWriteSaysWhichPagesWereWritten()
{
    QVERIFY(m_frame->Document().OnOpenDocument(Save(QStringLiteral("doc.cfg"), BaseModel())));
    connect(&m_frame->View(), &CConfigView::WholeMeterPageStarted, this, [&](PageId page) {
        if (page == PageId::Archive)
            m_frame->View().ProgressWindow()->CancelButton()->click();
    });
    m_prompt.LoginNext(2, "2222");
    m_frame->Action(command::kWriteAll)->trigger();
    QCOMPARE(m_prompt.kinds(), (QStringList{QStringLiteral("auth"), QStringLiteral("warning")}));
    QCOMPARE(m_prompt.texts().last(),
             QStringLiteral("Запись отменена.\nЗаписаны страницы: 'Уставки', 'Группы'.\n"
                            "Не записаны страницы: 'Архивируемые данные', 'Отклонения', 'Импульсные входы/выходы'."));
}

void WholeMeterEndToEndTest::comparisonWithAFile()
{
    // The file the document was just saved to: its pages store the voltages as they show them.
    QVERIFY(m_frame->Document().OnOpenDocument(Save(QStringLiteral("doc.cfg"), BaseModel())));
    const QString same = Path(QStringLiteral("same.cfg"));
    QVERIFY(m_frame->Document().OnSaveDocument(same));
    m_frame->View().SetCompareFileAsker([&] { return same; });
    m_frame->Action(command::kCompareWithFile)->trigger();
    QVERIFY(!m_frame->View().CompareWindow());
    QCOMPARE(m_prompt.texts().last(), kFilesMatchText);

    ConfigModel other;
    other = NewConfigModel();
    QVERIFY(LoadConfigFile(same, other, m_prompt, nullptr));
    other.device_mode = 0;
    const QString file = Save(QStringLiteral("other.cfg"), other);
    m_frame->View().SetCompareFileAsker([&] { return file; });
    m_frame->Action(command::kCompareWithFile)->trigger();
    CCompareWindow* window = m_frame->View().CompareWindow();
    QVERIFY(window);
    QCOMPARE(window->Table()->headerItem()->text(2), QStringLiteral("В файле"));
    QVERIFY(!window->TakeButton()->isVisible());
    QVERIFY(!window->WriteButton()->isVisible());
    QCOMPARE(Differing(*window).size(), 1);
    QCOMPARE(Differing(*window).first().FullCaption(), QStringLiteral("Уставки / Системные / Режим работы прибора"));
    QCOMPARE(*Differing(*window).first().b, QStringLiteral("Пуск"));
}

QTEST_MAIN(WholeMeterEndToEndTest)
#include "tst_wholemeter_e2e.moc"
