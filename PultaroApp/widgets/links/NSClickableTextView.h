#pragma once
// A read-only text view that shows a list of links and opens the one
// clicked; text is never selected, and a click beside the links goes on to
// the parent widget.

#include <QTextEdit>

namespace platform {
class Workspace;
}

namespace pn {

class NSClickableTextView : public QTextEdit {
    Q_OBJECT
  public:
    explicit NSClickableTextView(QWidget* parent = nullptr);

    // Appends the text as a link to the address, right after what is there.
    void setUrl(const QString& address, const QString& text);
    // Where clicked links open; none: the desktop's default.
    void setWorkspace(platform::Workspace* workspace) { workspace_ = workspace; }
    // The link target under a point of the viewport, or empty.
    QString linkAt(const QPoint& viewportPoint) const;

  signals:
    void linkClicked(const QUrl& url);

  protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

  private:
    QString html_;
    platform::Workspace* workspace_ = nullptr;
};

}  // namespace pn
