/*
 * Builds the terminal page: the console on the left and, in a column on the right, the connection,
 * modem-line, display-mode, sending and log controls, tied to a TerminalPort, a TerminalFileSender
 * and a TerminalLog. Received bytes go from the port to the console and the log, typed bytes go
 * from the console to the port, and the log also records sent data through DataSent. Showing the
 * tab opens the port and hiding it closes it; m_wanted records that the page wants the port open,
 * and a one-second timer retries a lost device only while it is set. Choosing a port, rate or line
 * setting reopens the port only while the page is visible. Errors go through Prompt().
 */
#include "TerminalPage.h"

#include "TerminalConsole.h"
#include "common/Cp1251.h"
#include "common/FilePaths.h"
#include "common/FileRead.h"
#include "common/SaveFile.h"
#include "common/UserPrompt.h"
#include "device/ActivePage.h"
#include "device/PortScan.h"
#include "device/SerialPort.h"
#include "device/TerminalFileSender.h"
#include "device/TerminalLog.h"
#include "device/TerminalPort.h"
#include "device/TerminalText.h"
#include "document/AppSettings.h"
#include "ui/widgets/GuiPrompt.h"
#include "ui/widgets/ToolbarIcons.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QShowEvent>
#include <QSpinBox>
#include <QStandardItemModel>
#include <QTimer>
#include <QToolButton>

#include <algorithm>

namespace {

// A check box that only shows a line's state.
QCheckBox* LineLamp(QWidget* parent, const QString& text)
{
    // The lamp is moved only by setChecked from ShowModemLines: it passes mouse clicks through and
    // never takes focus, so the user cannot tick it.
    auto* box = new QCheckBox(text, parent);
    box->setObjectName(text.toLower());
    box->setAttribute(Qt::WA_TransparentForMouseEvents);
    box->setFocusPolicy(Qt::NoFocus);
    return box;
}

// The text file the page writes: the test's answer when it gave one, else the save dialog's
// (default name, "txt"); empty when cancelled.
QString AskTextFile(QWidget* parent, const std::function<QString()>& answer, const QString& name, bool appended)
{
    // A test can supply the answer and skip the dialog entirely.
    if (answer)
        return answer();
    QFileDialog dialog(parent);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    // For an appended log, an existing file is the expected choice, so its overwrite question is
    // left out.
    if (appended)
        dialog.setOption(QFileDialog::DontConfirmOverwrite);
    dialog.setNameFilter(QStringLiteral("Текстовый файл (*.txt)"));
    dialog.setDefaultSuffix(QStringLiteral("txt"));
    dialog.selectFile(name);
    if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
        return dialog.selectedFiles().first();
    return {};
}

// Rows close together: the settings column holds many of them.
void Tighten(QGridLayout* grid)
{
    grid->setContentsMargins(6, 2, 6, 4);
    grid->setVerticalSpacing(2);
}

} // namespace

