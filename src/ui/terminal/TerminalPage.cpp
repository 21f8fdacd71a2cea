#include "TerminalPage.h"

#include "TerminalConsole.h"
#include "common/Cp1251.h"
#include "common/SaveFile.h"
#include "common/UserPrompt.h"
#include "device/PortScan.h"
#include "device/SerialPort.h"
#include "device/TerminalPort.h"
#include "device/TerminalText.h"
#include "document/AppSettings.h"
#include "ui/widgets/GuiPrompt.h"
#include "ui/widgets/ToolbarIcons.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QTimer>
#include <QToolButton>

namespace {

// A check box that only shows a line's state.
QCheckBox* LineLamp(QWidget* parent, const QString& text)
{
    auto* box = new QCheckBox(text, parent);
    box->setObjectName(text.toLower());
    box->setAttribute(Qt::WA_TransparentForMouseEvents);
    box->setFocusPolicy(Qt::NoFocus);
    return box;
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
    m_portList->setEditable(true);
    m_portList->setInsertPolicy(QComboBox::NoInsert);
    // A device path is typed into the list's own edit: a screen reader names it like the list.
    m_portList->lineEdit()->setAccessibleName(QStringLiteral("Номер порта:"));
    m_refresh = IconButton(linkBox, QStringLiteral("termRefreshPorts"), QStyle::SP_BrowserReload,
                           QStringLiteral("Обновить список портов"));
    m_baudList = new QComboBox(linkBox);
    m_baudList->setObjectName(QStringLiteral("termBaudList"));
    m_baudList->addItems(SerialBaudRates());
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

    auto* lineBox = new QGroupBox(QStringLiteral("Состояние линии"), this);
    lineBox->setObjectName(QStringLiteral("lineBox"));
    m_cts = LineLamp(lineBox, QStringLiteral("CTS"));
    m_dsr = LineLamp(lineBox, QStringLiteral("DSR"));
    m_rlsd = LineLamp(lineBox, QStringLiteral("RLSD"));
    m_ring = LineLamp(lineBox, QStringLiteral("RING"));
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
    m_hex->setChecked(true);
    m_stamps = new QPushButton(QStringLiteral("Метки времени"), this);
    m_stamps->setObjectName(QStringLiteral("timeStamps"));
    m_stamps->setCheckable(true);

    linkBox->setGeometry(615, 20, 270, 90);
    lineBox->setGeometry(615, 120, 270, 80);
    m_hex->setGeometry(615, 210, 130, 26);
    m_stamps->setGeometry(755, 210, 130, 26);
    LayoutStretchingControls(QRect(0, 21, 896, 577), QRect(0, 0, 900, 600));

    m_port = new TerminalPort(this);
    connect(m_port, &TerminalPort::DataReceived, m_console, &TerminalConsole::ShowReceived);
    connect(m_port, &TerminalPort::ModemLinesChanged, this, &CTerminalView::ShowModemLines);
    connect(m_port, &TerminalPort::DeviceLost, this, &CTerminalView::DeviceLost);
    connect(m_console, &TerminalConsole::Typed, this, &CTerminalView::SendTyped);
    m_reopenTimer = new QTimer(this);
    m_reopenTimer->setInterval(1000);
    connect(m_reopenTimer, &QTimer::timeout, this, &CTerminalView::ReopenLostPort);
    PortStateChanged();
    connect(m_console, &TerminalConsole::SaveRequested, this, &CTerminalView::SaveOutput);

    connect(m_portList, &QComboBox::activated, this, [this] { ChoosePort(m_portList->currentText()); });
    connect(m_portList->lineEdit(), &QLineEdit::returnPressed, this, [this] { ChoosePort(m_portList->currentText()); });
    connect(m_baudList, &QComboBox::activated, this, [this] { ChooseBaud(m_baudList->currentText()); });
    connect(m_refresh, &QToolButton::clicked, this, &CTerminalView::RefreshPorts);
    connect(m_dtr, &QCheckBox::clicked, m_port, &TerminalPort::SetDataTerminalReady);
    connect(m_rts, &QCheckBox::clicked, m_port, &TerminalPort::SetRequestToSend);
    connect(m_hex, &QPushButton::toggled, m_console, &TerminalConsole::SetHex);
    connect(m_stamps, &QPushButton::toggled, m_console, &TerminalConsole::SetTimeStamps);
}

CTerminalView::~CTerminalView()
{
    m_wanted = false;
    ClosePort();
}

UserPrompt& CTerminalView::Prompt()
{
    if (m_prompt)
        return *m_prompt;
    if (!m_ownPrompt)
        m_ownPrompt = std::make_unique<GuiPrompt>(this);
    return *m_ownPrompt;
}

void CTerminalView::LoadSettings(const AppSettings& settings)
{
    m_portList->clear();
    if (PortExists(settings.termName))
        m_portList->addItem(settings.termName);
    m_portList->setCurrentIndex(m_portList->count() > 0 ? 0 : -1);
    if (m_portList->count() == 0)
        m_portList->setEditText(QString());
    // The same rates as the connection page; a stored rate no entry begins with gives the first.
    m_baudList->setCurrentIndex(BaudEntryFor(SerialBaudRates(), settings.termBaud));
    m_stamps->setChecked(settings.termStamps == QLatin1String("1"));
}

void CTerminalView::StoreSettings(AppSettings& settings) const
{
    settings.termName = PortText();
    settings.termBaud = BaudText();
    settings.termStamps = m_stamps->isChecked() ? QStringLiteral("1") : QStringLiteral("0");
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
    const TerminalPort::OpenResult opened = m_port->Open(name, std::uint32_t(BaudText().toInt()));
    PortStateChanged();
    switch (opened) {
    case TerminalPort::OpenResult::Opened:
        break;
    case TerminalPort::OpenResult::Busy:
        m_wanted = false;
        Prompt().Error(msg::TerminalPortBusy(name));
        break;
    case TerminalPort::OpenResult::RateNotSupported:
        m_wanted = false;
        Prompt().Error(msg::kTerminalRateNotSupported);
        break;
    case TerminalPort::OpenResult::Failed:
        m_wanted = false;
        break;
    }
}

void CTerminalView::ClosePort()
{
    m_port->Close();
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
    if (m_wanted)
        m_reopenTimer->start();
}

bool CTerminalView::WaitingForDevice() const { return m_reopenTimer->isActive(); }

void CTerminalView::SetReopenInterval(int milliseconds) { m_reopenTimer->setInterval(milliseconds); }

void CTerminalView::ReopenLostPort()
{
    if (!m_wanted || m_lostPort.isEmpty() || m_port->IsOpen()) {
        m_reopenTimer->stop();
        return;
    }
    // Quietly: a device that is not back yet is no news. The rate is the one chosen now.
    if (m_port->Open(m_lostPort, std::uint32_t(BaudText().toInt())) != TerminalPort::OpenResult::Opened)
        return;
    PortStateChanged();
    m_reopenTimer->stop();
    m_console->AppendNote(msg::TerminalDeviceBack(m_lostPort));
    m_lostPort.clear();
}

void CTerminalView::SendTyped(const QByteArray& bytes)
{
    if (m_port->IsOpen()) {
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
    QString path;
    if (m_saveDialog) {
        path = m_saveDialog();
    } else {
        QFileDialog dialog(this);
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setNameFilter(QStringLiteral("Текстовый файл (*.txt)"));
        dialog.setDefaultSuffix(QStringLiteral("txt"));
        dialog.selectFile(QStringLiteral("Новый"));
        if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
            path = dialog.selectedFiles().first();
    }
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
