// The setpoint sub-pages inside the main window: the write command against the virtual meter
// (a reset, setting the meter's clock), and a configuration file opened and saved unchanged.
// With LADOGRAF_SCREENSHOTS set to a folder it also saves the pictures the README shows.
#include "MeterProcess.h"
#include "ScriptedPrompt.h"
#include "TestFiles.h"
#include "WindowFixture.h"
#include "device/CSerial.h"
#include "device/Frame.h"
#include "device/MeterConnection.h"
#include "device/PortScan.h"
#include "device/ProcessCommand.h"
#include "document/ConfigDoc.h"
#include "model/ConfigFile.h"
#include "setpoints/SetpointMessages.h"
#include "ui/connection/ConnectionPage.h"
#include "ui/setpoints/CalculationPage.h"
#include "ui/setpoints/FlickerPage.h"
#include "ui/setpoints/FrequencyPage.h"
#include "ui/setpoints/RapidVoltageChangePage.h"
#include "ui/setpoints/SetpointsPage.h"
#include "ui/setpoints/SystemPage.h"
#include "ui/setpoints/TimePage.h"
#include "ui/shell/ConfigView.h"
#include "ui/shell/MainFrame.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QDateEdit>
#include <QFile>
#include <QGroupBox>
#include <QLineEdit>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimeEdit>

namespace {


// Passes every exchange on to the real link and keeps the request frames it carried.
class RecordingLink final : public CSerial {
public:
    // Keeps the wrapped link without owning it; in init it wraps the window's own Ethernet link,
    // so that link must stay alive while this object forwards to it.
    explicit RecordingLink(CSerial* link) : m_link(link) {}
    bool Open(const QString& portName, std::uint32_t parameter) override { return m_link->Open(portName, parameter); }
    void Close() override { m_link->Close(); }
    bool IsOpen() const override { return m_link->IsOpen(); }
    // Records the whole buffer before forwarding, so a request appears in m_sent even when the
    // real link's Write then fails or writes fewer bytes.
    std::uint32_t Write(const std::uint8_t* buffer, std::uint32_t count) override
    {
        // Copies the caller's bytes at once, because the caller is free to reuse its buffer after
        // Write returns.
        m_sent.append(QByteArray(reinterpret_cast<const char*>(buffer), int(count)));
        return m_link->Write(buffer, count);
    }
    std::uint32_t Read(std::uint8_t* buffer, std::uint32_t count) override { return m_link->Read(buffer, count); }
    bool ClearTransmitQueue() override { return m_link->ClearTransmitQueue(); }
    bool ClearReceiveQueue() override { return m_link->ClearReceiveQueue(); }

    // The data of every request with this command and sub-command, in order.
    QList<QByteArray> DataOf(std::uint8_t command, std::uint8_t subCommand) const
    {
        QList<QByteArray> out;
        for (const QByteArray& request : m_sent) {
            frame::Header header;
            if (frame::ParseHeader(request, &header) && header.command == command && header.subCommand == subCommand)
                out.append(request.mid(frame::kHeaderSize, header.length));
        }
        return out;
    }

private:
    CSerial* m_link;
    // One entry per Write call, in call order; a frame split over two calls would fail to parse in
    // DataOf.
    QList<QByteArray> m_sent;
};

} // namespace

// One meter process serves every test in this class, while init builds a fresh window and recorder
// for each test.
class SetpointsGuiEndToEndTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void resetLeavesTheMeterStopped();
    void clockIsSetToWhatThePageShows();
    void openAndSaveKeepsTheFile();
    void screenshots();

private:
    CSecondView* Setpoints() { return m_frame->View().SetpointPage(); }
    // Switches the main tab before the sub-page tab, so the chosen sub-page is actually on screen
    // for grabs and writes.
    void ShowSubPage(QWidget* page)
    {
        m_frame->View().SetCurrentTab(PageId::Setpoints);
        Setpoints()->SubPageTabs()->setCurrentWidget(page);
    }
    // The tests check the recorder and the prompts right after trigger returns, so they rely on
    // the write finishing inside that call.
    void Write()
    {
        ShowSubPage(Setpoints()->SystemPage());
        m_frame->Action(command::kWriteToDevice)->trigger();
    }

    MeterProcess m_meter;
    // Holds the settings file and the cfg files; it is created once and shared by all tests in
    // this class.
    QTemporaryDir m_dir;
    ScriptedPrompt m_prompt;
    std::unique_ptr<CMainFrame> m_frame;
    std::unique_ptr<RecordingLink> m_link;
};

void SetpointsGuiEndToEndTest::initTestCase()
{
    // Points QStandardPaths at test locations, so the window never reads or writes the user's real
    // settings.
    QStandardPaths::setTestModeEnabled(true);
    // Port 0 lets the system pick a free TCP port; TcpPort() later supplies the port the window
    // connects to.
    QVERIFY(m_meter.Start({QStringLiteral("--tcp"), QStringLiteral("127.0.0.1:0")}));
}