CTerminalView::CTerminalView(QWidget* parent)
    : CFormPage(parent)
{
    setObjectName(QStringLiteral("CTerminalView"));

    m_console = new TerminalConsole(this);

    auto* linkBox = new QGroupBox(QStringLiteral("Параметры соединения"), this);
    linkBox->setObjectName(QStringLiteral("linkBox"));
    m_portList = new QComboBox(linkBox);
    m_portList->setObjectName(QStringLiteral("termPortList"));
    // The edit lets a device path that is not listed be typed; NoInsert keeps typed text out of
    // the items, so Ports() returns only entries from a scan or from the settings.
    m_portList->setEditable(true);
    m_portList->setInsertPolicy(QComboBox::NoInsert);
    // A device path is typed into the list's own edit: a screen reader names it like the list.
    m_portList->lineEdit()->setAccessibleName(QStringLiteral("Номер порта:"));
    m_refresh = IconButton(linkBox, QStringLiteral("termRefreshPorts"), QStyle::SP_BrowserReload,
                           QStringLiteral("Обновить список портов"));
    m_baudList = new QComboBox(linkBox);
    m_baudList->setObjectName(QStringLiteral("termBaudList"));
    m_baudList->addItems(SerialBaudRates());
    // 115200 is shown until LoadSettings sets the stored rate.
    m_baudList->setCurrentText(QStringLiteral("115200"));
    auto* portLabel = new QLabel(QStringLiteral("Номер порта:"), linkBox);
    portLabel->setBuddy(m_portList);
    m_portList->setAccessibleName(portLabel->text());
    auto* baudLabel = new QLabel(QStringLiteral("Скорость:"), linkBox);
    baudLabel->setBuddy(m_baudList);
    m_baudList->setAccessibleName(baudLabel->text());
    auto* linkGrid = new QGridLayout(linkBox);
    linkGrid->addWidget(portLabel, 0, 0);
    linkGrid->addWidget(m_portList, 0, 1);
    linkGrid->addWidget(m_refresh, 0, 2);
    linkGrid->addWidget(baudLabel, 1, 0);
    linkGrid->addWidget(m_baudList, 1, 1);
    linkGrid->addWidget(new QLabel(QStringLiteral("бит/с"), linkBox), 1, 2);
    linkGrid->setColumnStretch(1, 1);
    // The data bits, parity, stop bits and flow lists take rows 2 to 5, below the port and rate
    // rows.
    CreateLineControls(linkBox, linkGrid, 2);

    auto* lineBox = new QGroupBox(QStringLiteral("Состояние линии"), this);
    lineBox->setObjectName(QStringLiteral("lineBox"));
    m_cts = LineLamp(lineBox, QStringLiteral("CTS"));
    m_dsr = LineLamp(lineBox, QStringLiteral("DSR"));
    m_rlsd = LineLamp(lineBox, QStringLiteral("RLSD"));
    m_ring = LineLamp(lineBox, QStringLiteral("RING"));
    // DTR and RTS are real check boxes: their clicks drive the port's output lines.
    m_dtr = new QCheckBox(QStringLiteral("DTR"), lineBox);
    m_dtr->setObjectName(QStringLiteral("dtr"));
    m_rts = new QCheckBox(QStringLiteral("RTS"), lineBox);
    m_rts->setObjectName(QStringLiteral("rts"));
    auto* lineGrid = new QGridLayout(lineBox);
    lineGrid->addWidget(m_cts, 0, 0);
    lineGrid->addWidget(m_dsr, 0, 1);
    lineGrid->addWidget(m_rlsd, 0, 2);
    lineGrid->addWidget(m_ring, 0, 3);
    lineGrid->addWidget(m_dtr, 1, 0);
    lineGrid->addWidget(m_rts, 1, 1);

    m_hex = new QPushButton(QStringLiteral("Режим HEX"), this);
    m_hex->setObjectName(QStringLiteral("hexMode"));
    m_hex->setCheckable(true);
    // Hex mode starts on; toggled is connected only after this, so the log gets its first state
    // from the explicit SetHex in CreateSendControls.
    m_hex->setChecked(true);
    m_stamps = new QPushButton(QStringLiteral("Метки времени"), this);
    m_stamps->setObjectName(QStringLiteral("timeStamps"));
    m_stamps->setCheckable(true);

    // The settings stand in a column right of the console, each box as tall as it needs.
    m_column = new QWidget(this);
    m_column->setObjectName(QStringLiteral("settingsColumn"));
    auto* column = new QVBoxLayout(m_column);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    column->addWidget(linkBox);
    column->addWidget(lineBox);
    auto* modes = new QHBoxLayout;
    modes->addWidget(m_hex);
    modes->addWidget(m_stamps);
    column->addLayout(modes);
    for (QGridLayout* grid : {linkGrid, lineGrid})
        Tighten(grid);
    // The first layout uses a 900 x 600 client whose page area starts 21 pixels down, until
    // LayoutStretchingControls is called again with the real rectangles.
    LayoutStretchingControls(QRect(0, 21, 896, 577), QRect(0, 0, 900, 600));

    m_port = new TerminalPort(this);
    connect(m_port, &TerminalPort::DataReceived, m_console, &TerminalConsole::ShowReceived);
    connect(m_port, &TerminalPort::ModemLinesChanged, this, &CTerminalView::ShowModemLines);
    connect(m_port, &TerminalPort::DeviceLost, this, &CTerminalView::DeviceLost);
    connect(m_console, &TerminalConsole::Typed, this, &CTerminalView::SendTyped);
    // The reopen timer ticks every second by default; SetReopenInterval changes it.
    m_reopenTimer = new QTimer(this);
    m_reopenTimer->setInterval(1000);
    connect(m_reopenTimer, &QTimer::timeout, this, &CTerminalView::ReopenLostPort);
    // Marks the console's port as closed from the start, since nothing has been opened yet.
    PortStateChanged();
    connect(m_console, &TerminalConsole::SaveRequested, this, &CTerminalView::SaveOutput);

    // A port is chosen either from the drop-down or by pressing Enter in its edit; both take the
    // current text.
    connect(m_portList, &QComboBox::activated, this, [this] { ChoosePort(m_portList->currentText()); });
    connect(m_portList->lineEdit(), &QLineEdit::returnPressed, this, [this] { ChoosePort(m_portList->currentText()); });
    connect(m_baudList, &QComboBox::activated, this, [this] { ChooseBaud(m_baudList->currentText()); });
    connect(m_refresh, &QToolButton::clicked, this, &CTerminalView::RefreshPorts);
    // clicked, unlike toggled, is not emitted by setChecked, so only the user's own ticks reach
    // the port's lines.
    connect(m_dtr, &QCheckBox::clicked, m_port, &TerminalPort::SetDataTerminalReady);
    connect(m_rts, &QCheckBox::clicked, m_port, &TerminalPort::SetRequestToSend);
    connect(m_hex, &QPushButton::toggled, m_console, &TerminalConsole::SetHex);
    connect(m_stamps, &QPushButton::toggled, m_console, &TerminalConsole::SetTimeStamps);
    // Must come last: it builds the file sender on m_port and adds its boxes to m_column's layout.
    CreateSendControls();
}

