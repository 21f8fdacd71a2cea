#pragma once
// The recently used files of the File menu: at most four, newest first, kept in the user's
// own settings store (group "Recent File List", keys File1..File4) and listed in the menu
// where the disabled placeholder "Последний файл" stands while the list is empty.
#include <QObject>
#include <QStringList>

class QAction;
class QMenu;

class CRecentFiles : public QObject {
    Q_OBJECT
public:
    // keep: false leaves the user's store alone (tests); the list then starts empty.
    CRecentFiles(QMenu* menu, QAction* placeholder, bool keep, QObject* parent);

    const QStringList& Files() const { return m_files; }

    // Reads the list from the store; writes it back.
    void Load();
    void Save() const;
    // A file just opened or saved goes to the top; a file that failed to open leaves.
    void Add(const QString& path);
    void Remove(const QString& path);

signals:
    // One of the menu's entries was chosen.
    void OpenRequested(const QString& path);

private:
    void RebuildMenu();

    QMenu* m_menu;
    QAction* m_placeholder;
    bool m_keep;
    QStringList m_files;
    QList<QAction*> m_actions;
};
