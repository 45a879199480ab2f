// The kit's combo box: outlined, with its own list view and painted items.
// Pointing at it takes the focus.
#pragma once

#include <QComboBox>

class QListView;

class TeskComboBox : public QComboBox {
    Q_OBJECT

public:
    explicit TeskComboBox(QWidget* parent = nullptr);

signals:
    // For users of the box; the box itself never emits it.
    void transferStatus(int status);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QListView* listView_;  // owned through the popup, freed with the box
};