CTerminalView::~CTerminalView()
{
    // Clearing m_wanted first makes ClosePort stop the reopen timer as well.
    m_wanted = false;
    ClosePort();
}

UserPrompt& CTerminalView::Prompt()
{
    // A prompt set from outside takes precedence; otherwise a GUI prompt is made on first use and
    // kept.
    if (m_prompt)
        return *m_prompt;
    if (!m_ownPrompt)
        m_ownPrompt = std::make_unique<GuiPrompt>(this);
    return *m_ownPrompt;
}

void CTerminalView::LoadSettings(const AppSettings& settings)
{
    // The list holds only the stored port, and only while that device exists; otherwise it is
    // empty with empty edit text.
    m_portList->clear();
    if (PortExists(settings.termName))
        m_portList->addItem(settings.termName);
    m_portList->setCurrentIndex(m_portList->count() > 0 ? 0 : -1);
    if (m_portList->count() == 0)
        m_portList->setEditText(QString());
    // The same rates as the connection page; a stored rate no entry begins with gives the first.
    m_baudList->setCurrentIndex(BaudEntryFor(SerialBaudRates(), settings.termBaud));
    // Only "1" turns time stamps on; any other stored value leaves them off.
    m_stamps->setChecked(settings.termStamps == QLatin1String("1"));
    ShowLineSettings(LineSettingsFromKeys({settings.termDataBits, settings.termParity, settings.termStopBits,
                                           settings.termFlow}));
    m_enter->setCurrentIndex(int(LineEndingFromKey(settings.termEnter)));
    // The spin box clamps whatever number is read to its 0 to 10000 range.
    m_linePause->setValue(LeadingNumber(settings.termLinePause));
}

void CTerminalView::StoreSettings(AppSettings& settings) const
{
    // The port name is the edit text, so a typed path that was never listed is stored as well.
    settings.termName = PortText();
    settings.termBaud = BaudText();
    settings.termStamps = m_stamps->isChecked() ? QStringLiteral("1") : QStringLiteral("0");
    const SerialLineKeys line = LineSettingsKeys(LineSettings());
    settings.termDataBits = line.dataBits;
    settings.termParity = line.parity;
    settings.termStopBits = line.stopBits;
    settings.termFlow = line.flow;
    settings.termEnter = LineEndingKey(LineEnding(m_enter->currentIndex()));
    settings.termLinePause = QString::number(m_linePause->value());
}

void CTerminalView::SetPortList(const QStringList& ports, const QString& savedName)
{
    m_portList->clear();
    m_portList->addItems(ports);
    m_portList->setCurrentIndex(PortEntryFor(ports, savedName));
    if (ports.isEmpty())
        m_portList->setEditText(QString());
}

void CTerminalView::SetRefreshEnabled(bool enabled) { m_refresh->setEnabled(enabled); }

QString CTerminalView::PortText() const { return m_portList->currentText(); }

QString CTerminalView::BaudText() const { return m_baudList->currentText(); }

QStringList CTerminalView::Ports() const
{
    QStringList ports;
    for (int i = 0; i < m_portList->count(); ++i)
        ports << m_portList->itemText(i);
    return ports;
}

bool CTerminalView::RefreshEnabled() const { return m_refresh->isEnabled(); }

bool CTerminalView::IsPortOpen() const { return m_port->IsOpen(); }

void CTerminalView::LayoutStretchingControls(const QRect& page, const QRect& client)
{
    Q_UNUSED(client);
    m_console->LayoutBoxes(page);
    // The column begins at x = 612, right of the 605-pixel console, and ends at 894; with page
    // QRect(0, 21, 896, 577) it is 596 high.
    if (m_column)
        m_column->setGeometry(612, 2, 282, page.y() + page.height() - 2);
}

