/*
 * Progress steps and frames reach the home object's thread through an automatic connection. They
 * run at once when already there, and are queued without waiting otherwise. HookRelay::Wrap
 * returns the page's hooks with seven of them replaced by wrappers that block on that thread.
 */
#include "Relays.h"

template <class Call>
void ProgressRelay::Post(Call call)
{
    QMetaObject::invokeMethod(&m_home, call, Qt::AutoConnection);
}

void ProgressRelay::SetRange(int minimum, int maximum)
{
    Post([this, minimum, maximum] { m_target.SetRange(minimum, maximum); });
}

void ProgressRelay::SetStep(int step)
{
    Post([this, step] { m_target.SetStep(step); });
}

void ProgressRelay::StepIt()
{
    Post([this] { m_target.StepIt(); });
}

void ProgressRelay::SetPosition(int position)
{
    Post([this, position] { m_target.SetPosition(position); });
}

void FrameRelay::OnFrame(const FrameEvent& event)
{
    // The event is copied into the call, which may run after OnFrame returns.
    QMetaObject::invokeMethod(&m_home, [this, event] { m_target.OnFrame(event); }, Qt::AutoConnection);
}

PageHooks HookRelay::Wrap(const PageHooks& hooks)
{
    PageHooks relayed = hooks;
    relayed.storePage = Wrap(hooks.storePage);
    relayed.loadPage = Wrap(hooks.loadPage);
    relayed.writeTimeTicked = Wrap(hooks.writeTimeTicked);
    relayed.storeTimePage = Wrap(hooks.storeTimePage);
    relayed.now = Wrap(hooks.now);
    relayed.showText = Wrap(hooks.showText);
    relayed.showMessages = Wrap(hooks.showMessages);
    return relayed;
}
