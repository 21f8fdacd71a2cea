/*
 * Keeps the File menu's recent list in memory, copies it to the user's settings store and rebuilds
 * the menu entries after each change. Load replaces the list from the store. Add and Remove edit
 * the list, then rebuild the menu and save. Each entry's action emits OpenRequested with its path.
 * With keep false the store is never touched, so the list lasts only for the run.
 */
#include "RecentFiles.h"

#include <QAction>
#include <QDir>
#include <QMenu>
#include <QSettings>

namespace {

constexpr int kRecentCount = 4;
const QString kGroup = QStringLiteral("Recent File List");

QSettings RecentStore()
{
    return QSettings(QStringLiteral("VX"), QStringLiteral("Ладограф"));
}

QString Key(int number)
{
    return QStringLiteral("File%1").arg(number);
}

} // namespace

CRecentFiles::CRecentFiles(QMenu* menu, QAction* placeholder, bool keep, QObject* parent)
    : QObject(parent)
    , m_menu(menu)
    , m_placeholder(placeholder)
    , m_keep(keep)
{
}

void CRecentFiles::Load()
{
    m_files.clear();
    if (m_keep) {
        QSettings store = RecentStore();
        store.beginGroup(kGroup);
        // Empty keys are skipped, so a missing File2 just shortens the list and leaves no hole in
        // it.
        for (int i = 1; i <= kRecentCount; ++i) {
            const QString path = store.value(Key(i)).toString();
            if (!path.isEmpty())
                m_files << path;
        }
    }
    RebuildMenu();
}

void CRecentFiles::Save() const
{
    if (!m_keep)
        return;
    QSettings store = RecentStore();
    store.beginGroup(kGroup);
    for (int i = 1; i <= kRecentCount; ++i) {
        // Keys past the list's end are removed, so a list cut from four files to two leaves no
        // stale File3 or File4 behind.
        if (i <= m_files.size())
            store.setValue(Key(i), m_files[i - 1]);
        else
            store.remove(Key(i));
    }
}

void CRecentFiles::Add(const QString& path)
{
    // Removing first keeps a path from appearing twice. Re-adding the second of four files moves
    // it to the top, and the list stays four long.
    m_files.removeAll(path);
    m_files.prepend(path);
    while (m_files.size() > kRecentCount)
        m_files.removeLast();
    RebuildMenu();
    Save();
}

void CRecentFiles::Remove(const QString& path)
{
    if (m_files.removeAll(path) > 0) {
        RebuildMenu();
        Save();
    }
}

void CRecentFiles::RebuildMenu()
{
    // The old entries are deleted before new ones are made, so the menu never holds two numbered
    // lists.
    for (QAction* action : std::as_const(m_actions)) {
        m_menu->removeAction(action);
        delete action;
    }
    m_actions.clear();
    // The placeholder stands in the menu while the list is empty, as the framework shows it.
    m_placeholder->setVisible(m_files.isEmpty());
    for (int i = 0; i < m_files.size(); ++i) {
        const QString path = m_files[i];
        // Owned by the window, as the menu's other commands are.
        auto* action = new QAction(QStringLiteral("&%1 %2").arg(i + 1).arg(QDir::toNativeSeparators(path)), parent());
        action->setStatusTip(QStringLiteral("Открыть этот документ"));
        connect(action, &QAction::triggered, this, [this, path] { emit OpenRequested(path); });
        m_menu->insertAction(m_placeholder, action);
        m_actions << action;
    }
}
