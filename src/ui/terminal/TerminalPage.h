#pragma once
// The page "Терминал": a raw serial terminal. It holds nothing of the configuration; of its
// settings the port, the baud rate and the time-stamp toggle are kept between runs. It wires
// three parts: its settings (port, rate, modes, the modem lines), the console that shows and
// takes bytes, and the port of the core, its own (not the meter link) and open only while
// the page shows. Everything runs on the user-interface thread.
#include "ui/widgets/FormPage.h"

#include <QStringList>

#include <functional>
#include <memory>

struct AppSettings;
struct ModemLines;
class QCheckBox;
class QComboBox;
class QPushButton;
class QTimer;
class QToolButton;
class TerminalConsole;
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

    TerminalPort* m_port = nullptr;
    bool m_wanted = false;  // the page shows: the port is to be open
    QTimer* m_reopenTimer = nullptr;  // runs while a lost device is awaited
    QString m_lostPort;               // the port that went away
    bool m_toldNotSent = false;       // the output said once that typing goes nowhere
    UserPrompt* m_prompt = nullptr;
    std::unique_ptr<UserPrompt> m_ownPrompt;
    std::function<QString()> m_saveDialog;
};
