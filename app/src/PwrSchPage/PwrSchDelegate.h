// Paints the power schedule table (each time cell as its editor would show
// it, the hovered row, the row lines, the day names) and opens an editor on
// the time cell under the pointer: the page opens and closes them on its
// signals. Knows from the worker whether power-on can be scheduled.
#pragma once

#include <QColor>
#include <QStyledItemDelegate>

class PwrSchTaskController;

class PwrSchDelegate : public QStyledItemDelegate {
    Q_OBJECT
    Q_PROPERTY(int hoverRow READ hoverRow WRITE setHoverRow)
public:
    PwrSchDelegate(QObject* parent, PwrSchTaskController* controller);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

    // Draws widget with its children into the cell of the painter's device.
    void paintWidget(QWidget* widget, QPainter* painter, const QStyleOptionViewItem& option,
                     const QModelIndex& index) const;

    void setHoverRow(int row) { hoverRow_ = row; }
    int hoverRow() const { return hoverRow_; }
    bool bootupSupported() const { return bootupSupported_; }

signals:
    void notifyEditorMouseOver(int row, int column);
    void notifyEditorMouseLeave(int row, int column);
    void reqPwrSchBootupIsSuppoted();

public slots:
    void gotPwrSchBootupIsSuppoted(bool isSupported);
    void onEditingNotified();

private:
    bool isEditorCell(const QModelIndex& index) const { return index.row() == editorRow_ && index.column() == editorColumn_; }

    QColor hoverColor_{31, 31, 31};
    int hoverRow_ = -1;
    int editorRow_ = -1;
    int editorColumn_ = -1;
    bool bootupSupported_ = true;
    bool editing_ = false;
    int pointerX_ = 0;
    int pointerY_ = 0;
    PwrSchTaskController* controller_;
};