void CTerminalView::showEvent(QShowEvent* event)
{
    CFormPage::showEvent(event);
    // The window being restored is no reason to open: only the tab showing is.
    if (event->spontaneous() || m_wanted)
        return;
    m_wanted = true;
    OpenPort();
}

void CTerminalView::hideEvent(QHideEvent* event)
{
    CFormPage::hideEvent(event);
    // Minimizing the window is spontaneous and keeps the port; only switching away from the tab
    // closes it.
    if (event->spontaneous())
        return;
    m_wanted = false;
    ClosePort();
}

void CTerminalView::ChoosePort(const QString& name)
{
    if (m_portList->currentText() != name)
        m_portList->setEditText(name);
    Reopen();
}

void CTerminalView::ChooseBaud(const QString& rate)
{
    m_baudList->setCurrentText(rate);
    Reopen();
}

void CTerminalView::Reopen()
{
    // A choice made while the page shows opens the port again with it, also after a
    // failed attempt; a hidden page only remembers it.
    if (!isVisible())
        return;
    ClosePort();
    m_wanted = true;
    OpenPort();
}

void CTerminalView::OpenPort()
{
    // ClosePort leaves the timer running while m_wanted is set, so it is stopped here and the lost
    // port forgotten: an explicit open replaces any waiting.
    ClosePort();
    m_reopenTimer->stop();
    m_lostPort.clear();
    const QString name = PortText();
    // No port to choose (a machine without serial ports): nothing to try, nothing to say.
    if (name.isEmpty()) {
        m_wanted = false;
        return;
    }
    // Both output lines start low; the boxes keep what the user ticked.
    const TerminalPort::OpenResult opened = m_port->Open(name, std::uint32_t(BaudText().toInt()), LineSettings());
    // The console's open flag is updated whatever the outcome, so hexadecimal echoes follow the
    // real state.
    PortStateChanged();
    switch (opened) {
    case TerminalPort::OpenResult::Opened:
        break;
    case TerminalPort::OpenResult::Busy:
        // Each failure clears m_wanted, so showing the tab again makes a new attempt and a later
        // DeviceLost starts no retries.
        m_wanted = false;
        Prompt().Error(msg::TerminalPortBusy(name));
        break;
    case TerminalPort::OpenResult::RateNotSupported:
        m_wanted = false;
        Prompt().Error(msg::kTerminalRateNotSupported);
        break;
    case TerminalPort::OpenResult::LineRefused:
        m_wanted = false;
        // 8N1 without flow control refused ends silently, as every other failed set-up.
        if (LineSettings() != SerialLineSettings())
            Prompt().Error(msg::kTerminalLineNotSupported);
        break;
    case TerminalPort::OpenResult::Failed:
        m_wanted = false;
        break;
    }
}

void CTerminalView::ClosePort()
{
    m_port->Close();
    // The reopen timer keeps running only while the page still wants the port.
    if (!m_wanted)
        m_reopenTimer->stop();
    PortStateChanged();
}

void CTerminalView::PortStateChanged()
{
    const bool open = m_port->IsOpen();
    m_console->SetPortOpen(open);
    if (open)
        m_toldNotSent = false;
}

void CTerminalView::DeviceLost()
{
    // The port has closed itself. Its name stays chosen: the same device is awaited there.
    m_lostPort = PortText();
    PortStateChanged();
    m_console->AppendNote(msg::TerminalDeviceLost(m_lostPort));
    // Retries start only while the page wants the port; a hidden page just notes the loss.
    if (m_wanted)
        m_reopenTimer->start();
}

bool CTerminalView::WaitingForDevice() const { return m_reopenTimer->isActive(); }

void CTerminalView::SetReopenInterval(int milliseconds) { m_reopenTimer->setInterval(milliseconds); }

void CTerminalView::ReopenLostPort()
{
    // A hidden page, a forgotten lost port or a port already open ends the waiting.
    if (!m_wanted || m_lostPort.isEmpty() || m_port->IsOpen()) {
        m_reopenTimer->stop();
        return;
    }
    // Quietly: a device that is not back yet is no news. The rate is the one chosen now.
    if (m_port->Open(m_lostPort, std::uint32_t(BaudText().toInt()), LineSettings()) != TerminalPort::OpenResult::Opened)
        return;
    PortStateChanged();
    m_reopenTimer->stop();
    m_console->AppendNote(msg::TerminalDeviceBack(m_lostPort));
    // Clearing the name lets the next tick, if any, stop the timer.
    m_lostPort.clear();
}

