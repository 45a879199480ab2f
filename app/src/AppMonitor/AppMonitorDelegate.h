// Paints every cell of the application table and runs its in-place
// editing: the time-out and restart cells show a rendered copy of their
// editor, and pointing at one asks the page to open a persistent editor
// there. At most one such cell is tracked at a time.
#pragma once

#include <QColor>
#include <QPoint>
#include <QStyledItemDelegate>
#include <memory>

class AppMonitorComboBoxWidget;
class AppMonitorEditorWidget;

class AppMonitorDelegate : public QStyledItemDelegate {
    Q_OBJECT
    Q_PROPERTY(int hoverRow READ hoverRow WRITE setHoverRow)
public:
    explicit AppMonitorDelegate(QObject* parent = nullptr);
    ~AppMonitorDelegate() override;

    void setHoverRow(int row) { hoverRow_ = row; }
    int hoverRow() const { return hoverRow_; }
    int trackedRow() const { return trackedRow_; }
    int trackedColumn() const { return trackedColumn_; }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;
    void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const override;

    // Renders a widget into the cell, the cell's rectangle as its geometry.
    void paintWidget(QWidget* widget, QPainter* painter, const QStyleOptionViewItem& option,
                     const QModelIndex& index) const;

signals:
    void notifyEditorMouseOver(int row, int column);
    void notifyEditorMouseLeave(int row, int column);
    void notifyTableViewportUpdate();

public slots:
    void commitAndCloseTimeoutEditor();
    void commitAndCloseRestartEditor();

protected:
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override;
    bool eventFilter(QObject* object, QEvent* event) override;

private:
    void paintCheckBox(QPainter* painter, const QStyleOptionViewItem& option) const;
    void paintName(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const;
    void paintTimeOut(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const;
    void paintRestart(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const;
    void paintLedSwitch(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const;
    void paintMonitorSwitch(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const;
    static bool rowMonitored(const QModelIndex& index);
    void clearTracked();

    int hoverRow_ = -1;
    int trackedRow_ = -1;
    int trackedColumn_ = -1;
    QPoint trackedPos_;
    // Painting copies of the two editors, made once.
    mutable std::unique_ptr<AppMonitorEditorWidget> timeOutPicture_;
    mutable std::unique_ptr<AppMonitorComboBoxWidget> restartPicture_;
};

// Cell text and the hovered row's fill.
extern const QColor TextColor;
extern const QColor RowHoverColor;
