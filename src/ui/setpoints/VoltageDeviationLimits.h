#pragma once
// The two inner pages of "Отклонения напряжения": "Установившееся" (steady-state deviation
// limits with the dip, swell and interruption levels) and "Всего сигнала" (whole-signal and
// positive/negative deviation limits), each for phase and line-to-line voltages side by side.
#include "SetpointSubPage.h"
#include "setpoints/VoltageLimitRows.h"

#include <optional>
#include <vector>

class QLineEdit;
class QPushButton;

using setpoints::VoltageLimitRow;

class CVoltageLimitPage : public CSetpointSubPage {
public:
    CVoltageLimitPage(const char* objectName, const std::vector<VoltageLimitRow>& rows, int groupHeight, QWidget* parent);

    StoreResult ExchangeWithModel(ConfigModel& model, ModelDirection direction) override;

    // ">>": every phase value into the line-to-line edit of its row.
    void CopyPhaseToLine();

    QLineEdit* Edit(int id) const;
    QPushButton* CopyButton() const { return m_copy; }

protected:
    // How a text reaches its field: the steady-state page refuses values outside -100..100
    // (nullopt: the field keeps its value).
    virtual std::optional<double> Stored(const QString& text) const = 0;

private:
    struct RowEdits {
        VoltageLimitRow row;
        QLineEdit* phase = nullptr;
        QLineEdit* line = nullptr;
    };
    std::vector<RowEdits> m_rows;
    QPushButton* m_copy = nullptr;
};

class CDataVoltageDU : public CVoltageLimitPage {
public:
    explicit CDataVoltageDU(QWidget* parent = nullptr);

protected:
    std::optional<double> Stored(const QString& text) const override;
};

class CDataVoltageDU1 : public CVoltageLimitPage {
public:
    explicit CDataVoltageDU1(QWidget* parent = nullptr);

protected:
    std::optional<double> Stored(const QString& text) const override;
};