void CTerminalView::SendTyped(const QByteArray& bytes)
{
    if (m_port->IsOpen()) {
        // Bytes go out as they are; their copy in the log comes from the port's DataSent.
        m_port->Write(bytes);
        return;
    }
    // Typing into a closed port sends nothing: say so once, not once a key.
    if (!m_toldNotSent) {
        m_toldNotSent = true;
        m_console->AppendNote(msg::kTerminalNotSent);
    }
}

void CTerminalView::ShowModemLines(const ModemLines& lines)
{
    m_cts->setChecked(lines.clearToSend);
    m_dsr->setChecked(lines.dataSetReady);
    m_rlsd->setChecked(lines.carrierDetect);
    m_ring->setChecked(lines.ring);
}

void CTerminalView::SaveOutput()
{
    // The output is saved as a new file, so the dialog still asks before overwriting.
    const QString path = AskTextFile(this, m_saveDialog, QStringLiteral("Новый"), false);
    if (!path.isEmpty())
        SaveOutputTo(path);
}

void CTerminalView::SaveOutputTo(const QString& path)
{
    // The shared save: a failed save leaves what was there.
    if (!SaveFileBytes(path, cp1251::Encode(m_console->Output()->toPlainText()), nullptr))
        Prompt().AskOkCancel(msg::kTerminalFileNotOpened, QuestionIcon::Warning);
}

void CTerminalView::RefreshPorts()
{
    // The text shown now is kept before the list is cleared, so the selection can be restored
    // after the scan.
    const QString remembered = PortText();
    const bool holding = IsPortOpen();
    QStringList ports;
    for (const QString& name : SerialPortCandidates()) {
        // The port the page holds cannot be opened a second time: it is listed as it is.
        if ((holding && name == remembered) || PortExists(name))
            ports << name;
    }
    // A device the page holds by its path (one the scan does not know) stays listed.
    if (holding && !ports.contains(remembered))
        ports << remembered;
    m_portList->clear();
    m_portList->addItems(ports);
    if (ports.isEmpty()) {
        m_portList->setEditText(QString());
        return;
    }
    // The first entry beginning with the remembered text is chosen; with nothing remembered or no
    // match, the first entry is chosen.
    int index = 0;
    if (!remembered.isEmpty()) {
        for (int i = 0; i < ports.size(); ++i) {
            if (ports[i].startsWith(remembered)) {
                index = i;
                break;
            }
        }
    }
    m_portList->setCurrentIndex(index);
}

SerialLineSettings CTerminalView::LineSettings() const
{
    // Parity, stop bits and flow are taken by index, so each list's order must match its enum's
    // order; the data bits are read from the text.
    SerialLineSettings line;
    line.dataBits = m_dataBits->currentText().toInt();
    line.parity = SerialLineSettings::Parity(m_parity->currentIndex());
    line.stopBits = SerialLineSettings::StopBits(m_stopBits->currentIndex());
    line.flow = SerialLineSettings::Flow(m_flow->currentIndex());
    return line;
}

void CTerminalView::CreateLineControls(QWidget* box, QGridLayout* grid, int firstRow)
{
    // Each list has a label in column 0 and spans columns 1 and 2, beside and under the refresh
    // button and the "бит/с" label.
    auto list = [box, grid](int row, const char* name, const QString& label, const QStringList& entries) {
        auto* combo = new QComboBox(box);
        combo->setObjectName(QLatin1String(name));
        combo->addItems(entries);
        combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        combo->setMinimumContentsLength(4);
        auto* text = new QLabel(label, box);
        text->setBuddy(combo);
        combo->setAccessibleName(label);
        grid->addWidget(text, row, 0);
        grid->addWidget(combo, row, 1, 1, 2);
        return combo;
    };
    // The lists share the column with the longest label of the box ("Управление потоком:").
    for (QComboBox* combo : {m_portList, m_baudList}) {
        combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        combo->setMinimumContentsLength(4);
    }
    m_dataBits = list(firstRow, "termDataBits", QStringLiteral("Биты данных:"), DataBitsChoices());
    m_parity = list(firstRow + 1, "termParity", QStringLiteral("Чётность:"), ParityChoices());
    m_stopBits = list(firstRow + 2, "termStopBits", QStringLiteral("Стоповые биты:"), StopBitsChoices());
    m_flow = list(firstRow + 3, "termFlow", QStringLiteral("Управление потоком:"), FlowChoices());
    // The data-bits list starts at the default line's value until ShowLineSettings or LoadSettings
    // sets it.
    m_dataBits->setCurrentText(QString::number(SerialLineSettings().dataBits));
    // activated comes only from the user, so ShowLineSettings can set the lists without reapplying
    // them to the port.
    for (QComboBox* combo : {m_dataBits, m_parity, m_stopBits, m_flow})
        connect(combo, &QComboBox::activated, this, &CTerminalView::ApplyLineSettings);
}