void SetpointsGuiEndToEndTest::init()
{
    // Drops answers and recorded prompts from the previous test, so the kinds() and texts() checks
    // see only this test's prompts.
    m_prompt.clear();
    m_frame = MakeTestWindow(m_prompt, m_dir.filePath(QStringLiteral("settings.ini")));
    m_frame->resize(1100, 720);
    PointAtMeter(*m_frame->View().ConnectionPage(), m_meter.TcpPort());
    // The commands go over the recorder around the real Ethernet link.
    MeterConnection& connection = m_frame->View().Connection();
    m_link = std::make_unique<RecordingLink>(&connection.EthernetLink());
    // The recorder must be substituted before Apply, so Apply picks it as the Ethernet transport;
    // the QCOMPARE fails if Apply chose another link.
    connection.SubstituteLink(LinkKind::Ethernet, m_link.get());
    connection.Apply(m_frame->View().ConnectionPage()->CurrentSettings());
    QCOMPARE(connection.Engine().Transport(), static_cast<CSerial*>(m_link.get()));
    // The address the meter answers at, as "Проверка связи" would hand it over.
    Setpoints()->SetSystemAddressText(QStringLiteral("1"));
}

void SetpointsGuiEndToEndTest::cleanup()
{
    // The frame goes first, so the connection that holds m_link as its transport is gone before
    // the recorder is destroyed.
    m_frame.reset();
    m_link.reset();
}

void SetpointsGuiEndToEndTest::resetLeavesTheMeterStopped()
{
    CDataSystemDialog* system = Setpoints()->SystemPage();
    // Mode radio 2 is the reset; the recorded request below carries that same number.
    system->ModeRadio(2)->click();  // "Сброс"
    // Queues the answer to the login prompt: level 2 with its password, the same pair the
    // command-line read uses.
    m_prompt.LoginNext(2, "2222");
    Write();
    // A reset asks for the login and nothing else, unlike the clock write, which also asks a
    // yes/no question.
    QCOMPARE(m_prompt.kinds(), QStringList{QStringLiteral("auth")});
    // Exactly one clock-command request with sub-command 0x83 went out, and its single data byte
    // is 2, matching the chosen radio.
    QCOMPARE(m_link->DataOf(frame::kCmdClock, 0x83), QList<QByteArray>{QByteArray(1, char(2))});
    // After the write, both the page and the model show mode 1 instead of the reset that was sent.
    QVERIFY(system->ModeRadio(1)->isChecked());
    QCOMPARE(system->ModeRadio(1)->text(), QStringLiteral("Стоп"));
    QCOMPARE(m_frame->Document().Model().device_mode, 1);
}

void SetpointsGuiEndToEndTest::clockIsSetToWhatThePageShows()
{
    CDataTimeDialog* time = Setpoints()->TimePage();
    // Without this tick the write sends no clock-setting request at all.
    time->WriteTimeBox()->setChecked(true);
    time->ClockDatePicker()->setDate(QDate(2024, 3, 15));
    time->ClockTimePicker()->setTime(QTime(10, 20, 0));
    m_prompt.LoginNext(2, "2222");
    // Answers yes to the confirmation that follows the login.
    m_prompt.AnswerNext(true);
    Write();
    // mid(1) skips the login prompt's text, leaving only the clock question.
    QCOMPARE(m_prompt.texts().mid(1), QStringList{msg::kSetClockQuestion});
    QCOMPARE(m_prompt.kinds(), (QStringList{QStringLiteral("auth"), QStringLiteral("yesno")}));
    // Exactly one request with sub-command 0x81 went out, and its six data bytes are checked
    // against the date and time set on the page.
    QCOMPARE(m_link->DataOf(frame::kCmdClock, 0x81), QList<QByteArray>{QByteArray("\x0f\x03\x18\x0a\x14\x00", 6)});

    // Reading the meter back brings its clock, a few seconds on, into the page.
    m_prompt.clear();
    // No login answer is queued here, and the next check requires that no prompt was shown, so the
    // read must run without asking.
    m_frame->Action(command::kReadFromDevice)->trigger();
    QVERIFY2(m_prompt.shown().isEmpty(), qPrintable(m_prompt.texts().join(QLatin1Char('|'))));
    QCOMPARE(time->ClockDatePicker()->date(), QDate(2024, 3, 15));
    // Seconds are not compared, because the meter's clock has moved on since the write.
    QCOMPARE(time->ClockTimePicker()->time().hour(), 10);
    QCOMPARE(time->ClockTimePicker()->time().minute(), 20);
    // The reload withdrew the request.
    QVERIFY(!time->WriteTimeTicked());
    // The model's clock request is cleared as well as the page's tick box.
    QCOMPARE(m_frame->Document().Model().write_time, 0);
}

