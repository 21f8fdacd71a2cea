/*
 * Turns each row of the page table into a newly made page widget, which the caller then owns. A
 * PageId that none of the cases names falls out of the switch, and the caller gets nullptr.
 */
#include "PageFactory.h"

#include "ui/connection/ConnectionPage.h"
#include "ui/rules/PulsePage.h"
#include "ui/selection/ArchivePage.h"
#include "ui/selection/GroupsPage.h"
#include "ui/selection/LimitsPage.h"
#include "ui/setpoints/SetpointsPage.h"
#include "ui/terminal/TerminalPage.h"

CFormPage* CreatePage(PageId page)
{
    switch (page) {
    case PageId::Connection:
        return new CFirstView;
    case PageId::Setpoints:
        return new CSecondView;
    case PageId::Groups:
        return new CGroupView;
    case PageId::Archive:
        return new CArhiveView;
    case PageId::Limits:
        return new CLimitView;
    case PageId::Pulse:
        return new CPortView;
    case PageId::Terminal:
        return new CTerminalView;
    }
    return nullptr;
}
