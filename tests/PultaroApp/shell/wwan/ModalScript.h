#pragma once
// Drives modal dialogs from a test: each time a dialog is shown, the next
// step of the script runs once the dialog's modal loop has started. A
// dialog shown with no step left is cancelled, so a test never hangs.

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <deque>
#include <functional>

class ModalScript final : public QObject {
  public:
    using Step = std::function<void(QDialog&)>;

    ModalScript() { qApp->installEventFilter(this); }
    ~ModalScript() override { qApp->removeEventFilter(this); }

    ModalScript& then(Step step) {
        steps_.push_back(std::move(step));
        return *this;
    }
    int shown() const { return shown_; }
    bool finished() const { return steps_.empty(); }

    // Typing into a field of the dialog by its name, and pressing a button.
    static void type(QDialog& dialog, const char* field, const QString& text) {
        auto* edit = dialog.findChild<QLineEdit*>(QString::fromLatin1(field));
        if (edit != nullptr) edit->setText(text);
    }
    static void press(QDialog& dialog, const char* button) {
        if (auto* b = dialog.findChild<QPushButton*>(QString::fromLatin1(button))) b->click();
    }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show) {
            if (auto* dialog = qobject_cast<QDialog*>(watched); dialog != nullptr && dialog->isModal()) {
                ++shown_;
                QTimer::singleShot(0, dialog, [this, dialog] { runNext(*dialog); });
            }
        }
        return false;
    }

  private:
    void runNext(QDialog& dialog) {
        if (!dialog.isVisible()) return;
        if (steps_.empty()) {
            dialog.reject();
            return;
        }
        Step step = std::move(steps_.front());
        steps_.pop_front();
        step(dialog);
    }

    std::deque<Step> steps_;
    int shown_ = 0;
};
