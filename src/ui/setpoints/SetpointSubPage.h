#pragma once
// The common shape of the nine sub-pages of "Уставки": each moves its part of the setpoints
// between its controls and the model, a store reporting whether every value was taken.
#include "common/ModelExchange.h"

#include <QWidget>

struct ConfigModel;

class CSetpointSubPage : public QWidget {
public:
    explicit CSetpointSubPage(QWidget* parent = nullptr)
        : QWidget(parent)
    {
    }

    virtual StoreResult ExchangeWithModel(ConfigModel& model, ModelDirection direction)
    {
        Q_UNUSED(model);
        Q_UNUSED(direction);
        return StoreResult::Accepted;
    }
};
