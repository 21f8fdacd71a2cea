#pragma once
// The page "Терминал": a raw serial terminal. It holds nothing of the configuration; of its
// settings the port, the baud rate, the line settings, the time-stamp toggle, what Enter
// sends and the pause between a sent file's lines are kept between runs. It wires its parts:
// its settings (port, rate, line, modes, the modem lines), the console that shows and takes
// bytes, the port of the core, its own (not the meter link) and open only while the page
// shows, the log file and the file sender. Everything runs on the user-interface thread.
#include "device/SerialLineSettings.h"
#include "ui/widgets/FormPage.h"

#include <QStringList>

#include <functional>
#include <memory>

struct AppSettings;
struct ModemLines;
class QCheckBox;
class QComboBox;
class QGridLayout;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTimer;
class QSpinBox;
class QToolButton;
class TerminalConsole;
class TerminalFileSender;
class TerminalLog;
class TerminalPort;
class UserPrompt;

class CTerminalView : public CFormPage {
    Q_OBJECT
public:
    explicit CTerminalView(QWidget* parent = nullptr);
    ~CTerminalView() override;

    virtual void LoadSettings(const AppSettings& settings);
    virtual void StoreSettings(AppSettings& settings) const;
    // The port scan's result: the list is replaced and the saved name selected.
    virtual void SetPortList(const QStringList& ports, const QString& savedName);
    virtual void SetRefreshEnabled(bool enabled);

    QString PortText() const;
    QString BaudText() const;
    QStringList Ports() const;
    bool RefreshEnabled() const;

    void LayoutStretchingControls(const QRect& page, const QRect& client) override;

    // Where the page's messages go: the page host hands its prompt in. Without one the
    // page shows its own message boxes.
    void SetPrompt(UserPrompt* prompt) { m_prompt = prompt; }
    // The save dialog's answer (tests); an empty path is a cancel.
    void SetSaveDialog(std::function<QString()> dialog) { m_saveDialog = std::move(dialog); }
    // The answers of the log's and the sent file's dialogs (tests), likewise.
    void SetLogDialog(std::function<QString()> dialog) { m_logDialog = std::move(dialog); }
    void SetSendDialog(std::function<QString()> dialog) { m_sendDialog = std::move(dialog); }

    // The line settings the lists show.
    SerialLineSettings LineSettings() const;
    bool IsLogging() const;
    QString LogPath() const;
    TerminalFileSender& Sender() const { return *m_sender; }

    bool IsPortOpen() const;
    // After the device went away: tries once to open the same port at the same rate again
    // (the reopen timer's slot, once a second while the page shows).
    void ReopenLostPort();
    bool WaitingForDevice() const;
    // The reopen timer's interval (tests).
    void SetReopenInterval(int milliseconds);
    TerminalPort& Port() const { return *m_port; }
    TerminalConsole& Console() const { return *m_console; }

public slots:
    // Chooses a port or a rate as the user does: the port is reopened with it.
    void ChoosePort(const QString& name);
    void ChooseBaud(const QString& rate);
    void RefreshPorts();
    void SaveOutput();          // the save button
    void SaveOutputTo(const QString& path);
    // Chooses line settings as the user does: an open port takes them at once.
    void ChooseLineSettings(const SerialLineSettings& line);
    void StartLog();            // "Журнал в файл..."
    void StartLogTo(const QString& path);
    void StopLog();             // "Остановить журнал"
    void SendFile();            // "Отправить файл..."
    void SendFileFrom(const QString& path);
    void CancelSend();          // "Отмена"

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    UserPrompt& Prompt();
    void OpenPort();
    void ClosePort();
    void Reopen();
    void ShowModemLines(const ModemLines& lines);
    void DeviceLost();
    void SendTyped(const QByteArray& bytes);
    // The console learns whether anything it hands on can go out.
    void PortStateChanged();
    void CreateLineControls(QWidget* box, QGridLayout* grid, int firstRow);
    void CreateSendControls();
    void ShowLineSettings(const SerialLineSettings& line);
    void ApplyLineSettings();
    void ShowSendState();
    void LogData(bool sent, const QByteArray& data);
    void ShowLogState();
    void LogFailed();
    void ShowSendProgress(qint64 sent, qint64 total);

    TerminalConsole* m_console = nullptr;
    QComboBox* m_portList = nullptr;
    QToolButton* m_refresh = nullptr;
    QComboBox* m_baudList = nullptr;
    QCheckBox* m_cts = nullptr;
    QCheckBox* m_dsr = nullptr;
    QCheckBox* m_rlsd = nullptr;
    QCheckBox* m_ring = nullptr;
    QCheckBox* m_dtr = nullptr;
    QCheckBox* m_rts = nullptr;
    QPushButton* m_hex = nullptr;
    QPushButton* m_stamps = nullptr;
    QWidget* m_column = nullptr;

    TerminalPort* m_port = nullptr;
    bool m_wanted = false;  // the page shows: the port is to be open
    QTimer* m_reopenTimer = nullptr;  // runs while a lost device is awaited
    QString m_lostPort;               // the port that went away
    bool m_toldNotSent = false;       // the output said once that typing goes nowhere
    UserPrompt* m_prompt = nullptr;
    std::unique_ptr<UserPrompt> m_ownPrompt;
    std::function<QString()> m_saveDialog;

    QComboBox* m_dataBits = nullptr;
    QComboBox* m_parity = nullptr;
    QComboBox* m_stopBits = nullptr;
    QComboBox* m_flow = nullptr;
    QComboBox* m_enter = nullptr;
    QLineEdit* m_hexLine = nullptr;
    QPushButton* m_hexSend = nullptr;
    QPushButton* m_sendFile = nullptr;
    QSpinBox* m_linePause = nullptr;
    QProgressBar* m_sendProgress = nullptr;
    QPushButton* m_cancelSend = nullptr;
    QPushButton* m_logStart = nullptr;
    QPushButton* m_logStop = nullptr;
    QLabel* m_logState = nullptr;
    TerminalFileSender* m_sender = nullptr;
    std::unique_ptr<TerminalLog> m_log;
    std::function<QString()> m_logDialog;
    std::function<QString()> m_sendDialog;
};
