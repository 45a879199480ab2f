// The power schedule page: a week table (power-on time, power-off or
// reboot time per day) kept in the page's model until Apply writes it to
// the board on the page's worker thread; Reset reads the stored schedule
// again.
#pragma once

#include <QThread>
#include <QWidget>

class QEvent;
class QModelIndex;
class PwrSchDelegate;
class PwrSchModel;
class PwrSchTableHeader;
class PwrSchTaskController;
class Ui_PwrSchCustomWidget;

namespace boardpages {
class BoardCalls;
}

class PwrSchCustomWidget : public QWidget {
    Q_OBJECT
public:
    explicit PwrSchCustomWidget(QWidget* parent = nullptr);
    // On another board than the program's (tests).
    explicit PwrSchCustomWidget(boardpages::BoardCalls& calls, QWidget* parent = nullptr);
    ~PwrSchCustomWidget() override;

    void enableBtns(bool apply, bool reset);
    void showToast(bool success);

    PwrSchModel* model() const { return model_; }
    PwrSchDelegate* delegate() const { return delegate_; }

public slots:
    void handleEditorMouseOver(int row, int column);
    void handleEditorMouseLeave(int row, int column);
    void gotCommitResultFromModel(bool isSuccess);
    void gotRetrieveResultFromModel(bool isSuccess);
    void on_ApplyBtn_clicked();
    void on_ResetBtn_clicked();
    void onDataChanged();
    void handleRowHovered(QEvent* event);

private:
    PwrSchTableHeader* header_;
    PwrSchModel* model_;
    PwrSchDelegate* delegate_;
    QThread thread_;
    Ui_PwrSchCustomWidget* ui_;
};