void CTerminalView::CreateSendControls()
{
    auto* sendBox = new QGroupBox(QStringLiteral("Передача"), this);
    sendBox->setObjectName(QStringLiteral("sendBox"));
    m_enter = new QComboBox(sendBox);
    m_enter->setObjectName(QStringLiteral("termEnter"));
    m_enter->addItems(LineEndingChoices());
    auto* enterLabel = new QLabel(QStringLiteral("Enter посылает:"), sendBox);
    enterLabel->setBuddy(m_enter);
    m_enter->setAccessibleName(enterLabel->text());

    // The line's button names it: what is typed there goes out as hexadecimal pairs.
    m_hexLine = new QLineEdit(sendBox);
    m_hexLine->setObjectName(QStringLiteral("termHexLine"));
    m_hexSend = new QPushButton(QStringLiteral("Отправить HEX"), sendBox);
    m_hexSend->setObjectName(QStringLiteral("termHexSend"));
    m_hexLine->setAccessibleName(m_hexSend->text());

    m_sendFile = new QPushButton(QStringLiteral("Отправить файл..."), sendBox);
    m_sendFile->setObjectName(QStringLiteral("termSendFile"));
    m_linePause = new QSpinBox(sendBox);
    m_linePause->setObjectName(QStringLiteral("termLinePause"));
    m_linePause->setRange(0, 10000);
    auto* pauseLabel = new QLabel(QStringLiteral("Пауза между строками, мс:"), sendBox);
    pauseLabel->setBuddy(m_linePause);
    m_linePause->setAccessibleName(pauseLabel->text());
    m_sendProgress = new QProgressBar(sendBox);
    m_sendProgress->setObjectName(QStringLiteral("termSendProgress"));
    m_sendProgress->setAccessibleName(QStringLiteral("Отправка файла"));
    // A 0 to 1 range with value 0 shows an empty bar until the first file is sent.
    m_sendProgress->setRange(0, 1);
    m_sendProgress->setValue(0);
    m_cancelSend = new QPushButton(QStringLiteral("Отмена"), sendBox);
    m_cancelSend->setObjectName(QStringLiteral("termCancelSend"));

    // Each row its own: a long label beside a small box, a wide line beside its button.
    auto* sendGrid = new QGridLayout(sendBox);
    Tighten(sendGrid);
    // The first widget of each row takes the spare width; the second keeps its size hint.
    const auto row = [sendGrid](int at, QWidget* wide, QWidget* narrow) {
        auto* line = new QHBoxLayout;
        line->addWidget(wide, 1);
        if (narrow)
            line->addWidget(narrow);
        sendGrid->addLayout(line, at, 0);
    };
    m_enter->setMinimumWidth(80);
    m_linePause->setMinimumWidth(80);
    row(0, enterLabel, m_enter);
    row(1, m_hexLine, m_hexSend);
    row(2, pauseLabel, m_linePause);
    row(3, m_sendFile, m_cancelSend);
    row(4, m_sendProgress, nullptr);

    auto* logBox = new QGroupBox(QStringLiteral("Журнал"), this);
    logBox->setObjectName(QStringLiteral("logBox"));
    m_logStart = new QPushButton(QStringLiteral("Журнал в файл..."), logBox);
    m_logStart->setObjectName(QStringLiteral("termLogStart"));
    m_logStop = new QPushButton(QStringLiteral("Остановить журнал"), logBox);
    m_logStop->setObjectName(QStringLiteral("termLogStop"));
    m_logState = new QLabel(logBox);
    m_logState->setObjectName(QStringLiteral("termLogState"));
    m_logState->setTextInteractionFlags(Qt::TextSelectableByMouse);
    auto* logGrid = new QGridLayout(logBox);
    Tighten(logGrid);
    logGrid->addWidget(m_logStart, 0, 0);
    logGrid->addWidget(m_logStop, 0, 1);
    logGrid->addWidget(m_logState, 1, 0, 1, 2);

    // The cast holds because the constructor gave m_column a QVBoxLayout; the final stretch keeps
    // every box at the top.
    auto* column = static_cast<QVBoxLayout*>(m_column->layout());
    column->addWidget(sendBox);
    column->addWidget(logBox);
    column->addStretch(1);

    m_log = std::make_unique<TerminalLog>();
    m_log->SetHex(m_hex->isChecked());
    // The sender writes through the page's own port object, so its data also reaches the log
    // through DataSent.
    m_sender = new TerminalFileSender(*m_port, this);

    // currentIndexChanged also fires for changes made from code, such as LoadSettings, so the
    // console's Enter bytes follow the list.
    connect(m_enter, &QComboBox::currentIndexChanged, this,
            [this](int index) { m_console->SetEnter(LineEnding(index)); });
    connect(m_hexLine, &QLineEdit::returnPressed, m_hexSend, &QPushButton::click);
    connect(m_hexSend, &QPushButton::clicked, this, [this] { m_console->SendHex(m_hexLine->text()); });
    connect(m_sendFile, &QPushButton::clicked, this, &CTerminalView::SendFile);
    connect(m_cancelSend, &QPushButton::clicked, this, &CTerminalView::CancelSend);
    connect(m_logStart, &QPushButton::clicked, this, &CTerminalView::StartLog);
    connect(m_logStop, &QPushButton::clicked, this, &CTerminalView::StopLog);
    connect(m_sender, &TerminalFileSender::Progress, this, &CTerminalView::ShowSendProgress);
    connect(m_sender, &TerminalFileSender::Finished, this, &CTerminalView::ShowSendState);
    // The "Отправить файл..." button also follows the port opening and closing, not only the
    // sender's progress.
    connect(m_port, &TerminalPort::OpenChanged, this, &CTerminalView::ShowSendState);
    connect(m_port, &TerminalPort::DataReceived, this, [this](const QByteArray& data) { LogData(false, data); });
    connect(m_port, &TerminalPort::DataSent, this, [this](const QByteArray& data) { LogData(true, data); });
    connect(m_hex, &QPushButton::toggled, this, [this](bool on) { m_log->SetHex(on); });
    connect(m_stamps, &QPushButton::toggled, this, [this](bool on) { m_log->SetTimeStamps(on); });
    // The controls start at the default line settings, with stop bits and RTS enabled to match.
    ShowLineSettings(SerialLineSettings());
    ShowSendState();
    ShowLogState();
}

