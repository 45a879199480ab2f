// The base of the application's dialogs: a dark grey centre panel on a
// black backdrop that covers the main window's content area while it runs.
#pragma once

#include <QDialog>

class QBoxLayout;
class QVBoxLayout;

class TeskDialog : public QDialog {
    Q_OBJECT

public:
    explicit TeskDialog(QString name = QString(), QWidget* parent = nullptr);

    void SetBaseDialogUi(QString name);
    // Appends the layout below the centre panel's content; the panel takes it.
    void AddBoxLayoutToCenterWidgetVertically(QBoxLayout* layout);

public slots:
    // Takes the size and place of the nearest ancestor named "contentwidget"
    // (when there is one), then runs modally.
    int exec() override;

private:
    QWidget* centerWidget_;
    QVBoxLayout* dialogLayout_;
    QVBoxLayout* centerLayout_;
};
