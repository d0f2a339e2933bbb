#pragma once
// A plain two-dimensional line graph: axes with tick marks and labels, an
// optional grid and zero lines, and one polyline per line of its data source,
// scaled to the source's smallest and largest values per axis. The expenses
// window shows its live speed graph with it.

#include <QColor>
#include <QFont>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <QVector>
#include <QWidget>

class TwoDGraphDataSource {
  public:
    enum Axis { YAxis = 0, XAxis = 1 };
    virtual ~TwoDGraphDataSource() = default;
    virtual int numberOfLines() const = 0;
    virtual QVector<QPointF> dataForLine(int line) const = 0;
    virtual QColor colorForLine(int line) const = 0;
    virtual double maximumValue(int line, Axis axis) const = 0;
    virtual double minimumValue(int line, Axis axis) const = 0;
    // The text under a tick mark; `defaultLabel` is the tick's value.
    virtual QString labelForTickMark(int index, Axis axis, const QString& defaultLabel) const = 0;
};

class TwoDGraphView : public QWidget {
  public:
    explicit TwoDGraphView(QWidget* parent = nullptr);

    // The view does not own the source; nullptr shows empty axes.
    void setDataSource(TwoDGraphDataSource* source);
    void setTickMarkCount(TwoDGraphDataSource::Axis axis, int count);
    void setAxisLabel(TwoDGraphDataSource::Axis axis, const QString& label, const QFont& font);
    void setDrawsLineAtZero(TwoDGraphDataSource::Axis axis, bool draws);
    void setShowsGrid(bool shows);
    // Reads the data source again and redraws.
    void refresh();

    // Where the lines are drawn, in the view's coordinates.
    QRectF plotRect() const;
    // The value range of an axis over all lines (never empty).
    struct Range {
        double minimum = 0;
        double maximum = 1;
    };
    Range range(TwoDGraphDataSource::Axis axis) const;
    // The view position of a data point.
    QPointF mapToView(const QPointF& value) const;

    QSize sizeHint() const override { return {480, 220}; }

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    struct AxisSettings {
        int tickMarks = 5;
        QString label;
        QFont labelFont;
        bool lineAtZero = false;
    };
    // The plot and both ranges, read once per paint: a range asks the data
    // source, which may walk all its points.
    struct Scales {
        QRectF plot;
        Range x;
        Range y;
        QPointF map(const QPointF& value) const;
    };
    Scales scales() const;
    AxisSettings& settings(TwoDGraphDataSource::Axis axis) { return axes_[axis]; }
    const AxisSettings& settings(TwoDGraphDataSource::Axis axis) const { return axes_[axis]; }
    QString tickLabel(int index, TwoDGraphDataSource::Axis axis, double value) const;
    double tickValue(int index, TwoDGraphDataSource::Axis axis, const Range& range) const;
    void drawAxes(QPainter& painter, const Scales& scales) const;
    void drawLines(QPainter& painter, const Scales& scales) const;

    TwoDGraphDataSource* source_ = nullptr;
    AxisSettings axes_[2];
    bool showsGrid_ = false;
};