void CTerminalView::ShowLineSettings(const SerialLineSettings& line)
{
    m_dataBits->setCurrentText(QString::number(line.dataBits));
    m_parity->setCurrentIndex(int(line.parity));
    m_flow->setCurrentIndex(int(line.flow));
    // The stop bits the line can have with these data bits; the other entry is greyed.
    const SerialLineSettings::StopBits stop = StopBitsFor(line.dataBits, line.stopBits);
    // The entries of a combo box's default model are QStandardItems, so disabling an item greys
    // it; the null check skips this for any other model.
    auto* entries = qobject_cast<QStandardItemModel*>(m_stopBits->model());
    for (int i = 0; entries && i < entries->rowCount(); ++i)
        entries->item(i)->setEnabled(StopBitsAllowed(line.dataBits, SerialLineSettings::StopBits(i)));
    m_stopBits->setCurrentIndex(int(stop));
    // With RTS/CTS the driver drives RTS.
    m_rts->setEnabled(line.flow != SerialLineSettings::Flow::RtsCts);
}

void CTerminalView::ChooseLineSettings(const SerialLineSettings& line)
{
    ShowLineSettings(line);
    ApplyLineSettings();
}

void CTerminalView::ApplyLineSettings()
{
    // The flow in effect on the port is read before the change, since the RTS step below depends
    // on leaving RTS/CTS.
    const bool rtsWasDriven = m_port->LineSettings().flow == SerialLineSettings::Flow::RtsCts;
    // The lists are shown again first, which can change the stop bits, and are then read again, so
    // the port gets the corrected settings.
    ShowLineSettings(LineSettings());
    const SerialLineSettings line = LineSettings();
    if (!m_port->IsOpen()) {
        // As with a port or a rate: a choice made while the page shows tries the port again.
        m_port->SetLineSettings(line);
        Reopen();
        return;
    }
    if (!m_port->SetLineSettings(line)) {
        // A refused change closes the port and clears m_wanted, so a later show of the tab tries
        // again.
        m_wanted = false;
        ClosePort();
        Prompt().Error(msg::kTerminalLineNotSupported);
        return;
    }
    // RTS is the user's again: it takes the box's state.
    if (rtsWasDriven && line.flow != SerialLineSettings::Flow::RtsCts)
        m_port->SetRequestToSend(m_rts->isChecked());
}

