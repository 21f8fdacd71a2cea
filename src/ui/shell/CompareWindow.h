#pragma once
// "Сравнение": the configuration in the document beside the one in the meter or in a file,
// row by row as the pages show them, grouped by page and sub-page. A row that differs is
// coloured and says so to a screen reader; "Только отличия" (ticked at open) hides the rest.
// Against the meter, "Взять из прибора" takes the meter's content of every differing page into
// the document and "Записать в прибор" writes those pages to the meter; "Сохранить..." keeps
// the rows as a spreadsheet file.
#include "captions/CaptionedDiff.h"

#include <QDialog>

#include <functional>

class QCheckBox;
class QLabel;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;
class UserPrompt;

class CCompareWindow final : public QDialog {
    Q_OBJECT
public:
    enum class Source { Meter, File };

    // What the window does through the page host.
    struct Actions {
        std::function<ConfigModel()> document;  // the document as it stands
        // The pages' content of the meter into the document; false when nothing was taken.
        std::function<bool(const QList<PageId>& pages, const ConfigModel& meter)> take;
        // The document's pages into the meter; the pages written to their end.
        std::function<QList<PageId>(const QList<PageId>& pages)> write;
        std::function<QString()> askSavePath;  // empty: cancelled
    };

    CCompareWindow(Source source, const ConfigModel& other, const CaptionSources& sources, Actions actions,
                   UserPrompt& prompt, QWidget* parent);

    // The rows the window compares (all of them, shown or not).
    const QList<CaptionedDifference>& Rows() const { return m_rows; }
    QTreeWidget* Table() const { return m_table; }
    QCheckBox* OnlyDifferences() const { return m_onlyDifferences; }
    QLabel* Status() const { return m_status; }
    QPushButton* TakeButton() const { return m_take; }
    QPushButton* WriteButton() const { return m_write; }
    QPushButton* SaveButton() const { return m_save; }
    // The texts of a file comparison or a meter comparison.
    QString OtherColumn() const;
    QString SameText() const;

    void OnTake();
    void OnWrite();
    void OnSave();
    // The rows as a spreadsheet file: a header, then every row the table shows.
    QByteArray CsvBytes() const;

private:
    void Compare();
    void Fill();
    void ShowOnlyDifferences();

    Source m_source;
    ConfigModel m_other;
    CaptionSources m_sources;
    Actions m_actions;
    UserPrompt& m_prompt;
    QList<CaptionedDifference> m_rows;
    QTreeWidget* m_table = nullptr;
    QCheckBox* m_onlyDifferences = nullptr;
    QLabel* m_status = nullptr;
    QPushButton* m_take = nullptr;
    QPushButton* m_write = nullptr;
    QPushButton* m_save = nullptr;
};

// What the comparison says when nothing differs.
inline const QString kMeterMatchesText = QStringLiteral("Конфигурация в приборе совпадает с документом.");
inline const QString kFilesMatchText = QStringLiteral("Файлы совпадают.");
