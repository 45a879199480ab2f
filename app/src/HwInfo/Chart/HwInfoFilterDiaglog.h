// The modal chooser of a tab's shown sensors: one check box per sensor (id
// order), at most five ticked; Apply hands the ticked ids on.
#pragma once

#include <QList>
#include <QMap>
#include <QString>
#include <utility>

#include "TeskDialog.h"

class QButtonGroup;
class QGroupBox;
class QHBoxLayout;
class QVBoxLayout;
class TeskButton;

class HwInfoFilterDiaglog : public TeskDialog {
    Q_OBJECT
public:
    using Items = QMap<unsigned int, std::pair<bool, QString>>;

    explicit HwInfoFilterDiaglog(QWidget* parent = nullptr);
    ~HwInfoFilterDiaglog() override;

    // One box per entry (EAPI id → (shown, name)), ticked when shown.
    void setSupportItems(Items& items);

signals:
    void notifySelectItem(QList<unsigned int> ids);

private:
    void GenerateDialogContent();
    void GenerateDialogButton();
    void clearGroupBoxItems();
    void onBoxClicked(int id);
    void apply();

    QVBoxLayout* contentLayout_;
    QHBoxLayout* buttonRow_;
    QHBoxLayout* buttonBox_;
    TeskButton* applyButton_;
    TeskButton* cancelButton_;
    QGroupBox* groupBox_;
    QButtonGroup* buttonGroup_;
    Items items_;
    int maximum_ = 5;
};
