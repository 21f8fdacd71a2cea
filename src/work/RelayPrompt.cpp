/*
 * Each prompt call first checks the running work's cancel token and, when it is cancelled, returns
 * a refusal without showing anything. Otherwise AtHome runs the wrapped prompt's call on the home
 * object's thread: directly when already there, and otherwise blocking the caller until the answer
 * comes back.
 */
#include "RelayPrompt.h"

#include "CancelToken.h"

#include <QThread>

RelayPrompt::RelayPrompt(UserPrompt& inner)
    : m_inner(inner)
{
}

RelayPrompt::~RelayPrompt() = default;

bool RelayPrompt::Cancelled() const
{
    const CancelToken* token = m_cancel.load();
    return token && token->Cancelled();
}

template <class Call>
auto RelayPrompt::AtHome(Call ask) -> decltype(ask())
{
    // A blocking queued call to the caller's own thread would never be served, so the home thread
    // asks in place.
    if (QThread::currentThread() == m_home.thread())
        return ask();
    decltype(ask()) answer{};
    QMetaObject::invokeMethod(&m_home, [&] { answer = ask(); }, Qt::BlockingQueuedConnection);
    return answer;
}

void RelayPrompt::Message(MessageKind kind, const QString& text)
{
    if (Cancelled())
        return;
    AtHome([&] {
        m_inner.Message(kind, text);
        return true;
    });
}

bool RelayPrompt::Ask(QuestionKind kind, const QString& text, QuestionIcon icon)
{
    if (Cancelled())
        return false;
    return AtHome([&] { return m_inner.Ask(kind, text, icon); });
}

std::optional<Credentials> RelayPrompt::Authenticate()
{
    if (Cancelled())
        return std::nullopt;
    return AtHome([&] { return m_inner.Authenticate(); });
}

YesNoCancel RelayPrompt::AskYesNoCancel(const QString& text, QuestionIcon icon)
{
    if (Cancelled())
        return YesNoCancel::Cancel;
    return AtHome([&] { return m_inner.AskYesNoCancel(text, icon); });
}