void CTerminalView::ShowSendState()
{
    const bool sending = m_sender->IsSending();
    // A file can be sent only through an open port and only one at a time.
    m_sendFile->setEnabled(m_port->IsOpen() && !sending);
    m_cancelSend->setEnabled(sending);
}

bool CTerminalView::IsLogging() const { return m_log->IsOn(); }

// The path is empty while no log is running, whatever file was used before.
QString CTerminalView::LogPath() const { return m_log->IsOn() ? m_log->Path() : QString(); }

void CTerminalView::LogData(bool sent, const QByteArray& data)
{
    const auto direction = sent ? TerminalLog::Direction::Sent : TerminalLog::Direction::Received;
    // The log's stamps use the console's clock, so they match the output box's time stamps and
    // follow a clock set by a test.
    if (!m_log->Append(direction, data, m_console->Now(), QTime::currentTime()))
        LogFailed();
}

void CTerminalView::LogFailed()
{
    // The state is shown again first, so the label is already up to date when the warning appears.
    ShowLogState();
    Prompt().AskOkCancel(msg::kTerminalFileNotOpened, QuestionIcon::Warning);
}

void CTerminalView::ShowLogState()
{
    const bool on = m_log->IsOn();
    m_logStop->setEnabled(on);
    const QString path = QDir::toNativeSeparators(m_log->Path());
    // The label shows only the file name; the tooltip and the accessible name carry the full
    // native path.
    m_logState->setText(on ? QStringLiteral("Журнал: %1").arg(QFileInfo(path).fileName())
                           : QStringLiteral("Журнал не ведётся"));
    m_logState->setToolTip(on ? path : QString());
    m_logState->setAccessibleName(on ? QStringLiteral("Журнал: %1").arg(path) : m_logState->text());
}

void CTerminalView::StartLog()
{
    // The log is appended to a file that exists: nothing of it is overwritten.
    const QString path = AskTextFile(this, m_logDialog, QStringLiteral("Журнал"), true);
    if (!path.isEmpty())
        StartLogTo(path);
}

void CTerminalView::StartLogTo(const QString& path)
{
    // The log is given the device path of the chosen port.
    const bool started = m_log->Start(path, TerminalPort::DevicePathOf(PortText()), nullptr);
    ShowLogState();
    if (!started)
        Prompt().AskOkCancel(msg::kTerminalFileNotOpened, QuestionIcon::Warning);
}

void CTerminalView::StopLog()
{
    m_log->Stop();
    ShowLogState();
}

void CTerminalView::SendFile()
{
    QString path;
    if (m_sendDialog) {
        // A test can supply the path instead of the open dialog.
        path = m_sendDialog();
    } else {
        QFileDialog dialog(this);
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        dialog.setFileMode(QFileDialog::ExistingFile);
        if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
            path = dialog.selectedFiles().first();
    }
    if (!path.isEmpty())
        SendFileFrom(path);
}

void CTerminalView::SendFileFrom(const QString& path)
{
    // Nothing happens on a closed port; the button is disabled then anyway.
    if (!m_port->IsOpen())
        return;
    // The port's own device would be read while it is held, and never end.
    if (SameFile(path, TerminalPort::DevicePathOf(PortText()))) {
        Prompt().AskOkCancel(msg::kTerminalFileNotOpened, QuestionIcon::Warning);
        return;
    }
    // The file is read whole into memory, up to kMaxSentFileSize; a larger file gets its own error
    // naming the limit.
    const FileRead file = ReadFileAtMost(path, kMaxSentFileSize);
    if (file.outcome == FileRead::TooLarge) {
        Prompt().Error(FileTooLargeText(path, QStringLiteral("отправки в порт"), kMaxSentFileSize));
        return;
    }
    if (file.outcome != FileRead::Read) {
        Prompt().AskOkCancel(msg::kTerminalFileNotOpened, QuestionIcon::Warning);
        return;
    }
    // The pause between lines comes from the spin box, in milliseconds as its label says.
    m_sender->Start(file.bytes, m_linePause->value());
    ShowSendState();
}

void CTerminalView::CancelSend()
{
    m_sender->Cancel();
    // The buttons are updated at once instead of waiting for the sender's Finished signal.
    ShowSendState();
}

void CTerminalView::ShowSendProgress(qint64 sent, qint64 total)
{
    // Files are far below the bar's int range (kMaxSentFileSize); an empty one is done at once.
    m_sendProgress->setRange(0, std::max(1, int(total)));
    // An empty file shows a full bar: range 0 to 1, value 1. With 200 of 500 bytes sent, the range
    // is 0 to 500 and the bar stands at 40%.
    m_sendProgress->setValue(total == 0 ? 1 : int(sent));
    ShowSendState();
}
