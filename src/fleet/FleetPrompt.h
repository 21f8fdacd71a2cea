#pragma once
// The user of one meter's work in a fleet run: nobody sits at each meter, so the messages
// are kept for that meter's result instead of appearing interleaved with the others', the
// questions are answered as the command's options say and the authentication dialog with
// the list's level and password.
#include "common/UserPrompt.h"

#include <QStringList>

namespace fleet {

class FleetPrompt final : public UserPrompt {
public:
    FleetPrompt(bool yes, Credentials credentials)
        : m_yes(yes), m_credentials(std::move(credentials)) {}

    void Message(MessageKind kind, const QString& text) override;
    bool Ask(QuestionKind kind, const QString& text, QuestionIcon icon) override;
    std::optional<Credentials> Authenticate() override { return m_credentials; }

    // The messages in order, as the boxes would have shown them: what the meter's result
    // says.
    const QStringList& Messages() const { return m_messages; }

private:
    bool m_yes;
    Credentials m_credentials;
    QStringList m_messages;
};

} // namespace fleet
