#pragma once
// The user-prompt seam for work that runs off the window's thread: every message and question
// is shown by the prompt it wraps, on the thread that made this relay (the window's), while
// the work waits for the answer. Called on that thread itself it asks directly. The texts and
// answers are exactly the wrapped prompt's.
//
// Once the work it serves has been cancelled, the exchange that follows fails on purpose and
// whatever it would report is not news to the user: messages are dropped and questions
// answered no (the authentication dialog cancelled).
#include "common/UserPrompt.h"

#include <QObject>

#include <atomic>

class CancelToken;

class RelayPrompt final : public UserPrompt {
public:
    explicit RelayPrompt(UserPrompt& inner);
    ~RelayPrompt() override;

    UserPrompt& Inner() const { return m_inner; }
    // The token of the work now running (null: none).
    void SetCancelToken(const CancelToken* token) { m_cancel.store(token); }

    void Message(MessageKind kind, const QString& text) override;
    bool Ask(QuestionKind kind, const QString& text, QuestionIcon icon) override;
    std::optional<Credentials> Authenticate() override;
    YesNoCancel AskYesNoCancel(const QString& text, QuestionIcon icon) override;

private:
    bool Cancelled() const;
    // Runs ask on the home thread and returns its answer.
    template <class Call>
    auto AtHome(Call ask) -> decltype(ask());

    UserPrompt& m_inner;
    QObject m_home;
    std::atomic<const CancelToken*> m_cancel{nullptr};
};
