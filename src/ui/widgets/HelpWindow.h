#pragma once
// The program's help: a small Russian HTML book shown in a browser window at a topic.
#include <QTextBrowser>

class QApplication;

class CHelpWindow : public QTextBrowser {
public:
    explicit CHelpWindow(QWidget* parent = nullptr);

    // Opens (or raises) the one help window at the topic; false when the help is missing.
    // The numbered topics are the ones the pages' own help commands name ("topic1".."topic4").
    static bool Show(QWidget* owner, int topic);
    static bool Show(QWidget* owner, const QString& anchor);
    static QUrl TopicUrl(int topic);
    static QUrl AnchorUrl(const QString& anchor);
    // The help file shown: the installed one beside the program's data, else the built-in one.
    static QString HelpFile();

    // The topic F1 opens while the focus is in `widget` (a page or a dialog) or in a control
    // inside it.
    static void SetTopic(QWidget* widget, const QString& anchor);
    static QString TopicFor(const QWidget* focus);
    // F1 anywhere in the program opens the help at the topic of what has the focus.
    static void InstallF1(QApplication& app);
};
