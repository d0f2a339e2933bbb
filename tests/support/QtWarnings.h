#pragma once
// Records what Qt warns of (warnings and worse) while it lives, so that a test
// can assert a road prints none; the messages still reach the handler before
// it. One at a time; Qt's network thread may warn too, hence the lock.

#include <QMutex>
#include <QMutexLocker>
#include <QString>
#include <QStringList>
#include <QtGlobal>

namespace pn::testing {

class QtWarnings {
  public:
    QtWarnings() {
        current() = this;
        previous_ = qInstallMessageHandler(&record);
    }
    ~QtWarnings() {
        qInstallMessageHandler(previous_);
        current() = nullptr;
    }
    QtWarnings(const QtWarnings&) = delete;
    QtWarnings& operator=(const QtWarnings&) = delete;

    QStringList messages() const {
        QMutexLocker lock(&mutex_);
        return messages_;
    }

  private:
    static QtWarnings*& current() {
        static QtWarnings* recording = nullptr;
        return recording;
    }

    static void record(QtMsgType type, const QMessageLogContext& context, const QString& message) {
        QtWarnings* self = current();
        if (self == nullptr) return;
        if (type != QtDebugMsg && type != QtInfoMsg) {
            QMutexLocker lock(&self->mutex_);
            self->messages_ << message;
        }
        if (self->previous_) self->previous_(type, context, message);
    }

    QtMessageHandler previous_ = nullptr;
    mutable QMutex mutex_;
    QStringList messages_;
};

}  // namespace pn::testing