void SetpointsGuiEndToEndTest::openAndSaveKeepsTheFile()
{
    // Every field of these sub-pages away from its default, in values the pages show exactly.
    ConfigModel m = NewConfigModel();
    m.f_nom = 60000;
    m.df_max_up = 35;
    m.df_normal_up = 15;
    m.df_normal_down = -15;
    m.df_max_down = -35;
    m.f_avg_period = 1;
    m.pst_normal = 1.25;
    m.pst_max = 1.5;
    m.plt_normal = 0.75;
    m.plt_max = 2.0;
    m.rvc_threshold_phase = 3.5f;
    m.rvc_hysteresis_phase = 40.0f;
    m.rvc_threshold_line = 4.0f;
    m.rvc_hysteresis_line = 60.0f;
    // Each field of the sub-pages gets a non-default value, so a page that rewrote any of them
    // would change the saved bytes.
    m.calc_flags = 0x8A55;
    m.calc_choice = {1, 2, 1, 2, 1, 2, 1, 2, 1};
    m.calc_opt_a = 0;
    m.calc_opt_b = 0;
    for (int i = 0; i < 8; ++i) {
        // Worked example: i = 0 gives 06:15, i = 1 gives 08:30, i = 3 gives 12:15, and i = 7 gives
        // 20:30.
        m.load_period_hour[size_t(i)] = 6 + i * 2;
        m.load_period_minute[size_t(i)] = i % 3 == 0 ? 15 : 30;  // a file may hold any minute
    }
    m.summer_auto = 0;
    m.summer_month = 2;
    m.summer_day = 29;
    m.winter_auto = 1;
    m.winter_month = 10;
    m.winter_day = 27;
    m.set_year = 2031;
    m.set_month = 7;
    m.set_day = 9;
    m.set_hour = 13;
    m.set_minute = 5;
    m.set_second = 42;
    m.auto_correction_s = -8;
    m.soft_correction_s = 20;
    m.week_start_day = 0;
    m.day_start_hour = 6;
    m.time_zone = 12;
    m.dst_mode = 2;
    m.rs232_mode_ext = 1;
    m.rs232_mode = 0;
    m.rs232_baud = 3;
    m.rs485_mode = 1;
    m.rs485_baud = 9;
    m.modem_rings = 5;
    m.sys_byte4 = 0;
    m.device_mode = 4;
    m.device_address = 4321;
    m.gprs_wait_a = {0, 61};
    m.gprs_wait_b = {1, 255};
    // The second APN is left empty, so an empty text must also survive the round trip.
    m.gprs_apn = {QByteArray("apn.example"), QByteArray()};
    m.gprs_extra = {QByteArray("+CGQREQ=1"), QByteArray("&D0")};
    // The voltage page shows the line voltage with three decimals and stores what it shows.
    m.u_nom_line = 381.051;
    // A clock request saved with the file is withdrawn by the load.
    m.write_time = 1;
    // Both clock flags are set here and cleared before the expected file is written, because the
    // load drops them.
    m.use_pc_time = 1;
    const QString original = m_dir.filePath(QStringLiteral("original.cfg"));
    QVERIFY(SaveConfigFile(original, m, nullptr));

    // The file is opened and saved through the window's document, so the values pass through the
    // pages on the way.
    QVERIFY(m_frame->Document().OnOpenDocument(original));
    const QString saved = m_dir.filePath(QStringLiteral("saved.cfg"));
    QVERIFY(m_frame->Document().OnSaveDocument(saved));
    // Opening and saving must not show any prompt; if one appears, its texts are printed with the
    // failure.
    QVERIFY2(m_prompt.shown().isEmpty(), qPrintable(m_prompt.texts().join(QLatin1Char('|'))));

    m.write_time = 0;
    m.use_pc_time = 0;
    const QString expected = m_dir.filePath(QStringLiteral("expected.cfg"));
    QVERIFY(SaveConfigFile(expected, m, nullptr));
    // Compares whole files byte for byte, so a change to any field, not only to those on these
    // pages, fails the test.
    QCOMPARE(FileBytes(saved), FileBytes(expected));
}

void SetpointsGuiEndToEndTest::screenshots()
{
    // An empty or unset variable skips the test, so normal runs write no pictures.
    const QString folder = qEnvironmentVariable("LADOGRAF_SCREENSHOTS");
    if (folder.isEmpty())
        QSKIP("LADOGRAF_SCREENSHOTS names no folder");
    // Starts from a new document, so the pictures show default values.
    QVERIFY(m_frame->Document().OnNewDocument());
    const std::pair<QWidget*, const char*> pages[] = {
        {Setpoints()->FrequencyPage(), "setpoints-frequency.png"},
        {Setpoints()->FlickerPage(), "setpoints-flicker.png"},
        {Setpoints()->CalculationPage(), "setpoints-calculation.png"},
        {Setpoints()->TimePage(), "setpoints-time.png"},
        {Setpoints()->SystemPage(), "setpoints-system.png"},
        {Setpoints()->RvcPage(), "setpoints-rvc.png"},
    };
    for (const auto& [page, name] : pages) {
        ShowSubPage(page);
        // Grabs the whole window rather than the page alone; save fails if the folder does not
        // exist.
        QVERIFY(m_frame->grab().save(folder + QLatin1Char('/') + QString::fromLatin1(name)));
    }
}

QTEST_MAIN(SetpointsGuiEndToEndTest)
#include "tst_setpoints_gui_e2e.moc"
