// The set-up view's fixed picture: router, host PC with the configuration
// tool, and two target devices joined by dashed connectors.
#pragma once

#include <QWidget>

class PlayerFailoverLine : public QWidget {
    Q_OBJECT
public:
    explicit PlayerFailoverLine(QWidget* parent = nullptr);
    // Adds edges; none is ever removed. No repaint of its own.
    void setEdge(Qt::Edges edges);
    Qt::Edges edges() const { return edges_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Qt::Edges edges_;
};

class PlayerFailOverSetupWidget : public QWidget {
    Q_OBJECT
public:
    explicit PlayerFailOverSetupWidget(QWidget* parent = nullptr);
};
